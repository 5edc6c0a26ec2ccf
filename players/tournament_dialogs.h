#pragma once
// The window-thread dialogs of tournaments and player statistics, and the plain helpers they
// lay their texts out with.
#include <cstddef>
#include <string>

// "Tournament Setup" (dialog 289) run modally; OK starts the tournament.
void RunTournamentSetup();
// The dialog alone: 1 OK with the settings taken, 0 Cancel with the previous settings restored.
int TournamentSetupDlgProc(int dialogId, const std::string& text);
// The draw sheet: 291 painted, 323 / 321 / 322 the bitmap sheets of 4, 8 and 16 players.
int DrawSheetDlgProc(int dialogId, const std::string& text);
// "Select Player" (dialog 189) and its "User Information" tab dialog (185).
int SelectPlayerDlgProc(int dialogId, const std::string& text);
// Forgets the list and player that "Select Player" remembers between openings.
void ForgetSelectPlayerChoices();

enum : int {
  DIALOG_TOURNAMENT_SETUP = 289,
  DIALOG_DRAW_SHEET_PAINTED = 291,
  DIALOG_DRAW_SHEET_8_PLAYERS = 321,
  DIALOG_DRAW_SHEET_16_PLAYERS = 322,
  DIALOG_DRAW_SHEET_4_PLAYERS = 323,
  DIALOG_SELECT_PLAYER_LIST = 189,
  DIALOG_USER_INFORMATION = 185,
};

// Games (points in straight pool) per match of a game type in a tournament type; 0 for a game
// that tournaments do not offer.
int DefaultTournamentMatchLength(int gameType, int tournamentType);
// The table-settings preset a tournament type plays on: 2 World, 1 Regional, 0 otherwise.
int TournamentTypeTableSetup(int tournamentType);
// "%s" or "%s (%s)" of a row of tournamentGameRows.
std::string TournamentGameRowText(int row);

// Texts of the draw sheet. The name of a node's entrant: "%s", or "+%d %s" with a handicap
// above 0; "" for a node without a player.
std::string DrawSheetNameText(int node);
// "%d-%d" of the match the node's children played, higher score first.
std::string DrawSheetScoreText(int node);
// The champion line: "%s (%d-%d)" or "+%d %s (%d-%d)"; "" while there is no champion.
std::string DrawSheetChampionText();

struct SheetRect {
  int left, top, right, bottom;
};
// Layout of a bitmap draw sheet of 4, 8 or 16 players, in bracket-bitmap pixels.
struct DrawSheetLayout {
  int players;
  int width, height;          // the bracket bitmap
  SheetRect names[32];        // nodes 1..2N-1
  SheetRect scores[16];       // nodes 1..N-1
  int trophyX, trophyY;
};
// Null for a size other than 4, 8 and 16.
const DrawSheetLayout* FindDrawSheetLayout(int players);
