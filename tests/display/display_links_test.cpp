// The display's table of the folders above it: with nothing installed the device, the layout
// and the renderer wrappers still run and ask nothing; installed entries get what they ask for.
#include <vector>

#include "display/display_links.h"
#include "display/status_local.h"
#include "display_test_env.h"
#include "display/display_state.h"

namespace {

class DisplayLinksTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    saved = displayLinks;
    displayLinks = DisplayLinks{};
  }
  void TearDown() override {
    DisplayTest::TearDown();
    displayLinks = saved;
  }
  DisplayLinks saved{};
};

TEST_F(DisplayLinksTest, WithNothingInstalledModesLayoutAndRedrawRunAlone) {
  ASSERT_EQ(Start(0), 0);
  displayState.viewWidth = displayState.viewHeight = 0;
  GfxRecalcLayout();
  EXPECT_GT(displayState.viewWidth, 0);
  EXPECT_GT(displayState.viewHeight, 0);
  GfxRedrawAll();
  EXPECT_EQ(GfxFullScreenMode(640, 480, 16, 0), 1);
  EXPECT_EQ(GfxWindowMode(), 1);
  // No chat panel answers: the view loses only the two status panels.
  GfxRect view{0, 0, 480, 640};
  StatusSplitClientArea(view, GfxRect{});
  EXPECT_EQ(view.y + view.height, lowerPanelRect.y);
}

std::vector<int> recorded;

TEST_F(DisplayLinksTest, PolygonsReachTheRecorderOnlyWhileItRecords) {
  recorded.clear();
  static int recording = 0;
  displayLinks.displayListRecording = [] { return recording; };
  displayLinks.recordPolyFlat = [](ScreenVertex**, int count, uint32_t) { recorded.push_back(count); };
  displayLinks.recordPolyTexture = [](ScreenVertex**, int count, int32_t texture) {
    recorded.push_back(count * 100 + texture);
  };
  ScreenVertex corners[3] = {};
  ScreenVertex* list[3] = {&corners[0], &corners[1], &corners[2]};
  RndPolyFlat(list, 3, 7);
  EXPECT_TRUE(recorded.empty());
  recording = 1;
  RndPolyFlat(list, 3, 7);
  RndPolyTexture(list, 3, 5);
  recording = 0;
  RndPolyFlat(list, 3, 7);
  EXPECT_EQ(recorded, (std::vector<int>{3, 305}));
}

struct Projection {
  int centreX, centreY;
  double focal;
};
Projection projection;

TEST_F(DisplayLinksTest, LayoutHandsTheProjectionItWorkedOutFromTheView) {
  ASSERT_EQ(Start(0), 0);
  projection = Projection{-1, -1, 0};
  displayLinks.viewCentre = [](int* x, int* y) {
    *x = projection.centreX;
    *y = projection.centreY;
  };
  displayLinks.setViewProjection = [](int x, int y, double focal) { projection = Projection{x, y, focal}; };
  displayState.viewWidth = displayState.viewHeight = 0;
  GfxRecalcLayout();
  EXPECT_EQ(projection.centreX, displayState.viewWidth / 2);
  EXPECT_EQ(projection.centreY, int(displayState.viewHeight * 0.75));
  EXPECT_DOUBLE_EQ(projection.focal, displayState.viewWidth / 320.0 * 768.0);
  // A resize moves the kept centre by half the change; the centre stays inside the view.
  const Projection before = projection;
  const int w = displayState.viewWidth, h = displayState.viewHeight;
  PresenterSetClientSize(800, 600);
  GfxRecalcLayout();
  EXPECT_EQ(projection.centreX, before.centreX + ((displayState.viewWidth - w) >> 1));
  EXPECT_EQ(projection.centreY, before.centreY + ((displayState.viewHeight - h) >> 1));
  PresenterSetClientSize(8, 8);
  GfxRecalcLayout();
  EXPECT_GE(projection.centreX, 1);
  EXPECT_LE(projection.centreX, std::max(displayState.viewWidth - 1, 1));
}

}  // namespace
