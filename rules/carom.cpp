// The carom games on the pocketless table: 3-cushion and 1-cushion billiards. Each player
// strikes his own cue ball; the shooter's cue ball is always in slot 0, so a change of turn
// exchanges slots 0 and 1 and the colours that go with them.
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

constexpr int RED_BALL = 2;
constexpr int CAROM_BALLS = 3;
constexpr float YELLOW_RGB[3] = {0.75f, 0.75f, 0.0f};
constexpr float WHITE_RGB[3] = {0.9f, 0.9f, 0.9f};
constexpr float RED_RGB[3] = {0.7f, 0.0f, 0.0f};
constexpr int CAROM_COLOUR_SET = 2;

bool YellowPlayer(int player) { return player == matchState.yellowCueBallPlayer(); }

// No three-foul rule; every foul passes the turn.
void CaromFoul(int reason) {
  RulesFoul(reason);
  CaromChangeTurn();
}

void EvaluateCarom(int cushionsNeeded) {
  const int p = RulesShooter();
  rulesServices.countShot(p, simState.gameType);
  if (shotStartFlags & SHOT_BREAK) {
    for (int q = 0; q < 2; ++q) {
      matchState.score(q) = 0;
      matchState.runPoints(q) = 0;
    }
    RulesNewMatchIfWon();
  }
  if (rulesState.shotClockExpiredF) return CaromFoul(REASON_SHOT_CLOCK_EXPIRED);

  bool left = simState.cueBallScratchedF != 0;
  for (int b = 0; b < CAROM_BALLS; ++b) left = left || simState.shotTally.offTableBalls[b];
  if (left) {
    if (simState.cueBallScratchedF || simState.shotTally.offTableBalls[0] || simState.balls[0].phase == PHASE_OFF_TABLE) SpotCaromBall(0);
    for (int b = 1; b < CAROM_BALLS; ++b) {
      if (simState.shotTally.offTableBalls[b] || simState.balls[b].phase == PHASE_OFF_TABLE) SpotCaromBall(b);
    }
    // Carom games never give ball in hand.
    matchState.shotFlags &= static_cast<uint8_t>(~SHOT_KITCHEN_IN_HAND);
    return CaromFoul(REASON_BALL_OFF_TABLE);
  }
  const int first = simState.shotTally.firstBallHit;
  const int second = simState.shotTally.secondBallHit;
  if ((shotStartFlags & SHOT_BREAK) && first != RED_BALL) return CaromFoul(REASON_RED_NOT_HIT_FIRST);

  const bool count = first != 0 && second != 0 && first != second &&
                     simState.shotTally.railsBeforeSecondBall > cushionsNeeded;
  if (!count) return CaromChangeTurn();

  matchState.score(p) += 1;
  matchState.runPoints(p) = static_cast<uint16_t>(matchState.runPoints(p) + 1);
  rulesServices.countPoints(p, simState.gameType, 1);
  if (matchState.score(p) < matchState.pointsGoal()) return;
  // The next game: the turn change exchanges the cue balls, and the player who has the match
  // plays the yellow one, both before racking, which colours the balls by the shooter.
  RulesRecordGameEnd(p, REASON_WINS + p);
  if (matchState.breakingPlayer == p) CaromChangeTurn();
  const int next = matchState.currentPlayer;
  if (matchState.gamesWon(next) >= matchState.gamesPerMatch()) {
    SetWhiteCueBallPlayer(next);
    SetCaromCueBallColour(next);
  }
  RackBalls(simState.gameType, 0);
}

}  // namespace

void EvaluateThreeCushion() { EvaluateCarom(2); }
void EvaluateOneCushion() { EvaluateCarom(0); }

void SwapCueBalls() {
  const TableBall t = simState.balls[0];
  simState.balls[0] = simState.balls[1];
  simState.balls[1] = t;
  simState.balls[0].changed = 1;
  simState.balls[1].changed = 1;
}

void SetWhiteCueBallPlayer(int player) { matchState.yellowCueBallPlayer() = static_cast<uint8_t>(player); }

void SetCaromBallColours(int player) {
  const float* other = YellowPlayer(player) ? WHITE_RGB : YELLOW_RGB;
  const float rgb[6] = {other[0], other[1], other[2], RED_RGB[0], RED_RGB[1], RED_RGB[2]};
  rulesServices.setBallLightModel(CAROM_COLOUR_SET, rgb, 2);
}

void SetCaromCueBallColour(int player) {
  const float* cue = YellowPlayer(player) ? YELLOW_RGB : WHITE_RGB;
  rulesServices.setCueBallColour(cue[0], cue[1], cue[2]);
  SetCaromBallColours(player);
}

void CaromChangeTurn() {
  matchState.currentPlayer ^= 1;
  matchState.runPoints(matchState.currentPlayer) = 0;
  SwapCueBalls();
  SetCaromCueBallColour(matchState.currentPlayer);
  rulesServices.countTurn(matchState.currentPlayer, simState.gameType);
}
