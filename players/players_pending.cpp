// Services declared for other subsystems whose real versions are not built yet. Each one does
// nothing and reports failure or absence.
#include "players/players.h"

int AdvanceTournament(int userLost) { return 0; }
void RecomputeTournamentHandicaps() {}

// Statistics counters: nothing is counted until the statistics are built.
PlayerRecord statisticsBackup[2];
int32_t pointsThisTurn = 0;
int32_t ballsThisTurn = 0;
int32_t statisticsOffF = 0;
int32_t replayCountedF = 0;
int StatisticsCountNow() { return 0; }
void CountShot(int seat, int gameType) {}
void CountTurn(int seat, int gameType) {}
void CountBallsMade(int seat, int gameType, int n) {}
void CountFoul(int seat, int gameType) {}
void CountPoints(int seat, int gameType, int n) {}
void CountShotAtGameBall(int seat, int gameType) {}
void CountGameBallMade(int seat, int gameType) {}
void CountCribbagesMade(int seat, int gameType, int n) {}
void CountCribbageChances(int seat, int gameType, int n) {}
void CountStrike(int seat) {}
void CountSpare(int seat) {}
void RecordBowlliardsGame(int seat, int gameType) {}
void CountSecondBallTurn(int seat) {}
void AddSecondBallPoints(int seat, int n) {}
void AddSecondBallPoints(int seat, int ignored, int n) {}
void BackupSeatStatistics() {}
void RestoreSeatStatistics() {}
int UpdateRatings(PlayerRecord* first, PlayerRecord* second, int gameType, int winner) { return 0; }
double WinChance(int32_t a, int32_t b) { return 0.0; }
int32_t HandicapGames(int32_t a, int32_t b, int gameType, int n) { return 0; }
void SelectTournamentGameRow() {}

// The statistics file: no file is read or written until the file code is built.
int PlayersFieldPosition(int fieldId) { return 0; }
const int* PlayersWrittenFieldIds() { return nullptr; }
PlayersReadResult DecodePlayersFile(const uint8_t* data, size_t size, PlayerDatabase& db) {
  return PLAYERS_FILE_MISSING;
}
std::vector<uint8_t> EncodePlayersFile(const PlayerDatabase& db) { return {}; }
PlayersReadResult ReadPlayersFile(const char* path, PlayerDatabase& db) {
  db.path = path;
  return PLAYERS_FILE_MISSING;
}
int WritePlayersFile(const char* path, const PlayerDatabase& db) { return 0; }
