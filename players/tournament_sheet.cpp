// Plain helpers of the tournament dialogs: default match lengths, the game list texts, the
// draw sheet's name and score texts and the layouts of the bitmap draw sheets.
#include <cstdio>
#include <string>

#include "core/game_type.h"
#include "players/player_database.h"
#include "players/tournament.h"
#include "players/tournament_dialogs.h"
#include "players/players_state.h"

namespace {

// Supplies the tournament dialogs with match lengths, table presets, display texts and the
// geometry of the bitmap draw sheets. The texts are built on request from the shared bracket,
// where the children of node n are 2n and 2n + 1, while names are read from the player database
// under its lock. The layouts use the same node numbers as indexes, so a node's text and its
// rectangle belong together. They are computed once, on first use, and handed out as pointers to
// constant data.
struct MatchLengthRow {
  int gameType;
  int lengths[4];  // World, Regional, City, Local
};
// Lengths are indexed directly by TournamentType, so their order must follow that enum. A game
// without a row is one tournaments do not offer.
constexpr MatchLengthRow kMatchLengths[] = {
    {GAME_STRAIGHT_POOL, {100, 50, 25, 15}},
    {GAME_EIGHT_BALL, {7, 5, 2, 1}},
    {GAME_NINE_BALL, {11, 7, 5, 1}},
    {GAME_ROTATION, {7, 4, 2, 1}},
    {GAME_TEN_BALL, {9, 7, 3, 1}},
    {GAME_SIX_BALL, {11, 7, 5, 1}},
    {GAME_THREE_BALL, {11, 7, 5, 1}},
    {GAME_BANK_POOL, {5, 3, 2, 1}},
    {GAME_FIFTEEN_BALL, {7, 5, 2, 1}},
    {GAME_BASIC_POCKET, {8, 5, 3, 1}},
    {GAME_HONOLULU, {5, 3, 2, 1}},
    {GAME_BOWLLIARDS, {6, 4, 2, 1}},
    {GAME_CRIBBAGE, {6, 4, 2, 1}},
    {GAME_SNOOKER, {4, 3, 2, 1}},
};

constexpr int TABLE_SETUP_AMATEUR = 0, TABLE_SETUP_PRO = 1, TABLE_SETUP_CHAMPIONSHIP = 2;

// Returns a copy of the name, so the caller can use it after the lock is released. A missing
// record gives an empty name.
std::string EntrantName(const TournamentNode& node) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  const PlayerRecord* record = GetPlayerRecord(node.playerId);
  return record ? record->name : std::string();
}

// The 32 bytes hold two full-range ints with a dash and brackets, at most 25 characters.
std::string Format2(const char* format, int a, int b) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// "%d-%d" of two scores, higher first.
std::string HigherFirst(const char* format, int a, int b) { return a >= b ? Format2(format, a, b) : Format2(format, b, a); }

SheetRect Rect(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// The layouts of the three sheets. Each entrant's rectangle lies midway between the two it
// came from, one column further right; its score rectangle follows it.
struct Layouts {
  DrawSheetLayout sizes[3];
  Layouts() {
    // Start clears the whole layout, so it must come before the names and columns are filled in.
    DrawSheetLayout& f = sizes[0];
    Start(f, 4, 440, 400, 320, 130);
    // Leaves get no score rectangle, since no match leads to them. The tops are 50, 146, 242 and
    // 338.
    for (int k = 0; k < 4; ++k) f.names[4 + k] = {16, 50 + 96 * k, 161, 65 + 96 * k};
    Column(f, 2, 2, 180, 80, 100, 192);

    DrawSheetLayout& e = sizes[1];
    // Name tops of 26 and 74 lead to node 4 at 50, and each column inwards doubles the pitch: 48,
    // 96, 192.
    Start(e, 8, 600, 400, 485, 130);
    for (int k = 0; k < 8; ++k) e.names[8 + k] = {16, 26 + 48 * k, 161, 41 + 48 * k};
    Column(e, 4, 4, 190, 125, 50, 96);
    Column(e, 2, 2, 379, 124, 100, 192);

    DrawSheetLayout& s = sizes[2];
    Start(s, 16, 600, 400, 485, 130);
    // Leaves 16 to 31 fill the names array to its end. The pitch halves to 24, and the columns are
    // narrower to fit one more round into the same width.
    for (int k = 0; k < 16; ++k) s.names[16 + k] = {16, 14 + 24 * k, 115, 29 + 24 * k};
    Column(s, 8, 8, 125, 95, 26, 48);
    Column(s, 4, 4, 264, 95, 50, 96);
    Column(s, 2, 2, 400, 103, 100, 192);
  }
  static void Start(DrawSheetLayout& l, int n, int width, int height, int trophyX, int trophyY) {
    l = DrawSheetLayout{};
    l.players = n;
    l.width = width;
    l.height = height;
    l.trophyX = trophyX;
    l.trophyY = trophyY;
    // The champion's plate sits under the trophy.
    l.names[1] = Rect(trophyX + 12, trophyY + 106, 90, 15);
    l.scores[1] = Rect(trophyX + 12, trophyY + 124, 90, 15);
  }
  // Nodes first .. first + count - 1 in one column: name rectangles `width` wide from x, the
  // first at `top`, then every `pitch` pixels; score rectangles 6 pixels to the right.
  static void Column(DrawSheetLayout& l, int first, int count, int x, int width, int top, int pitch) {
    // Scores have room for nodes up to 15, so a column must hold inner nodes. With x = 190 and
    // width = 125, the score starts at 321 and ends at 362.
    constexpr int NAME_HEIGHT = 15, SCORE_GAP = 6, SCORE_WIDTH = 41;
    for (int k = 0; k < count; ++k) {
      const int y = top + pitch * k;
      l.names[first + k] = Rect(x, y, width, NAME_HEIGHT);
      l.scores[first + k] = Rect(x + width + SCORE_GAP, y, SCORE_WIDTH, NAME_HEIGHT);
    }
  }
};

const Layouts& AllLayouts() {
  // A function-local static is built on the first call and lives until the program ends, so
  // pointers into it stay valid.
  static const Layouts layouts;
  return layouts;
}

}  // namespace

int DefaultTournamentMatchLength(int gameType, int type) {
  // An unknown tournament type is treated as City: nine-ball then gives 5.
  if (type < TOURNAMENT_WORLD || type > TOURNAMENT_LOCAL) type = TOURNAMENT_CITY;
  for (const MatchLengthRow& r : kMatchLengths)
    if (r.gameType == gameType) return r.lengths[type];
  return 0;
}

// City, Local and unknown types share the amateur setup.
int TournamentTypeTableSetup(int type) {
  switch (type) {
    case TOURNAMENT_WORLD: return TABLE_SETUP_CHAMPIONSHIP;
    case TOURNAMENT_REGIONAL: return TABLE_SETUP_PRO;
    default: return TABLE_SETUP_AMATEUR;
  }
}

// A row outside the table gives an empty text. A text longer than the buffer is cut off by
// snprintf.
std::string TournamentGameRowText(int row) {
  if (row < 0 || row >= TOURNAMENT_GAME_ROWS) return std::string();
  const TournamentGameRow& r = tournamentGameRows[row];
  if (!r.variantName) return r.gameName;
  char text[64];
  std::snprintf(text, sizeof text, "%s (%s)", r.gameName, r.variantName);
  return text;
}

std::string DrawSheetNameText(int node) {
  if (node < 1 || node >= TOURNAMENT_NODES) return std::string();
  const TournamentNode& n = tournamentState.tournamentBracket[node];
  if (n.playerId < 0) return std::string();
  std::string name = EntrantName(n);
  // Neither 0 nor the -1 of a handicap not computed is shown.
  if (n.handicap <= 0) return name;
  char text[PLAYER_NAME_SIZE + 16];
  std::snprintf(text, sizeof text, "+%d %s", n.handicap, name.c_str());
  return text;
}

std::string DrawSheetScoreText(int node) {
  // Leaves of the largest bracket have no children within the array, so they give an empty text.
  // Node 6 shows the scores of nodes 12 and 13.
  if (node < 1 || 2 * node + 1 >= TOURNAMENT_NODES) return std::string();
  return HigherFirst("%d-%d", tournamentState.tournamentBracket[2 * node].score, tournamentState.tournamentBracket[2 * node + 1].score);
}

std::string DrawSheetChampionText() {
  const TournamentNode& top = tournamentState.tournamentBracket[1];
  if (top.playerId < 0) return std::string();
  std::string text = DrawSheetNameText(1);
  // The champion's score comes from the final, nodes 2 and 3. Scores of 4 and 7 read "(7-4)",
  // whichever side won.
  return text + " " + HigherFirst("(%d-%d)", tournamentState.tournamentBracket[2].score, tournamentState.tournamentBracket[3].score);
}

// The caller gets a pointer into the shared layouts and must not free it.
const DrawSheetLayout* FindDrawSheetLayout(int players) {
  for (const DrawSheetLayout& l : AllLayouts().sizes)
    if (l.players == players) return &l;
  return nullptr;
}
