// Stroke estimation: a first stroke for a candidate, with the start speed worked out from the
// distances the balls travel and the cloth, and the speed steps the search tries after it.
#include <cmath>

#include "core/core.h"
#include "opponent/candidates.h"
#include "opponent/opponent_links.h"
#include "opponent/planning_table.h"
#include "opponent/search.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// The elevation bands are tested from the highest down and each bound is exclusive, so an
// elevation exactly on a bound gets the smaller raise below it. In degrees, the raises are 2 above
// 30, 1 above 10 and 0.3 above 5.
constexpr double DEG30 = 0.5235987599999999;
constexpr double DEG10 = 0.17453291999999998;
constexpr double DEG5 = 0.08726645999999999;
constexpr double RAISE_ABOVE_30 = 0.034906584;
constexpr double RAISE_ABOVE_10 = 0.017453292;
constexpr double RAISE_ABOVE_5 = 0.0052359875999999994;
constexpr double CLEAR_STEP = 20.0;
constexpr int CLEAR_BALLS = 1;

constexpr double PLAIN_HIT_LOW = 0.17453291999999998;  // 10 degrees
constexpr double PLAIN_HIT_HIGH = 0.61086522;          // 35 degrees
constexpr double PLAIN_HIT_SLOW = 200.0;
constexpr double PLAIN_HIT_FAST = 280.0;
constexpr double SPIN_STROKE_MAX_ELEVATION = 0.25;
// At a tip offset of 0.4, 2.5 * 0.4 = 1: with a level cue the ball starts out rolling naturally.
// Beyond that it has overspin, and the follow formula changes.
constexpr double STRONG_FOLLOW = 0.4;
constexpr double LEAST_STEP_CUT = 0.4;
constexpr double POT_EXTRA = 6.0;
constexpr double BANK_EXTRA = 20.0;
constexpr int FULL_SPEED_TRIES = 8;

double S(double d) { return SpeedForDistance(d); }

double Len(double x, double z) { return std::sqrt(x * x + z * z); }

double Between(const double* a, const double* b) { return Len(a[0] - b[0], a[1] - b[1]); }

// Slot 0 is refused as a target. The upper bound keeps later reads of aiBallPositions inside the
// array.
bool ValidBall(int b) { return b >= 1 && b < BALL_SLOTS; }
bool ValidPocket(int p) { return p >= 0 && p < 6; }

// Reads the cue ball from the planned stroke, not from the candidate, so LoadCandidateStroke has
// to run before any estimator.
double Cue(int i) { return i == 0 ? opponentState.plannedStroke.cueX : opponentState.plannedStroke.cueZ; }

void SetSteps(double step, double growth) {
  opponentState.plannedStroke.speedStep = step;
  opponentState.plannedStroke.speedStepGrowth = growth;
}

// Thinner cuts get smaller speed steps, but the cosine is held at 0.4 or more so that the steps
// never shrink towards zero. With k = 8 and b = 1, a cosine of 0.5 gives step 6 and growth 4,
// while 0.2 counts as 0.4 and gives 4.8 and 3.2.
void StepRule(const CandidateShot& c, double k, double b) {
  const double cut = c.cutCosine > LEAST_STEP_CUT ? c.cutCosine : LEAST_STEP_CUT;
  SetSteps(12.0 * cut * b, k * cut * b);
}

// Positive tipY is draw and negative is follow, so each test refuses a tip on the wrong side of
// centre; zero passes both. The elevation tested is the raised one: 0.24 becomes about 0.257 and
// is refused.
bool DrawRefused(const CandidateShot& c) { return opponentState.plannedStroke.elevation > SPIN_STROKE_MAX_ELEVATION || c.tipY < 0.0; }
bool FollowRefused(const CandidateShot& c) { return opponentState.plannedStroke.elevation > SPIN_STROKE_MAX_ELEVATION || c.tipY > 0.0; }

double FollowSpeed(double v, double t, double b) {
  // Follow is stored as a negative tipY, while the follow formulas take a positive offset.
  const double y = -opponentState.plannedStroke.tipY;
  return y >= STRONG_FOLLOW ? StrongFollowStartSpeed(v, t, y, b) : FollowStartSpeed(v, t, y, b);
}

// Arrival speed of the two-contact shots from the first leg g1 (not normalised) and the point
// the cue ball's leg g2 is measured from.
double TwoContactArrival(CandidateShot* c, double g1x, double g1z, bool billiard) {
  const double L = Len(g1x, g1z);
  double g1[2] = {g1x / L, g1z / L};
  c->secondCutCosine = std::fabs(Dot2(g1, c->objectDir));
  const double* obj = opponentState.aiBallPositions[c->objectBall];
  double g2[2];
  if (billiard) {
    g2[0] = Cue(0) - c->contactPoint[0];
    g2[1] = Cue(1) - c->contactPoint[1];
  } else {
    // The cue ball must meet the object ball two units (one ball diameter) behind its centre along
    // g1, so g2 runs from the cue ball to that point.
    g2[0] = obj[0] - 2.0 * g1[0] - Cue(0);
    g2[1] = obj[1] - 2.0 * g1[1] - Cue(1);
  }
  const double l2 = Len(g2[0], g2[1]);
  g2[0] /= l2;
  g2[1] /= l2;
  // The absolute value makes the direction of g2 irrelevant; the billiard branch measures it back
  // towards the cue ball.
  c->cutCosine = std::fabs(Dot2(g2, g1));
  return S(L + POT_EXTRA) / c->cutCosine +
         S(BallPocketDistance(c->secondBall, c->pocket) + POT_EXTRA) / c->secondCutCosine;
}

// Adds the legs as squares, each with its speed doubled, plus a friction term over the whole path.
// Legs needing 30 and 40 give 60² + 80² = 10000, so 100 before friction and b. The n points form n
// - 1 legs.
double KickSpeed(const double (*points)[2], int n, double b) {
  double sum = 0.0, squares = 0.0;
  for (int i = 0; i + 1 < n; ++i) {
    const double l = Between(points[i], points[i + 1]);
    sum += l;
    const double s = 2.0 * S(l);
    squares += s * s;
  }
  return std::sqrt(0.1 * tableState.slideFriction * sum + squares) * b;
}

// Distance of the object ball from the cushion opposite the first cushion.
double OppositeCushionDistance(const CandidateShot& c) {
  const double* o = opponentState.aiBallPositions[c.objectBall];
  switch (c.firstRail) {
    case RAIL_CODE_NEG_X: return tableState.tableGeometry.tableHalfWidth - o[0];
    case RAIL_CODE_POS_X: return tableState.tableGeometry.tableHalfWidth + o[0];
    case RAIL_CODE_HEAD: return tableState.tableGeometry.tableHalfLength - o[1];
    case RAIL_CODE_FOOT: return tableState.tableGeometry.tableHalfLength + o[1];
    default: return NO_SPEED;
  }
}

// These range tests rely on the order of the shot type enumerators; a type inserted inside a range
// is silently included.
bool NeedsPocket(int type) {
  return (type >= CO_POT_DRAW && type <= CO_COMBO_DRAW) || (type >= CO_BANK && type <= CO_KICK_POT);
}
bool NeedsSecondBall(int type) {
  return (type >= CO_COMBO && type <= CO_COMBO_DRAW) || (type >= CO_CAROM && type <= CO_BILLIARD_DRAW);
}
bool SpreadsSpeedTries(int type) {
  return type == CO_SAFETY_CUT || (type >= CO_SAFETY_FULL && type <= CO_COMBO_DRAW) ||
         (type >= CO_BANK && type <= CO_BILLIARD_DRAW);
}

// The type's estimator; returns the start speed (NO_SPEED rejects) and sets the steps.
double EstimateSpeed(CandidateShot* c) {
  const int type = c->type;
  if (type < CO_PLAIN_HIT || type > CO_THREE_RAIL_KICK) return NO_SPEED;
  // The checks come before the switch because its cases use these numbers as array indexes. The
  // three exempted types read no object ball position in their cases.
  if (type != CO_PLAIN_HIT && type != CO_CLEAR_HIT && type != CO_PUSH_OUT && !ValidBall(c->objectBall))
    return NO_SPEED;
  if (NeedsPocket(type) && !ValidPocket(c->pocket)) return NO_SPEED;
  if (NeedsSecondBall(type) && !ValidBall(c->secondBall)) return NO_SPEED;

  const double e = opponentState.plannedStroke.elevation;
  // Only the cosine part of an elevated cue's speed drives the ball along the cloth, so b turns a
  // cloth speed into a cue speed. At elevation 0.25 it is about 1.032.
  const double b = 1.0 / std::cos(e);
  const double cue[2] = {Cue(0), Cue(1)};
  switch (type) {
    case CO_PLAIN_HIT:
      return (PLAIN_HIT_LOW < e && e < PLAIN_HIT_HIGH) ? PLAIN_HIT_SLOW : PLAIN_HIT_FAST;
    case CO_CLEAR_HIT: {
      const double t = CueTravelToContact(opponentState.plannedStroke, *c);
      // w is the speed that still leaves 200 after sliding over t. The tip offset follows from it
      // and replaces the candidate's: if sliding takes 22500 off the square, w = 250 and tipY = 50
      // / 250 = 0.2. As w is at least 200, tipY stays from 0 up to below 1.
      const double w = std::sqrt(PLAIN_HIT_SLOW * PLAIN_HIT_SLOW + 2.0 * tableState.slideDecel * t);
      opponentState.plannedStroke.tipX = 0.0;
      opponentState.plannedStroke.tipY = (w - PLAIN_HIT_SLOW) / w;
      return (PLAIN_HIT_LOW < e && e < PLAIN_HIT_HIGH) ? PLAIN_HIT_SLOW : PLAIN_HIT_FAST;
    }
    case CO_SAFETY_CUT: {
      StepRule(*c, 3.0, b);
      return RollingStartSpeed(CueTravelToContact(opponentState.plannedStroke, *c), S(12.0) / c->cutCosine) * b;
    }
    case CO_SAFETY_RAIL_FIRST: {
      const double* o = opponentState.aiBallPositions[c->objectBall];
      const double lc = Between(cue, c->railPoint), lo = Between(c->railPoint, o);
      // The object ball is given enough speed to reach the far cushion with a margin of a fifth
      // plus 10 units: a distance of 50 counts as 70.
      const double x = OppositeCushionDistance(*c);
      const double sc = S(lc), so = S(lo), sx = S(1.2 * x + 10.0);
      SetSteps(4.0 * b, 0.0);
      return std::sqrt(sc * sc + 0.03 * tableState.slideFriction * (lc + lo) + 1.5 * (so * so + sx * sx)) * b;
    }
    case CO_SAFETY_FULL:
      StepRule(*c, 2.0, b);
      return DrawStartSpeed(S(POT_EXTRA) / c->cutCosine, CueTravelToContact(opponentState.plannedStroke, *c), c->tipY, b) * b;
    case CO_POT_DRAW:
    case CO_POT_FOLLOW:
    case CO_POT: {
      StepRule(*c, 2.0, b);
      const double t = CueTravelToContact(opponentState.plannedStroke, *c);
      // The object ball is to run 6 units past the pocket distance. A cut passes on only the
      // cosine part of the speed, so a needed 60 at cosine 0.5 asks the cue ball for 120 at
      // contact.
      const double p = S(BallPocketDistance(c->objectBall, c->pocket) + POT_EXTRA) / c->cutCosine;
      // b is used twice for different ends: inside the formula it scales the tip offset, outside
      // it converts the result to cue speed.
      if (type == CO_POT_DRAW) return DrawRefused(*c) ? NO_SPEED : DrawStartSpeed(p, t, c->tipY, b) * b;
      if (type == CO_POT_FOLLOW) return FollowRefused(*c) ? NO_SPEED : FollowSpeed(p, t, b) * b;
      return RollingStartSpeed(t, p) * b;
    }
    case CO_PUSH_OUT:
      SetSteps(3.0, 2.0);
      return S(18.0);
    case CO_MASSE_POT:
      SetSteps(20.0, 0.0);
      // For this type secondBall is a selector, not a ball number, which is why NeedsSecondBall
      // leaves the type out.
      return c->secondBall == 1 ? 90.0 : c->secondBall == 2 ? 100.0 : 80.0;
    case CO_JUMP_POT:
      SetSteps(20.0, 0.0);
      return 140.0;
    case CO_BANK:
    case CO_BANK_FOLLOW:
    case CO_BANK_DRAW: {
      const double* o = opponentState.aiBallPositions[c->objectBall];
      const double lp = Between(opponentState.pocketCentres[c->pocket], c->railPoint), lo = Between(c->railPoint, o);
      // The leg from cushion to pocket counts with doubled speed, as the legs in KickSpeed do.
      const double sp = 2.0 * S(lp + BANK_EXTRA);
      StepRule(*c, 8.0, b);
      if (type == CO_BANK) {
        const double so = S(lo), sd = S(c->distance + BANK_EXTRA) / c->cutCosine;
        return std::sqrt(sp * sp + 0.4 * tableState.slideFriction * lo + so * so + sd * sd) * b;
      }
      if (type == CO_BANK_FOLLOW) {
        if (FollowRefused(*c)) return NO_SPEED;
        const double so = S(lo + BANK_EXTRA);
        return FollowSpeed(std::sqrt(so * so + sp * sp), c->distance, b) * b;
      }
      if (DrawRefused(*c)) return NO_SPEED;
      const double so = S(lo);
      return DrawStartSpeed(std::sqrt(so * so + sp * sp), c->distance, c->tipY, b) * b;
    }
    case CO_KICK_POT: {
      const double* o = opponentState.aiBallPositions[c->objectBall];
      const double lc = Between(cue, c->railPoint), lo = Between(c->railPoint, o);
      const double sc = S(lc), so = S(lo);
      const double sp = S(BallPocketDistance(c->objectBall, c->pocket) + BANK_EXTRA) / c->cutCosine;
      StepRule(*c, 8.0, b);
      return std::sqrt(sc * sc + 0.15 * tableState.slideFriction * (lc + lo) + 1.5 * (so * so + sp * sp)) * b;
    }
    case CO_KICK_HIT:
      SetSteps(0.0, 0.0);
      return PLAIN_HIT_SLOW * std::cos(e);
    case CO_TWO_RAIL_KICK:
    case CO_THREE_RAIL_KICK: {
      const double* o = opponentState.aiBallPositions[c->objectBall];
      // The path runs cue ball, railPoint, edgeB, edgeA, object ball, with edgeB before edgeA. The
      // two-rail kick uses the same path without edgeA.
      const double legs[5][2] = {{cue[0], cue[1]},
                                 {c->railPoint[0], c->railPoint[1]},
                                 {c->edgeB[0], c->edgeB[1]},
                                 {c->edgeA[0], c->edgeA[1]},
                                 {o[0], o[1]}};
      SetSteps(20.0, 0.0);
      if (type == CO_THREE_RAIL_KICK) return KickSpeed(legs, 5, b);
      const double two[4][2] = {{legs[0][0], legs[0][1]}, {legs[1][0], legs[1][1]},
                                {legs[2][0], legs[2][1]}, {o[0], o[1]}};
      return KickSpeed(two, 4, b);
    }
    default: {
      // Combinations, caroms and billiards: plain, follow and draw in each family of three.
      const int family = type <= CO_COMBO_DRAW ? CO_COMBO : type <= CO_CAROM_DRAW ? CO_CAROM : CO_BILLIARD;
      // Must come before StepRule and CueTravelToContact, because the arrival functions rewrite
      // the candidate's cutCosine, which StepRule reads.
      const double arrival = family == CO_COMBO ? ComboArrivalSpeed(c)
                             : family == CO_CAROM ? CaromArrivalSpeed(c)
                                                  : BilliardArrivalSpeed(c);
      StepRule(*c, 8.0, b);
      const double t = CueTravelToContact(opponentState.plannedStroke, *c);
      // Gives 0 for plain, 1 for follow and 2 for draw, so the enumerators of each family must
      // stay consecutive in that order.
      const int v = type - family;
      if (v == 1) return FollowRefused(*c) ? NO_SPEED : FollowSpeed(arrival, t, b) * b;
      if (v == 2) return DrawRefused(*c) ? NO_SPEED : DrawStartSpeed(arrival, t, c->tipY, b) * b;
      return RollingStartSpeed(t, arrival) * b;
    }
  }
}

}  // namespace

double RaiseClearedElevation(double elevation) {
  if (elevation > DEG30) return elevation + RAISE_ABOVE_30;
  if (elevation > DEG10) return elevation + RAISE_ABOVE_10;
  if (elevation > DEG5) return elevation + RAISE_ABOVE_5;
  return elevation;
}

// Start speed for a centre hit that slides, then rolls, and arrives with contactSpeed. With no
// travel it is 1.25 times contactSpeed: 100 needs 125.
double RollingStartSpeed(double travel, double contactSpeed) {
  return 1.25 * std::sqrt(contactSpeed * contactSpeed + 98.0 * tableState.rollingDecel * tableState.slideFriction * travel /
                                                            (84.0 * tableState.rollingDecel + 25.0 * tableState.slideFriction));
}

// Takes the larger of two needs: e arrives with contactSpeed after sliding all the way, and r
// keeps the backspin alive over the travel. A tipY of 0.2 with b = 1 gives f = 0.5 and a divisor
// of 0.45. A smaller offset makes r grow, as weak spin dies sooner.
double DrawStartSpeed(double contactSpeed, double travel, double tipY, double b) {
  const double e = std::sqrt(contactSpeed * contactSpeed + 2.0 * tableState.slideDecel * travel);
  const double f = 2.5 * tipY * b;
  const double g = tableState.slideSpinDecel / ((1.0 - 0.2 * f) * f);
  if (!(g >= 0.0)) return e;
  const double r = std::sqrt(travel * g);
  return r > e ? r : e;
}

double FollowStartSpeed(double contactSpeed, double travel, double tipY, double b) {
  const double e = std::sqrt(contactSpeed * contactSpeed + 2.0 * tableState.slideDecel * travel);
  const double f = 1.0 - 2.5 * tipY * b;
  // With an elevated cue b is above 1, so f turns negative slightly before the offset reaches 0.4;
  // the root would then fail, and the sliding speed alone decides.
  if (!(f >= 0.0)) return e;
  const double r = std::sqrt(travel * tableState.slideFriction / ((1.0 - 0.142857 * f) * f));
  return r > e ? r : e;
}

double StrongFollowStartSpeed(double contactSpeed, double travel, double tipY, double b) {
  const double a = std::fabs(2.5 * tipY * b - 1.0);
  const double r = std::sqrt(travel * tableState.slideFriction / ((0.142857 * a + 1.0) * a));
  // Overspin pushes the ball forward while it slides, so the gain is subtracted here where the
  // other formulas add a loss. A negative h means the gain alone exceeds contactSpeed, leaving
  // only the spin condition r.
  const double h = contactSpeed * contactSpeed - 2.0 * tableState.slideDecel * travel;
  if (!(h >= 0.0)) return r;
  const double s = std::sqrt(h);
  return s > r ? s : r;
}

double ComboArrivalSpeed(CandidateShot* c) {
  const double* o = opponentState.aiBallPositions[c->objectBall];
  const double* s = opponentState.aiBallPositions[c->secondBall];
  // The first leg ends where the object ball touches the second ball, two units behind it along
  // objectDir.
  return TwoContactArrival(c, s[0] - 2.0 * c->objectDir[0] - o[0], s[1] - 2.0 * c->objectDir[1] - o[1], false);
}

double CaromArrivalSpeed(CandidateShot* c) {
  const double* o = opponentState.aiBallPositions[c->objectBall];
  return TwoContactArrival(c, c->contactPoint[0] - o[0], c->contactPoint[1] - o[1], false);
}

double BilliardArrivalSpeed(CandidateShot* c) {
  const double* s = opponentState.aiBallPositions[c->secondBall];
  return TwoContactArrival(c, s[0] - c->contactPoint[0], s[1] - c->contactPoint[1], true);
}

void LoadCandidateStroke(const CandidateShot* c) {
  PlannedStroke& s = opponentState.plannedStroke;
  s.cueX = c->cuePos[0];
  s.cueZ = c->cuePos[1];
  s.elevation = c->elevation;
  s.tipY = c->tipY;
  s.aimX = c->aim[0];
  s.aimZ = c->aim[1];
  // Side spin is stored relative to the side to which the object ball is cut.
  const bool safety = c->type == CO_SAFETY_CUT || c->type == CO_SAFETY_RAIL_FIRST || c->type == CO_SAFETY_FULL;
  // The cross product of aim and objectDir picks the sign. With aim (0, 1), objectDir (0.6, 0.8)
  // negates tipX and (-0.6, 0.8) keeps it; a straight shot keeps it too. Safeties use tipX as
  // stored.
  s.tipX = (safety || c->objectDir[0] * c->aim[1] <= c->objectDir[1] * c->aim[0]) ? c->tipX : -c->tipX;
  ClearCueForStroke(&s, CLEAR_STEP, CLEAR_BALLS);
  // Raised last, so the spin refusals and the cosine factor in EstimateSpeed work with the final
  // elevation.
  s.elevation = RaiseClearedElevation(s.elevation);
}

// Returns 0 for a usable stroke and 1 for a refused one; the planned stroke stays overwritten
// either way. The tip is measured after EstimateSpeed because a clear hit replaces it there, and
// it must lie strictly inside the unit circle: 0.8 and 0.7 give 1.13 and are refused.
int EstimateStroke(CandidateShot* c) {
  LoadCandidateStroke(c);
  opponentState.plannedStroke.speed = EstimateSpeed(c);
  const double tip = opponentState.plannedStroke.tipX * opponentState.plannedStroke.tipX + opponentState.plannedStroke.tipY * opponentState.plannedStroke.tipY;
  // A speed that is not a number is refused like one that is too high.
  if (!(opponentState.plannedStroke.speed <= MAX_STROKE_SPEED) || !(tip < 1.0)) return 1;
  return 0;
}

// Call once per estimate, after EstimateStroke: it halves the candidate's tries and scales the
// steps in place, so a second call could do both again. With ball in hand 5 tries become 2, and
// the floor of 1 also protects the division below.
int CountSpeedTries(CandidateShot* c) {
  if ((matchState.shotFlags & SHOT_BALL_IN_HAND) && c->speedTries > 1) c->speedTries = static_cast<int8_t>(c->speedTries / 2);
  if (c->speedTries < 1) c->speedTries = 1;
  if (SpreadsSpeedTries(c->type) && c->speedTries < FULL_SPEED_TRIES) {
    // Fewer tries take wider steps to cover about the range of eight: 2 tries give k = 4, so a
    // step of 12 becomes 48.
    const double k = static_cast<double>(FULL_SPEED_TRIES) / c->speedTries;
    opponentState.plannedStroke.speedStep *= k;
    opponentState.plannedStroke.speedStepGrowth *= k;
  }
  return c->speedTries;
}
