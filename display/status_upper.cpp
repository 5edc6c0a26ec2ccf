// The upper status panel: names with ratings, game title, score columns, flag words, group
// and ball-on icons and the alert banner.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "display/display_local.h"
#include "display/display_links.h"
#include "display/gfx.h"
#include "display/status_bitmaps.h"
#include "display/status_local.h"
#include "host/host.h"
#include "players/players.h"
#include "rules/rules.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

// Draws the upper panel: background and alert banner first, then labels, title, names, scores and
// flag words inside a DC pass. StatusShowScores interrupts that pass to blit the ball icons and
// reopens it for what follows. What to show is worked out apart from the drawing: column sets,
// banner choice and placement, and icon lists come from functions that return data computed from
// the match, simulation and rules state. The drawing functions then turn those results into text
// and blits at the positions in statusPos.
void StatusDrawFrameSheet();

namespace {

// The kind of value a score column shows. COL_NONE means no value from ColumnValue, though the
// column may still have a label.
enum Column { COL_NONE, COL_POINTS, COL_GAMES, COL_FOULS, COL_RUN };

constexpr int kRulesPub = 2;
constexpr uint8_t kFlagSafety = 0x08, kFlagPushOut = 0x10, kFlagFreeShot = 0x80;
constexpr int kBannerMargin = 6, kBannerTop = 3;

struct ColumnSet {
  Column kind[4];
};

// Labels and kinds are set separately and need not match: bowlliards and shark skins have labels
// but no kinds because DrawScores treats them specially, while the default case has a value
// without a label. The label pointers refer to the global text tables, so they are not to be
// freed.
ColumnSet ColumnsFor(int gameType, const char* labels[4]) {
  const StatusLabels& L = statusLabels;
  for (int i = 0; i < 4; ++i) labels[i] = nullptr;
  switch (gameType) {
    case GAME_STRAIGHT_POOL:
      labels[0] = L.points, labels[1] = L.games, labels[2] = L.fouls, labels[3] = L.run;
      return {{COL_POINTS, COL_GAMES, COL_FOULS, COL_RUN}};
    case GAME_EIGHT_BALL:
    case GAME_NINE_BALL:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
    case GAME_THREE_BALL:
      labels[0] = L.games;
      return {{COL_GAMES, COL_NONE, COL_NONE, COL_NONE}};
    case GAME_ROTATION:
    case GAME_FIFTEEN_BALL:
    case GAME_CRIBBAGE:
      labels[0] = L.points, labels[1] = L.games;
      return {{COL_POINTS, COL_GAMES, COL_NONE, COL_NONE}};
    case GAME_ONE_POCKET:
    case GAME_BANK_POOL:
    case GAME_BASIC_POCKET:
    case GAME_HONOLULU:
      labels[0] = L.balls, labels[1] = L.games;
      return {{COL_POINTS, COL_GAMES, COL_NONE, COL_NONE}};
    case GAME_COWBOY:
    case GAME_THREE_CUSHION:
    case GAME_ONE_CUSHION:
      labels[0] = L.points, labels[1] = L.games, labels[2] = L.run;
      return {{COL_POINTS, COL_GAMES, COL_RUN, COL_NONE}};
    case GAME_SNOOKER:
      labels[0] = L.points, labels[1] = L.games, labels[2] = L.breakWord;
      return {{COL_POINTS, COL_GAMES, COL_RUN, COL_NONE}};
    case GAME_BOWLLIARDS:
      labels[0] = L.frame;
      return {{COL_NONE, COL_NONE, COL_NONE, COL_NONE}};
    case GAME_SHARK_SKINS:
      labels[0] = gameTypeNames[GAME_THREE_BALL], labels[1] = gameTypeNames[GAME_SIX_BALL];
      labels[2] = gameTypeNames[GAME_NINE_BALL], labels[3] = L.total;
      return {{COL_NONE, COL_NONE, COL_NONE, COL_NONE}};
    default:  // practice and the demonstration: the games without a label
      return {{COL_GAMES, COL_NONE, COL_NONE, COL_NONE}};
  }
}

// The scoreboard keeps each of these values as a pair, first side then second, so side must be 0
// or 1.
int ColumnValue(Column kind, int side) {
  switch (kind) {
    case COL_POINTS: return matchState.scoreboard[side];
    case COL_GAMES: return matchState.scoreboard[SCORE_GAMES_WON + side];
    case COL_FOULS: return matchState.scoreboard[SCORE_FOULS + side];
    case COL_RUN: return matchState.creditedBalls[side];
    default: return 0;
  }
}

COLORREF SideColour(int side) {
  return (matchState.currentPlayer & 1) == side ? STATUS_COLOUR_ACTIVE : STATUS_COLOUR_OTHER;
}

const char* ReasonText(int reason) {
  return reason > 0 && reason < OUTCOME_REASON_COUNT ? outcomeReasonTexts[reason] : "";
}

const char* SafeName(const char* name) { return name ? name : ""; }

// Returns 0 and leaves rating untouched when the seat is empty or has no statistics for the
// current game type. The lock is held while the record and its block are read.
int SeatRating(int seat, int* rating) {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  const PlayerSeat& s = playersState.seats[seat & 1];
  if (s.playerId == -1 || s.record == nullptr) return 0;
  GameStatsBlock* block = PlayerStats(s.record, simState.gameType);
  if (block == nullptr) return 0;
  *rating = block->rating;
  return 1;
}

// Trick shots are tested first and override the game type. Games played to a point goal show that
// goal; most others show the games per match, with the singular word when it is 1. An out-of-range
// game type is shown as type 0.
void DrawTitle() {
  char text[3 * STATUS_TEXT_LEN];
  const int g = simState.gameType >= 0 && simState.gameType < GAME_TYPE_COUNT ? simState.gameType : 0;
  const StatusLabels& L = statusLabels;
  const int perMatch = matchState.scoreboard[SCORE_GAMES_PER_MATCH];
  const char* gameWord = perMatch == 1 ? L.game : L.games;
  if (rulesState.playMode == PLAY_TRICK_SHOTS)
    StatusFormat(text, sizeof text, "%s", gameTypeNames[GAME_PRACTICE]);
  else if (g == GAME_STRAIGHT_POOL || g == GAME_THREE_CUSHION || g == GAME_ONE_CUSHION)
    StatusFormat(text, sizeof text, "%s  (%d %s)", gameTypeNames[g], int(matchState.scoreboard[SCORE_POINTS_GOAL]), L.points);
  else if (g == GAME_EIGHT_BALL)
    StatusFormat(text, sizeof text, "%s - %s  (%d %s)", gameTypeNames[g],
                  eightBallRuleNames[std::clamp(rulesState.eightBallRules, 0, EIGHT_BALL_RULE_COUNT - 1)], perMatch, gameWord);
  else if (g == GAME_SHARK_SKINS)
    StatusFormat(text, sizeof text, "%s", gameTypeNames[g]);
  else
    StatusFormat(text, sizeof text, "%s  (%d %s)", gameTypeNames[g], perMatch, gameWord);
  StatusDrawText(text, statusPos.titleX, statusPos.row1Baseline, STATUS_COLOUR_LABEL);
}

void DrawColumnLabels() {
  if (rulesState.playMode == PLAY_TRICK_SHOTS) return;
  const char* labels[4];
  ColumnsFor(simState.gameType, labels);
  for (int c = 0; c < 4; ++c)
    if (labels[c]) StatusDrawTextCentered(labels[c], statusPos.column[c], statusPos.row1Baseline, STATUS_COLOUR_LABEL, statusFontIndex);
}

void DrawNames() {
  if (rulesState.playMode == PLAY_TRICK_SHOTS) return;
  char text[2 * STATUS_TEXT_LEN];
  int rating = 0;
  // In shark skins the rating is not looked up, and the second row is left out further down
  // because there is one player.
  const int firstRated = rulesState.playMode != PLAY_SHARK_SKINS && SeatRating(0, &rating);
  StatusFormatSideName(playersState.primaryPlayerName, firstRated, rating, nameColumnWidth, text, sizeof text);
  StatusDrawText(text, statusPos.nameX, statusPos.nameBaseline[0], SideColour(0));
  if (rulesState.playMode == PLAY_SHARK_SKINS) return;
  // In practice the second row repeats the first player, so it takes the rating from seat 0 as
  // well.
  const int secondRated = SeatRating(rulesState.playMode == PLAY_PRACTICE ? 0 : 1, &rating);
  StatusFormatSideName(playersState.secondaryPlayerName, secondRated, rating, nameColumnWidth, text, sizeof text);
  StatusDrawText(text, statusPos.nameX, statusPos.nameBaseline[1], SideColour(1));
}

void DrawScores() {
  char value[16];
  // Shark skins uses the first four scoreboard entries as its four columns, not as pairs per side,
  // and draws a single row.
  if (simState.gameType == GAME_SHARK_SKINS) {
    for (int c = 0; c < 4; ++c)
      StatusDrawTextCentered(FormatIntWidth(matchState.scoreboard[c], value, 3), statusPos.column[c],
                             statusPos.nameBaseline[0], STATUS_COLOUR_ACTIVE, statusFontIndex);
    return;
  }
  if (simState.gameType == GAME_BOWLLIARDS) {
    StatusDrawFrameSheet();
    return;
  }
  const char* labels[4];
  const ColumnSet set = ColumnsFor(simState.gameType, labels);
  for (int c = 0; c < 4; ++c) {
    if (set.kind[c] == COL_NONE) continue;
    for (int side = 0; side < 2; ++side)
      StatusDrawTextCentered(FormatIntWidth(ColumnValue(set.kind[c], side), value, 3), statusPos.column[c],
                             statusPos.nameBaseline[side], SideColour(side), statusFontIndex);
  }
}

// Needs the DC to be held already, since it writes through GDI without taking it. Push out and
// called safety share one position, but their game types do not overlap, so they cannot cover each
// other.
void DrawFlagWords() {
  const uint8_t flags = matchState.shotFlags;
  if ((simState.gameType == GAME_NINE_BALL || simState.gameType == GAME_TEN_BALL) && (flags & kFlagPushOut))
    GfxForeStringGDI(statusLabels.pushOutActive, statusPos.flagX, statusPos.flagBaseline, STATUS_COLOUR_ACTIVE,
                     statusFontIndex, TA_BOTTOM);
  if ((simState.gameType == GAME_STRAIGHT_POOL || simState.gameType == GAME_EIGHT_BALL) && (flags & kFlagSafety))
    GfxForeStringGDI(statusLabels.calledSafety, statusPos.flagX, statusPos.flagBaseline, STATUS_COLOUR_ACTIVE,
                     statusLargeFontIndex, TA_BOTTOM);
  if (simState.gameType == GAME_EIGHT_BALL && rulesState.eightBallRules == kRulesPub && (flags & kFlagFreeShot))
    GfxForeStringGDI(statusLabels.freeShot, statusPos.freeShotX, statusPos.flagBaseline, STATUS_COLOUR_ACTIVE,
                     statusLargeFontIndex, TA_BOTTOM);
}

// An index of -1 means no icon, so callers can pass the results of StatusGroupIcons unchecked. A
// slot of -1 is skipped too.
void BlitIcon(int icon, int x, int y) {
  if (icon < 0 || icon >= STATUS_BALL_ICON_COUNT) return;
  const int slot = statusPanel.ballIconSlots[icon];
  if (slot != -1) GfxBlitBitmapTransparency(slot, x, y, 1);
}

// Must run outside a pass, because these are blits and the DC would keep the surface locked. In
// full-screen mode the clipper is off for their duration. Ball-on icons go in the current player's
// row, 19 pixels apart.
void DrawIcons() {
  const bool detach = displayState.fullScreen != 0;
  if (detach) DDAttachClipper(0);
  int groups[2];
  StatusGroupIcons(groups);
  for (int side = 0; side < 2; ++side) BlitIcon(groups[side], statusPos.iconX, statusPos.iconY[side]);
  int icons[16];
  const int count = StatusBallOnIcons(icons, 16);
  const int row = matchState.currentPlayer & 1;
  for (int i = 0; i < count; ++i) BlitIcon(icons[i], statusPos.iconX + i * STATUS_ICON_SIZE, statusPos.iconY[row]);
  if (detach) DDAttachClipper(1);
  if (count > 0 && displayLinks.requestRedraw) displayLinks.requestRedraw();
}

void DrawAlert() {
  if (!hostState.fAppActive) return;
  // The same condition under which DrawFlagWords shows the called safety text; the banner is left
  // out then.
  if ((simState.gameType == GAME_STRAIGHT_POOL || simState.gameType == GAME_EIGHT_BALL) && (matchState.shotFlags & kFlagSafety)) return;
  const StatusBannerChoice choice = StatusChooseBanner();
  // Has to come before the bitmap lookup, which uses the banner value as an index.
  if (choice.banner == BANNER_NONE) return;
  const BmpImage& bitmap = statusPanel.bannerBitmaps[choice.banner].image;
  int tw = 0, th = 0;
  if (choice.text[0]) {
    statusTextExtent(choice.text, statusLargeFontIndex, &tw, &th);
    tw += 4;
  }
  // Without a usable picture the size is passed as 0 by 0, so the text is still placed and drawn
  // alone.
  const bool haveBitmap = bitmap.slotId != -1 && bitmap.width > 0 && bitmap.height > 0;
  const StatusBannerPlace place =
      StatusPlaceBanner(haveBitmap ? bitmap.width : 0, haveBitmap ? bitmap.height : 0, tw, th);
  if (haveBitmap && place.width > 0 && place.height > 0) {
    if (place.scaled)
      GfxBlitBitmapStretchTransparency(bitmap.slotId, place.x, place.y, place.width, place.height, 1);
    else
      GfxBlitBitmapTransparency(bitmap.slotId, place.x, place.y, 1);
  }
  if (choice.text[0]) StatusDrawTextCentered(choice.text, place.textX, place.textY, choice.colour, statusLargeFontIndex);
}

}  // namespace

// Counts the columns with values, not the labels: bowlliards sets one label but returns 0.
int StatusColumnLabels(int type, const char* labels[4]) {
  const ColumnSet set = ColumnsFor(type, labels);
  int n = 0;
  for (Column c : set.kind) n += c != COL_NONE;
  return n;
}

// Shortens the name and leaves the rating whole. "Robert" with 72 becomes "Robert  (72)", then
// "Rober..  (72)", then "Robe..  (72)". The loop also ends when no characters are left, so the
// result can still be wider than maxWidth in a very narrow column.
void StatusFormatSideName(const char* name, int hasRating, int rating, int maxWidth, char* out, int size) {
  char cut[STATUS_TEXT_LEN];
  StatusFormat(cut, sizeof cut, "%s", SafeName(name));
  if (hasRating)
    StatusFormat(out, size_t(size), "%s  (%d)", cut, rating);
  else
    StatusFormat(out, size_t(size), "%s", cut);
  // Shorten one character at a time until the text fits the name column.
  size_t len = std::strlen(cut);
  while (StatusTextWidth(out, statusFontIndex) > maxWidth && len > 0) {
    cut[--len] = 0;
    if (hasRating)
      StatusFormat(out, size_t(size), "%s..  (%d)", cut, rating);
    else
      StatusFormat(out, size_t(size), "%s..", cut);
  }
}

// Chooses banner, text and colour from the shot outcome and its reason without drawing. The
// defaults at the top stand for outcomes not listed, so callers must test for BANNER_NONE. Text
// may be empty beside a valid banner.
StatusBannerChoice StatusChooseBanner() {
  StatusBannerChoice c;
  c.banner = BANNER_NONE;
  c.text[0] = 0;
  c.colour = STATUS_BANNER_YELLOW;
  const int reason = matchState.outcomeReason;
  const char* reasonText = ReasonText(reason);
  switch (matchState.shotOutcome) {
    case OUTCOME_GAME_OVER: {
      const int perMatch = matchState.scoreboard[SCORE_GAMES_PER_MATCH];
      // A match needs at least two games: with 3 games per match, a side reaching 3 wins ends the
      // match, while a single-game match shows the game-over banner.
      const bool matchOver =
          perMatch >= 2 && (matchState.scoreboard[SCORE_GAMES_WON] >= perMatch || matchState.scoreboard[SCORE_GAMES_WON + 1] >= perMatch);
      c.banner = matchOver ? BANNER_MATCH_OVER : BANNER_GAME_OVER;
      c.colour = matchOver ? STATUS_BANNER_PURPLE : STATUS_BANNER_YELLOW;
      if (simState.gameType == GAME_SHARK_SKINS) break;
      if (reason == REASON_DRAW) {
        StatusFormat(c.text, sizeof c.text, "%s", statusLabels.drawDeclared);
      } else if (reason >= REASON_WINS && reason <= REASON_RESIGNS + 1) {
        // The lowest bit of the reason selects the name: odd for the primary player, even for the
        // secondary. The range test above also keeps the text index within these reasons.
        const char* name = (reason & 1) ? playersState.primaryPlayerName : playersState.secondaryPlayerName;
        StatusFormat(c.text, sizeof c.text, "%s %s", SafeName(name), outcomeReasonTexts[reason]);
      }
      break;
    }
    case OUTCOME_SCRATCH:
    case OUTCOME_FOUL:
      c.banner = BANNER_FOUL;
      // Reason 0 means no detail is known, so the general word for the outcome is shown instead.
      StatusFormat(c.text, sizeof c.text, "%s", reason ? reasonText : outcomeTexts[matchState.shotOutcome]);
      break;
    case OUTCOME_MISCALL:
      c.banner = BANNER_MISCALL;
      break;
    case OUTCOME_TURN_PASSED:
      c.banner = BANNER_TURN_PASSED;
      break;
    case OUTCOME_MATCH_QUIT:
      c.banner = BANNER_MATCH_OVER;
      c.colour = STATUS_BANNER_PURPLE;
      StatusFormat(c.text, sizeof c.text, "%s", outcomeTexts[OUTCOME_MATCH_QUIT]);
      break;
    case OUTCOME_PUSH_OUT:
    case OUTCOME_PUSH_OUT_PASSED: {
      const int outcome = matchState.shotOutcome;
      c.banner = outcome == OUTCOME_PUSH_OUT ? BANNER_PUSH_OUT : BANNER_PUSH_OUT_PASSED;
      c.colour = outcome == OUTCOME_PUSH_OUT ? STATUS_BANNER_PURPLE : STATUS_BANNER_GREEN;
      if (reason)
        StatusFormat(c.text, sizeof c.text, "%s - %s", outcomeTexts[outcome], reasonText);
      else
        StatusFormat(c.text, sizeof c.text, "%s", outcomeTexts[outcome]);
      break;
    }
    case OUTCOME_ILLEGAL_SHOT:
      c.banner = BANNER_ILLEGAL_SHOT;
      StatusFormat(c.text, sizeof c.text, "%s", reason ? reasonText : "");
      break;
    default:
      break;
  }
  return c;
}

// Fills both entries, with -1 for a side without an icon. Nothing is shown until a group owner of
// 1 or 2 is set. A side that has cleared its group gets the 8 ball.
void StatusGroupIcons(int icons[2]) {
  icons[0] = icons[1] = -1;
  if (simState.gameType != GAME_EIGHT_BALL || rulesState.playMode == PLAY_TRICK_SHOTS || matchState.shotOutcome == 1) return;
  const int owner = matchState.lowGroupOwner;  // 1: the first side owns balls 1..7
  if (owner != 1 && owner != 2) return;
  bool cleared[2];
  // IsGroupCleared is asked about the current player, so each side is made current in turn. The
  // saved value must go back before other code reads matchState.
  const uint8_t saved = matchState.currentPlayer;
  for (int side = 0; side < 2; ++side) {
    matchState.currentPlayer = uint8_t(side);
    cleared[side] = IsGroupCleared();
  }
  matchState.currentPlayer = saved;
  // Owner 2 gives low side 1. With the first side shooting, no group cleared and rules other than
  // Pub, the result is then {14, 3}.
  const int lowSide = owner - 1;
  for (int side = 0; side < 2; ++side) {
    const bool low = side == lowSide;
    if (cleared[side])
      icons[side] = 7;  // ball 8
    else if (rulesState.eightBallRules == kRulesPub)
      icons[side] = low ? ICON_PUB_YELLOW : ICON_PUB_RED;
    else if ((saved & 1) == 0)
      icons[side] = low ? 3 : 14;  // balls 4 and 15
    else
      icons[side] = low ? 6 : 11;  // balls 7 and 12
  }
}

// Writes icon indices from the left and returns how many are valid; with 0 the array is not to be
// read. Numbered balls use their number minus one as the index.
int StatusBallOnIcons(int* icons, int capacity) {
  if (rulesState.playMode == PLAY_TRICK_SHOTS || capacity <= 0) return 0;
  const bool shown = simState.gameType == GAME_NINE_BALL || simState.gameType == GAME_ROTATION || simState.gameType == GAME_TEN_BALL ||
                     simState.gameType == GAME_SIX_BALL || simState.gameType == GAME_THREE_BALL || simState.gameType == GAME_CRIBBAGE ||
                     simState.gameType == GAME_SNOOKER || rulesState.playMode == PLAY_SHARK_SKINS;
  if (!shown) return 0;
  if (matchState.shotOutcome == 1 && simState.balls[1].phase == PHASE_OFF_TABLE) return 0;
  if (simState.gameType == GAME_CRIBBAGE) {
    uint8_t companions[16] = {};
    // The count is limited to 14 before the loop, and numbers outside 1..15 are dropped, so the
    // index stays within the numbered-ball icons.
    const int n = std::clamp(ListCribbageCompanions(companions), 0, 14);
    int count = 0;
    for (int i = 0; i < n && count < capacity; ++i)
      if (companions[i] >= 1 && companions[i] <= 15) icons[count++] = companions[i] - 1;
    return count;
  }
  if (simState.gameType == GAME_SNOOKER) {
    // Values 0 to 6 select one of seven icons from ICON_SNOOKER_RED on; a larger value means no
    // icon.
    if (matchState.ballOn > 6) return 0;
    icons[0] = ICON_SNOOKER_RED + matchState.ballOn;
    return 1;
  }
  // The ball on is the lowest-numbered one still on the table. With balls 1 and 2 gone and ball 3
  // present, the result is icon 2. The search starts at 1 and stays within both the ball count and
  // the slot array.
  const int last = std::min(simState.ballCount, BALL_SLOTS) - 1;
  for (int ball = 1; ball <= last && ball <= 15; ++ball)
    if (simState.balls[ball].phase != PHASE_OFF_TABLE) {
      icons[0] = ball - 1;
      return 1;
    }
  return 0;
}

// Places the picture above the text and sets both against the right side of the panel. Zero sizes
// are allowed for either, which is how a text without a picture is placed.
StatusBannerPlace StatusPlaceBanner(int bw, int bh, int tw, int th) {
  const GfxRect& U = upperPanelRect;
  StatusBannerPlace p = {};
  p.width = bw;
  p.height = bh;
  // Centres the picture in the height left above the text: a panel at y 0, 100 high, with a
  // 60-high picture and 20-high text gives (100 - 60 - 20 - 6) / 2 = 7.
  p.y = U.y + (U.height - bh - th - 6) / 2;
  // An empty picture is never scaled: there is nothing to divide by.
  if (bw > 0 && bh > 0 && (p.y < kBannerTop || bw > reasonColumnWidth)) {
    p.scaled = 1;
    p.y = std::max(p.y, kBannerTop);
    // Scales to the height left by the text. A 200 by 160 picture in a 100-high panel with 20-high
    // text gets factor 0.5, so 100 by 80, less 6 for the gap: 74 high.
    const double f = double(U.height - th) / double(bh);
    p.width = int(std::trunc(bw * f));
    p.height = int(std::trunc(bh * f)) - 6;
    // If the result is still too wide, the column width decides and the height follows from the
    // original proportions. For the same picture and a column of 80 that gives 80 by 64.
    if (p.width > reasonColumnWidth) {
      p.width = reasonColumnWidth;
      p.height = int(std::trunc(double(reasonColumnWidth) * bh / bw));
    }
    // Text taller than the panel makes the factor negative. The sizes then become 0 and DrawAlert
    // leaves the picture out.
    p.width = std::max(p.width, 0);
    p.height = std::max(p.height, 0);
  }
  const int right = U.x + U.width - kBannerMargin;
  // The wider of picture and text ends at the margin, and both share its centre. With the right
  // limit at 634, a 100-wide picture and 140-wide text, the centre is 564 and the picture starts
  // at 514.
  const int wider = std::max(p.width, tw);
  const int centre = right - wider / 2;
  p.x = centre - p.width / 2;
  p.textX = centre;
  p.textY = U.y + U.height - 3;
  return p;
}

// Draws directly when called inside a pass; otherwise it marks the panel for the next
// StatusUpdate.
void StatusShowScores() {
  if (rulesState.playMode == PLAY_TRICK_SHOTS) return;
  if (!hostState.fAppActive || !panelDCHeldF) {
    upperPanelDirtyF = 1;
    return;
  }
  DrawNames();
  DrawScores();
  // The icons are blitted, so the DC is given back first. The pass is then reopened because the
  // caller goes on drawing text and ends it itself.
  StatusEndPass();
  DrawIcons();
  StatusBeginPass();
}

// The three flag-word functions share this body, since DrawFlagWords checks the flags itself and
// draws whichever words apply.
void StatusShowPushOutActive() {
  if (!hostState.fAppActive || !panelDCHeldF) {
    upperPanelDirtyF = 1;
    return;
  }
  DrawFlagWords();
}
void StatusShowCalledSafety() { StatusShowPushOutActive(); }
void StatusShowFreeShot() { StatusShowPushOutActive(); }

void StatusDrawUpper() {
  if (!hostState.fAppActive) return;
  StatusDrawPanelBackground(upperPanelRect);
  // The banner comes before the pass because it blits a picture; its text takes the DC for itself.
  // It follows the background, which would cover it.
  DrawAlert();
  if (StatusBeginPass()) {
    DrawColumnLabels();
    DrawTitle();
    StatusShowScores();
    DrawFlagWords();
    StatusEndPass();
  }
  // Copied after the pass has ended, when the back buffer holds the finished panel and its DC has
  // been given back.
  if (displayState.DDCanBlitFromFrontBufferF) StatusBlitToFront(1);
  upperPanelDirtyF = 0;
}
