// When the game loop's next pass is due: the loop never spins unless the computer's search has
// work, and after a frame it waits for the display to take the next one.
#include <gtest/gtest.h>

#include "game/game_loop.h"

namespace {

TEST(GameLoopWait, NextPassIsDueWhenTheDisplayCanShowTheNextFrame) {
  constexpr int64_t kPeriod = 16667;
  struct Case {
    const char* what;
    int pass;
    int64_t now, frameDue, wake;
  };
  const Case cases[] = {
      {"the search goes on at once", GAME_PASS_WORK, 5000, 20000, 5000},
      {"a frame shown at the next refresh: the next one then", GAME_PASS_FRAME, 5000, kPeriod, kPeriod},
      {"a flip shown two refreshes on", GAME_PASS_FRAME, 5000, 2 * kPeriod, 2 * kPeriod},
      {"a frame the display did not take: the next refresh", GAME_PASS_FRAME, 5000, 4000, kPeriod},
      {"a frame due now: at once", GAME_PASS_FRAME, kPeriod, kPeriod, kPeriod},
      {"idle: input is polled at the next refresh", GAME_PASS_IDLE, 5000, 40000, kPeriod},
      {"idle exactly at a refresh: the one after", GAME_PASS_IDLE, kPeriod, 0, 2 * kPeriod},
  };
  for (const Case& c : cases) EXPECT_EQ(GameLoopWakeTime(c.pass, c.now, c.frameDue, kPeriod), c.wake) << c.what;
}

}  // namespace
