// The candidate array, its cursor, and the state the step machines share with the search.
#include "opponent/candidates.h"
#include "opponent/opponent_state.h"

#include <cstring>

static_assert(sizeof(CandidateShot) <= CANDIDATE_RECORD_BYTES, "a record must fit the game's buffer");

void ResetCandidateShots() {
  opponentState.nextCandidate = opponentState.candidateShots;
  opponentState.candidateCount = 0;
}
