/*
 * Runs the game clock on a fake millisecond source, so the tests decide exactly how much time
 * passes. A test moves fakeNow, calls ClockTick to credit the elapsed time, then reads the tick
 * count or the recorded callbacks. The shift divides milliseconds into ticks by powers of two.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/game_clock.h"

namespace {

uint32_t fakeNow = 0;
uint32_t FakeTime() { return fakeNow; }

struct TickCall {
  int advanced;
  uint32_t delta;
};
std::vector<TickCall> calls;
void RecordTick(int advanced, uint32_t delta) { calls.push_back({advanced, delta}); }

class GameClockTest : public ::testing::Test {
 protected:
  // The fake source and its start time must be in place before ClockReset, which takes the
  // starting point for elapsed time from them.
  void SetUp() override {
    clockTimeSource = FakeTime;
    fakeNow = 1000;
    calls.clear();
    ClockSetShift(0);
    ClockReset();
    ClockSetTickCallback(RecordTick);
  }
  void TearDown() override {
    ClockSetTickCallback(nullptr);
    ClockSetShift(0);
  }
};

}  // namespace

// Ticks credited after 15 ms and then after 7 more ms, at each shift: the milliseconds below a
// whole tick stay for the next pass.
TEST_F(GameClockTest, TickCreditAtEveryShift) {
  struct Case {
    int shift;
    uint32_t after15, after22, after32;
  };
  // At shift 2, 15 ms give 3 ticks with 3 ms over; 7 more make 10 ms, so 2 ticks and 5 in total.
  // Dropping the remainder would give 4.
  const Case cases[] = {{0, 15, 22, 32}, {1, 7, 11, 16}, {2, 3, 5, 8}, {3, 1, 2, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shift);
    fakeNow = 1000;
    ClockReset();
    ClockSetShift(c.shift);
    fakeNow = 1015;
    EXPECT_EQ(ClockTick(), 1015u);
    EXPECT_EQ(ClockTicks(), c.after15);
    fakeNow = 1022;
    ClockTick();
    EXPECT_EQ(ClockTicks(), c.after22);
    fakeNow = 1032;
    ClockTick();
    EXPECT_EQ(ClockTicks(), c.after32);
    EXPECT_EQ(ClockNow(), 1032u);
  }
}

TEST_F(GameClockTest, SevenMillisecondsAtShiftThreeAddNothingButAreKept) {
  ClockSetShift(3);
  fakeNow = 1007;
  ClockTick();
  EXPECT_EQ(ClockTicks(), 0u);
  fakeNow = 1008;
  ClockTick();
  EXPECT_EQ(ClockTicks(), 1u);
}

TEST_F(GameClockTest, CallbackSeesDeltaAndNewMaximum) {
  fakeNow = 1010;
  ClockTick();
  // A pass without elapsed time still reaches the callback, with a delta of 0.
  ClockTick();  // no time passed
  ClockClearTicks();
  fakeNow = 1012;
  ClockTick();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].advanced, 1);
  EXPECT_EQ(calls[0].delta, 10u);
  EXPECT_EQ(calls[1].advanced, 0);
  EXPECT_EQ(calls[1].delta, 0u);
  EXPECT_EQ(calls[2].advanced, 1);  // after a clear the count climbs to a new maximum again
  EXPECT_EQ(calls[2].delta, 2u);
}

TEST_F(GameClockTest, WrapOfTheMillisecondTimerCreditsTheTrueElapsedTime) {
  // Unsigned subtraction carries across the wrap: 0x10 - 0xFFFFFFF0 is 0x20, or 32 ms.
  fakeNow = 0xFFFFFFF0u;
  ClockReset();
  fakeNow = 0x10u;
  ClockTick();
  EXPECT_EQ(ClockTicks(), 0x20u);
}
