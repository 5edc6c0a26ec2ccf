// The game around the file readers, reduced to plain values, so that the readers can be fuzzed
// on their own. Only the fuzz targets link this.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/core_state.h"
#include "core/motion.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"
#include "shell/shell_state.h"
#include "core/physics_presets.h"
#include "players/players.h"
#include "rules/match_state.h"
#include "shell/file_report.h"
#include "shell/snapshot.h"

// The match state and its settings come from the rules' own match_state.cpp, whose range checks
// the reader uses.


// The states the reader and the match records touch; the rest of the game is not built here.
constinit SimState simState;
constinit TableState tableState;
GameState gameState;
constinit OpponentState opponentState;
const PreferenceBlock prefDefaults = {};
ShellState shellState;

namespace {
int shotClockLimitValue = 0;
uint8_t extensionsValue = 0;
int16_t extensionSecondsValue = 0;
}  // namespace

void SetShotClockLimit(int seconds) { shotClockLimitValue = seconds; }
int GetShotClockLimit() { return shotClockLimitValue; }
void SetShotClockExtensions(int count, int seconds) {
  extensionsValue = uint8_t(count);
  extensionSecondsValue = int16_t(seconds);
}
void GetShotClockExtensions(uint8_t* count, int16_t* seconds) {
  *count = extensionsValue;
  *seconds = extensionSecondsValue;
}
void LoadBallSet() {}
void ApplyTableSettings() {}
void ApplyTableProperties(int, int, int, int, int) {}
void StatusInvalidate() {}
void BackupSeatStatistics() {}

// Game thread, shell, opponent and remote: plain values and services that do nothing.
const char* OpponentName(int index) {
  static const char* names[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
  return index >= 0 && index < opponentState.opponentCount ? names[index] : "";
}
void SaveAimView() {}
void SelectTableMarkings(int) {}
int LoadTableScene(int, int) { return 1; }
void UpdateMenuBarState() {}
int ShowAckDialog(int) { return 1; }
int ShowAckDialogText(int, const std::string&) { return 1; }
std::string FileWriteFailureText(const char*, const std::string& path, int) { return path; }
void ReportFileProblem(const std::string&) {}
void Remote_Send_Data(int, const void*, int) {}
void Remote_Send_Table_Info() {}
void Remote_Send_Shot_Clock() {}

// Services of the tournament, the opponent and remote play that a load calls: the fuzz target
// checks the reader, not what a loaded match does next.
void RecomputeTournamentHandicaps() {}
void SeatComputerOpponent(int) {}
void Remote_Send_Position() {}
void Remote_Send_Settings() {}
