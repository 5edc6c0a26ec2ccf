// Refresh timing on the virtual pacing clock: the refresh grid, and the game view painting at
// most once per screen refresh, the latest frame, without queueing the ones between. (The
// device's flips and frame due times are tested with the device.)
#include <gtest/gtest.h>

#include <vector>

#include "platform/ddraw/frame_pacing.h"
#include "platform/ddraw/presenter.h"

namespace {

constexpr int64_t kPeriod60 = 16667;  // microseconds of a 60 Hz refresh

TEST(FramePacing, RefreshGrid) {
  struct Case {
    int64_t at, period, next;
  };
  for (Case c : {Case{0, 1000, 1000}, Case{1, 1000, 1000}, Case{999, 1000, 1000}, Case{1000, 1000, 2000},
                 Case{-1, 1000, 0}, Case{-1000, 1000, 0}, Case{-1001, 1000, -1000}, Case{5, 0, kPeriod60}})
    EXPECT_EQ(DDNextRefresh(c.at, c.period), c.next) << c.at << " on " << c.period;
  EXPECT_EQ(DDRefreshPeriod(60), kPeriod60);
  EXPECT_EQ(DDRefreshPeriod(0), kPeriod60) << "a mode without a rate refreshes at 60 Hz";
  EXPECT_EQ(DDRefreshPeriod(-5), kPeriod60);
  EXPECT_EQ(DDRefreshPeriod(75), 13333);
  EXPECT_EQ(DDRefreshPeriod(59.94), 16683);
}

TEST(FramePacing, VirtualClockMovesOnlyBySleeping) {
  DDUseVirtualPaceClock(500);
  EXPECT_EQ(DDPaceNow(), 500);
  DDPaceSleepUntil(400);  // the past: nothing
  EXPECT_EQ(DDPaceNow(), 500);
  DDPaceSleepUntil(2500);
  EXPECT_EQ(DDPaceNow(), 2500);
  DDUseVirtualPaceClock();
}

int repaintRequests = 0;
void CountRequest() { ++repaintRequests; }

// The view asks for one repaint however many changes come before it paints, and paints at
// most once per screen refresh: a change in the refresh of the last paint waits for the next
// refresh, where one paint shows the latest picture.
TEST(PresenterPacing, OneRepaintPerRefreshShowingTheLatestFrame) {
  DDUseVirtualPaceClock(0);
  DDSetScreenRefreshRate(60);
  repaintRequests = 0;
  PresenterSetRepaintCallback(CountRequest);
  for (int i = 0; i < 5; ++i) PresenterNotifyChanged();
  EXPECT_EQ(repaintRequests, 1) << "changes ride on the request that stands";
  EXPECT_EQ(PresenterRepaintTime(1000), 1000) << "the first paint comes at once";

  struct Case {
    int64_t paintedAt, requestAt, paintAt;
  };
  for (Case c : {Case{1000, 2000, kPeriod60}, Case{1000, kPeriod60 - 1, kPeriod60}, Case{1000, kPeriod60, kPeriod60},
                 Case{1000, 40000, 40000}, Case{kPeriod60, kPeriod60 + 1, 2 * kPeriod60}}) {
    PresenterNotePaint(c.paintedAt);
    EXPECT_EQ(PresenterRepaintTime(c.requestAt), c.paintAt) << c.paintedAt << " " << c.requestAt;
  }

  PresenterNotePaint(kPeriod60);
  PresenterNotifyChanged();
  PresenterNotifyChanged();
  EXPECT_EQ(repaintRequests, 2) << "a paint lets the next change ask again, once";
  DDSetScreenRefreshRate(100);
  PresenterNotePaint(10000);
  EXPECT_EQ(PresenterRepaintTime(15000), 20000) << "the screen's own rate";
  PresenterSetRepaintCallback(nullptr);
  PresenterNotifyChanged();
  PresenterSetRepaintCallback(CountRequest);
  PresenterNotifyChanged();
  EXPECT_EQ(repaintRequests, 3) << "a change with no view to paint leaves no request standing";
  PresenterSetRepaintCallback(nullptr);
  DDSetScreenRefreshRate(60);
  DDUseVirtualPaceClock();
}

}  // namespace
