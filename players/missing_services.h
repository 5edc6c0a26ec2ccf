#pragma once
// Services of other subsystems that the saved files and the statistics use but whose headers
// are not declared (or not committed) yet, under the names and forms their owners give them.
// Placeholders live in missing_<owner>.cpp (weak, so the owner's real definition replaces them
// at link time).
#include <cstdint>
#include <string>

// shell (foundation)
int LoadTableScene(int tableKind, int reloadTextures);
void UpdateMenuBarState();
extern char dialogText[1024];
int ShowAckDialog(int dialogId);
int ShowAckDialogText(int dialogId, const std::string& text);

// game
extern uint8_t replayState;
extern uint8_t pathPreviewF;
extern uint8_t redrawF;
extern uint8_t computerViewSetF;
extern double hitForce;
extern int selectedBall;
extern int16_t modeStateWord, playStateWord;
void SaveAimView();
void SelectTableMarkings(int gameType);

// opponent
extern int opponentCount;
const char* OpponentName(int index);  // 0-based; "" outside the roster
void SeatComputerOpponent(int opponent);

// remote
constexpr int REMOTE_SEND_TABLETYPE = 47;
void Remote_Send_Data(int type, const void* data, int size);
void Remote_Send_Table_Info();
void Remote_Send_Shot_Clock();
void Remote_Send_Position();
void Remote_Send_Settings();
