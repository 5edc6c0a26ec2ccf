// The tournament bracket: drawing the field around the user's rating, simulated matches, and
// the progress from the user's match to the next one or to the end of the tournament.
#include "players/tournament.h"

#include <algorithm>
#include <vector>

#include "core/vec_math.h"
#include "core/physics_presets.h"
#include "host/game_messages.h"
#include "host/host.h"
#include "players/player_database.h"
#include "players/players_services.h"
#include "players/statistics.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "players/players_local.h"

namespace {

// Runs a knockout tournament on a bracket stored as a binary heap: the two sides of a match are
// nodes m and m ^ 1, and the winner is copied to m >> 1 until node 1 holds the champion. Starting
// draws the leaves around the user's rating, seats the first opponent and hands over the match
// settings. Later results enter through AdvanceTournament, which stores the scores, moves the
// winner up and simulates the other matches of the round before the next opponent is looked up.
// Scores double as progress marks, so they must be stored before FindNextTournamentMatch climbs
// the bracket. An early loss plays the remaining rounds out by chance, and FinishTournament then
// credits the finalists and returns to practice.
constexpr double kStrengthFraction[3] = {0.25, 0.33, 0.5};
// Rating points allowed on either side of the user's rating in a handicapped draw, indexed by
// StrengthIndex.
constexpr int kRatingWindow[3] = {400, 600, 800};
// In percent: even the strongest favourite keeps at least about one chance in ten of losing each
// simulated game or point.
constexpr double WIN_CHANCE_CAP = 90.0;
constexpr double RANDOM_WORD_MAX = 65535.0;
// A draw that keeps missing the unused values gives up after this many tries and takes the
// first unused one, so a poor run of the generator cannot hang the draw.
constexpr int DRAW_TRIES_MAX = 100000;
// Extra roster places added below n when the rating window is too narrow, so the draw still has
// some choice.
constexpr int HANDICAP_MARGIN = 5;

// The result indexes three-element tables, so a strength outside the enum falls back to medium.
int StrengthIndex() {
  return tournamentState.opponentStrength >= STRENGTH_EASY && tournamentState.opponentStrength <= STRENGTH_HARD ? tournamentState.opponentStrength
                                                                               : STRENGTH_MEDIUM;
}

bool ValidPlayerCount(int n) { return n == 4 || n == 8 || n == 16; }

// Without the callback the roster counts as empty, which makes the draw and StartTournament
// refuse.
int RosterSize() { return playersServices.opponentCount ? playersServices.opponentCount() : 0; }

const char* RosterName(int index) {
  const char* name = playersServices.opponentName ? playersServices.opponentName(index) : nullptr;
  return name ? name : "";
}

void Call(void (*entry)()) {
  if (entry) entry();
}

// The rating belongs to the tournament's game type, so one player can rank differently from game
// to game. The cast is needed to call PlayerStats; the block is only read here.
int32_t RecordRating(const PlayerRecord* record) {
  const GameStatsBlock* block = PlayerStats(const_cast<PlayerRecord*>(record), tournamentState.tournamentGameType);
  return block ? block->rating : PLAYER_NEW_RATING;
}

int32_t UserRating() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  return playersState.seats[0].record ? RecordRating(playersState.seats[0].record) : PLAYER_NEW_RATING;
}

void SetLeaf(int leaf, int32_t playerId, int32_t opponentIndex, int32_t score) {
  TournamentNode& node = tournamentState.tournamentBracket[leaf];
  node.playerId = playerId;
  node.opponentIndex = opponentIndex;
  node.score = score;
}

// Copies just the entrant's identity. The parent keeps its own score and handicap, so after the
// initial clearing it still reads as not played. For example, a win by node 13 fills node 6.
void MoveUp(int winner) {
  TournamentNode& parent = tournamentState.tournamentBracket[winner >> 1];
  parent.playerId = tournamentState.tournamentBracket[winner].playerId;
  parent.opponentIndex = tournamentState.tournamentBracket[winner].opponentIndex;
}

// Games to win a match, or points in straight pool, for `type`.
int MatchTarget(int type) {
  return type == GAME_STRAIGHT_POOL ? tournamentState.tournamentPointsGoal : tournamentState.tournamentRaceLength;
}

// Either field is enough: the user has a playerId but a roster index of -1, while a cleared node
// has -1 in both.
bool HasPlayer(const TournamentNode& n) { return n.playerId >= 0 || n.opponentIndex >= 1; }

// The next game with the tournament's game settings; withTable adds its table and shot clock.
void FillPendingMatch(int playModeValue, bool withTable = false) {
  // Zeroed first, so without withTable the table and shot clock fields stay 0 and tableChosen
  // tells the receiver that they carry no choice.
  TournamentNextGame next = {};
  next.playMode = playModeValue;
  next.gameType = tournamentState.tournamentGameType;
  next.eightBallRules = tournamentState.tournamentEightBallRules;
  next.gamesPerMatch = tournamentState.tournamentRaceLength;
  next.pointsGoal = tournamentState.tournamentPointsGoal;
  next.tableChosen = withTable;
  if (withTable) {
    next.tableKind = tournamentState.tournamentTableKind;
    next.shotClockSeconds = static_cast<int16_t>(tournamentState.tournamentShotClock);
    next.shotClockExtensions = static_cast<uint8_t>(tournamentState.tournamentExtensions);
    next.extensionSeconds = static_cast<int16_t>(tournamentState.tournamentExtensionSeconds);
  }
  if (playersServices.setNextGame) playersServices.setNextGame(next);
}

// FindNextTournamentMatch must run first, because it sets the current node whose round gets its
// handicaps below.
void SeatNextOpponent() {
  int opponent = FindNextTournamentMatch();
  rulesState.currentOpponent = static_cast<int16_t>(opponent);
  if (playersServices.seatComputerOpponent) playersServices.seatComputerOpponent(opponent);
  ComputeRoundHandicaps(tournamentState.tournamentCurrentNode);
}

// Picks `want` indexes of 0..count-1 to fill the non-handicapped field.
int DrawPlainField(const std::vector<TournamentEntrant>& e, int n, int32_t userRating) {
  const int count = static_cast<int>(e.size());
  int j = 0;
  while (j < count && e[j].rating >= userRating) ++j;
  // j is the user's place among the entrants sorted from strongest down, behind those of equal
  // rating. The window of n places starts a fraction of n above it, so a harder setting puts more
  // stronger players in the field. With n = 8 and medium strength, 8 x 0.33 truncates to 2, so j =
  // 10 gives b = 8.
  int b = j - static_cast<int>(n * kStrengthFraction[StrengthIndex()]);
  if (b < 0) b = 0;
  // The combined list has count + 1 places, the roster plus the user. Sliding the window back to
  // its end keeps the user's place j inside it, so one leaf below is his.
  if (b + n > count + 1) b = count + 1 - n;
  int seed[TOURNAMENT_MAX_PLAYERS];
  for (int p = 0; p < n; ++p) seed[p] = -1;
  DrawSeedOrder(seed, n);
  int userLeaf = -1;
  for (int p = 0; p < n; ++p) {
    // Seeds run from 1 to n, so v covers places b to b + n - 1 of the combined list.
    int v = b - 1 + seed[p];
    if (v == j) {
      SetLeaf(n + p, playersState.seats[0].playerId, -1, NODE_NOT_PLAYED);
      userLeaf = n + p;
      continue;
    }
    // The user is not in e, so places behind his shift down by one. With j = 10, place 9 is e[9]
    // and place 11 is e[10].
    const TournamentEntrant& t = e[v > j ? v - 1 : v];
    // Computer leaves start with a mark different from the user's, so SimulateRemainingRounds does
    // not take an unsimulated first round for a later round still to be reached.
    SetLeaf(n + p, t.playerId, t.opponentIndex, NODE_NOT_SIMULATED);
  }
  return userLeaf;
}

// Draws opponents at random from the roster range lo..hi, both ends included, around the user's
// rating. The entrants must be sorted highest rating first. Returns the user's leaf, or -1 when
// the range has no unused entrant left.
int DrawHandicappedField(std::vector<TournamentEntrant>& e, int n, int32_t userRating) {
  const int count = static_cast<int>(e.size());
  const int w = kRatingWindow[StrengthIndex()];
  int lo = 0;
  while (lo < count && e[lo].rating > userRating + w) ++lo;
  int hi = lo;
  while (hi < count && e[hi].rating > userRating - w) ++hi;
  if (hi >= count) hi = count - 1;
  // Too few entrants within the rating window: reach up towards stronger players, n + 5 places
  // above hi.
  if (hi - lo < n) lo = hi - (n + HANDICAP_MARGIN);
  // Keep the range inside the roster and wide enough for the N - 1 places.
  if (lo < 0) lo = 0;
  // Clamping lo can leave too few places, so hi is extended. With n = 8 and hi = 3, lo becomes
  // -10, then 0; four places are too few for seven opponents, so hi becomes 6 if the roster
  // reaches that far.
  if (hi - lo + 1 < n - 1) hi = lo + n - 2 < count - 1 ? lo + n - 2 : count - 1;
  const int h = RandomIntBetween(0, n - 1);
  SetLeaf(n + h, playersState.seats[0].playerId, -1, NODE_NOT_PLAYED);
  for (int p = 0; p < n; ++p) {
    if (p == h) continue;
    int k = -1;
    for (int tries = 0; tries < DRAW_TRIES_MAX && k < 0; ++tries) {
      int c = RandomIntBetween(lo, hi);
      if (!e[c].usedF) k = c;
    }
    // Random draws reach hi only for the largest word, so this scan is what guarantees that an
    // unused entrant in the range is found.
    for (int c = lo; k < 0 && c <= hi; ++c)
      if (!e[c].usedF) k = c;
    if (k < 0) return -1;
    e[k].usedF = 1;
    SetLeaf(n + p, e[k].playerId, e[k].opponentIndex, NODE_NOT_SIMULATED);
  }
  return n + h;
}

}  // namespace

// Each shift goes one round towards the final: 13, 6, 3, 1 gives level 3.
int BracketLevel(int i) {
  int level = 0;
  while (i > 1) {
    i >>= 1;
    ++level;
  }
  return level;
}

int LevelFirstNode(int level) { return 1 << level; }

// The fraction is cut off after scaling: for a = 3 and b = 7, a word of 32768 gives a little over
// 2, so 5.
int RandomIntBetween(int a, int b) {
  return a + static_cast<int>(RandomWord() / RANDOM_WORD_MAX * (b - a));
}

// An invalid node or one without a record rates as a new player. The lock is held while the record
// is read.
int32_t TournamentNodeRating(int node) {
  if (node < 1 || node >= TOURNAMENT_NODES) return PLAYER_NEW_RATING;
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  const PlayerRecord* record = GetPlayerRecord(tournamentState.tournamentBracket[node].playerId);
  return record ? RecordRating(record) : PLAYER_NEW_RATING;
}

// The user fills one place himself. Handicapping does not change the number needed.
int TournamentRosterNeeded(int players, int) { return players - 1; }

// Swaps neighbours until a pass makes no swap. The strict comparison is what leaves equal ratings
// in order and lets the loop end.
void SortTournamentField(TournamentEntrant* entrants, int count) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (int i = 0; i + 1 < count; ++i) {
      if (entrants[i].rating < entrants[i + 1].rating) {
        TournamentEntrant t = entrants[i];
        entrants[i] = entrants[i + 1];
        entrants[i + 1] = t;
        swapped = true;
      }
    }
  }
}

void DrawSeedOrder(int* seed, int n) {
  if (n <= 0 || n > TOURNAMENT_MAX_PLAYERS) return;
  bool used[TOURNAMENT_MAX_PLAYERS] = {};
  int order[TOURNAMENT_MAX_PLAYERS];
  // The last position is not drawn: it takes the one value left over, which repeated random tries
  // could miss for a long time.
  for (int p = 0; p < n - 1; ++p) {
    int v = -1;
    for (int tries = 0; tries < DRAW_TRIES_MAX && v < 0; ++tries) {
      int c = RandomIntBetween(0, n - 1);
      if (!used[c]) v = c;
    }
    for (int c = 0; v < 0 && c < n; ++c)
      if (!used[c]) v = c;
    used[v] = true;
    order[p] = v;
  }
  for (int c = 0; c < n; ++c)
    if (!used[c]) order[n - 1] = c;
  int next = 0;
  // Entries already set keep their value and use up none of the random order. The + 1 turns
  // 0-based values into seeds.
  for (int p = 0; p < n; ++p)
    if (seed[p] == -1) seed[p] = order[next++] + 1;
}

int DrawTournamentField() {
  const int n = tournamentState.tournamentPlayerCount;
  if (!ValidPlayerCount(n) || RosterSize() < TournamentRosterNeeded(n, tournamentState.tournamentHandicapF)) return -1;
  const int32_t userRating = UserRating();
  const int roster = RosterSize();
  std::vector<TournamentEntrant> entrants(static_cast<size_t>(roster));
  for (int i = 0; i < roster; ++i) {
    TournamentEntrant& t = entrants[static_cast<size_t>(i)];
    // Gives each roster opponent a player id, by which the record and rating are then looked up.
    t.playerId = AddPlayer(RosterName(i), PLAYER_KIND_COMPUTER);
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    const PlayerRecord* record = GetPlayerRecord(t.playerId);
    t.rating = record ? RecordRating(record) : PLAYER_NEW_RATING;
    // Stored before sorting, so the roster index survives the reordering. The bracket counts from
    // 1 while RosterName counts from 0.
    t.opponentIndex = static_cast<int16_t>(i + 1);
    t.usedF = 0;
  }
  SortTournamentField(entrants.data(), roster);
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  return tournamentState.tournamentHandicapF ? DrawHandicappedField(entrants, n, userRating)
                             : DrawPlainField(entrants, n, userRating);
}

int StartTournamentBracket() {
  const int n = tournamentState.tournamentPlayerCount;
  // For a valid size this covers the leaves, which end at 2n - 1, and one node more; otherwise the
  // whole array from node 1.
  const int last = ValidPlayerCount(n) ? 2 * n : TOURNAMENT_NODES - 1;
  for (int i = 1; i <= last; ++i) tournamentState.tournamentBracket[i] = {-1, -1, -1, -1};
  int leaf = DrawTournamentField();
  if (leaf < 0) {
    // A failed draw may already have filled some leaves, so they are cleared again.
    for (int i = 1; i <= last; ++i) tournamentState.tournamentBracket[i] = {-1, -1, -1, -1};
    return -1;
  }
  tournamentState.tournamentHumanLeaf = static_cast<int16_t>(leaf);
  return leaf;
}

// Climbs from the user's leaf past nodes that have a score. If leaf 13 is played and node 6 is
// not, the next match is 6 against 7. The climb stops at node 2 or 3, the final. Returns -1 for an
// invalid leaf.
int FindNextTournamentMatch() {
  int node = tournamentState.tournamentHumanLeaf;
  if (node < 2 || node >= TOURNAMENT_NODES) return -1;
  while (node > 3 && tournamentState.tournamentBracket[node].score != NODE_NOT_PLAYED) node >>= 1;
  tournamentState.tournamentCurrentNode = static_cast<int16_t>(node);
  tournamentState.tournamentOpposingNode = static_cast<int16_t>(node ^ 1);
  return tournamentState.tournamentBracket[node ^ 1].opponentIndex;
}

// The stronger side gets 0 and the weaker a head start; on equal ratings i counts as the stronger.
void ComputeMatchHandicap(int i, int j) {
  const int32_t ri = TournamentNodeRating(i), rj = TournamentNodeRating(j);
  const int stronger = ri >= rj ? i : j;
  const int weaker = stronger == i ? j : i;
  const int32_t rs = stronger == i ? ri : rj, rw = stronger == i ? rj : ri;
  tournamentState.tournamentBracket[stronger].handicap = 0;
  tournamentState.tournamentBracket[weaker].handicap = HandicapGames(rs, rw, tournamentState.tournamentGameType, MatchTarget(tournamentState.tournamentGameType));
}

void ComputeRoundHandicaps(int node) {
  if (!tournamentState.tournamentHandicapF || node < 2 || node >= TOURNAMENT_NODES) return;
  const int first = LevelFirstNode(BracketLevel(node));
  // Siblings are an even node and the next odd one, so steps of two visit each match of the round
  // once.
  for (int m = first; m < 2 * first && m + 1 < TOURNAMENT_NODES; m += 2) ComputeMatchHandicap(m, m + 1);
}

int SimulateMatch(int i, int j) {
  const int n = MatchTarget(simState.gameType);
  const int32_t ri = TournamentNodeRating(i), rj = TournamentNodeRating(j);
  const int stronger = ri >= rj ? i : j;
  const int weaker = stronger == i ? j : i;
  const int32_t rs = stronger == i ? ri : rj, rw = stronger == i ? rj : ri;
  int strong = 0;
  int weak = 0;
  // The head start counts as games already won: in a race to 7, a handicap of 2 leaves the weaker
  // side 5 to win. The test skips the -1 of a handicap not computed.
  if (tournamentState.tournamentHandicapF && tournamentState.tournamentBracket[weaker].handicap > 0) weak = tournamentState.tournamentBracket[weaker].handicap;
  double x = WinChance(rs, rw) * 100.0;
  if (x > WIN_CHANCE_CAP) x = WIN_CHANCE_CAP;
  // Each random word decides one game or point, so exactly one side gains per turn until one
  // reaches the target.
  while (strong < n && weak < n) {
    const uint16_t r = RandomWord();
    if (r / RANDOM_WORD_MAX * 100.0 < x)
      ++strong;
    else
      ++weak;
  }
  tournamentState.tournamentBracket[stronger].score = strong;
  tournamentState.tournamentBracket[weaker].score = weak;
  return strong >= n ? stronger : weaker;
}

void SimulateRound() {
  const int current = tournamentState.tournamentCurrentNode;
  if (current < 2 || current >= TOURNAMENT_NODES) return;
  const int first = LevelFirstNode(BracketLevel(current));
  for (int m = first; m < 2 * first; m += 2) {
    // The user may sit on either side of his match, so both nodes are compared. His result is
    // already stored and must not be replaced by chance.
    if (m == current || m + 1 == current) continue;
    MoveUp(SimulateMatch(m, m + 1));
  }
}

void SimulateRemainingRounds() {
  if (!ValidPlayerCount(tournamentState.tournamentPlayerCount)) return;
  const int levels = BracketLevel(tournamentState.tournamentPlayerCount);
  int k = 1;
  while (k <= levels && tournamentState.tournamentBracket[LevelFirstNode(k)].score == NODE_NOT_PLAYED) ++k;
  if (k > levels) return;
  // Rounds run towards the final because each needs the winners the one before moved up. If the
  // user lost at level 3 of an 8-player bracket, levels 2 and 1 are played here.
  for (int level = k - 1; level >= 1; --level) {
    const int first = LevelFirstNode(level);
    tournamentState.tournamentCurrentNode = static_cast<int16_t>(first);
    tournamentState.tournamentOpposingNode = static_cast<int16_t>(first + 1);
    // Handicaps depend on who reached this round, so they are computed after the previous round
    // and before its matches.
    ComputeRoundHandicaps(first);
    for (int m = first; m < 2 * first; m += 2) {
      tournamentState.tournamentCurrentNode = static_cast<int16_t>(m);
      tournamentState.tournamentOpposingNode = static_cast<int16_t>(m + 1);
      MoveUp(SimulateMatch(m, m + 1));
    }
  }
}

int AdvanceTournament(int userLost) {
  const int current = tournamentState.tournamentCurrentNode, opposing = tournamentState.tournamentOpposingNode;
  // Refuses unless the two nodes are siblings in a running tournament, so a stray result cannot
  // alter the bracket.
  if (!tournamentState.tournamentF || current < 2 || current >= TOURNAMENT_NODES || opposing != (current ^ 1)) return 0;
  const bool straight = tournamentState.tournamentGameType == GAME_STRAIGHT_POOL;
  // Fouls can leave straight-pool points below zero, where the bracket's scores mean a match
  // not played; such a score is kept as no points.
  tournamentState.tournamentBracket[current].score = std::max<int32_t>(matchState.scoreboard[straight ? SCORE_POINTS : SCORE_GAMES_WON], 0);
  tournamentState.tournamentBracket[opposing].score = std::max<int32_t>(matchState.scoreboard[straight ? SCORE_POINTS + 1 : SCORE_GAMES_WON + 1], 0);
  // The caller decides the winner; the stored scores are not compared.
  const int winner = userLost ? opposing : current;
  MoveUp(winner);
  // Node 1 is the parent of the final, so no other match remains to simulate or seat.
  if ((winner >> 1) == 1) {
    FinishTournament();
  } else {
    SimulateRound();
    if (userLost) {
      SimulateRemainingRounds();
      FinishTournament();
    } else {
      // Needs the score stored above and the simulated winners: the climb passes the finished
      // node, and the sibling of the next one must hold an opponent.
      SeatNextOpponent();
      FillPendingMatch(PLAY_COMPUTER);
      PostGameMessage(GM_NEW_GAME);
    }
  }
  Call(playersServices.forgetShotReplay);
  Call(playersServices.requestDrawSheet);
  return 1;
}

void FinishTournament() {
  // The champion is the finalist whose entrant went up to node 1; only without one do the
  // scores decide (node 3 on equal scores).
  const TournamentNode& top = tournamentState.tournamentBracket[1];
  int champion = tournamentState.tournamentBracket[2].score > tournamentState.tournamentBracket[3].score ? 2 : 3;
  if (HasPlayer(top)) {
    for (int c = 2; c <= 3; ++c) {
      const TournamentNode& f = tournamentState.tournamentBracket[c];
      const TournamentNode& other = tournamentState.tournamentBracket[c ^ 1];
      // Exactly one finalist must match the champion. If both carry the same identity, the choice
      // by score stands.
      if (f.playerId == top.playerId && f.opponentIndex == top.opponentIndex &&
          !(other.playerId == top.playerId && other.opponentIndex == top.opponentIndex)) {
        champion = c;
      }
    }
  }
  const int runnerUp = champion ^ 1;
  {
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    if (GameStatsBlock* b = PlayerStats(GetPlayerRecord(tournamentState.tournamentBracket[champion].playerId), tournamentState.tournamentGameType))
      ++b->tournamentsWon;
    if (GameStatsBlock* b = PlayerStats(GetPlayerRecord(tournamentState.tournamentBracket[runnerUp].playerId), tournamentState.tournamentGameType))
      ++b->finalsLost;
    // The opponent's seat is emptied for practice, and the user's name is taken for the second
    // player as well.
    EmptySeat(1);
    const char* name = playersState.seats[0].record ? playersState.seats[0].record->name.c_str() : playersState.primaryPlayerName;
    CopyPlayerName(playersState.secondaryPlayerName, name);
  }
  FillPendingMatch(PLAY_PRACTICE);
  PostGameMessage(GM_NEW_GAME);
  tournamentState.tournamentF = 0;
}

void RecomputeTournamentHandicaps() {
  // Files without stored handicaps: the round the user is to play gets them again; later
  // rounds get theirs as they are reached.
  if (!tournamentState.tournamentF) return;
  ComputeRoundHandicaps(tournamentState.tournamentCurrentNode);
}

int StartTournament() {
  const int n = tournamentState.tournamentPlayerCount;
  if (!ValidPlayerCount(n) || RosterSize() < TournamentRosterNeeded(n, tournamentState.tournamentHandicapF)) return 0;
  // The game thread is parked while its search stops and the table preset changes.
  SuspendGameThread(1);
  Call(playersServices.stopComputerSearch);
  tableState.tableProps.preset = tournamentState.tournamentTableSetup;
  SetTableSettingsPreset(tournamentState.tournamentTableSetup);
  SuspendGameThread(0);
  PostGameMessage(GM_SET_TABLE_PROPS);
  if (StartTournamentBracket() < 0) return 0;
  SeatNextOpponent();
  FillPendingMatch(PLAY_COMPUTER, true);
  // Set once the bracket, the opponent and the match settings are in place.
  tournamentState.tournamentF = 1;
  PostGameMessage(GM_NEW_GAME);
  return 1;
}
