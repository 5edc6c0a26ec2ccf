// Device start-up and the display-mode switches of the game thread.
#include "display_test_env.h"
#include "scene/frame.h"
#include "game/device_startup.h"
#include "game/game_loop.h"
#include "scene/scene_model.h"
#include "scene/scene_services.h"
#include "shell/table_scene.h"
#include "shell/window_thread.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "opponent/opponent_state.h"
#include "scene/scene_state.h"

namespace {

// Drives start-up and the switches between window and full screen on an emulated 1024 x 768,
// 16-bit desktop, then reads the outcome from global state structs such as displayState and
// gameState. SetUp gives these one known set of settings, and a test changes the fields it is
// about before it calls in. Tests bring the device up either through GameDeviceInit, which applies
// the settings itself, or through the smaller steps GfxInit and DDSetMode, and switch from there
// with FullScreenMode and DesktopWindowMode.
class StartupTest : public DisplayTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first: it points rendererFolder at a folder that does not exist,
    // and the next line replaces that with the real one.
    DisplayTest::SetUp();
    displayState.rendererFolder = BZ_BIN_DIR;
    displayState.softwareOnly = 0;
    displayState.fullScreenWidth = 640;
    displayState.fullScreenHeight = 480;
    displayState.fullScreenBitDepth = 16;
    displayState.fullScreenRefresh = 0;
    displayState.windowRect = defaultWindowRect;
    gameState.displayModeMenuPos = -1;
  }
};

// On a 1024 x 768 desktop a top of 800 or a left of 1100 puts the whole window out of sight. The
// last case starts at 0,0 and is rejected for its width of 1600 alone.
TEST_F(StartupTest, SavedWindowRectangleBeyondTheScreenIsReplacedAtStart) {
  struct Case {
    WindowRect saved;
    bool replaced;
  } cases[] = {{{100, 100, 740, 580}, false},
               {{0, 800, 640, 1280}, true},     // top below the screen
               {{1100, 0, 1740, 480}, true},    // left beyond it
               {{0, 0, 1600, 480}, true}};      // wider than the screen
  for (const Case& c : cases) {
    displayState.windowRect = c.saved;
    GameDeviceInit();
    EXPECT_EQ(displayState.windowRect.left == defaultWindowRect.left && displayState.windowRect.right == defaultWindowRect.right &&
                  displayState.windowRect.top == defaultWindowRect.top,
              c.replaced)
        << c.saved.left << "," << c.saved.top;
    GfxTerm();
    DrvClose();
  }
}

TEST_F(StartupTest, FullScreenModeThatCannotBeSetFallsBackTo640x480) {
  displayState.fullScreen = 1;
  displayState.fullScreenWidth = 1600;  // beyond the 1024 x 768 desktop: not a mode of this display
  displayState.fullScreenHeight = 1200;
  GameDeviceInit();
  // The fallback overwrites the stored settings as well as the running mode, so the failed 1600 x
  // 1200 is not kept.
  EXPECT_EQ(displayState.fullScreenWidth, 640);
  EXPECT_EQ(displayState.fullScreenHeight, 480);
  EXPECT_EQ(displayState.modeWidth, 640);
  EXPECT_NE(displayState.surfaceMode & SURFACE_MODE_FLIP_BIT, 0);
  EXPECT_EQ(RendererLoaded(), 1);
}

TEST_F(StartupTest, ToggleWithoutAListedModeUsesTheStoredFullScreenSettings) {
  ASSERT_EQ(Start(0), 0);
  displayState.fullScreenWidth = 800;
  displayState.fullScreenHeight = 600;
  // Position -1 names no menu entry, so the mode comes from fullScreenWidth and fullScreenHeight,
  // here 800 x 600.
  ASSERT_EQ(FullScreenMode(-1, 1), 1);
  EXPECT_EQ(displayState.fullScreen, 1);
  EXPECT_EQ(displayState.modeWidth, 800);
  EXPECT_EQ(displayState.modeHeight, 600);
  EXPECT_EQ(gameState.displayModeMenuPos, -1);
  EXPECT_EQ(gameState.gameInitialisedF, 1);
  ASSERT_EQ(DesktopWindowMode(), 1);
  EXPECT_EQ(displayState.fullScreen, 0);
  EXPECT_EQ(displayState.surfaceMode, SURFACE_MODE_WINDOW);
  EXPECT_EQ(gameState.displayModeMenuPos, 0);
}

TEST_F(StartupTest, FailedFullScreenSwitchTakesTheFirstListedMode) {
  ASSERT_EQ(Start(0), 0);
  gameState.displayModeMenuModes[DISPLAY_MODE_MENU_FIRST] = DisplayMode{640, 480, 16, 0};
  gameState.displayModeMenuModes[5] = DisplayMode{1152, 864, 16, 0};  // not a mode of a 1024 x 768 desktop
  // The call still returns 1 after falling back; the replacement shows in displayModeMenuPos,
  // which names the first entry instead of the requested 5.
  ASSERT_EQ(FullScreenMode(5, 1), 1);
  EXPECT_EQ(gameState.displayModeMenuPos, DISPLAY_MODE_MENU_FIRST);
  EXPECT_EQ(displayState.modeWidth, 640);
}

// A switch into another pixel format loads the room again in that format's colours (version 4
// palette scenes at 8 bits, version 5 RGB scenes deeper); a switch that keeps the format keeps
// the loaded room.
TEST_F(StartupTest, SwitchIntoAnotherPixelFormatReloadsTheRoomForIt) {
  displayState.fullScreen = 0;
  ASSERT_EQ(GfxInit(), 0);
  ASSERT_NE(SelectRenderer(0, 0, 16), nullptr);
  ASSERT_EQ(DDSetMode(640, 480, 16, 0), 0);
  hostState.installDir = BZ_BIN_DIR;
  ASSERT_EQ(LoadTableScene(1, 1), 1);
  EXPECT_EQ(sceneModel.sceneVersion, 5);
  gameState.displayModeMenuModes[3] = DisplayMode{800, 600, 8, 0};
  gameState.displayModeMenuModes[4] = DisplayMode{640, 480, 8, 0};
  gameState.displayModeMenuModes[5] = DisplayMode{640, 480, 15, 0};
  ASSERT_EQ(FullScreenMode(3, 1), 1);
  EXPECT_EQ(displayState.bitsPerPixel, 8);
  EXPECT_EQ(sceneModel.sceneVersion, 4);
  EXPECT_NE(sceneModel.bspLeafCount, 0);
  sceneModel.sceneVersion = -4;  // marks the loaded room: a reload would put 4 back
  // From 800 x 600 to 640 x 480 at 8 bits only the size changes, so the marker survives; the next
  // switch, to 15 bits, replaces it with 5.
  ASSERT_EQ(FullScreenMode(4, 1), 1);
  EXPECT_EQ(displayState.modeWidth, 640);
  EXPECT_EQ(sceneModel.sceneVersion, -4);
  ASSERT_EQ(FullScreenMode(5, 1), 1);
  EXPECT_EQ(displayState.bitsPerPixel, 15);
  EXPECT_EQ(sceneModel.sceneVersion, 5);
  ASSERT_EQ(DesktopWindowMode(), 1);
  EXPECT_EQ(displayState.bitsPerPixel, 16);
  EXPECT_EQ(sceneModel.sceneVersion, 5);
  GfxTerm();
  DrvClose();
}

TEST_F(StartupTest, DesktopDepthChangeForcesFullScreenOnReactivation) {
  ASSERT_EQ(Start(0), 0);
  gameState.gameInitialisedF = 1;
  DDDesktopSetBitsPerPixel(24);
  RestoreOnActivate();
  EXPECT_EQ(displayState.fullScreen, 1);
  EXPECT_NE(displayState.surfaceMode & SURFACE_MODE_FLIP_BIT, 0);
  DDDesktopSetBitsPerPixel(16);
  // The base set-up resets the desktop depth before each test but not this flag, so it is cleared
  // here.
  gameState.gameInitialisedF = 0;
}

// Freeing must also null the pointers, which are spread over the frame, game and opponent state.
TEST_F(StartupTest, WorkBuffersAreAllocatedTogetherAndFreedTogether) {
  ASSERT_EQ(AllocWorkBuffers(), 1);
  EXPECT_NE(frameState.displayListBuffer, nullptr);
  EXPECT_NE(gameState.sceneArena, nullptr);
  FreeWorkBuffers();
  EXPECT_EQ(frameState.displayListBuffer, nullptr);
  EXPECT_EQ(gameState.fileBuffer, nullptr);
  EXPECT_EQ(opponentState.coStack, nullptr);
}

}  // namespace
