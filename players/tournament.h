#pragma once
// Tournament state: the bracket and the settings of the tournament being played, the draw of
// the field, the simulated matches and the progress from match to match.
#include <cstdint>

constexpr int TOURNAMENT_NODES = 33;  // node 0 unused, 1 the champion, leaves N..2N-1
constexpr int TOURNAMENT_MAX_PLAYERS = 16;

struct TournamentNode {
  int32_t playerId;       // -1 none
  int32_t opponentIndex;  // 1-based roster index, -1 the user or none
  int32_t score;          // -1 not played, -2 first-round computer match not simulated
  int32_t handicap;       // -1 not computed
};

constexpr int32_t NODE_NOT_PLAYED = -1;
constexpr int32_t NODE_NOT_SIMULATED = -2;

enum TournamentType : int32_t {
  TOURNAMENT_WORLD = 0,
  TOURNAMENT_REGIONAL = 1,
  TOURNAMENT_CITY = 2,
  TOURNAMENT_LOCAL = 3,
};
enum OpponentStrength : int32_t { STRENGTH_EASY = 0, STRENGTH_MEDIUM = 1, STRENGTH_HARD = 2 };

// The games a tournament can be played in.
struct TournamentGameRow {
  int32_t gameType;
  int32_t eightBallRules;
  const char* gameName;
  const char* variantName;  // null when the game has no variant
};
constexpr int TOURNAMENT_GAME_ROWS = 17;
constexpr int DEFAULT_GAME_ROW = 5;  // the 9-ball row
extern const TournamentGameRow tournamentGameRows[TOURNAMENT_GAME_ROWS];

// One roster opponent while the field is drawn.
struct TournamentEntrant {
  int32_t rating;
  int16_t opponentIndex;  // 1-based
  int32_t playerId;
  int32_t usedF;
};

// floor(log2(i)) for i >= 1; 0 otherwise.
int BracketLevel(int i);
int LevelFirstNode(int level);
// a + RandomWord() / 65535 x (b - a), truncated: b itself only for the word 65535.
int RandomIntBetween(int a, int b);

void InitTournament();
// Window thread, after the setup dialog's OK: stops a search, applies the table setup, draws
// the bracket, seats the first opponent and hands the first match to the game thread. 0 (and
// nothing changed) when the roster is too small for the size chosen.
int StartTournament();

// Clears nodes 1..2N and draws the field; -1 (bracket cleared) when the roster is too small.
int StartTournamentBracket();
// Highest rating first; equal ratings keep their order.
void SortTournamentField(TournamentEntrant* entrants, int count);
// seed[0..n-1]: every -1 entry replaced, in order, by the next value of a random order of 1..n.
void DrawSeedOrder(int* seed, int n);

// The user's next match: sets the current and opposing nodes; the opposing entrant's roster index.
int FindNextTournamentMatch();
void ComputeRoundHandicaps(int node);
void ComputeMatchHandicap(int i, int j);
// Plays the match between nodes i and j out by chance; the winner's node.
int SimulateMatch(int i, int j);
// userLost: 0 the user (seat 0) won the match, 1 he lost it. 1 when the tournament went on.
int AdvanceTournament(int userLost);
void SelectTournamentGameRow();
void RecomputeTournamentHandicaps();
