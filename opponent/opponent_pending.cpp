// The computer opponent until its search is built: no search ever finds a shot, the roster is
// kept as delivered, and the planning geometry computes the pocket centres. Each definition is
// weak, so the real one replaces it.
#include <cstdlib>
#include <cstring>

#include "core/table_kind.h"
#include "opponent/opponent_services.h"

struct OpponentProfile {
  unsigned char bytes[OPPONENT_PROFILE_BYTES];
};

__attribute__((weak)) PlannedStroke plannedStroke = {};
__attribute__((weak)) uint8_t coSearchState = CO_SEARCH_IDLE;
__attribute__((weak)) int coPositionsLeft = 0;
__attribute__((weak)) int coCandidatesLeft = 0;
__attribute__((weak)) double aiBallPositions[23][2] = {};
__attribute__((weak)) OpponentProfile* opponents = nullptr;
__attribute__((weak)) int opponentCount = 0;
__attribute__((weak)) double pocketCentres[6][2] = {};

namespace {
// The roster's names, kept beside the records (a record's name field is a pointer into the
// library, which is unloaded after the copy).
char (*opponentNames)[64] = nullptr;
}  // namespace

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
__attribute__((weak)) void RollOpponentStates() {}
__attribute__((weak)) void LogMaxSearchStack() {}

__attribute__((weak)) const char* OpponentName(int index) {
  if (index < 0 || index >= opponentCount || !opponentNames) return "";
  return opponentNames[index];
}

__attribute__((weak)) void CopyOpponentProfiles(const void* records, int count) {
  FreeOpponentProfiles();
  if (!records || count <= 0 || count > 1024) return;
  opponents = static_cast<OpponentProfile*>(std::calloc(count, sizeof(OpponentProfile)));
  opponentNames = static_cast<char(*)[64]>(std::calloc(count, 64));
  if (!opponents || !opponentNames) {
    FreeOpponentProfiles();
    return;
  }
  std::memcpy(opponents, records, static_cast<size_t>(count) * sizeof(OpponentProfile));
  // How a record names its opponent is the roster interface's to settle; until then the
  // names stay empty.
  opponentCount = count;
}

__attribute__((weak)) void FreeOpponentProfiles() {
  std::free(opponents);
  std::free(opponentNames);
  opponents = nullptr;
  opponentNames = nullptr;
  opponentCount = 0;
}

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
__attribute__((weak)) void ComputePresetCueSpots() {}
