// The index of the pair time table and its stamp.
#include "core/pair_table.h"
#include "core/core_state.h"
#include "core/core_local.h"

#include <bit>
#include <limits>

namespace {
constexpr BallMask ALL_BALLS = (BallMask{1} << BALL_SLOTS) - 1;

// The index's generation, also kept in pairTimeRows[0][0], an entry no one reads (a ball never
// meets itself). Every change of the table moves it on, so a copy of the table taken at any
// earlier time carries another value; it is never a whole number, so neither a table never
// written (all 0.0) nor one of 2000.0 entries passes for the current one.
double indexStamp = 0.5;

bool IsTimed(double v) { return v != NO_EVENT_TIME && v != NO_CONTACT_TIME; }

// The bound of a row without contact times.
constexpr double OPEN_ROW_BOUND = std::numeric_limits<double>::infinity();
}  // namespace

void RestampPairTable() {
  indexStamp = indexStamp + 1.0;
  simState.pairTimeRows[0][0] = indexStamp;
}

void CheckPairTable() {
  if (std::bit_cast<uint64_t>(simState.pairTimeRows[0][0]) == std::bit_cast<uint64_t>(indexStamp)) return;
  for (int i = 0; i < BALL_SLOTS; ++i) {
    BallMask timed = 0, pending = 0;
    simState.pairRowBounds[i] = OPEN_ROW_BOUND;
    for (int j = 0; j < BALL_SLOTS; ++j) {
      if (j == i) continue;
      const double v = simState.pairTimeRows[i][j];
      timed |= static_cast<BallMask>(IsTimed(v)) << j;
      pending |= static_cast<BallMask>(v == NO_EVENT_TIME) << j;
      LowerPairRowBound(i, IsTimed(v), v);
    }
    simState.pairTimedColumns[i] = timed;
    simState.pairPendingColumns[i] = pending;
  }
  RestampPairTable();
}

void ResetPairTable() {
  for (int i = 0; i < BALL_SLOTS; ++i) {
    for (int j = 0; j < BALL_SLOTS; ++j) simState.pairTimeRows[i][j] = NO_EVENT_TIME;
    simState.pairTimedColumns[i] = 0;
    simState.pairPendingColumns[i] = ALL_BALLS & ~(BallMask{1} << i);
  }
  for (int i = 0; i < PAIR_MASK_ROWS; ++i) simState.pairRowBounds[i] = OPEN_ROW_BOUND;
  RestampPairTable();
}

void ClearPairEntries(int ball) { ClearPairEntriesOf(BallMask{1} << ball); }

void ClearPairEntriesOf(BallMask cleared) {
  if (cleared == 0) return;
  CheckPairTable();
  // The whole row and column of each cleared ball are written, without a branch on each entry:
  // an entry that already waits holds 2000.0 and keeps it. The diagonal entry is kept as it was
  // (2000.0, or the stamp, which is renewed below).
  for (BallMask m = cleared; m != 0; m &= m - 1) {
    const int b = std::countr_zero(m);
    const double diagonal = simState.pairTimeRows[b][b];
    for (int j = 0; j < BALL_SLOTS; ++j) simState.pairTimeRows[b][j] = NO_EVENT_TIME;
    for (int j = 0; j < BALL_SLOTS; ++j) simState.pairTimeRows[j][b] = NO_EVENT_TIME;
    simState.pairTimeRows[b][b] = diagonal;
  }
  for (int j = 0; j < PAIR_MASK_ROWS; ++j) simState.pairTimedColumns[j] &= ~cleared;
  for (int j = 0; j < PAIR_MASK_ROWS; ++j) simState.pairPendingColumns[j] |= cleared;
  for (BallMask m = cleared; m != 0; m &= m - 1) {
    const int b = std::countr_zero(m);
    simState.pairTimedColumns[b] = 0;
    simState.pairPendingColumns[b] = ALL_BALLS & ~(BallMask{1} << b);
    simState.pairRowBounds[b] = OPEN_ROW_BOUND;
  }
  RestampPairTable();
}
