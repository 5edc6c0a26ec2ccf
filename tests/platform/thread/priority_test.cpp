#include <sched.h>

#include <thread>

#include <gtest/gtest.h>

#include "platform/thread/priority.h"

namespace {

TEST(ThreadPriority, ReversibleOnlyWhereTheThreadMayReturn) {
  struct Case {
    int nice;
    unsigned long limit;
    bool unlimited, cap, expect;
  } cases[] = {
      {0, 0, false, false, false},   // the common desktop default: no way back
      {0, 20, false, false, true},   // limit allows nice 0
      {0, 19, false, false, false},
      {5, 15, false, false, true},   // an already lowered thread needs less
      {-5, 24, false, false, false},
      {0, 0, true, false, true},     // unlimited
      {-10, 0, false, true, true},   // CAP_SYS_NICE
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IdlePriorityReversible(c.nice, c.limit, c.unlimited, c.cap), c.expect)
        << "nice " << c.nice << " limit " << c.limit;
  }
}

// Idle and back on a thread of its own, so that the test program's own scheduling is untouched.
TEST(ThreadPriority, IdleWhenAllowedAndBackToTheFormerClass) {
  std::thread([] {
    const int before = sched_getscheduler(0);
    const ThreadPriorityResult idle = SetThreadIdlePriority(1);
    if (idle.changed) {
      EXPECT_EQ(sched_getscheduler(0), SCHED_IDLE);
      EXPECT_TRUE(SetThreadIdlePriority(1).changed);  // a second request changes nothing
    } else {
      ASSERT_NE(idle.reason, nullptr);
      EXPECT_EQ(sched_getscheduler(0), before);  // a refusal leaves the thread as it was
    }
    EXPECT_TRUE(SetThreadIdlePriority(0).changed);
    EXPECT_EQ(sched_getscheduler(0), before);
  }).join();
}

}  // namespace
