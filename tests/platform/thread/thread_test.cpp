#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/thread/thread.h"

TEST(AutoResetEvent, OneSetReleasesOneWait) {
  AutoResetEvent e;
  EXPECT_FALSE(e.WaitFor(0));
  e.Set();
  e.Set();  // setting twice still releases only one wait
  EXPECT_TRUE(e.WaitFor(0));
  EXPECT_FALSE(e.WaitFor(0));
}

TEST(AutoResetEvent, SetWakesAWaiterOnAnotherThread) {
  AutoResetEvent e;
  std::atomic<bool> woke{false};
  std::thread t([&] {
    e.Wait();
    woke = true;
  });
  e.Set();
  t.join();
  EXPECT_TRUE(woke);
  EXPECT_FALSE(e.IsSet());
}

TEST(MessageQueue, RefusesPostsUntilOpenAndKeepsOrder) {
  MessageQueue<std::string> q;
  EXPECT_FALSE(q.Post("early"));
  q.Open();
  std::string path = "first";
  EXPECT_TRUE(q.Post(path));
  path = "changed by the sender";  // the queue holds its own copy
  EXPECT_TRUE(q.Post("second"));
  std::string out;
  ASSERT_TRUE(q.TryTake(out));
  EXPECT_EQ(out, "first");
  ASSERT_TRUE(q.TryTake(out));
  EXPECT_EQ(out, "second");
  EXPECT_FALSE(q.TryTake(out));
  q.Close();
  EXPECT_FALSE(q.Post("late"));
}

TEST(JoinableThread, JoinsAFinishedThreadAndGivesUpOnAStuckOne) {
  static JoinableThread quick;
  ASSERT_TRUE(StartJoinableThread(quick, [] { return 1; }));
  EXPECT_TRUE(JoinThreadFor(quick, 5000));

  static AutoResetEvent release;
  static JoinableThread stuck;
  ASSERT_TRUE(StartJoinableThread(stuck, [] {
    release.Wait();
    return 1;
  }));
  EXPECT_FALSE(JoinThreadFor(stuck, 20));
  release.Set();  // let the detached thread run out
}

TEST(JoinableThread, AThreadLeftToRunOutOwnsItsCompletionRecord) {
  // The joiner gives up and is destroyed while the thread still runs: the thread's last writes
  // must land in a record it owns, freed only when the thread is done with it.
  static AutoResetEvent release;
  std::weak_ptr<ThreadCompletion> record;
  {
    auto joiner = std::make_unique<JoinableThread>();
    ASSERT_TRUE(StartJoinableThread(*joiner, [] {
      release.Wait();
      return 1;
    }));
    record = joiner->completion;
    EXPECT_FALSE(JoinThreadFor(*joiner, 20));
    EXPECT_FALSE(joiner->completion);
    EXPECT_FALSE(record.expired());  // the running thread still holds it
  }
  release.Set();
  for (int i = 0; i < 5000 && !record.expired(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(record.expired());
}

TEST(JoinableThread, ServesTheWaitersWorkWhileJoining) {
  // The thread can only finish once the joining side did its part while waiting.
  static AutoResetEvent needed;
  static std::atomic<int> served{0};
  static JoinableThread t;
  ASSERT_TRUE(StartJoinableThread(t, [] {
    needed.Wait();
    return 1;
  }));
  EXPECT_TRUE(JoinThreadFor(t, 5000, [] {
    ++served;
    needed.Set();
  }));
  EXPECT_GE(served, 1);
}
