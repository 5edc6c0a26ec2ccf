// The status panel's texts, colours, side names and refresh requests.
#include <cstdio>
#include <cstring>

#include "display/status_local.h"
#include "display/display_local.h"
#include "players/players.h"
#include "resources/strings.h"
#include "rules/rules.h"
#include "host/host.h"
#include "display/display_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

// Holds the text tables, frame colour and dirty flags that the panel code reads. StatusLoadTexts
// fills the tables from string resources and then has the layout measured; until it runs, the
// texts are empty. StatusSetPlayerNames takes fallback names from the loaded labels, so it has to
// follow the loading. The invalidate functions just set flags, which StatusUpdate acts on later.
char gameTypeNames[GAME_TYPE_COUNT][STATUS_TEXT_LEN] = {};
char eightBallRuleNames[EIGHT_BALL_RULE_COUNT][STATUS_TEXT_LEN] = {};
StatusText outcomeTexts[OUTCOME_TEXT_COUNT] = {};
StatusText outcomeReasonTexts[OUTCOME_REASON_COUNT] = {};
StatusText stateWords[STATE_WORD_COUNT] = {};
StatusText hintWords[HINT_WORD_COUNT] = {};
StatusText hintSuffixes[3] = {};
StatusText connectionWords[CONNECTION_WORD_COUNT] = {};
StatusLabels statusLabels = {};
COLORREF statusFrameLight = STATUS_FRAME_LIGHT_RGB;
uint8_t upperPanelDirtyF = 0, lowerPanelDirtyF = 0;

namespace {

// Indexed by the shot outcome code, so the order must follow those codes.
const int kOutcomeIds[OUTCOME_TEXT_COUNT] = {3, 6, 7, 8, 9, 10, 40010, 30, 76};
// Indexed by outcome reason; entry 0 gives an empty text. Entries 1 to 6 form pairs with the same
// text. Where StatusChooseBanner puts a name in front, an odd reason means the primary player and
// an even one the secondary.
const int kReasonIds[OUTCOME_REASON_COUNT] = {
    0,     18,    18,    17,    17,    19,    19,    20,    21,    22,    23,    24,    65,
    40186, 58124, 58125, 58158, 58163, 58164, 58178, 58179, 58171, 58180, 58191, 58199, 58196,
    58197, 58198, 124,   58200, 58201, 58202, 58204, 58209, 58210, 58206, 58207, 58208};
const int kStateIds[STATE_WORD_COUNT] = {31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 105};
// Id 0 leaves the first hint empty, which is also what out-of-range mouse actions show.
const int kHintIds[HINT_WORD_COUNT] = {0, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
// The order must match the game type values, since the panel indexes the names by game type.
const int kGameIds[GAME_TYPE_COUNT] = {25,  26,  27,  28,  29,  107, 108, 109, 110, 111, 112,
                                       113, 116, 117, 118, 119, 120, 121, 122, 123, 125};
const int kRuleIds[EIGHT_BALL_RULE_COUNT] = {58155, 58156, 58157, 58161};
const int kConnectionIds[CONNECTION_WORD_COUNT] = {0, 40003, 40004, 40005, 40006, 40007, 40008, 40009};

// Id 0 stores an empty text without a string lookup. The "%s" format keeps a percent sign in a
// loaded text from being read as a conversion.
void Load(char* dst, int id) {
  // Every text buffer holds 64 characters; longer texts are cut, never overrun.
  StatusFormat(dst, STATUS_TEXT_LEN, "%s", id ? LoadStringText(id) : "");
}

}  // namespace

void StatusLoadTexts() {
  StatusSetColors();
  for (int i = 0; i < OUTCOME_TEXT_COUNT; ++i) Load(outcomeTexts[i], kOutcomeIds[i]);
  for (int i = 0; i < OUTCOME_REASON_COUNT; ++i) Load(outcomeReasonTexts[i], kReasonIds[i]);
  for (int i = 0; i < STATE_WORD_COUNT; ++i) Load(stateWords[i], kStateIds[i]);
  for (int i = 0; i < HINT_WORD_COUNT; ++i) Load(hintWords[i], kHintIds[i]);
  Load(hintSuffixes[0], 0);
  Load(hintSuffixes[1], 56);
  Load(hintSuffixes[2], 57);
  for (int i = 0; i < GAME_TYPE_COUNT; ++i) Load(gameTypeNames[i], kGameIds[i]);
  for (int i = 0; i < EIGHT_BALL_RULE_COUNT; ++i) Load(eightBallRuleNames[i], kRuleIds[i]);
  for (int i = 0; i < CONNECTION_WORD_COUNT; ++i) Load(connectionWords[i], kConnectionIds[i]);
  StatusLabels& L = statusLabels;
  Load(L.points, 58);
  Load(L.balls, 115);
  Load(L.game, 58150);
  Load(L.games, 59);
  Load(L.fouls, 60);
  Load(L.run, 58154);
  Load(L.breakWord, 58192);
  Load(L.frame, 58205);
  Load(L.total, 114);
  Load(L.replayRate, 5);
  Load(L.cueAngle, 63);
  Load(L.playerTwo, 12);
  Load(L.remoteSide, 13);
  Load(L.computerSide, 15);
  Load(L.drawDeclared, 16);
  Load(L.pushOutActive, 58122);
  Load(L.calledSafety, 58123);
  Load(L.freeShot, 58160);
  // Measuring comes after the last load, so that the layout sees the final texts.
  StatusMeasureLayout();
  StatusMarkBitmapsUnloaded();
  StatusLayoutFrameSheet();
}

// The depth is read at the time of the call, so a change of display depth needs another call to
// take effect.
void StatusSetColors() {
  statusFrameLight = displayState.bitsPerPixel == 8 ? STATUS_FRAME_LIGHT_8BIT : STATUS_FRAME_LIGHT_RGB;
}

void StatusSetPlayerNames() {
  // Held to the end of the function, so the seat check and the copy of the name see the same
  // record.
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  // Without a player in the first seat both names keep their previous contents.
  if (playersState.seats[0].playerId == -1 || playersState.seats[0].record == nullptr) return;
  CopyPlayerName(playersState.primaryPlayerName, playersState.seats[0].record->name.c_str());
  switch (rulesState.playMode) {
    case PLAY_TRICK_SHOTS:
    // One player takes both sides here, so both rows get the same name; DrawNames likewise uses
    // the first seat's rating for both.
    case PLAY_PRACTICE:
      CopyPlayerName(playersState.secondaryPlayerName, playersState.primaryPlayerName);
      break;
    case PLAY_COMPUTER:
      CopyPlayerName(playersState.secondaryPlayerName, statusLabels.computerSide);
      break;
    case PLAY_REMOTE:
      CopyPlayerName(playersState.secondaryPlayerName, statusLabels.remoteSide);
      break;
    default:
      CopyPlayerName(playersState.secondaryPlayerName, statusLabels.playerTwo);
      break;
  }
}

// While the application is inactive the request is kept: nothing is drawn until it is active
// again, and the first pass after that must not show what the panels held before the change.
void StatusInvalidate() {
  upperPanelDirtyF = 1;
  lowerPanelDirtyF = 1;
}

void StatusInvalidateUpper() { upperPanelDirtyF = 1; }
void StatusInvalidateLower() { lowerPanelDirtyF = 1; }

void StatusRedrawHook() {}
void StatusTimerHook() {}
void StatusTurnHook() {}
