#pragma once
// Services of other subsystems that the rules call but whose headers do not declare them yet,
// declared here under the names and forms their owners are to give them. Placeholders live in
// missing_<owner>.cpp (weak, so the owner's real definition replaces them at link time).
#include <cstdint>

// remote
void Remote_Send_Type(int type);
void Remote_Send_Type_Twice(int type);
void Remote_Send_Data(int type, const void* data, int size);
void Remote_Send_Game_Stats();
void Remote_Send_Player_Turn();
void Remote_Send_Miscall();
void Remote_Send_Table_Info();
void Remote_Send_Shot_Clock();
void Remote_Disconnect(int show);
int DPIsHost();
extern uint8_t remoteState;

// game
void DeferMenuCommand(int id);
void IssueMenuCommand(int id);
uint32_t ClockNow();
void BeginTurn();
void ResetCueStick();
void SelectTableMarkings(int gameType);
extern uint8_t resetViewDistanceF;
extern uint8_t pathPreviewF;
extern uint8_t newGameF;
extern int replayState;
extern int16_t playStateWord;
extern int selectedBall;

// shell
void PostGameMessage(int code, intptr_t wParam, intptr_t lParam);

// scene
// kind 0 pool, 1 UK 8-ball, 2 snooker or carom; count rgb triples.
void SetBallLightModel(int kind, const float* rgb, int count);
void SetCueBallColor(float r, float g, float b);

// rules-side adapters over the values above
int ReplayShown();
void MarkSceneDirty();
void ResetViewDistance();
void PathPreviewOff();
void MarkNewGame();
int CurrentPlayStateWord();
int CurrentSelectedBall();
void SetBallColours(int kind, const float* rgb, int count);
