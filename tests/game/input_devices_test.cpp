#include "control_fixture.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "game/game_state.h"

namespace {

class InputDevicesTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    InputResetAll();
    gameState.chatInputF = 0;
    MouseInit();
    KeyboardInit();
    InputAcquire(1);
    SetMouseAcceleration(0);
    ResetStrokeHistory();
  }
  void TearDown() override {
    InputTerm();
    InputResetAll();
    ControlTest::TearDown();
  }
  // Forward mouse counts (-dy) at the given millisecond stamps since the flush.
  static void Forward(int counts, uint32_t time) { InputFeedMouseMove(0, -counts, time); }
};

TEST_F(InputDevicesTest, AccelerationCurve) {
  const int cases[][2] = {{0, 0}, {1, 1}, {8, 9}, {16, 20}, {64, 128}, {-8, -9}, {-16, -20}, {-64, -128}};
  for (const auto& c : cases) EXPECT_EQ(AccelerateDelta(c[0]), c[1]) << c[0];
  SetMouseAcceleration(1);
  InputFeedMouseMove(16, -64, 0);
  int dx = 0, dy = 0;
  ReadMouseDeltas(&dx, &dy);
  EXPECT_EQ(dx, 20);
  EXPECT_EQ(dy, -128);
}

TEST_F(InputDevicesTest, StrokeSpeedOfASteadyForwardRun) {
  for (uint32_t t = 10; t <= 100; t += 10) Forward(5, t);  // 5 counts per 10 ms
  // From the first sample (t 10) to the last (t 100): 45 counts in 90 ms.
  EXPECT_DOUBLE_EQ(StrokeSpeed(), 45.0 * 256000.0 / 90.0);
}

TEST_F(InputDevicesTest, StrokeSpeedCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, uint32_t>> moves;  // forward counts, stamp
    double speed;
  };
  const Case cases[] = {
      {"no movement", {}, 16.0},
      {"drawn back only", {{-5, 10}, {-5, 20}, {-5, 30}}, 16.0},
      // Forward, a pause of more than 200 ms, forward again: only the last run counts.
      {"pause", {{50, 10}, {50, 20}, {10, 400}, {10, 420}, {10, 440}}, 20.0 * 256000.0 / 40.0},
      // Drawn back, then forward: the run starts at the reversal.
      {"reversal", {{-20, 10}, {-20, 20}, {6, 40}, {6, 60}}, 6.0 * 256000.0 / 20.0},
  };
  for (const Case& c : cases) {
    ResetStrokeHistory();
    for (auto [counts, t] : c.moves) Forward(counts, t);
    EXPECT_DOUBLE_EQ(StrokeSpeed(), c.speed) << c.name;
  }
}

TEST_F(InputDevicesTest, SamplesOfOneMillisecondMergeSoTheSpeedStaysFinite) {
  Forward(10, 16);
  Forward(10, 17);
  Forward(10, 17);  // same stamp as the last one
  Forward(10, 32);
  double s = StrokeSpeed();
  EXPECT_TRUE(std::isfinite(s));
  EXPECT_DOUBLE_EQ(s, 10.0 * 256000.0 / 15.0);  // the samples of 16 and 17 ms share one entry
}

TEST_F(InputDevicesTest, AFastMouseStillMeasuresOverTheLastTwoHundredMilliseconds) {
  // One event per millisecond for 300 ms: far more than the 32 history entries.
  for (uint32_t t = 1; t <= 300; ++t) {
    Forward(1, t);
    if (t % 50 == 0) {
      int dx, dy;
      ReadMouseWithHistory(&dx, &dy);  // passes of the loop in the stroke state
    }
  }
  double s = StrokeSpeed();
  EXPECT_NEAR(s, 256000.0, 256000.0 * 0.05);  // one count per millisecond
  int oldest = 301;
  for (const StrokeSample& e : gameState.strokeHistory)
    if (e.value != STROKE_SAMPLE_EMPTY && e.time < oldest) oldest = e.time;
  EXPECT_LE(oldest, 100);  // the ring reaches back beyond 200 ms
}

// Recorded pushes from rest so hard that the cue reaches the ball in the first pass, when the
// history holds one entry: the speed is measured from the flush, where the sum was 0.
TEST_F(InputDevicesTest, AHardPushFromRestMeasuresFromTheFlush) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    uint32_t flushAt;
    std::vector<std::pair<int, uint32_t>> moves;  // forward counts, stamp on the game clock
    double speed;
  };
  const Case cases[] = {
      {"one event", 0, {{50, 10}}, 50.0 * 256000.0 / 10.0},
      {"events of one stamp", 0, {{20, 6}, {20, 6}, {20, 6}}, 60.0 * 256000.0 / 6.0},
      {"events of one bin", 100, {{40, 101}, {15, 104}}, 55.0 * 256000.0 / 4.0},
      // Moved no earlier than the flush: unbounded, for the stroke's cap to limit.
      {"stamped at the flush", 40, {{45, 40}}, inf},
      {"stamped before the flush", 40, {{45, 38}}, inf},
      // Still from the flush until the one event: the last 200 ms carry all of it.
      {"after a long wait", 0, {{60, 900}}, 60.0 * 256000.0 / 200.0},
      // Drawn back in one event: no forward movement.
      {"drawn back", 0, {{-50, 10}}, 16.0},
  };
  for (const Case& c : cases) {
    AdvanceTo(c.flushAt);
    ResetStrokeHistory();
    for (auto [counts, t] : c.moves) Forward(counts, t);
    EXPECT_DOUBLE_EQ(StrokeSpeed(), c.speed) << c.name;
  }
  // Two entries still pair with each other, not with the flush.
  AdvanceTo(0);
  ResetStrokeHistory();
  Forward(50, 20);
  Forward(10, 30);
  EXPECT_DOUBLE_EQ(StrokeSpeed(), 10.0 * 256000.0 / 10.0);
}

TEST_F(InputDevicesTest, ReacquiringWhileTypingAChatLineLeavesTheKeyboardReleased) {
  gameState.chatInputF = 1;
  InputAcquire(0);
  InputAcquire(1);
  EXPECT_FALSE(DIKeyboardAcquired());
  EXPECT_TRUE(gameState.mouseAcquiredF);
  gameState.chatInputF = 0;
  InputAcquire(1);
  EXPECT_TRUE(DIKeyboardAcquired());
}

TEST_F(InputDevicesTest, LostActivationIsReacquiredOnTheNextRead) {
  InputFeedKey(30, 1, 5);
  InputSetActive(0);
  EXPECT_EQ(ReadKeyCode(), 0);  // buffer and state cleared; re-acquiring fails while inactive
  InputSetActive(1);
  EXPECT_EQ(ReadKeyCode(), 0);  // re-acquired now
  InputFeedKey(30, 1, 6);
  EXPECT_EQ(ReadKeyCode(), 30);
}

// While no window of ours is active every read fails to re-acquire; the log says so once per
// run of failures, not once per read.
TEST_F(InputDevicesTest, ARunOfFailedReacquisitionsIsLoggedOnce) {
  setenv("BZ_DEBUG_LOG", "1", 1);  // read at the first log line of the process
  auto count = [](const std::string& log, const std::string& line) {
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  };
  for (int run = 0; run < 2; ++run) {
    testing::internal::CaptureStderr();
    InputSetActive(0);
    for (int i = 0; i < 40; ++i) {
      int dx = 0, dy = 0, buttons = 0;
      DIGetMouseState(&dx, &dy, &buttons);
      ReadKeyCode();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_LE(count(log, "DIMouseAcquire - Acquire Failed"), 1) << log;
    EXPECT_LE(count(log, "Input Lost and could not reacquire"), 1) << log;
    EXPECT_LE(count(log, "Keyboard error!  Could not re-acquire!"), 1) << log;
    InputSetActive(1);  // acquired again: the next run is logged afresh
    int dx = 0, dy = 0, buttons = 0;
    DIGetMouseState(&dx, &dy, &buttons);
    ReadKeyCode();
  }
}

}  // namespace
