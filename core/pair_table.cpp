// The index of the pair time table and its stamp.
#include "core/pair_table.h"

#include <bit>

BallMask pairTimedColumns[BALL_SLOTS];
BallMask pairPendingColumns[BALL_SLOTS];

namespace {
constexpr BallMask ALL_BALLS = (BallMask{1} << BALL_SLOTS) - 1;

// The index's generation, also kept in pairTimeRows[0][0], an entry no one reads (a ball never
// meets itself). Every change of the table moves it on, so a copy of the table taken at any
// earlier time carries another value; it is never a whole number, so neither a table never
// written (all 0.0) nor one of 2000.0 entries passes for the current one.
double indexStamp = 0.5;

bool IsTimed(double v) { return v != NO_EVENT_TIME && v != NO_CONTACT_TIME; }
}  // namespace

void RestampPairTable() {
  indexStamp = indexStamp + 1.0;
  pairTimeRows[0][0] = indexStamp;
}

void CheckPairTable() {
  if (std::bit_cast<uint64_t>(pairTimeRows[0][0]) == std::bit_cast<uint64_t>(indexStamp)) return;
  for (int i = 0; i < BALL_SLOTS; ++i) {
    BallMask timed = 0, pending = 0;
    for (int j = 0; j < BALL_SLOTS; ++j) {
      if (j == i) continue;
      const double v = pairTimeRows[i][j];
      timed |= static_cast<BallMask>(IsTimed(v)) << j;
      pending |= static_cast<BallMask>(v == NO_EVENT_TIME) << j;
    }
    pairTimedColumns[i] = timed;
    pairPendingColumns[i] = pending;
  }
  RestampPairTable();
}

void ResetPairTable() {
  for (int i = 0; i < BALL_SLOTS; ++i) {
    for (int j = 0; j < BALL_SLOTS; ++j) pairTimeRows[i][j] = NO_EVENT_TIME;
    pairTimedColumns[i] = 0;
    pairPendingColumns[i] = ALL_BALLS & ~(BallMask{1} << i);
  }
  RestampPairTable();
}

void ClearPairEntries(int ball) {
  CheckPairTable();
  const BallMask bit = BallMask{1} << ball;
  for (int j = 0; j < BALL_SLOTS; ++j) {
    pairTimeRows[ball][j] = NO_EVENT_TIME;
    pairTimeRows[j][ball] = NO_EVENT_TIME;
    pairTimedColumns[j] &= ~bit;
    if (j != ball) pairPendingColumns[j] |= bit;
  }
  pairTimedColumns[ball] = 0;
  pairPendingColumns[ball] = ALL_BALLS & ~bit;
  RestampPairTable();
}
