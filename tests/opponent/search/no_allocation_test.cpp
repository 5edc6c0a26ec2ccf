// A search allocates nothing: every C++ allocation made while one runs is counted.
#include <cstdlib>
#include <new>

#include "search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {
// Replaces the global operator new and delete with malloc-backed versions that bump a counter
// while a flag is up. The test raises the flag only around the second search of each game type, so
// setup, the first search and the break stroke go uncounted. The flag drops before the
// expectations run, because building their messages may allocate.
bool countingF = false;
long allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (countingF) ++allocations;
  // malloc(0) may return null, which would look like exhaustion here, so a zero-size request asks
  // for one byte.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (countingF) ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(NoAllocation, AWholeSearchAllocatesNothing) {
  const int games[] = {GAME_NINE_BALL, GAME_EIGHT_BALL, GAME_STRAIGHT_POOL, GAME_SNOOKER};
  for (int type : games) {
    SetupComputerGame(type);
    matchState.shotFlags = SHOT_BREAK;
    ASSERT_EQ(RunSearch(), PLAN_STROKE_READY);
    PlayStroke(opponentState.plannedStroke);
    if (simState.balls[0].phase == PHASE_OFF_TABLE) PutCueBallInKitchen();
    matchState.shotFlags = SHOT_BALL_IN_HAND;  // the most positions to search
    opponentState.coSearchState = CO_SEARCH_IDLE;
    allocations = 0;
    countingF = true;
    int passes = 0;
    const int r = RunSearch(&passes);
    countingF = false;
    EXPECT_EQ(r, PLAN_STROKE_READY) << "game " << type;
    EXPECT_EQ(allocations, 0) << "game " << type << " over " << passes << " passes";
  }
}

}  // namespace
