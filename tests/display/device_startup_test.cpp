// Device start-up and the display-mode switches of the game thread.
#include "display_test_env.h"
#include "scene/frame.h"
#include "game/device_startup.h"
#include "game/game_loop.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "shell/table_scene.h"
#include "shell/window_thread.h"

namespace {

class StartupTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    rendererFolder = BZ_BIN_DIR;
    softwareOnly = 0;
    fullScreenWidth = 640;
    fullScreenHeight = 480;
    fullScreenBitDepth = 16;
    fullScreenRefresh = 0;
    windowRect = defaultWindowRect;
    displayModeMenuPos = -1;
  }
};

TEST_F(StartupTest, SavedWindowRectangleBeyondTheScreenIsReplacedAtStart) {
  struct Case {
    WindowRect saved;
    bool replaced;
  } cases[] = {{{100, 100, 740, 580}, false},
               {{0, 800, 640, 1280}, true},     // top below the screen
               {{1100, 0, 1740, 480}, true},    // left beyond it
               {{0, 0, 1600, 480}, true}};      // wider than the screen
  for (const Case& c : cases) {
    windowRect = c.saved;
    GameDeviceInit();
    EXPECT_EQ(windowRect.left == defaultWindowRect.left && windowRect.right == defaultWindowRect.right &&
                  windowRect.top == defaultWindowRect.top,
              c.replaced)
        << c.saved.left << "," << c.saved.top;
    GfxTerm();
    DrvClose();
  }
}

TEST_F(StartupTest, FullScreenModeThatCannotBeSetFallsBackTo640x480) {
  fullScreen = 1;
  fullScreenWidth = 1600;  // beyond the 1024 x 768 desktop: not a mode of this display
  fullScreenHeight = 1200;
  GameDeviceInit();
  EXPECT_EQ(fullScreenWidth, 640);
  EXPECT_EQ(fullScreenHeight, 480);
  EXPECT_EQ(modeWidth, 640);
  EXPECT_NE(surfaceMode & SURFACE_MODE_FLIP_BIT, 0);
  EXPECT_EQ(RendererLoaded(), 1);
}

TEST_F(StartupTest, ToggleWithoutAListedModeUsesTheStoredFullScreenSettings) {
  ASSERT_EQ(Start(0), 0);
  fullScreenWidth = 800;
  fullScreenHeight = 600;
  ASSERT_EQ(FullScreenMode(-1, 1), 1);
  EXPECT_EQ(fullScreen, 1);
  EXPECT_EQ(modeWidth, 800);
  EXPECT_EQ(modeHeight, 600);
  EXPECT_EQ(displayModeMenuPos, -1);
  EXPECT_EQ(gameInitialisedF, 1);
  ASSERT_EQ(DesktopWindowMode(), 1);
  EXPECT_EQ(fullScreen, 0);
  EXPECT_EQ(surfaceMode, SURFACE_MODE_WINDOW);
  EXPECT_EQ(displayModeMenuPos, 0);
}

TEST_F(StartupTest, FailedFullScreenSwitchTakesTheFirstListedMode) {
  ASSERT_EQ(Start(0), 0);
  displayModeMenuModes[DISPLAY_MODE_MENU_FIRST] = DisplayMode{640, 480, 16, 0};
  displayModeMenuModes[5] = DisplayMode{1152, 864, 16, 0};  // not a mode of a 1024 x 768 desktop
  ASSERT_EQ(FullScreenMode(5, 1), 1);
  EXPECT_EQ(displayModeMenuPos, DISPLAY_MODE_MENU_FIRST);
  EXPECT_EQ(modeWidth, 640);
}

// A switch into another pixel format loads the room again in that format's colours (version 4
// palette scenes at 8 bits, version 5 RGB scenes deeper); a switch that keeps the format keeps
// the loaded room.
TEST_F(StartupTest, SwitchIntoAnotherPixelFormatReloadsTheRoomForIt) {
  fullScreen = 0;
  ASSERT_EQ(GfxInit(), 0);
  ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
  ASSERT_EQ(DDSetMode(640, 480, 16, 0), 0);
  installDir = BZ_BIN_DIR;
  ASSERT_EQ(LoadTableScene(1, 1), 1);
  EXPECT_EQ(sceneVersion, 5);
  displayModeMenuModes[3] = DisplayMode{800, 600, 8, 0};
  displayModeMenuModes[4] = DisplayMode{640, 480, 8, 0};
  displayModeMenuModes[5] = DisplayMode{640, 480, 15, 0};
  ASSERT_EQ(FullScreenMode(3, 1), 1);
  EXPECT_EQ(bitsPerPixel, 8);
  EXPECT_EQ(sceneVersion, 4);
  EXPECT_NE(bspLeafCount, 0);
  sceneVersion = -4;  // marks the loaded room: a reload would put 4 back
  ASSERT_EQ(FullScreenMode(4, 1), 1);
  EXPECT_EQ(modeWidth, 640);
  EXPECT_EQ(sceneVersion, -4);
  ASSERT_EQ(FullScreenMode(5, 1), 1);
  EXPECT_EQ(bitsPerPixel, 15);
  EXPECT_EQ(sceneVersion, 5);
  ASSERT_EQ(DesktopWindowMode(), 1);
  EXPECT_EQ(bitsPerPixel, 16);
  EXPECT_EQ(sceneVersion, 5);
  GfxTerm();
  DrvClose();
}

TEST_F(StartupTest, DesktopDepthChangeForcesFullScreenOnReactivation) {
  ASSERT_EQ(Start(0), 0);
  gameInitialisedF = 1;
  DDDesktopSetBitsPerPixel(24);
  RestoreOnActivate();
  EXPECT_EQ(fullScreen, 1);
  EXPECT_NE(surfaceMode & SURFACE_MODE_FLIP_BIT, 0);
  DDDesktopSetBitsPerPixel(16);
  gameInitialisedF = 0;
}

TEST_F(StartupTest, WorkBuffersAreAllocatedTogetherAndFreedTogether) {
  ASSERT_EQ(AllocWorkBuffers(), 1);
  EXPECT_NE(displayListBuffer, nullptr);
  EXPECT_NE(sceneArena, nullptr);
  FreeWorkBuffers();
  EXPECT_EQ(displayListBuffer, nullptr);
  EXPECT_EQ(fileBuffer, nullptr);
  EXPECT_EQ(coStack, nullptr);
}

}  // namespace
