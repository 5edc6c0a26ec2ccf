/*
 * Checks the shot clock by moving a fake time forward and polling UpdateShotClock, which returns 1
 * when it reports an expiry. StartClock has to run first in each test, because it resets the world
 * along with the time, the limit and the extensions.
 */
#include <gtest/gtest.h>

#include "core/core.h"
#include "rules/rules.h"
#include "rules_fake.h"
#include "rules/rules_state.h"

namespace {

int cancelled = 0;
void CountCancel(void*) { ++cancelled; }

// The limit and time are set after the reset, which zeroes both, and the refill follows the
// extension settings it hands to the players.
void StartClock(int limit, int extensions, int seconds) {
  ResetRulesWorld(GAME_NINE_BALL, PLAY_TWO_PLAYERS);
  fakeLog.now = 100000;
  SetShotClockExtensions(extensions, seconds);
  rulesState.shotClockLimit = static_cast<int16_t>(limit);
  RefillShotClockExtensions();
}

// The time counts from the start of the test, not from the last call: At(31000) after At(30999)
// advances one millisecond.
int At(uint32_t ms) {
  fakeLog.now = 100000 + ms;
  return UpdateShotClock();
}

// Whole seconds are shown rounded down, so the display stands at 0 for a full second before expiry
// at 31 s. The extension then adds 15 s, which moves the next expiry to 46 s.
TEST(ShotClock, ThirtySecondsWithOneExtensionExpiresAt31AndAgainAt46) {
  StartClock(30, 1, 15);
  EXPECT_EQ(At(0), 0);
  EXPECT_EQ(GetShotClockRemaining(), 30);
  EXPECT_EQ(At(30999), 0);
  EXPECT_EQ(GetShotClockRemaining(), 0);
  EXPECT_EQ(At(31000), 0);  // the extension is used
  EXPECT_EQ(GetShotClockRemaining(), 14);
  EXPECT_EQ(matchState.extensionsLeft[0], 0);
  EXPECT_EQ(At(45999), 0);
  EXPECT_EQ(GetShotClockRemaining(), 0);
  cancelled = 0;
  int dialog = 0;
  RegisterShotClockDialog(&dialog, CountCancel);
  EXPECT_EQ(At(46000), 1);  // expired: the game loop plays the expired shot
  EXPECT_EQ(IsShotClockExpired(), 1);
  EXPECT_EQ(GetShotClockRemaining(), 0);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(At(50000), 0);  // reported once
}

TEST(ShotClock, PausedTimeDoesNotCount) {
  StartClock(30, 0, 15);
  At(5000);
  SetShotClockRunning(0);
  EXPECT_EQ(At(15000), 0);  // stopped: nothing counts
  SetShotClockRunning(1);
  At(15000);
  // Only the first 5 s count; the ten seconds from 5000 to 15000 were paused.
  EXPECT_EQ(GetShotClockRemaining(), 25);

  // The window thread's suspension around its dialogs has the same bookkeeping.
  fakeLog.now = 100000 + 20000;
  SuspendShotClock(1);
  fakeLog.now = 100000 + 80000;
  SuspendShotClock(0);
  At(80000);
  // Another 5 s ran before the suspension, and the 60 s inside it are ignored.
  EXPECT_EQ(GetShotClockRemaining(), 20);
  EXPECT_EQ(IsShotClockExpired(), 0);
}

TEST(ShotClock, RemoteSideExpiryIsNotReportedAndComputerPlaysWithoutClock) {
  StartClock(10, 0, 15);
  rulesState.playMode = PLAY_REMOTE;
  matchState.currentPlayer = 1;
  // The clock does expire on the remote seat's turn, but the update returns 0, so this side plays
  // no expired shot for it.
  EXPECT_EQ(At(11000), 0);
  EXPECT_EQ(IsShotClockExpired(), 1);

  StartClock(10, 0, 15);
  rulesState.playMode = PLAY_COMPUTER;
  matchState.currentPlayer = 1;
  StartShotClock();
  EXPECT_EQ(IsShotClockRunning(), 0);
  EXPECT_EQ(At(60000), 0);
  EXPECT_EQ(IsShotClockExpired(), 0);
}

TEST(ShotClock, NoLimitMeansNoClock) {
  StartClock(0, 2, 15);
  SetShotClockRunning(1);
  EXPECT_EQ(IsShotClockRunning(), 0);
  EXPECT_EQ(IsShotClockEnabled(), 0);
  EXPECT_EQ(At(100000), 0);
}

TEST(ShotClock, GameEndRestoresExtensions) {
  StartClock(30, 2, 15);
  matchState.extensionsLeft[0] = 0;
  matchState.extensionsLeft[1] = 1;
  // With the 9 as the only object ball it is also the lowest, so potting it is legal and ends the
  // game.
  PlaceBalls({{0, 0.0, -30.0}, {9, 0.0, 10.0}});
  PlayShot({.firstBallHit = 9, .pocketed = {9}});
  ASSERT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.extensionsLeft[0], 2);
  EXPECT_EQ(matchState.extensionsLeft[1], 2);
  // The new rack waits for its break with the clock paused.
  EXPECT_EQ(IsShotClockRunning(), 0);
}

}  // namespace
