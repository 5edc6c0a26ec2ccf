// The candidate array, its cursor, and the state the step machines share with the search.
#include "opponent/candidates.h"

#include <cstring>

// candidateShots points into the game's work buffer, which the game allocates and frees.
CandidateShot* candidateShots = nullptr;
static_assert(sizeof(CandidateShot) <= CANDIDATE_RECORD_BYTES, "a record must fit the game's buffer");

CandidateShot* nextCandidate = nullptr;
int candidateCount = 0;
uint32_t coOptionWord = 0;
uint8_t clusterMarks[23];
int candidateSpotIndex = 0;
uint32_t eightBallGroupMask = 0;

void ResetCandidateShots() {
  nextCandidate = candidateShots;
  candidateCount = 0;
}
