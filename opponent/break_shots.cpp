// Break shots: the computer does not search its break; it plays a stored stroke of the game and
// table, mirrored at random, speeded by its class and perturbed by the error model.
#include <cmath>

#include "core/table_kind.h"
#include "core/vec_math.h"
#include "opponent/candidates.h"
#include "opponent/profiles.h"
#include "opponent/search.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace {

// speed, speedStep, speedStepGrowth, elevation, aimX, aimZ, tipX, tipY, cueX, cueZ
constexpr PlannedStroke kStrokeA = {118.5, 0, 0, 0.021124, -0.152, 0.988, 0.37, -0.14, 13.177, -22.222222};
constexpr PlannedStroke kStrokeB = {340.0, 0, 0, 0.0, -0.338695, 0.940896, 0.066867, 0.038387, 18.12994, -22.222222};
constexpr PlannedStroke kStrokeC = {340.0, 0, 0, 0.0, -0.409488, 0.912316, 0.0, 0.0, 19.933546, -22.21875};
constexpr PlannedStroke kStrokeD = {340.0, 0, 0, 0.032776, -0.17574, 0.984437, 0.0, 0.0, 7.882124, -22.222222};
constexpr PlannedStroke kStrokeE = {340.0, 0, 0, 0.07891, -0.243938, 0.969791, 0.012383, -0.055723, 11.176693, -22.222222};
constexpr PlannedStroke kStrokeF = {300.0, 0, 0, 0.0, 0.0, 1.0, 0.0, -0.15, 0.0, -22.21875};
constexpr PlannedStroke kStrokeG = {340.0, 0, 0, 0.03, -0.102451, 0.994738, 0.0, -0.184578, 4.548783, -22.222222};
constexpr PlannedStroke kStrokeH = {110.0, 0, 0, 0.0, 0.002492, 0.999997, -0.2414, -0.328, 5.181291, -26.032775};
constexpr PlannedStroke kStrokeI = {340.0, 0, 0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, -22.21875};
// Strokes J to P place the cue ball at z -16.888889, which is the -22.222222 of strokes A, B, D, E
// and G times kPoolOnBar.
constexpr PlannedStroke kStrokeJ = {340.0, 0, 0, 0.0, -0.384975, 0.922927, 0.0, 0.0, 14.044842, -16.888889};
constexpr PlannedStroke kStrokeK = {97.0, 0, 0, 0.0, -0.161573, 0.986861, 0.40368, -0.143641, 12.003547, -16.888889};
constexpr PlannedStroke kStrokeL = {340.0, 0, 0, 0.05, -0.159825, 0.987145, 0.0, -0.15, 5.393354, -16.888889};
constexpr PlannedStroke kStrokeM = {340.0, 0, 0, 0.05, -0.101283, 0.994858, 0.0, -0.15, 3.378407, -16.888889};
constexpr PlannedStroke kStrokeN = {340.0, 0, 0, 0.0, -0.329246, 0.944244, 0.0, 0.0, 11.499028, -16.888889};
constexpr PlannedStroke kStrokeO = {340.0, 0, 0, 0.0, -0.323, 0.946399, 0.1585, 0.004953, 13.680187, -16.888889};
constexpr PlannedStroke kStrokeP = {340.0, 0, 0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, -16.888889};
constexpr PlannedStroke kStrokeQ = {106.0, 0, 0, 0.0, 0.044183, 0.999013, -0.328, -0.257, 3.44576, -19.784127};
constexpr PlannedStroke kStrokeR = {148.0, 0, 0, 0.0, -0.107554, 0.994199, 0.225, -0.238, 13.2837, -34.015304};
constexpr PlannedStroke kStrokeS = {340.0, 0, 0, 0.060152, -0.369855, 0.92909, 0.185742, -0.04334, 29.255173, -33.939394};
constexpr PlannedStroke kStrokeT = {148.65625, 0, 0, 0.022804, -0.036475, 0.999335, 0.443305, -0.200602, 8.850624, -39.757576};

constexpr int kBreakGameTypes = GAME_SNOOKER + 1;  // game types 1 to snooker; entry 0 unused
constexpr int kBreakTableSizes = 3;  // championship pool, snooker, bar

// The stroke of each game type on each table size; nullptr: none.
constexpr const PlannedStroke* kBreakTable[kBreakGameTypes][kBreakTableSizes] = {
    {nullptr, nullptr, nullptr},
    {&kStrokeA, &kStrokeR, &kStrokeK},  // straight pool
    {&kStrokeB, &kStrokeS, &kStrokeO},  // 8-ball
    {&kStrokeC, nullptr, &kStrokeJ},    // 9-ball
    {&kStrokeG, nullptr, &kStrokeL},    // rotation
    {&kStrokeD, nullptr, &kStrokeM},    // 10-ball
    {&kStrokeD, nullptr, &kStrokeM},    // 6-ball
    {&kStrokeE, nullptr, &kStrokeN},    // 3-ball
    {nullptr, nullptr, nullptr},        // one pocket
    {&kStrokeG, nullptr, &kStrokeL},    // bank pool
    {&kStrokeG, nullptr, &kStrokeL},    // fifteen ball
    {&kStrokeA, &kStrokeR, &kStrokeK},  // basic pocket billiards
    {nullptr, nullptr, nullptr},        // cowboy
    {&kStrokeA, &kStrokeR, &kStrokeK},  // honolulu
    {&kStrokeF, nullptr, &kStrokeP},    // bowlliards
    {&kStrokeG, nullptr, &kStrokeL},    // cribbage
    {&kStrokeH, &kStrokeT, &kStrokeQ},  // snooker
};

// Cue-ball scaling of a championship-table stroke borrowed by another table size.
constexpr double kSnookerOnChampionship = 0.6547619047619048;
constexpr double kPoolOnSnookerTable = 1.5272727272727273;
constexpr double kSnookerOnBar = 0.4976190476190477;
constexpr double kPoolOnBar = 0.76;

// Speed added to the break by the best class whose bits the class word holds.
double ClassSpeedAdjustment(uint32_t classWord) {
  struct Step {
    uint32_t bits;
    double speed;
  };
  static constexpr Step kSteps[] = {
      {CLASS_CHAMPION, 140.0}, {CLASS_A, 100.0}, {CLASS_B, 50.0}, {CLASS_C, 0.0}, {CLASS_D, -35.0}};
  // The first match wins, so the table must stay sorted from the largest bonus down. A step counts
  // only when all of its bits are set, not just some of them.
  for (const Step& step : kSteps) {
    if ((classWord & step.bits) == step.bits) return step.speed;
  }
  // A word that matches no step gets the largest cut, so a stored speed of 340 becomes 270.
  return -70.0;
}

// The range test relies on the game types from 8-ball to 3-ball being numbered without a gap. The
// games left out keep the stored speed, whatever the class.
bool TakesClassSpeed(int type) {
  return (type >= GAME_EIGHT_BALL && type <= GAME_THREE_BALL) || type == GAME_BANK_POOL ||
         type == GAME_FIFTEEN_BALL || type == GAME_CRIBBAGE;
}

}  // namespace

// Tries the pub-rules stroke, then the entry for this table size, then the championship entry with
// a scaled cue-ball position. Returns 0 and leaves *out untouched when none applies, and 1 once
// *out is filled.
int BreakStrokeFor(int type, int kind, int rules, PlannedStroke* out) {
  // Both values index kBreakTable below, kind as kind - 1, so they must be in range before the
  // lookup.
  if (type < 1 || type >= kBreakGameTypes || kind < TABLE_CHAMP_POOL || kind > TABLE_BAR_POOL) {
    return 0;
  }
  // This comes before the table lookup, so under pub rules the same unscaled stroke is played on
  // each table size.
  if (type == GAME_EIGHT_BALL && rules == RULES_PUB) {
    *out = kStrokeI;
    return 1;
  }
  if (const PlannedStroke* stroke = kBreakTable[type][kind - 1]) {
    *out = *stroke;
    return 1;
  }
  // An empty entry falls back to the championship column. One pocket and cowboy are empty there
  // too and so have no stored break.
  const PlannedStroke* borrowed = kBreakTable[type][TABLE_CHAMP_POOL - 1];
  if (!borrowed) return 0;
  *out = *borrowed;
  bool snooker = type == GAME_SNOOKER;
  double scale = 1.0;
  if (kind == TABLE_CHAMP_POOL) {
    scale = snooker ? kSnookerOnChampionship : 1.0;
  } else if (kind == TABLE_SNOOKER) {
    scale = snooker ? 1.0 : kPoolOnSnookerTable;
  } else {
    scale = snooker ? kSnookerOnBar : kPoolOnBar;
  }
  // Only the position is scaled; aim, speed and tip offset stay as stored. 9-ball on a snooker
  // table borrows kStrokeC, and its cue ball moves from (19.93, -22.22) to about (30.44, -33.93).
  out->cueX *= scale;
  out->cueZ *= scale;
  return 1;
}

// Leaves the finished stroke in opponentState.plannedStroke and returns 1. When no stroke is
// stored it returns 0 before changing any opponent state.
int PlanBreakShot() {
  PlannedStroke stroke;
  if (!BreakStrokeFor(simState.gameType, tableState.tableKind, rulesState.eightBallRules, &stroke)) return 0;
  opponentState.chosenCandidate.type = CO_BREAK;
  // One random bit gives either side an even chance. Aim, side offset and cue position must change
  // sign together, or the stroke would no longer be the mirror image of the stored one.
  if (RandomWord() & 1) {
    stroke.aimX = -stroke.aimX;
    stroke.tipX = -stroke.tipX;
    stroke.cueX = -stroke.cueX;
  }
  // The stored directions are rounded and not exactly of unit length; that of kStrokeA is about
  // 0.9996 long.
  double aim[2] = {stroke.aimX, stroke.aimZ};
  Normalize2(aim);
  stroke.aimX = aim[0];
  stroke.aimZ = aim[1];
  // Without a profile the stored speed stands. Otherwise class B, for example, turns 340 into 390.
  if (TakesClassSpeed(simState.gameType) && opponentState.currentProfile) {
    stroke.speed += ClassSpeedAdjustment(opponentState.currentProfile->classWord);
  }
  opponentState.plannedStroke = stroke;
  // The call is given no stroke, so the planned stroke and the break type have to be in
  // opponentState before it, with the class speed already added.
  ApplyShotError(SHOT_ERROR_BREAK);
  opponentState.chosenCandidate.type = 0;
  return 1;
}
