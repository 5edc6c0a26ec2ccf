// Snooker: reds and colours in turn while reds remain, then the colours in order; fouls give
// the opponent at least 4 points; a player left snookered after a foul may nominate a free ball.
#include "core/core.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/pocket_game_helpers.h"
#include "rules/racks.h"
#include "rules/rules_services.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "rules/rules_local.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// Judges one snooker shot in a fixed sequence: foul or score, colours back on their spots, turn
// and stage, end of frame, free ball, and last the ball on for the next shot. Target holds what
// the shooter had to play, and FoulTest, FoulPoints and ScorePot all work from it. Two shot flags
// carry the state between shots, one for a colour due after a red and one for the final clearance
// of the colours. The setters at the end store a player's choice and send it on.
constexpr uint8_t NONE = 255;
constexpr int REDS_ON = 0;
constexpr int YELLOW = 1;
constexpr int BLUE = 4;
constexpr int PINK = 5;
constexpr int BLACK = 6;
constexpr int FIRST_RED = 7;
constexpr int MIN_FOUL_POINTS = 4;

int Slots() { return simState.ballCount < BALL_SLOTS ? simState.ballCount : BALL_SLOTS; }
bool OnTable(int b) { return simState.balls[b].phase != PHASE_OFF_TABLE; }
bool Pocketed(int b) { return (matchState.pocketedMask & BallBit(b)) != 0; }
bool IsColour(int b) { return b >= YELLOW && b <= BLACK; }
// Colours are numbered in order of worth, so yellow (1) gives 2 and black (6) gives 7.
int Value(int colour) { return colour + 1; }

bool RedsOnTable() {
  for (int b = FIRST_RED; b < Slots(); ++b) {
    if (OnTable(b)) return true;
  }
  return false;
}

// What the shooter had to play: REDS_ON, a colour, or NONE while the choice of colour is open.
struct Target {
  int ballOn;
  int freeBall;  // NONE without a nomination
};

// Starts from the ball on, at least 4, and lets the first ball hit and a potted blue, pink or
// black raise it, unless that ball is the free ball. With reds on, hitting pink first gives 6, and
// potting the black in the same shot raises it to 7. The cheaper colours are not in the table
// because they cannot exceed the minimum.
int FoulPoints(const Target& t, int reason) {
  int points = IsColour(t.ballOn) ? Value(t.ballOn) : MIN_FOUL_POINTS;
  if (points < MIN_FOUL_POINTS) points = MIN_FOUL_POINTS;
  if (reason == REASON_SNOOKERED_BY_FREE_BALL) return points;
  const int first = simState.shotTally.firstBallHit;
  auto raise = [&](int v) {
    if (v > points) points = v;
  };
  if (IsColour(first) && first != t.freeBall) raise(Value(first));
  const int pottedValues[][2] = {{BLACK, 7}, {PINK, 6}, {BLUE, 5}};
  for (const auto& pv : pottedValues) {
    if (Pocketed(pv[0]) && pv[0] != t.freeBall) raise(pv[1]);
  }
  return points;
}

// Returns the reason of the first foul found, or 0. The order matters: the tests on potted balls
// assume that a legal ball was hit first.
int FoulTest(const Target& t, bool* setFreeBall) {
  if (rulesState.shotClockExpiredF) {
    if (shotStartFlags & SHOT_BREAK) matchState.shotFlags |= SHOT_BEHIND_HEAD_STRING;
    return REASON_SHOT_CLOCK_EXPIRED;
  }
  if (simState.cueBallScratchedF || simState.shotTally.offTableBalls[0]) {
    matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
    return REASON_SCRATCH;
  }
  const int first = simState.shotTally.firstBallHit;
  const bool redsOn = t.ballOn == REDS_ON;
  if (t.freeBall != NONE) {
    if (first != t.freeBall) return REASON_FREE_BALL_NOT_HIT_FIRST;
  } else {
    const bool colourOn = IsColour(t.ballOn);
    // A first ball of 0 means nothing was hit. While the colour is still open any colour will do,
    // but a red is wrong.
    const bool wrongFirst = first == 0 || (redsOn && IsColour(first)) ||
                            (colourOn && first != t.ballOn) ||
                            (t.ballOn == NONE && !IsColour(first));
    if (wrongFirst) return REASON_BALL_ON_NOT_HIT_FIRST;
    if (redsOn && first >= FIRST_RED && AnyBallOffTable()) return REASON_BALL_OFF_TABLE;
  }
  const int pocketed = RulesObjectBallsPocketed();
  if (pocketed > 0) {
    // With the colour still to be chosen, the colour hit first is the one played.
    const int on = t.ballOn == NONE ? first : t.ballOn;
    for (int b = 1; b < Slots(); ++b) {
      if (!Pocketed(b) || b == t.freeBall) continue;
      // With reds on, several reds may drop in one shot; with a colour on, only that colour may. A
      // nominated free ball has already been skipped.
      if (on == REDS_ON ? IsColour(b) : b != on) return REASON_POTTED_NOT_BALL_ON;
    }
    return 0;
  }
  if (t.freeBall != NONE) {
    bool others = false;
    // Hiding the cue ball behind the free ball is no foul once only pink and black are left.
    for (int b = 1; b < Slots(); ++b) others = others || (OnTable(b) && b != PINK && b != BLACK);
    if (others && IsFreeBallSnookering(t.freeBall)) {
      *setFreeBall = true;
      return REASON_SNOOKERED_BY_FREE_BALL;
    }
  }
  return 0;
}

void ScorePot(const Target& t, bool afterRed) {
  const int p = RulesShooter();
  const int n = RulesObjectBallsPocketed();
  rulesServices.countBallsMade(p, simState.gameType, n);
  int points = 0;
  if (t.ballOn == REDS_ON) {
    points = n;
  } else {
    // A colour scores once, by the ball on and not by the ball potted: with yellow on and black as
    // the free ball, potting the black gives 2.
    const int on = t.ballOn == NONE ? simState.shotTally.firstBallHit : t.ballOn;
    points = IsColour(on) ? Value(on) : 0;
  }
  matchState.score(p) = static_cast<int16_t>(matchState.score(p) + points);
  matchState.runPoints(p) = static_cast<uint16_t>(matchState.runPoints(p) + points);
  rulesServices.countPoints(p, simState.gameType, points);
  if (afterRed) rulesServices.addSecondBallPoints(p, points);
}

// The higher score takes the frame; the players break the frames in turn.
void EndFrame() {
  // A tie would go to player 0, but the caller settles level scores without coming here.
  const int winner = matchState.score(1) > matchState.score(0) ? 1 : 0;
  RulesEndGame(winner, REASON_WINS + winner, GAME_SNOOKER, NEXT_BREAKER_OTHER);
}

}  // namespace

void EvaluateSnooker() {
  const int p = RulesShooter();
  const int q = p ^ 1;
  rulesServices.countShot(p, simState.gameType);
  matchState.runPoints(q) = 0;
  if (shotStartFlags & SHOT_BREAK) {
    for (int k = 0; k < 2; ++k) {
      matchState.score(k) = 0;
      matchState.runPoints(k) = 0;
    }
    RulesNewMatchIfWon();
    matchState.ballOn = REDS_ON;
    matchState.freeBall = NONE;
  }
  // Pocketed reads the mask built here, so this has to precede the foul test and the scoring.
  BuildBallMasks();

  const uint8_t carried = matchState.shotFlags;
  const bool colourAfterRed = (carried & SHOT_DESIGNATE_COLOUR) != 0;
  const bool coloursStage = (carried & SHOT_COLOURS_STAGE) != 0;
  const Target t = {matchState.ballOn, matchState.freeBall < 128 ? matchState.freeBall : NONE};
  // objectBallsMask still dates from the start of the shot, because BuildBallMasks leaves it alone
  // and FindLowestBall runs again only at the end.
  const bool onlyBlackAtStart = objectBallsMask == BallBit(BLACK);

  bool setFreeBall = false;
  const int reason = FoulTest(t, &setFreeBall);
  const bool foul = reason != 0;
  if (foul) {
    matchState.shotOutcome = OUTCOME_FOUL;
    matchState.outcomeReason = static_cast<uint8_t>(reason);
    rulesServices.countFoul(p, simState.gameType);
    const int points = FoulPoints(t, reason);
    matchState.score(q) = static_cast<int16_t>(matchState.score(q) + points);
    rulesServices.countPoints(q, simState.gameType, points);
    if (setFreeBall) matchState.shotFlags |= SHOT_FREE_BALL;
  } else if (RulesObjectBallsPocketed() > 0) {
    ScorePot(t, colourAfterRed);
  }

  // Colours come back from black down to yellow; in the colours stage only those above the
  // ball on.
  for (int b = BLACK; b >= YELLOW; --b) {
    if (!Pocketed(b)) continue;
    // coloursStage is the state at the start of the shot, so the colour potted after the last red
    // still comes back. In the clearance with blue (4) on, a black potted by mistake returns while
    // a potted blue stays down.
    if (coloursStage && IsColour(t.ballOn) && b <= t.ballOn) continue;
    SpotBall(b);
  }
  SpotOffTableBalls();

  if (!foul && RulesObjectBallsPocketed() > 0) {
    if (!coloursStage) {
      // Alternates between red and colour after each legal pot. The last red switches the flag on,
      // which holds the clearance back; the colour that follows switches it off, and the test
      // below then starts the clearance.
      matchState.shotFlags ^= SHOT_DESIGNATE_COLOUR;
      if (matchState.shotFlags & SHOT_DESIGNATE_COLOUR) rulesServices.countSecondBallTurn(p);
    }
  } else {
    RulesPassTurn();
    matchState.shotFlags &= static_cast<uint8_t>(~SHOT_DESIGNATE_COLOUR);
  }
  if (!(matchState.shotFlags & (SHOT_DESIGNATE_COLOUR | SHOT_COLOURS_STAGE)) && !RedsOnTable()) {
    matchState.shotFlags |= SHOT_COLOURS_STAGE;
  }

  if (matchState.shotFlags & SHOT_COLOURS_STAGE) {
    const bool cleared = RulesObjectBallsOnTable() == 0;
    // A foul when only the black was left ends the frame, even if the black is still on the table.
    if (cleared || (onlyBlackAtStart && foul)) {
      if (matchState.score(0) != matchState.score(1)) {
        EndFrame();
        return;
      }
      // Level scores: the black goes back and a player chosen at random plays from the D.
      SpotBall(BLACK);
      PutCueBallInKitchen();
      matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
      if (RandomFraction() * 2 > 1) matchState.currentPlayer ^= 1;
    }
  }

  // A free ball offered by foul 26 stands; otherwise it is offered to a snookered player.
  if (!(matchState.shotFlags & SHOT_FREE_BALL) &&
      (foul || (matchState.shotFlags & SHOT_BALL_IN_HAND)) && IsSnookered()) {
    // IsSnookered reads the stage and ball-in-hand flags, so both have to be settled before this
    // point.
    matchState.shotFlags |= SHOT_FREE_BALL;
  }

  matchState.ballOn = NONE;
  matchState.freeBall = NONE;
  if (matchState.shotFlags & SHOT_COLOURS_STAGE) {
    // Potted colours have been respotted by now, so a clearance that has just begun starts at
    // yellow. If a colour is still to be chosen, neither branch applies and ballOn stays NONE.
    matchState.ballOn = static_cast<uint8_t>(FindLowestBall());
  } else if (!(matchState.shotFlags & SHOT_DESIGNATE_COLOUR)) {
    matchState.ballOn = REDS_ON;
  }
}

int IsBallOnChoicePending() {
  return (matchState.shotFlags & SHOT_DESIGNATE_COLOUR) && rulesState.playMode != PLAY_TRICK_SHOTS ? 1 : 0;
}

int IsFreeBallOffered() { return (matchState.shotFlags & SHOT_FREE_BALL) ? 1 : 0; }

void SetBallOn(int ball) {
  // Reds (0), a colour, or none: anything else from a peer or a message is refused.
  if (ball != NONE && (ball < REDS_ON || ball > BLACK)) return;
  matchState.ballOn = static_cast<uint8_t>(ball);
  const uint8_t byte = matchState.ballOn;
  rulesServices.sendData(RULES_SEND_BALL_ON, &byte, 1);
}

// A value that is not a colour clears the nomination instead of being refused, and the cleared
// value is sent as well.
void SetFreeBall(int ball) {
  matchState.freeBall = IsColour(ball) ? static_cast<uint8_t>(ball) : NONE;
  const uint8_t byte = matchState.freeBall;
  rulesServices.sendData(RULES_SEND_FREE_BALL, &byte, 1);
}
