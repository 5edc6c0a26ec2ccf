// The computer opponent until its search is built: no search ever finds a shot, and the
// planning geometry computes the pocket centres. Each definition is weak, so the real one
// replaces it.
#include <cstring>

#include "core/table_kind.h"
#include "opponent/opponent_services.h"

__attribute__((weak)) PlannedStroke plannedStroke = {};
__attribute__((weak)) uint8_t coSearchState = CO_SEARCH_IDLE;
__attribute__((weak)) int coPositionsLeft = 0;
__attribute__((weak)) int coCandidatesLeft = 0;
__attribute__((weak)) double aiBallPositions[23][2] = {};
__attribute__((weak)) double pocketCentres[6][2] = {};

__attribute__((weak)) int PlanComputerShot(int step) {
  switch (step) {
    case 0:
      return PLAN_SEARCHING;
    case 1:
      return PLAN_NO_SHOT;  // the search ends without a stroke to play
    default:
      coSearchState = CO_SEARCH_IDLE;
      return 0;
  }
}

__attribute__((weak)) int ShowPreSearchBalls() { return 0; }
__attribute__((weak)) void RestoreSearchBalls() {}
__attribute__((weak)) void LogMaxSearchStack() {}

__attribute__((weak)) void BuildShotPlanningGeometry() {
  const TableDims& t = tableGeometry;
  double a = t.tableHalfWidth + t.cornerPocketCentreOffset;
  double b = t.tableHalfLength + t.cornerPocketCentreOffset;
  double s = t.tableHalfWidth + t.sidePocketCentreOffset;
  const double centres[6][2] = {{-a, -b}, {a, -b}, {-a, b}, {a, b}, {-s, 0.0}, {s, 0.0}};
  std::memcpy(pocketCentres, centres, sizeof(pocketCentres));
}

__attribute__((weak)) void BuildSolverCushionLines() {}
__attribute__((weak)) void BuildSolverPocketMouths() {}
