#pragma once
// Helpers of the game thread's own files.
#include <string>

#include "game/aiming.h"
#include "game/camera.h"
#include "game/camera_views.h"
#include "game/cue_animations.h"
#include "game/cue_clearance.h"
#include "game/device_startup.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/input_devices.h"
#include "game/key_actions.h"
#include "game/movie_front.h"
#include "game/turns.h"

// Loads a game, position or tournament file; non-zero when it was loaded.
int LoadGameFile(const std::string& path);

// Lower-panel hint: sets mouseAction and refreshes the panel when it changed.
void SetMouseAction(int action);
int SetCueElevation(double elevation);
void StartStroke();
void ZoomByMouse();
void ViewHandler();
void AimHandler();
void MoveHandler();
void ZoomHandler();
void ViewCentreHandler();
void MoveViewPointHandler();
void ButtAngleHandler();
int LineUpStep(int start);
int BallInHandStartStep(int start);
int MoveStartStep(int start);
// The end of the move mode's entry: the camera has reached the selected ball.
void EndMoveStart();
// The end of a flight onto the aim: the turn flag drops, the camera re-orbits its target and
// the aim frame and camera axes follow the camera.
void SettleCameraOnAimFrame();
int SelectedBallFlightStep(int start);
int UndoStep(int start);
int ReplayStep(int start);
void SelectBallHandler();
int MoveBallStep(int start);
void PickNearestBall();
void BuildAimMarker();
void BuildPlacementSquare();
void SetAimMarkerLow();
void SetAimMarkerHigh();
// The release of the Move Mode key while a ball is dragged.
void EndBallDrag();
double HitForceCap();

void RebuildCameraAxes(int recheckCue);
void InitCameraForTable(int tableKind);
void ResetCameraForTests();
int MeasureZoomNeed();
int DemoZoomStep();
void ApplyZoom();
void DemoCameraStep();
void ResetDemoZoom();
// Yaw about the vertical, the formula the aim frame and the camera share: x' = c x - s z,
// z' = c z + s x.
void YawVector(double* v, double s, double c);
// World offset of camera coordinates v: v.x right + v.y up + v.z forward.
void CameraToWorld(const double v[3], double out[3]);

void AimFrameFromCamera();
void LevelAimFrame();
// The view centre as fractions of the view's width and height (0.5 while the view has no size).
void ViewCentreFractions(double* x, double* y);
// The camera orbits its target again at the measured distance, with no rotation pending.
void ReorbitCamera();
// The pitch of the aim frame: asin of minus the y of the normalised cue-back axis.
double CueBackPitch();
void SaveLineUpView();
int FlyToCueBall(int start);
int FlyToSelectedBall(int start);
void JumpToCueBall();
int RunViewFlight(int start);
int TurnToAimFrame(int start);
int TurnToAimView(int start);
int TurnToLineUpView(int start);
int RunTargetFlight(int start);
// The current player's entry of a per-player distance.
int CurrentPlayerIndex();

// The practice strokes' segments: the cue distance eases from one value to another, or is
// thrust half the way linearly and then set.
int EaseCueDistance(int start, double from, double to);

int CueHitsAnyBall();
int CueHitsBall(const double centre[3]);
// count world vertices with the unit plane normal n.
int CueHitsPolygon(const double (*vertices)[3], int count, const double n[3]);

void ShowIntroduction();
void RequestLogon();
void StartGameplay();
// The game thread takes idle scheduling while the application is inactive (refusals logged once).
void SetInactivePriority(int inactive);

void GameLoop();
// One pass of the loop; returns a GamePass.
int GameLoopPass();

int WaitRemoteShotSync(int start);
void StepOverheadFlight();
void ResetKeyboardMode();
void RefreshMouseButtons();
void DIKeyboardSetCooperation(int background);
void DIKeyboardAcquire(int acquire);
// Cameras and the cue.
void SetMomentaryUserView();
void SetAdversaryView();

void MouseTerm();
void MouseAcquire(int acquire);
int MouseMovedSince();
// Appends one (value, time) pair to the stroke history, merging pairs of one time bin.
void AddStrokeSample(int value, int time);
// The device layer.
int DICreate();
int DITerm();
int DIMouseCreate();
int DIMouseRelease();
// pairs: count entries of (value, time).
int DIGetMouseHistory(StrokeSample* pairs, int* count);
int DIMouseFlushHistory();
int DIKeyboardCreate();
int DIKeyboardRelease();
int DIGetKeyboardState(uint8_t state[256]);
int DIGetKeyboardBuffer(int max, uint16_t* codes);
void DIErrorText(int code);

int IsActionKeyDown(int action);
void IssueMenuCommandKeepInput(int id);
void ToggleFineTune();
void ToggleAmplify();
void ToggleTrackingLines();
void ToggleTableLines();

// The player's state machine: 0 while running, 1 finished, 2 failed.
int RunMoviePlayer(int menuId);
void EndMovies();
// Pauses the movie when the application loses activation.
void MovieNotifyActivation(int active);
void MovieRequestStop();

// ms since `since` on the game clock, by signed difference, so a wrapping clock breaks no wait.
int32_t ClockSince(uint32_t since);
// What every stroke does as it is struck, whoever strikes it: the shot clock stops, the aim view
// and the match state are kept for undo and replay, the cue hides, the shot camera hold and the
// remote timers start from now, and the panel drops the mouse hint.
void BeginStrokeShot();
int ShowOpponentView(int start);
int ComputerLineUpStep(int start);
int ComputerStrokeStep(int start);
