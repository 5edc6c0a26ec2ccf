// The search's judgements by game: when a level's best is good enough to stop, when the
// computer resigns or passes before searching, and what it calls, nominates or hands back once
// its stroke is chosen.
#include <cmath>

#include "core/core.h"
#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/planning_table.h"
#include "opponent/search.h"
#include "rules/call_shot.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/shot_eval.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

// Judges the search by game and turns its outcome into a decision. AcceptShotLevel compares
// opponentState.bestScore with a threshold for the level reached, CheckResignOrPass can give up
// the turn through a plan code, and ApplyComputerDecision makes the chosen candidate a called
// shot, a nomination, a returned push out or the unchanged result. The decision code reads
// opponentState.chosenCandidate and matchState.shotFlags, so both must be settled before it runs.
// coDecisionPendingF is raised wherever a call goes through ShowComputerCallShot.
constexpr double NEVER = HUGE_VAL;    // a threshold nothing exceeds
constexpr double ALWAYS = -HUGE_VAL;  // a threshold everything exceeds
constexpr double PUSH_OUT_BELOW = 0.1;
constexpr int SNOOKER_FIRST_RED = 7;
constexpr int SNOOKER_LAST_RED = 21;
constexpr int SNOOKER_REDS_BASE = 27;
constexpr int SNOOKER_POINTS_PER_RED = 5;
constexpr int SNOOKER_LOST_MARGIN = 2;

// Acceptance thresholds: entry i is level i; levels past the end never stop the search.
constexpr double STRAIGHT_POOL_LEVELS[] = {NEVER, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
                                           1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.75, 0.6, 0.6, 0.5,
                                           0.3, 0.25, 0.2, 0.2, 0.1, 0.001, ALWAYS};
// Levels 1 to 14 need a score above 2.0; from level 15 the bar falls until ALWAYS takes whatever
// was found. The in-hand cut-off in AcceptShotLevel depends on these positions, so an inserted
// entry means moving that number too.
constexpr double EIGHT_BALL_LEVELS[] = {NEVER, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0,
                                        2.0, 2.0, 2.0, 0.75, 0.65, 0.6, 0.5, 0.3, 0.2, 0.01, 0.001, ALWAYS};
constexpr double NINE_BALL_LEVELS[] = {2.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0.75,
                                       0.65, 0.55, 0.5, 0.3, 0.2, 0.05, 0.001, ALWAYS};
constexpr double BANK_POOL_LEVELS[] = {0.01, 0.001, 0.0001, ALWAYS};
constexpr double FIFTEEN_BALL_LEVELS[] = {NEVER, 1.0, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5,
                                          1.5, 1.5, 1.5, 1.5, 1.0, 0.5, 0.4, 0.3, 0.2, 0.01, 0.001, ALWAYS};
constexpr double HONOLULU_LEVELS[] = {1.0, 0.75, 0.5, 0.1, 0.01, 0.001, 0.0001, ALWAYS};
constexpr double CRIBBAGE_LEVELS[] = {1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 1.5,  1.5,  1.5,  1.5, 1.5,
                                      1.5, 1.5, 1.0, 0.75, 0.65, 0.55, 0.5, 0.3, 0.2, 0.01, 0.001, ALWAYS};
constexpr double SNOOKER_LEVELS[] = {NEVER, 0.65, 0.65, 0.65, 0.65, 0.65, 0.65, 0.75, 0.75, 0.75,
                                     0.7,   0.65, 0.65, 0.65, 0.65, 0.1,  0.01, 0.01, 0.001, ALWAYS};
constexpr double NINE_BALL_REPORTED = 1.5;  // levels 1-6 when the target has a second open pocket

// A level outside 0 to N-1 gives NEVER. BANK_POOL_LEVELS has four entries, so level 3 accepts any
// finite score and level 4 accepts none.
template <int N>
double Threshold(const double (&table)[N], int level) {
  return level >= 0 && level < N ? table[level] : NEVER;
}

}  // namespace

int AcceptShotLevel(int level, int report) {
  const bool inHand = (matchState.shotFlags & SHOT_BALL_IN_HAND) != 0;
  double t = NEVER;
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_BASIC_POCKET:
    case GAME_BOWLLIARDS: t = Threshold(STRAIGHT_POOL_LEVELS, level); break;
    // Ball in hand shuts off the falling part of the table: at level 15 a score of 0.8 beats 0.75
    // on an ordinary turn, but is refused in hand.
    case GAME_EIGHT_BALL: t = inHand && level > 14 ? NEVER : Threshold(EIGHT_BALL_LEVELS, level); break;
    case GAME_NINE_BALL:
    case GAME_ROTATION:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
    case GAME_THREE_BALL:
      t = inHand && level > 6 ? NEVER : Threshold(NINE_BALL_LEVELS, level);
      // This replaces the 1.0 of levels 1 to 6, which the in-hand rule above leaves alone. A score
      // of 1.2 at level 3 is accepted without the report and refused with it.
      if (level >= 1 && level <= 6 && report == 1) t = NINE_BALL_REPORTED;
      break;
    case GAME_BANK_POOL: t = Threshold(BANK_POOL_LEVELS, level); break;
    case GAME_FIFTEEN_BALL: t = inHand && level > 16 ? NEVER : Threshold(FIFTEEN_BALL_LEVELS, level); break;
    case GAME_HONOLULU: t = Threshold(HONOLULU_LEVELS, level); break;
    case GAME_CRIBBAGE: t = inHand && level > 15 ? NEVER : Threshold(CRIBBAGE_LEVELS, level); break;
    case GAME_SNOOKER: t = Threshold(SNOOKER_LEVELS, level); break;
    default: break;
  }
  return opponentState.bestScore > t ? 1 : 0;
}

// Subtracts the points counted on the table from the deficit. With colours 5 and 6 left, points is
// 6 + 7 = 13; trailing by 25 leaves 12, and 12 / 4 = 3 exceeds the margin. Trailing by 24 leaves
// 11, which integer division turns into 2, so the frame is not given up.
bool IsSnookerFrameLost() {
  int points = 0;
  if (matchState.shotFlags & SHOT_COLOURS_STAGE) {
    for (int b = 1; b <= 6; ++b)
      if (simState.balls[b].phase != PHASE_OFF_TABLE) points += b + 1;
  } else {
    // The base is the six colours' 2 to 7 added together; 15 reds make it 27 + 75 = 102. The
    // ballCount test keeps smaller racks from counting unused slots.
    points = SNOOKER_REDS_BASE;
    for (int b = SNOOKER_FIRST_RED; b <= SNOOKER_LAST_RED; ++b)
      if (b < simState.ballCount && simState.balls[b].phase != PHASE_OFF_TABLE) points += SNOOKER_POINTS_PER_RED;
  }
  const int me = matchState.currentPlayer & 1;
  const int behind = matchState.score(1 - me) - matchState.score(me) - points;
  return behind / 4 > SNOOKER_LOST_MARGIN;
}

int CheckResignOrPass() {
  if (simState.gameType == GAME_ROTATION && matchState.shotOutcome == OUTCOME_FOUL &&
      (matchState.shotFlags & SHOT_BEHIND_HEAD_STRING) && IsLowestBallBehindHeadString())
    return PLAN_PASS_TURN;
  if (simState.gameType == GAME_SNOOKER && IsSnookerFrameLost()) return PLAN_RESIGN;
  return 0;
}

// Reads the planning table, not the live balls. A result of 0 means no object ball is left, since
// slot 0 is the cue ball.
int LowestPlanningBall() {
  for (int b = 1; b < simState.ballCount && b < BALL_SLOTS; ++b)
    if (!PlanningBallOffTable(b)) return b;
  return 0;
}

// Relies on the order of the CO_ constants for its ranges. A pot is recorded directly and gives 1,
// unless its ball has cluster mark 2; that pot and the other listed types are announced and give 0
// with the decision pending. Types outside the ranges hand back result untouched.
int CallComputerShot(int result) {
  const CandidateShot& c = opponentState.chosenCandidate;
  const int t = c.type;
  int ball;
  if (t >= CO_POT_DRAW && t <= CO_POT) {
    if (c.objectBall < 0 || c.objectBall >= BALL_SLOTS || opponentState.clusterMarks[c.objectBall] != 2) {
      SetCalledShot(c.objectBall, c.pocket);
      return 1;
    }
    ball = c.objectBall;
  } else if ((t >= CO_COMBO && t <= CO_COMBO_DRAW) || (t >= CO_BILLIARD && t <= CO_BILLIARD_DRAW)) {
    ball = c.secondBall;
  } else if ((t >= CO_MASSE_POT && t <= CO_CAROM_DRAW) || t == CO_KICK_POT) {
    ball = c.objectBall;
  } else {
    return result;
  }
  ShowComputerCallShot(ball, c.pocket, 0);
  opponentState.coDecisionPendingF = 1;
  return 0;
}

int ApplyComputerDecision(int result, int pushOutChosen) {
  const CandidateShot& c = opponentState.chosenCandidate;
  const uint8_t flags = matchState.shotFlags;
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_BASIC_POCKET:
    case GAME_BOWLLIARDS: return CallComputerShot(result);
    case GAME_EIGHT_BALL:
      if (!IsCallShotAvailable()) return result;
      if (IsGroupCleared()) {
        ShowComputerCallShot(c.objectBall, c.pocket, 0);
        opponentState.coDecisionPendingF = 1;
        return 0;
      }
      return CallComputerShot(result);
    case GAME_NINE_BALL:
    case GAME_TEN_BALL:
      if (!pushOutChosen && (flags & SHOT_PUSH_OUT_PLAYED) && opponentState.bestScore < PUSH_OUT_BELOW) {
        // Hand the push out back. The computer's turn passes the turn for this result, so
        // the toggle must not post a change of its own as a local toggle would.
        TogglePushOut(0);
        return PLAN_NO_SHOT;
      }
      return result;
    case GAME_BANK_POOL:
    case GAME_HONOLULU:
      if (IsCallShotAvailable() && flags == 0) return CallComputerShot(result);
      return result;
    case GAME_SNOOKER:
      if ((flags & SHOT_FREE_BALL) && result != PLAN_PASS_TURN) {
        // A nomination is made in the colours stage for a ball other than the lowest one left, and
        // before that for a ball numbered below 7. Unlike a called shot, it keeps result instead
        // of returning 0.
        const bool nominate = (flags & SHOT_COLOURS_STAGE) ? c.objectBall != LowestPlanningBall()
                                                           : c.objectBall < SNOOKER_FIRST_RED;
        if (nominate) {
          ShowComputerCallShot(c.objectBall, -1, 1);
          opponentState.coDecisionPendingF = 1;
        }
        return result;
      }
      if (!(flags & SHOT_FREE_BALL) && (flags & SHOT_DESIGNATE_COLOUR)) {
        // Naming the colour overrides result, whatever value came in.
        SetBallOn(c.objectBall);
        return PLAN_STROKE_READY;
      }
      return result;
    default: return result;
  }
}
