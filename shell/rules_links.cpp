// The rules' table of outside services filled with the real ones: statistics and ratings,
// remote senders, the game flow, the status panel, sound, the opponent, the scene and the
// window thread.
#include "shell/rules_links.h"

#include "core/core.h"
#include "core/game_clock.h"
#include "display/display.h"
#include "game/camera.h"
#include "game/cue_animations.h"
#include "game/device_startup.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/key_actions.h"
#include "game/play_state.h"
#include "host/game_messages.h"
#include "host/host.h"
#include "media/media.h"
#include "opponent/opponent.h"
#include "platform/window/window.h"
#include "players/players.h"
#include "remote/remote.h"
#include "rules/match_state.h"
#include "rules/rules_services.h"
#include "scene/ball_shader.h"
#include "scene/frame.h"
#include "scene/scene_services.h"
#include "shell/autosave.h"
#include "shell/logon.h"
#include "shell/snapshot.h"
#include "shell/table_scene.h"
#include "shell/window_proc.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"
#include "scene/scene_state.h"

// The rules speak of remote messages, connection states and search results by the remote's
// and the opponent's own numbers.
static_assert(int(RULES_SEND_DISCONNECT) == SEND_DISCONNECT && int(RULES_SEND_QUIT_MATCH) == SEND_QUIT_MATCH &&
              int(RULES_SEND_GAMESELECT) == SEND_GAMESELECT && int(RULES_SEND_STRAIGHTGOAL) == SEND_STRAIGHTGOAL &&
              int(RULES_SEND_MATCHGOAL) == SEND_MATCHGOAL && int(RULES_SEND_DRAWN_GAME) == SEND_DRAWN_GAME &&
              int(RULES_SEND_RESIGNED_GAME) == SEND_RESIGNED_GAME && int(RULES_SEND_PUSHOUT) == SEND_PUSHOUT &&
              int(RULES_SEND_SAFETY) == SEND_SAFETY && int(RULES_SEND_GAMERULES) == SEND_GAMERULES &&
              int(RULES_SEND_BALL_ON) == SEND_BALL_ON && int(RULES_SEND_FREE_BALL) == SEND_FREE_BALL &&
              int(RULES_SEND_TABLETYPE) == SEND_TABLETYPE);
// Checked at compile time, so renumbering either set of search results stops the build instead of
// making the rules act on the wrong result.
static_assert(int(RULES_PLAN_SEARCHING) == PLAN_SEARCHING && int(RULES_PLAN_STROKE_READY) == PLAN_STROKE_READY &&
              int(RULES_PLAN_NO_SHOT) == PLAN_NO_SHOT && int(RULES_PLAN_PASS_TURN) == PLAN_PASS_TURN &&
              int(RULES_PLAN_RESIGN) == PLAN_RESIGN);

namespace {

// The mask maps every int to one of the two seats, so 2 means seat 0 and -1 means seat 1. A seat
// counts as filled only when it has both a non-negative player id and a record.
int SeatIsEmpty(int seat) { return playersState.seats[seat & 1].playerId < 0 || !playersState.seats[seat & 1].record; }

// The records are taken from the seats at the moment of the call, so the rules pass only the type
// and the winner and never handle player records.
void UpdateSeatRatings(int type, int winner) {
  UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, type, winner);
}

// Gives -1 both for an empty seat and for a player without a statistics block for this type. The
// empty-seat test has to come first, because it keeps a null record from reaching PlayerStats.
int SeatRating(int seat, int type) {
  if (SeatIsEmpty(seat)) return -1;
  GameStatsBlock* block = PlayerStats(playersState.seats[seat & 1].record, type);
  return block ? block->rating : -1;
}

int Handicap(int a, int b, int type, int n) { return HandicapGames(a, b, type, n); }
int InTournament() { return tournamentState.tournamentF ? 1 : 0; }
int TournamentHandicaps() { return tournamentState.tournamentHandicapF ? 1 : 0; }
void Advance(int winner) { AdvanceTournament(winner); }
// The stored flag has the opposite sense: zero means statistics are on.
void StatisticsOn() { playersState.statisticsOffF = 0; }
void ClearReplayCounted() { playersState.replayCountedF = 0; }
// Only replay state 2 counts as shown; other non-zero states answer 0.
int ReplayShown() { return gameState.replayState == 2 ? 1 : 0; }

void SendData(int type, const void* data, int size) { Remote_Send_Data(type, data, size); }
int RemoteStateValue() { return gameState.remoteState; }
// The state is kept in one byte, so only 0 to 255 survive the trip: after storing -1,
// RemoteStateValue returns 255.
void SetRemoteStateValue(int state) { gameState.remoteState = static_cast<uint8_t>(state); }

void PostChangeTurn() { PostGameMessage(GM_CHANGE_TURN, 0, 0); }
void PostAbortDemo() { PostGameMessage(GM_ABORT_DEMO, 0, 0); }

// Only raises a flag and draws nothing itself. The drawFrameNow entry is the one bound directly to
// DrawFrame.
void MarkSceneDirty() { frameState.sceneDirtyF = 1; }
void ResetViewDistance() { gameState.resetViewDistanceF = 1; }
void SetPathPreview(int on) { gameState.pathPreviewF = on ? 1 : 0; }
void MarkNewGame() { gameState.newGameF = 1; }
int CurrentPlayStateWord() { return gameState.playStateWord; }
int CurrentSelectedBall() { return gameState.selectedBall; }

// Before gameplay has started this does nothing and reports nothing, so the rules need no check of
// their own.
void Autosave() {
  if (gameState.gameplayStartedF) WriteAutosave();
}

void QueueRackSound(int volume, int delayMs) {
  const int8_t extra = 0;
  QueueSoundEvent(0, &extra, volume, delayMs, 0, SOUND_RACK);
}

// Returned by value, so the caller's copy keeps its fields when opponentState.plannedStroke is
// later overwritten.
PlannedStroke CurrentPlannedStroke() { return opponentState.plannedStroke; }
// Any state but idle counts as running, so the answer stays 1 until the state is set back to idle,
// as EndSearch does.
int SearchRunning() { return opponentState.coSearchState != CO_SEARCH_IDLE ? 1 : 0; }
// Resets the search state but leaves the planned stroke in place, so CurrentPlannedStroke can
// still be read afterwards.
void EndSearch() {
  opponentState.coSearchState = CO_SEARCH_IDLE;
  frameState.sceneDirtyF = 1;
}
int OpponentCountValue() { return opponentState.opponentCount; }

// Works from name to id, id to record and record to the block for this type. A missing name or
// block gives -1, the same answer SeatRating uses for no rating.
int OpponentRating(int index, int type) {
  const char* name = OpponentName(index);
  // Tested before AddPlayer, so that no player is requested under an empty name.
  if (!name || !*name) return -1;
  const int id = AddPlayer(name, PLAYER_KIND_COMPUTER);
  GameStatsBlock* block = PlayerStats(GetPlayerRecord(id), type);
  return block ? block->rating : -1;
}

// Clears only the tournament flag. The handicap flag keeps its value, so TournamentHandicaps can
// still answer 1 after leaving.
void LeaveTournament() { tournamentState.tournamentF = 0; }

// The kind is stored before the scene is loaded, so code that reads tableState during the load
// already finds the new kind.
void LoadTableKind(int kind) {
  tableState.tableKind = kind;
  LoadTableScene(kind, 1);
  // The preset and sliders are read only after LoadTableScene returns, so any change the load
  // makes to them is what gets applied here.
  ApplyTableProperties(tableState.tableProps.preset, tableState.tableProps.tableSpeedSlider, tableState.tableProps.railSpeedSlider,
                       tableState.tableProps.pocketSizeSlider, tableState.tableProps.pocketCutSlider);
  ApplyTableSettings();
}

// The markings are chosen for the current game type before they are switched on, and the redraw is
// requested last, once markings and camera points are up to date.
void ShowDemoTable() {
  SelectTableMarkings(simState.gameType);
  frameState.showMarkingsF = 1;
  UpdateCameraPoints();
  frameState.sceneDirtyF = 1;
}

void ClearComputerView() { gameState.computerViewSetF = 0; }

int ShotInProgress() { return simState.shotInProgressF; }
// Flushes the sound queue and then only requests the finish. ShotInProgress reads a different
// flag, which is not touched here, so it may still answer 1 right after this call.
void FinishShotNow() {
  FlushSoundQueue();
  simState.finishShotF = 1;
}
// Narrowed to 16 bits: values from -32768 to 32767 are kept, while 40000 would read back as
// -25536.
void SetPlayStateWordValue(int word) { gameState.playStateWord = static_cast<int16_t>(word); }

// All three angles are written, so nothing of the previous rotation remains; 0.392699081 is pi/8.
// ApplyCameraRotation must come last because it works from the angles just stored.
void ApplyKibitzCamera() {
  gameState.cameraRotation[0] = 0.0;
  gameState.cameraRotation[1] = 0.392699081;
  gameState.cameraRotation[2] = 0.0;
  ApplyCameraRotation();
}

void SetHitForceValue(double force) { gameState.hitForce = force; }
// Sets the two flags only. The camera angles and hit force have their own entries,
// applyKibitzCamera and setHitForce.
void StartKibitzFlight() {
  gameState.cameraMovingF = 1;
  gameState.kibitzShotF = 1;
}

// Each call ends by setting the cue ball to an even 0.9 grey, whatever colours were passed. A
// caller that wants another cue ball colour must therefore use setCueBallColour afterwards, not
// before.
void SetBallColours(int kind, const float* rgb, int count) {
  BuildShadeRamps();
  SetBallLightModel(kind, rgb, count);
  SetCueBallColor(0.9f, 0.9f, 0.9f);
}

void AddSecondBallPointsOf(int seat, int n) { AddSecondBallPoints(seat, n); }
void ShowAckDialogOf(int dialogId) { ShowAckDialog(dialogId); }

int AppActive() { return hostState.fAppActive ? 1 : 0; }
// Marks menu mode first, then calls InputAcquire with 0 and turns GDI mode on. No entry in the
// rules' table reverses this.
void EnterDialogMenuMode() {
  hostState.menuModeF = 1;
  InputAcquire(0);
  SetGDIMode(1);
}
// The kind travels in the last argument with zero before it, so the handler of this message has to
// read it from there.
void PostOpponentDialog(int kind) { PostWindowMessage(WM_USER_OPPONENT_DIALOG, 0, kind); }

}  // namespace

// Must run before the rules call through the table. Entries whose service already has the right
// form point straight at it; the small functions above stand in where state must be read or
// written, or arguments fixed.
void InstallRulesLinks() {
  // The whole table is replaced, including any entry set earlier. The names must follow the order
  // in which RulesServices declares them, or the build fails, and a member left out here loses its
  // earlier value, so a new service needs its line at the matching place.
  rulesServices = RulesServices{
      .countShot = CountShot,
      .countTurn = CountTurn,
      .countFoul = CountFoul,
      .countBallsMade = CountBallsMade,
      .countPoints = CountPoints,
      .countShotAtGameBall = CountShotAtGameBall,
      .countGameBallMade = CountGameBallMade,
      .updateRatings = UpdateSeatRatings,
      .backupSeatStatistics = BackupSeatStatistics,
      .restoreSeatStatistics = RestoreSeatStatistics,
      .statisticsOn = StatisticsOn,
      .seatRating = SeatRating,
      .handicapGames = Handicap,
      .inTournament = InTournament,
      .tournamentHandicaps = TournamentHandicaps,
      .advanceTournament = Advance,
      .clearReplayCounted = ClearReplayCounted,
      .replayShown = ReplayShown,

      .sendType = Remote_Send_Type,
      .sendTypeTwice = Remote_Send_Type_Twice,
      .sendData = SendData,
      .sendGameStats = Remote_Send_Game_Stats,
      .sendPlayerTurn = Remote_Send_Player_Turn,
      .sendMiscall = Remote_Send_Miscall,
      .sendTableInfo = Remote_Send_Table_Info,
      .sendShotClock = Remote_Send_Shot_Clock,
      .remoteDisconnect = Remote_Disconnect,
      .isHost = DPIsHost,
      .remoteState = RemoteStateValue,
      .setRemoteState = SetRemoteStateValue,

      .deferMenuCommand = DeferMenuCommand,
      .issueMenuCommand = IssueMenuCommand,
      .postChangeTurn = PostChangeTurn,
      .postAbortDemo = PostAbortDemo,
      .clockNow = ClockNow,
      .beginTurn = BeginTurn,
      .resetCueStick = ResetCueStick,
      .markSceneDirty = MarkSceneDirty,
      .drawFrameNow = DrawFrame,
      .clearComputerView = ClearComputerView,
      .resetViewDistance = ResetViewDistance,
      .writeAutosave = Autosave,
      .setPathPreview = SetPathPreview,
      .markNewGame = MarkNewGame,
      .selectTableMarkings = SelectTableMarkings,
      .playStateWord = CurrentPlayStateWord,
      .selectedBall = CurrentSelectedBall,

      .statusInvalidate = StatusInvalidate,
      .statusShowScores = StatusShowScores,
      .statusShowShotClock = StatusShowShotClock,
      .statusTurnHook = StatusTurnHook,

      .queueRackSound = QueueRackSound,

      .planComputerShot = PlanComputerShot,
      .plannedStroke = CurrentPlannedStroke,
      .searchRunning = SearchRunning,
      .endSearch = EndSearch,
      .opponentCount = OpponentCountValue,
      .opponentRating = OpponentRating,
      .seatComputerPlayers = SeatComputerPlayers,
      .saveGameSnapshot = SaveGameSnapshot,
      .leaveTournament = LeaveTournament,
      .loadTableKind = LoadTableKind,
      .showDemoTable = ShowDemoTable,
      .shotInProgress = ShotInProgress,
      .finishShotNow = FinishShotNow,
      .setPlayStateWord = SetPlayStateWordValue,
      .showGameState = StatusShowGameState,
      .showCueAngle = StatusShowCueAngle,
      .applyKibitzCamera = ApplyKibitzCamera,
      .slideCueBallToSpot = SlideCueBallToSpot,
      .setHitForce = SetHitForceValue,
      .startKibitzFlight = StartKibitzFlight,

      .setBallColours = SetBallColours,

      .countCribbagesMade = CountCribbagesMade,
      .countCribbageChances = CountCribbageChances,
      .countStrike = CountStrike,
      .countSpare = CountSpare,
      .recordBowlliardsGame = RecordBowlliardsGame,
      .countSecondBallTurn = CountSecondBallTurn,
      .addSecondBallPoints = AddSecondBallPointsOf,

      .setCueBallColour = SetCueBallColor,
      .setBallLightModel = SetBallLightModel,
      .showAckDialog = ShowAckDialogOf,

      .appActive = AppActive,
      .enterDialogMenuMode = EnterDialogMenuMode,
      .postOpponentDialog = PostOpponentDialog,
  };
}
