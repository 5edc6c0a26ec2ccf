// The assessment framework: dispatch to the game's assessor, the skeleton every assessor
// shares, and the estimate of the chance of making a candidate as planned.
#include "opponent/assess.h"

#include <cmath>

#include "opponent/candidates.h"
#include "opponent/planning_table.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Turns a simulated shot into numbers the search can compare. AssessShotOutcome stores the outcome
// and hands over to the assessor of the game being played, and the shared steps here work out how
// likely the shot is and what a fixed leave is worth. Results travel through opponentState rather
// than return values: the leave factor has to be set before FinishAssessment multiplies it with
// the make chance. The estimate also reads the planned stroke, so the stroke must belong to the
// current candidate.
constexpr double HALF_PI = 1.570796327;
constexpr double PUSH_OUT_CHANCE = 0.001;
constexpr double MOUTH_SCALE = 5.0;
constexpr double SHORT_LIMIT = 24.0;
constexpr double MEDIUM_LIMIT = 48.0;
constexpr double CLOSE_DISTANCE = 8.0;
constexpr double DISTANCE_FLOOR = 0.0001;
constexpr double LEAST_STROKE_FACTOR = 0.1;
constexpr double FAST_STROKE = 100.0;
constexpr double SCORE_SCALE = 1000.0;
// These leaves are tiny but not zero, so a kick that pots nothing can still rank above other
// failed pots, whose leave is 0.
constexpr double KICK_NO_POT_LEAVE = 1e-05;
constexpr double RAIL_KICK_NO_POT_LEAVE = 5e-05;
constexpr double KICK_POT_LEAVE = 0.0002;
constexpr double KICK_HIT_LEAVE = 2e-05;

// Grades of the planning profile; an average player (1.0) when none is seated.
double Grade(int g) { return opponentState.currentProfile ? opponentState.currentProfile->grades[g] : 1.0; }
double Caution() { return opponentState.currentProfile ? opponentState.currentProfile->caution : 1.0; }

double Dist(const double* a, const double* b) {
  const double dx = a[0] - b[0], dz = a[1] - b[1];
  return std::sqrt(dx * dx + dz * dz);
}

// Grade 1 is neutral and a higher grade lowers the chance: grade 2 gives 0.75. The limits belong
// to the longer band, so a distance of exactly 24 uses the medium grade.
double Band(const CandidateShot& c) {
  const int g = c.distance < SHORT_LIMIT ? GRADE_SHORT : c.distance < MEDIUM_LIMIT ? GRADE_MEDIUM : GRADE_LONG;
  return 1.0 - (Grade(g) - 1.0) * 0.25;
}

double AtLeast(double v, double least) { return v < least ? least : v; }

double TypeFactor(const CandidateShot& c) {
  switch (c.type) {
    case CO_SAFETY_CUT:
    case CO_SAFETY_FULL: return DistanceFactor(&c);
    case CO_SAFETY_RAIL_FIRST:
    // At grade 1 this is 0.2. Grade 2 would bring it to 0, so the lower bound keeps 0.001 and the
    // kick stays comparable.
    case CO_KICK_POT: return AtLeast(0.2 - (Grade(GRADE_KICK) - 1.0) * 0.2, 0.001);
    case CO_KICK_HIT: return AtLeast(0.05 - (Grade(GRADE_KICK) - 1.0) * 0.05, 0.00001);
    case CO_POT_DRAW:
    case CO_POT_FOLLOW:
    case CO_POT: return DistanceFactor(&c) * Band(c);
    case CO_COMBO:
    case CO_COMBO_FOLLOW:
    // The grade scales what the weight lacks to 1: weight 0.8 gives 0.8 at grade 1 and 0.6 at
    // grade 2.
    case CO_COMBO_DRAW: return DistanceFactor(&c) * (1.0 - (1.0 - c.weight) * Grade(GRADE_COMBO)) * Band(c);
    case CO_MASSE_POT: return 0.4 - Grade(GRADE_MASSE) * 0.2;
    case CO_JUMP_POT: return 1.0 - (Grade(GRADE_JUMP) - 1.0) * 0.25;
    case CO_BANK:
    case CO_BANK_FOLLOW:
    case CO_BANK_DRAW: return DistanceFactor(&c) * Band(c) * (0.5 - (Grade(GRADE_BANK) - 1.0) * 0.25);
    default:
      // A range test, so it relies on the carom and billiard types staying contiguous in the enum.
      if (c.type >= CO_CAROM && c.type <= CO_BILLIARD_DRAW) return DistanceFactor(&c) * Band(c);
      return 1.0;
  }
}

}  // namespace

// A smaller cosine means a wider window. The clamp keeps acos defined, and the cap of 1 radian
// stops very wide windows from gaining more: 0.9 gives about 0.451, while 0.5 gives 1.047 and is
// cut to 1.
double WindowAngle(double x) {
  const double c = x < 0.0 ? 0.0 : x > 1.0 ? 1.0 : x;
  const double a = std::acos(c);
  return a < 1.0 ? a : 1.0;
}

// A long shot is harder than a short one: past 8 radii the factor falls with the distance.
double DistanceFactor(const CandidateShot* c) {
  if (c->distance < CLOSE_DISTANCE) return 1.0;
  // Distance 32 with cut cosine 0.8 gives 0.25^1.5 x 0.8 + 0.0001 = 0.1001. The small addend keeps
  // the factor above zero when the cosine is 0.
  return std::pow(CLOSE_DISTANCE / c->distance, 1.5) * c->cutCosine + DISTANCE_FLOOR;
}

double EstimateMakeChance(const CandidateShot* c) {
  if (c->type == CO_PUSH_OUT) return PUSH_OUT_CHANCE;
  // For rail kicks edgeB and edgeA hold further points of the path, not window edges, so these
  // types leave before the dot product below. Legs of 30 and 50 give 1 / 800.
  if (c->type == CO_TWO_RAIL_KICK || c->type == CO_THREE_RAIL_KICK) {
    double length = Dist(c->cuePos, c->railPoint) + Dist(c->railPoint, c->edgeB);
    if (c->type == CO_THREE_RAIL_KICK) length += Dist(c->edgeB, c->edgeA);
    return 1.0 / (10.0 * length);
  }
  // Kept in shared state because the assessors read it as the secondary score after this call.
  opponentState.lastWindowCosine = c->edgeA[0] * c->edgeB[0] + c->edgeA[1] * c->edgeB[1];
  double base = (MOUTH_SCALE / CornerWindowWidth()) * WindowAngle(opponentState.lastWindowCosine);
  base *= TypeFactor(*c);

  const PlannedStroke& s = opponentState.plannedStroke;
  // The candidate decides whether side spin counts, the planned stroke decides how much. Half pi
  // minus acos is the arcsine, so a tip offset of 0.5 at grade 1 leaves about 0.476.
  if (c->tipX != 0.0)
    base *= AtLeast(1.0 - (HALF_PI - std::acos(std::fabs(s.tipX))) * Grade(GRADE_ENGLISH), LEAST_STROKE_FACTOR);
  if (c->tipY != 0.0) {
    const double a = std::acos(std::fabs(s.tipY));
    // Positive tipY is graded as draw, negative as follow. The penalty is a quarter of the one for
    // side spin, so 0.5 at grade 1 leaves about 0.869.
    const double g = s.tipY > 0.0 ? Grade(GRADE_DRAW) : Grade(GRADE_FOLLOW);
    base *= AtLeast(1.0 - ((HALF_PI - a) / 4.0) * g, LEAST_STROKE_FACTOR);
  }
  // Speed up to 100 costs nothing; 180 at grade 1 costs 80 / 800 and leaves 0.9.
  if (s.speed > FAST_STROKE)
    base *= AtLeast(1.0 - ((s.speed - FAST_STROKE) / 800.0) * Grade(GRADE_HIGH_VELOCITY), LEAST_STROKE_FACTOR);
  if (s.tipX < 0.0) base *= 1.0 - (Grade(GRADE_REVERSE_ENGLISH) - 1.0) * s.tipX;
  return base;
}

int AssessFixedLeave() {
  const CandidateShot* c = opponentState.currentCandidate;
  const int type = c->type;
  // A safety is meant to pot nothing, so it passes on to the leave evaluation.
  if (opponentState.assessOutcome == SIM_NO_POT && !IsSafetyType(type)) {
    const bool quietKicks = simState.gameType == GAME_BOWLLIARDS || simState.gameType == GAME_CRIBBAGE;
    if (type == CO_KICK_POT || type == CO_KICK_HIT) {
      opponentState.leaveFactor = KICK_NO_POT_LEAVE;
    } else if (type == CO_TWO_RAIL_KICK || type == CO_THREE_RAIL_KICK) {
      opponentState.leaveFactor = quietKicks ? 0.0 : RAIL_KICK_NO_POT_LEAVE;
    } else {
      opponentState.leaveFactor = 0.0;
      if (simState.gameType == GAME_SNOOKER) {
        // The snooker assessor returns at once on LEAVE_ENDED, so the scores must be cleared here
        // or those of an earlier candidate would remain.
        opponentState.assessScore = opponentState.assessSecondary = opponentState.makeChance = 0.0;
        return LEAVE_ENDED;
      }
    }
    return LEAVE_FIXED;
  }
  if (type == CO_KICK_POT) {
    opponentState.leaveFactor = KICK_POT_LEAVE;
    return LEAVE_FIXED;
  }
  if (type == CO_KICK_HIT) {
    opponentState.leaveFactor = KICK_HIT_LEAVE;
    return LEAVE_FIXED;
  }
  return LEAVE_EVALUATE;
}

// A chance of 0.02 with leave 0.1 and scale 1 scores 2. Caution changes only the score of a
// safety, not its makeChance.
void FinishAssessment(double chanceScale, double cautionScale) {
  const CandidateShot* c = opponentState.currentCandidate;
  opponentState.makeChance = EstimateMakeChance(c) * chanceScale;
  opponentState.assessScore = opponentState.makeChance * opponentState.leaveFactor * SCORE_SCALE;
  opponentState.assessSecondary = opponentState.lastWindowCosine;
  if (IsSafetyType(c->type)) opponentState.assessScore *= cautionScale * Caution();
}

void AssessShotOutcome(SimOutcome outcome) {
  // Stored before the dispatch because AssessFixedLeave reads it from shared state. Without a
  // current candidate nothing beyond the outcome and the cleared leave changes.
  opponentState.assessOutcome = static_cast<int8_t>(outcome);
  opponentState.leaveFactor = 0.0;
  if (!opponentState.currentCandidate) return;
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL: AssessStraightPool(); break;
    case GAME_EIGHT_BALL: AssessEightBall(); break;
    case GAME_NINE_BALL: AssessRotationGame(9); break;
    case GAME_TEN_BALL: AssessRotationGame(10); break;
    case GAME_SIX_BALL: AssessRotationGame(6); break;
    case GAME_ROTATION: AssessRotation(); break;
    case GAME_THREE_BALL: AssessThreeBall(); break;
    case GAME_BANK_POOL: AssessBankPool(); break;
    case GAME_FIFTEEN_BALL: AssessFifteenBall(); break;
    case GAME_BASIC_POCKET:
    case GAME_BOWLLIARDS: AssessBasicPocketBilliards(); break;
    case GAME_HONOLULU: AssessHonolulu(); break;
    case GAME_CRIBBAGE: AssessCribbage(); break;
    case GAME_SNOOKER: AssessSnooker(); break;
    default: break;
  }
}
