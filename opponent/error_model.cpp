// The shot error model: the stroke the search chose becomes the stroke actually played, its aim,
// spin, elevation and speed perturbed within the opponent's ranges, widened by the difficulty
// of the shot and by pressure.
#include <cmath>

#include "core/vec_math.h"
#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Rewrites plannedStroke in place with random errors drawn from the current opponent's profile.
// Difficulty, from the chosen candidate and the stroke, scales the aim range; the pressure value w
// then widens the aim by a share of the pot window and scales the spin, elevation and speed
// ranges. Since the errors are added to the stored stroke, a second call on the same stroke would
// add a second set.
constexpr double kQuarterTurn = 1.570796327;
constexpr double kEightToTheThreeHalves = 22.627417;
constexpr double kFixedWindowAngle = 0.003;
constexpr double kPressureWidening = 1.4;
constexpr double kTipLimitSquared = 0.95;
constexpr double kTipShrink = 0.9;
constexpr double kMaxElevation = 1.56;

// Difficulty of the shot by its type, before the stroke terms.
double TypeDifficulty(const CandidateShot& c, const OpponentProfile& p) {
  const double* g = p.grades;
  double pot = 0.0;
  if (c.distance < 8.0) {
    // The constant is 8 to the power 1.5, so the term fades out as a straight shot nears distance
    // 8. At distance 4 with cosine 1 it is 1 - 8 / 22.63, about 0.65.
    pot = 1.0 - std::sqrt(c.distance) * c.distance / kEightToTheThreeHalves * c.cutCosine;
  }
  double grade = (c.distance > 24.0 && c.distance < 48.0) ? g[GRADE_MEDIUM] : g[GRADE_LONG];
  // A grade of 1 adds nothing; 1.5 adds 0.1.
  double length = 0.2 * (grade - 1.0);
  switch (c.type) {
    case CO_SAFETY_RAIL_FIRST:
      return 2.0 * (g[GRADE_KICK] - 1.0) + 2.0;
    case CO_POT_DRAW:
    case CO_POT_FOLLOW:
    case CO_POT:
      return pot + length;
    case CO_COMBO:
    case CO_COMBO_FOLLOW:
    case CO_COMBO_DRAW:
      return pot + 0.25 * g[GRADE_COMBO] * (1.0 - c.weight) + length;
    case CO_MASSE_POT:
      return 0.2 * g[GRADE_MASSE];
    case CO_JUMP_POT:
      return 0.2 * g[GRADE_JUMP];
    case CO_BANK:
    case CO_BANK_FOLLOW:
    case CO_BANK_DRAW:
      return pot + length + 0.2 * g[GRADE_BANK];
    case CO_CAROM:
    case CO_CAROM_FOLLOW:
    case CO_CAROM_DRAW:
    case CO_BILLIARD:
    case CO_BILLIARD_FOLLOW:
    case CO_BILLIARD_DRAW:
      return pot + length;
    case CO_KICK_POT:
      return 3.0 * (g[GRADE_KICK] - 1.0) + 2.0;
    case CO_KICK_HIT:
    case CO_TWO_RAIL_KICK:
    case CO_THREE_RAIL_KICK:
      // With grade 1 the three kick formulas all give 2 and differ only in slope: grade 1.2 gives
      // 2.4 for a rail-first safety, 2.6 for a kick pot and 3.0 here.
      return 5.0 * (g[GRADE_KICK] - 1.0) + 2.0;
    default:
      return 0.0;
  }
}

double StrokeDifficulty(const PlannedStroke& s, const OpponentProfile& p) {
  const double* g = p.grades;
  double d = s.elevation * g[GRADE_JACKED_UP] * (1.0 + 0.5 * std::fabs(s.tipX) * g[GRADE_ENGLISH]);
  if (s.tipY != 0.0) {
    // A quarter turn minus the arc cosine is the arc sine, so the term grows from 0 at centre
    // height. The tip offset must stay within 1 for acos to be defined.
    d += (kQuarterTurn - std::acos(std::fabs(s.tipY))) * 0.075 *
         (s.tipY > 0.0 ? g[GRADE_DRAW] : g[GRADE_FOLLOW]);
  }
  if (s.speed > 100.0) d += (s.speed - 100.0) / 2000.0 * g[GRADE_HIGH_VELOCITY];
  if (s.tipX < 0.0) d += (g[GRADE_REVERSE_ENGLISH] - 1.0) * s.tipX * 0.1;
  return d;
}

double ChokeBase(const CandidateShot& c, int needed) {
  if (needed <= 0) return 0.0;
  if (simState.gameType == GAME_THREE_BALL) return c.objectBall == 3 ? 2.5 : 0.0;
  switch (needed) {
    case 1:
      return 2.5;
    case 2:
      return 2.0;
    case 3:
      return 1.5;
    case 4:
      return 1.25;
    default:
      return 0.0;
  }
}

// The pressure widening w: 0 when calm, larger the worse the opponent chokes or is distracted.
double PressureWidening(const CandidateShot& c, const OpponentProfile& p) {
  // Has to run first, as the next line reads the ballsNeededShooter count.
  CountBallsNeeded();
  double chance = 0.1 * ChokeBase(c, opponentState.ballsNeededShooter) * p.choke * (1.0 - p.currentState);
  double keep = 1.0;
  bool choked = false;
  if (chance > 0.0) {
    double r = RandomFraction();
    if (r < chance) {
      choked = true;
      // Reuses the same draw, rescaled to 0..1: a tenth of chokes give w = 1.4, three tenths 0.84,
      // the rest 0.28.
      double q = r / chance;
      keep = q < 0.1 ? 0.0 : (q < 0.4 ? 0.4 : 0.8);
    }
  }
  // Distraction is rolled only when no choke occurred, so the two do not add up.
  if (!choked) {
    double r = RandomFraction();
    double distraction = 0.4 * p.distraction * (1.0 - p.currentState);
    if (r < distraction) {
      double q = r / distraction;
      keep = q < 0.1 ? 0.4 : 0.9;
    }
  }
  return (1.0 - keep) * kPressureWidening;
}

// A range with both bounds scaled.
void ScaledRange(const double in[2], double scale, double out[2]) {
  out[0] = in[0] * scale;
  out[1] = in[1] * scale;
}

}  // namespace

void ApplyShotError(int mode) {
  if (!opponentState.currentProfile) return;
  const OpponentProfile& p = *opponentState.currentProfile;
  const CandidateShot& c = opponentState.chosenCandidate;
  PlannedStroke& s = opponentState.plannedStroke;

  // Taken before the stroke is altered, so difficulty reflects the shot as planned.
  double d = TypeDifficulty(c, p) + StrokeDifficulty(s, p);
  double aim[2];
  ScaledRange(p.aimError, 1.0 + d, aim);

  double window = kFixedWindowAngle;
  if (mode == SHOT_ERROR_SEARCHED && c.type != CO_TWO_RAIL_KICK && c.type != CO_THREE_RAIL_KICK) {
    // Rounding can carry the cosine of two unit edges just past 1.
    double cosine = Dot2(c.edgeB, c.edgeA);
    window = std::acos(cosine > 1.0 ? 1.0 : (cosine < -1.0 ? -1.0 : cosine));
  }

  double w = PressureWidening(c, p);
  // A profile whose aim range has no width keeps its exact aim even under pressure.
  if (aim[1] - aim[0] != 0.0) {
    aim[0] -= w * window;
    aim[1] += w * window;
  }

  double e = RandomInRange(aim);
  double ce = std::cos(e);
  double se = std::sin(e);
  double turned[2] = {s.aimX * ce - s.aimZ * se, s.aimX * se + s.aimZ * ce};
  Normalize2(turned);
  s.aimX = turned[0];
  s.aimZ = turned[1];

  double range[2];
  ScaledRange(p.tipXError, 1.0 + w, range);
  double side = RandomInRange(range);
  // The range follows the sign of the planned tipY, before the vertical error is added.
  ScaledRange(s.tipY > 0.0 ? p.drawError : p.tipYError, 1.0 + w, range);
  double vertical = RandomInRange(range);
  s.tipX += side;
  s.tipY += vertical;
  // Shrinks both offsets together, keeping the spin direction: (0.8, 0.8) takes two passes to
  // reach (0.648, 0.648).
  while (s.tipX * s.tipX + s.tipY * s.tipY > kTipLimitSquared) {
    s.tipX *= kTipShrink;
    s.tipY *= kTipShrink;
  }

  range[0] = 0.0;
  range[1] = p.elevationError[1] * (1.0 + w);
  // The error can only raise the cue; the cap stays just short of vertical.
  s.elevation += std::fabs(RandomInRange(range));
  if (s.elevation > kMaxElevation) s.elevation = kMaxElevation;

  double spread = s.speed * p.speedError;
  range[0] = -0.5 * spread * (1.0 + w);
  // Errors lean towards too much speed, except on a break: at speed 200, speedError 0.1 and w = 0
  // the range is -10 to 20, or -10 to 5 for a break.
  range[1] = (mode == SHOT_ERROR_BREAK ? spread / 4.0 : spread) * (1.0 + w);
  s.speed = std::fabs(s.speed + RandomInRange(range));
}
