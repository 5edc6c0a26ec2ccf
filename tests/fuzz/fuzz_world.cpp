// The game around the file readers, reduced to plain values, so that the readers can be fuzzed
// on their own. Only the fuzz targets link this.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/motion.h"
#include "core/physics_presets.h"
#include "players/players.h"
#include "rules/match_state.h"
#include "shell/file_report.h"
#include "shell/snapshot.h"

// The match state and its settings come from the rules' own match_state.cpp, whose range checks
// the reader uses.

TableBall savedBalls[BALL_SLOTS];
TableBall balls[BALL_SLOTS];
int ballCount = 16;
int tableKind = 1;
TableProps tableProps;
std::atomic<uint8_t> shotInProgressF{0};
uint8_t rewindUnavailableF = 0;
int16_t gameType = GAME_NINE_BALL;
int32_t statisticsOffF = 0;
int snapshotDecodeF = 0;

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
double hitForce = 0.0;
int selectedBall = 0;
int16_t modeStateWord = 0, playStateWord = 0;
uint8_t pathPreviewF = 0, redrawF = 0, computerViewSetF = 0;
char dialogText[1024];
int opponentCount = 8;
const char* OpponentName(int index) {
  static const char* names[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
  return index >= 0 && index < opponentCount ? names[index] : "";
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
