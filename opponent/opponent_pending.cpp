// The computer opponent until its search is built: no search ever finds a shot. Each
// definition is weak, so the real one replaces it.
#include "opponent/opponent_services.h"

__attribute__((weak)) PlannedStroke plannedStroke = {};
__attribute__((weak)) uint8_t coSearchState = CO_SEARCH_IDLE;
__attribute__((weak)) int coPositionsLeft = 0;
__attribute__((weak)) int coCandidatesLeft = 0;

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
