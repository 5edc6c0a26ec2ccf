// Statistics counters, the per-shot backup, rating updates and handicaps.
#include "players/statistics.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "players/players_services.h"
#include "players/tournament.h"
#include "rules/rules.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "players/players_local.h"

namespace {

constexpr int RATING_FLOOR = 100;
constexpr double RATING_K = 32.0;
constexpr double RATING_SCALE = 800.0;
constexpr int NEWCOMER_GAMES = 11;     // at most this many games: a newcomer
constexpr int ESTABLISHED_GAMES = 13;  // at least this many: established
constexpr int BONUS_NEWCOMER_BELOW = 24;
constexpr int BONUS_ESTABLISHED_ABOVE = 24;
constexpr int HANDICAP_GAP_MAX = 600;
constexpr double HANDICAP_CHANCE_CAP = 0.9;
constexpr int PERFECT_BOWLLIARDS = 300;

// False for a seat that was empty at backup time: statisticsBackup then still holds older data,
// which must not come back.
bool statisticsBackupValid[2] = {false, false};

// Counters and ratings come from a file that may hold anything: they saturate, never overflow.
int32_t Saturate(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void Add(int32_t& counter, int64_t n) { counter = Saturate(int64_t(counter) + n); }

bool InHandicappedStraightPool(int gameType) {
  return gameType == GAME_STRAIGHT_POOL && tournamentState.tournamentF && tournamentState.tournamentHandicapF;
}

bool IsRunGame(int t) {
  return t == GAME_STRAIGHT_POOL || t == GAME_FIFTEEN_BALL || t == GAME_COWBOY ||
         t == GAME_THREE_CUSHION || t == GAME_ONE_CUSHION;
}

bool IsBallScoringGame(int t) {
  switch (t) {
    case GAME_EIGHT_BALL: case GAME_NINE_BALL: case GAME_TEN_BALL: case GAME_SIX_BALL: case GAME_THREE_BALL:
    case GAME_ONE_POCKET: case GAME_BANK_POOL: case GAME_BASIC_POCKET: case GAME_HONOLULU: case GAME_SHARK_SKINS:
      return true;
    default:
      return false;
  }
}

PlayerRecord* SeatRecord(int seat) {
  if (seat < 0 || seat > 1 || playersState.seats[seat].playerId == -1) return nullptr;
  return playersState.seats[seat].record;
}

// The block that a counter changes now, or null when nothing is to be counted.
GameStatsBlock* CountedBlock(int seat, int gameType, bool tournamentRule) {
  // With tournamentRule set, the counter stands still in a handicapped straight pool tournament.
  // Shots, turns, balls and fouls pass true; points, game balls and cribbages pass false.
  if (!StatisticsCountNow()) return nullptr;
  if (tournamentRule && InHandicappedStraightPool(gameType)) return nullptr;
  return PlayerStats(SeatRecord(seat), gameType);
}

bool IsSeatedRecord(const PlayerRecord* r) {
  // Compares addresses without reading the record, so a pointer to a player deleted meanwhile can
  // be tested. The null check keeps an empty seat from matching.
  return r && (r == playersState.seats[0].record || r == playersState.seats[1].record);
}

PlayerRecord* CountedRecord(int seat) { return StatisticsCountNow() ? SeatRecord(seat) : nullptr; }

void RaiseBestRun(GameStatsBlock& block, int player) {
  int32_t run = matchState.creditedBalls[player & 1];
  if (run > block.bestRun) block.bestRun = run;
}

// One side's new rating: Elo on an 800 scale with a smaller step against newcomers, a floor,
// and a bonus for a newcomer who beats an established player.
int32_t NewRating(int32_t own, int32_t other, int32_t ownGames, int32_t otherGames, bool won) {
  double k = RATING_K;
  // The step shrinks with the opponent's games: against someone with 3 games k is 8, with 11 it is
  // about 29.3.
  if (otherGames <= NEWCOMER_GAMES && ownGames >= ESTABLISHED_GAMES)
    k = RATING_K * otherGames / 12.0;
  double score = won ? 1.0 : 0.0;
  int64_t gap = int64_t(other) - own;
  // At 1000 against 1200 the expected score is about 0.36: a win is worth 20.48, cut to 20, and a
  // loss costs 11.52, cut to 11.
  double expected = 1.0 / (1.0 + std::pow(10.0, gap / RATING_SCALE));
  int64_t rating = own + static_cast<int64_t>((score - expected) * k);
  if (rating < RATING_FLOOR) rating = RATING_FLOOR;
  // In 64 bits: a game count near the top of int32 (from a file) must not overflow here.
  const int64_t divisor = (int64_t(ownGames) + 15) >> 1;
  // With 5 games played the divisor is 10, so beating a player 200 points higher who has more than
  // 24 games adds another 20. The floor was applied before this. The divisor test covers negative
  // game counts.
  if (ownGames < BONUS_NEWCOMER_BELOW && otherGames > BONUS_ESTABLISHED_ABOVE && won && divisor > 0)
    rating += gap / divisor;
  return Saturate(rating);
}

}  // namespace

int StatisticsCountNow() {
  if (playersState.statisticsOffF) return 0;
  if (rulesState.playMode == PLAY_TRICK_SHOTS || rulesState.playMode == PLAY_PRACTICE || rulesState.playMode == PLAY_SHARK_SKINS)
    return 0;
  // Without the service the shot counts as live play. State 1 counts when replayCountedF is set;
  // state 2 does not count.
  const int replay = playersServices.replayState ? playersServices.replayState() : 0;
  if (replay == 2 || (replay == 1 && !playersState.replayCountedF)) return 0;
  return 1;
}

void CountShot(int seat, int type) {
  // The lock comes before the lookup, so a dialog cannot free the block before it is counted. The
  // counters below keep this order.
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (GameStatsBlock* b = CountedBlock(seat, type, true)) Add(b->shots, 1);
}

void CountTurn(int seat, int type) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  GameStatsBlock* b = CountedBlock(seat, type, true);
  if (!b) return;
  Add(b->turns, 1);
  // The turn passing to seat ends the other player's run, so that run is compared with the best
  // one and seat starts again from 0. With 9 credited balls and a best of 7, the other player's
  // best becomes 9.
  if (IsRunGame(type)) {
    int other = seat ^ 1;
    if (GameStatsBlock* ob = PlayerStats(SeatRecord(other), type)) RaiseBestRun(*ob, other);
    matchState.creditedBalls[seat] = 0;
  }
  // CountBallsMade and CountPoints read a zero here as no score yet this turn.
  playersState.pointsThisTurn = 0;
  playersState.ballsThisTurn = 0;
}

void CountBallsMade(int seat, int type, int n) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  GameStatsBlock* b = CountedBlock(seat, type, true);
  if (!b) return;
  Add(b->ballsMade, n);
  // Tested before n is added, so 2 balls and then 1 more in the same turn make one scoring turn.
  if (playersState.ballsThisTurn == 0 && n > 0 && IsBallScoringGame(type)) Add(b->scoringTurns, 1);
  Add(playersState.ballsThisTurn, n);
}

void CountFoul(int seat, int type) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (GameStatsBlock* b = CountedBlock(seat, type, true)) Add(b->fouls, 1);
}

void CountPoints(int seat, int type, int n) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  GameStatsBlock* b = CountedBlock(seat, type, false);
  if (!b) return;
  Add(b->points, n);
  if (playersState.pointsThisTurn == 0 && n > 0) Add(b->scoringTurns, 1);
  Add(playersState.pointsThisTurn, n);
}

void CountShotAtGameBall(int seat, int type) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (GameStatsBlock* b = CountedBlock(seat, type, false)) Add(b->gameBallShots, 1);
}

void CountGameBallMade(int seat, int type) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (GameStatsBlock* b = CountedBlock(seat, type, false)) Add(b->gameBallsMade, 1);
}

void CountCribbagesMade(int seat, int type, int n) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (GameStatsBlock* b = CountedBlock(seat, type, false)) Add(b->gameBallsMade, n);
}

void CountCribbageChances(int seat, int type, int n) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (GameStatsBlock* b = CountedBlock(seat, type, false)) Add(b->gameBallShots, n);
}

void CountStrike(int seat) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (PlayerRecord* r = CountedRecord(seat)) Add(r->bowlliardsStrikes, 1);
}

void CountSpare(int seat) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (PlayerRecord* r = CountedRecord(seat)) Add(r->bowlliardsSpares, 1);
}

void RecordBowlliardsGame(int seat, int type) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  GameStatsBlock* b = CountedBlock(seat, type, false);
  if (!b) return;
  int32_t score = matchState.scoreboard[seat];
  // b is not null, so the seat has a record. gameBallShots holds the high game here: 240 replaces
  // 215, a lower score changes nothing.
  if (score == PERFECT_BOWLLIARDS) Add(playersState.seats[seat].record->perfectGames, 1);
  if (score > b->gameBallShots) b->gameBallShots = score;
}

void CountSecondBallTurn(int seat) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (PlayerRecord* r = CountedRecord(seat)) Add(r->colourAfterRedTurns, 1);
}

void AddSecondBallPoints(int seat, int n) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (PlayerRecord* r = CountedRecord(seat)) Add(r->colourAfterRedPoints, n);
}

void AddSecondBallPoints(int seat, int ignored, int n) { AddSecondBallPoints(seat, n); }

// Copies whole records, as the id and name let RestoreSeatStatistics recognise the player later.
void BackupSeatStatistics() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  for (int i = 0; i < 2; ++i) {
    PlayerRecord* r = SeatRecord(i);
    statisticsBackupValid[i] = r != nullptr;
    if (r) playersState.statisticsBackup[i] = *r;
  }
}

void RestoreSeatStatistics() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (!StatisticsCountNow()) return;
  for (int i = 0; i < 2; ++i) {
    PlayerRecord* r = playersState.seats[i].record;
    const PlayerRecord& b = playersState.statisticsBackup[i];
    // Only the record the backup was taken of gets it back, never a player seated since.
    if (!r || !statisticsBackupValid[i] || b.id != r->id || b.name != r->name) continue;
    // Ratings come back too, being slot 0 of a block; name, kind and id are left alone. The backup
    // stays valid and can be restored again.
    for (int t = 0; t < GAME_STATS_COUNT; ++t) r->games[t] = b.games[t];
    r->bowlliardsStrikes = b.bowlliardsStrikes;
    r->bowlliardsSpares = b.bowlliardsSpares;
    r->perfectGames = b.perfectGames;
    r->colourAfterRedTurns = b.colourAfterRedTurns;
    r->colourAfterRedPoints = b.colourAfterRedPoints;
  }
}

// first must be the record of seat 0, because creditedBalls 0 and 1 are used for first and second.
// winner is 1 or 2 in that order. Returns 0 when nothing is rated or the save fails.
int UpdateRatings(PlayerRecord* first, PlayerRecord* second, int type, int winner) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  // The callers read the seats before this lock; a player deleted in between is not seated now.
  if (!IsSeatedRecord(first) || !IsSeatedRecord(second)) return 0;
  if (!StatisticsCountNow() || !first || !second) return 0;
  GameStatsBlock* b0 = PlayerStats(first, type);
  GameStatsBlock* b1 = PlayerStats(second, type);
  if (!b0 || !b1) return 0;
  // The run that ends the game meets no further CountTurn, so it is compared here, even in a
  // handicapped tournament that then skips the ratings.
  RaiseBestRun(*b0, 0);
  RaiseBestRun(*b1, 1);
  if (InHandicappedStraightPool(type)) return 0;
  // Counted before rating, so NewRating sees this game too: in a player's first game it gets 1.
  Add(b0->gamesPlayed, 1);
  int32_t g0 = b0->gamesPlayed;
  Add(b1->gamesPlayed, 1);
  int32_t g1 = b1->gamesPlayed;
  // Both old ratings are kept, as the second calculation would otherwise use the first player's
  // new one.
  int32_t r0 = b0->rating, r1 = b1->rating;
  if (winner == 1) Add(b0->gamesWon, 1);
  if (winner == 2) Add(b1->gamesWon, 1);
  b0->rating = NewRating(r0, r1, g0, g1, winner == 1);
  b1->rating = NewRating(r1, r0, g1, g0, winner == 2);
  return SavePlayerDatabase();
}

// Gives the favourite's chance, negative when b is the favourite: 1200 against 1000 gives 0.6, the
// reverse -0.6. From a gap of 600 on it stays at 0.8. Doubles keep extreme ratings from
// overflowing.
double WinChance(int32_t a, int32_t b) {
  double d = std::fabs(static_cast<double>(a) - static_cast<double>(b));
  if (d > HANDICAP_GAP_MAX) d = HANDICAP_GAP_MAX;
  double c = 0.5 + 0.0005 * d;
  return a >= b ? c : -c;
}

int32_t HandicapGames(int32_t a, int32_t b, int type, int n) {
  if (a == b) return 0;
  int64_t hi = a > b ? a : b;
  int64_t lo = a > b ? b : a;
  if (hi > lo + HANDICAP_GAP_MAX) lo = hi - HANDICAP_GAP_MAX;
  double p = WinChance(Saturate(hi), Saturate(lo));
  if (p > HANDICAP_CHANCE_CAP) p = HANDICAP_CHANCE_CAP;
  // Searches down from n - 2 for the first g at which n + 0.5 is below p * (2n - g). For 1200
  // against 1000 in a race to 7, p is 0.6: g from 5 to 2 gives 5.4, 6, 6.6 and 7.2, all within
  // 7.5, and g 1 gives 7.8, so the handicap is 1.
  int32_t g = n - 2;
  while (g > 0 && n + 0.5 >= p * (2 * n - g)) g = g - 1;
  if (g < 0) g = 0;  // a race of 2 or less gives no handicap
  return a < b ? -g : g;
}
