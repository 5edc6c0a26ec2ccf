/*
 * Turns the result codes of the last shot into string ids for display, and checks that a match
 * state and its settings stay within the ranges a saved game can hold. The lookups return 0 when
 * there is nothing to show. The checks stop at the first value out of range and return a short
 * reason, or null when all pass, and they change nothing.
 */
#include "rules/match_state.h"

#include "core/table_kind.h"
#include "rules/shot_clock.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

// Static storage starts it zeroed, so ballOn and freeBall first read 0, a valid ball code, rather
// than MATCH_NO_BALL.
MatchState matchState;

namespace {

constexpr uint8_t MOUSE_MODIFIER_MAX = 2;  // amplify
constexpr uint8_t POCKET_MAX = 5;
constexpr int PLAYER_MAX = 1;
constexpr int GROUP_OWNER_MAX = 2;  // player 1 + 1

// Accepts 0..21 and 255; 22..254 are refused.
bool IsBallCode(uint8_t b) { return b < MATCH_BALL_CODES || b == MATCH_NO_BALL; }
bool IsGames(int16_t g) { return g >= 0 && g <= MATCH_GAMES_MAX; }

constexpr int STR_MATCH_OVER = 3;
constexpr int STR_GAME_OVER = 6;
constexpr int STR_DRAW = 16;
constexpr int STR_LOSES = 17;
constexpr int STR_WINS = 18;
constexpr int STR_RESIGNS = 19;

// String ids of the outcome words, by ShotOutcome; 0: none shown.
constexpr int kOutcomeStrings[] = {0, STR_GAME_OVER, 7, 8, 9, 10, 40010, 30, 76, 0};

// String ids of the foul and illegal-shot reasons 7..37.
constexpr int kReasonStrings[] = {20,    21,    22,    23,    24,    65,    40186, 58124,
                                  58125, 58158, 58163, 58164, 58178, 58179, 58171, 58180,
                                  58191, 58199, 58196, 58197, 58198, 124,   58200, 58201,
                                  58202, 58204, 58209, 58210, 58206, 58207, 58208};
// Reasons 7..37 need 37 - 6 = 31 entries; a reason added without its string stops the build.
static_assert(sizeof(kReasonStrings) / sizeof(kReasonStrings[0]) == REASON_LAST - 6);

}  // namespace

int ShotOutcomeStringId(int outcome, int matchOver) {
  if (outcome < 0 || outcome > OUTCOME_ILLEGAL_SHOT) return 0;
  // The table holds only the game-over string, so the end of a match has to be picked out before
  // the lookup.
  if (outcome == OUTCOME_GAME_OVER && matchOver) return STR_MATCH_OVER;
  return kOutcomeStrings[outcome];
}

int OutcomeReasonStringId(int outcome, int reason) {
  // Codes below 7 carry the player too, but the string gives only the verb: 3 and 4 both yield
  // STR_LOSES. A game lost on a foul reason falls through to the table.
  if (outcome == OUTCOME_GAME_OVER && reason < REASON_LOW_BALL_NOT_HIT_FIRST) {
    if (reason == REASON_DRAW) return STR_DRAW;
    if (reason <= 2) return STR_WINS;
    if (reason <= 4) return STR_LOSES;
    return STR_RESIGNS;
  }
  if (reason < REASON_LOW_BALL_NOT_HIT_FIRST || reason > REASON_LAST) return 0;
  // Reason 13, a scratch, reads entry 13 - 7 = 6, which is 40186.
  return kReasonStrings[reason - REASON_LOW_BALL_NOT_HIT_FIRST];
}

const char* MatchStateRangeError(const MatchState& m, int type) {
  if (m.currentPlayer > PLAYER_MAX || m.breakingPlayer > PLAYER_MAX) return "bad player number";
  // The scoreboard is signed, so both ends are tested; the unsigned fields need only an upper
  // limit.
  if (!IsGames(m.scoreboard[SCORE_GAMES_WON]) || !IsGames(m.scoreboard[SCORE_GAMES_WON + 1])) return "games won out of range";
  if (!IsGames(m.scoreboard[SCORE_GAMES_PER_MATCH])) return "games per match out of range";
  // freeBall also stores the called pocket or, in carom games, a player number; those small values
  // and 255 pass as well.
  if (!IsBallCode(m.ballOn) || !IsBallCode(m.freeBall)) return "bad ball code";
  // Codes that the rules, the panel and the cameras use as indexes.
  if (m.shotOutcome > OUTCOME_ILLEGAL_SHOT) return "bad outcome";
  if (m.outcomeReason > REASON_LAST) return "bad outcome reason";
  if (m.lowGroupOwner > GROUP_OWNER_MAX) return "bad group owner";
  if (m.mouseModifier > MOUSE_MODIFIER_MAX) return "bad mouse modifier";
  if (m.onePocketPockets[0] > POCKET_MAX || m.onePocketPockets[1] > POCKET_MAX) return "bad pocket";
  // In bowlliards the owed-ball pair is each player's frame index.
  if (type == GAME_BOWLLIARDS &&
      (m.ballsOwed[0] >= BOWLLIARDS_FRAMES || m.ballsOwed[1] >= BOWLLIARDS_FRAMES))
    return "bowlliards frame out of range";
  return nullptr;
}

MatchSettings CurrentMatchSettings() {
  uint8_t extensions = 0;
  int16_t seconds = 0;
  GetShotClockExtensions(&extensions, &seconds);
  // The values follow the field order of MatchSettings. The extension count is dropped, as only
  // the seconds belong to the settings.
  return MatchSettings{simState.gameType, rulesState.eightBallRules, tableState.tableKind, tableState.tableProps, GetShotClockLimit(), seconds};
}

const char* MatchSettingsRangeError(const MatchSettings& s) {
  if (s.gameType < GAME_PRACTICE || s.gameType >= GAME_TYPE_COUNT) return "bad game type";
  if (s.eightBallRules < RULES_BCA || s.eightBallRules > RULES_APA) return "bad rules";
  if (s.tableKind < TABLE_CHAMP_POOL || s.tableKind > TABLE_BILLIARDS) return "bad table kind";
  const TableProps& p = s.props;
  if (p.preset < PRESET_DEFAULT || p.preset > PRESET_CUSTOM || p.tableSpeedSlider < 0 ||
      p.tableSpeedSlider > TABLE_SPEED_SLIDER_MAX || p.railSpeedSlider < 0 ||
      p.railSpeedSlider > RAIL_SPEED_SLIDER_MAX || p.pocketSizeSlider < 0 ||
      p.pocketSizeSlider > POCKET_SIZE_SLIDER_MAX || p.pocketCutSlider < 0 ||
      p.pocketCutSlider > POCKET_CUT_SLIDER_MAX)
    return "table properties out of range";
  // Zero passes, since a limit of 0 means no clock.
  if (s.shotClockLimit < 0 || s.extensionSeconds < 0) return "negative shot clock";
  return nullptr;
}
