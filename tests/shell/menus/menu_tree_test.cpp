/*
 * Builds the main menu in a test window and reads it back item by item: ids, labels, check marks
 * and grayed entries. A test changes the state, by publishing a MenuState or by writing
 * displayState or keyActions, runs the builder or updater concerned and then looks at the items.
 * The display mode tests use a derived fixture that sets the full-screen values first and builds
 * the list from an array of modes given by the test. The state objects are global, so tests that
 * borrow a keyActions entry put it back at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "../test_window.h"
#include "display/ddraw.h"
#include "display/gfx.h"
#include "game/device_startup.h"
#include "core/sim_flags.h"
#include "game/game_services.h"
#include "platform/thread/thread.h"
#include "shell/menus.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "shell/shell_state.h"

namespace {

class MenuTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    // The updaters are called directly from the test thread, so it is entered as the window
    // thread; the shot-end test relies on this to tell the two threads apart.
    hostState.windowThreadId = std::this_thread::get_id();
    BuildMainMenu();
    GetMenuHandles();
  }
  static std::string Label(MenuHandle m, int id) { return GetMenuItemLabel(m, id, MF_BYCOMMAND); }
  static bool Enabled(MenuHandle m, int id) { return IsMenuItemEnabled(m, id, MF_BYCOMMAND); }
};

TEST_F(MenuTreeTest, TheBarHoldsThePopupsWithTheirIdsByPosition) {
  MenuHandle bar = GetMainMenuBar();
  EXPECT_EQ(GetMenuItemCount(bar), 5);
  // Positions count from 0, so 13 is the last of the 14 File items and 17 the last of the 18
  // Options items. An id of -1 stands for a position without a command, which still takes up a
  // place in the count.
  struct Item {
    MenuHandle* menu;
    int position, id;
  } items[] = {{&shellState.fileMenu, 0, 40028},     {&shellState.fileMenu, 3, -1},         {&shellState.fileMenu, 11, 40183},
               {&shellState.fileMenu, 13, 40005},    {&shellState.optionsMenu, 5, 40144},   {&shellState.optionsMenu, 10, 40152},
               {&shellState.optionsMenu, 12, 40025}, {&shellState.optionsMenu, 17, 40188},  {&shellState.preferencesMenu, 7, 40139},
               {&shellState.videosMenu, 3, 40118},   {&shellState.videosMenu, 5, 40133},    {&shellState.helpMenu, 1, 40023}};
  for (const Item& i : items) EXPECT_EQ(GetMenuItemId(*i.menu, i.position), i.id) << i.position;
  EXPECT_EQ(GetMenuItemCount(shellState.fileMenu), 14);
  EXPECT_EQ(GetMenuItemCount(shellState.optionsMenu), 18);
  EXPECT_EQ(Label(shellState.fileMenu, 40183), "&Return to Game  (Esc)");
  // Grayed until the updaters decide.
  EXPECT_FALSE(Enabled(shellState.optionsMenu, 40008));
  EXPECT_FALSE(Enabled(shellState.optionsMenu, 40025));
  EXPECT_FALSE(Enabled(shellState.videosMenu, 40118));
  EXPECT_NE(GetSubMenu(shellState.videosMenu, 0), 0);
  EXPECT_NE(GetSubMenu(shellState.videosMenu, 1), 0);
}

TEST_F(MenuTreeTest, KeyNamesFollowTheLabelAfterATab) {
  // Borrows one entry of the global key table. The checks are EXPECT and not ASSERT, so a failing
  // one still reaches the line that restores the entry.
  KeyAction& a = gameState.keyActions[10];
  KeyAction keep = a;
  a.menuId = 40007;
  a.nameId = 1;
  a.key = 0x200 | 20;
  InitMenuKeyNames();
  // The entry is completed from the menu itself: id 40007 leads to the Options menu and to the
  // text shown there, which is stored without the tab and key name.
  EXPECT_EQ(a.menuHandle, shellState.optionsMenu);
  EXPECT_EQ(a.menuText, "Change &Turn");
  // The key name is taken from KeyCodeName for the same code, so this fixes the layout of the
  // label and not the wording of the key.
  EXPECT_EQ(Label(shellState.optionsMenu, 40007), std::string("Change &Turn\t") + KeyCodeName(a.key));
  a = keep;
}

TEST_F(MenuTreeTest, PushOutIsRelabelledAndCheckedFromTheShotFlags) {
  KeyAction& a = gameState.keyActions[11];
  KeyAction keep = a;
  a.menuId = 40144;
  a.nameId = 1;
  a.key = 25;
  InitMenuKeyNames();
  MenuState s{};
  s.published = 1;
  s.playMode = PLAY_TWO_PLAYERS;
  s.gameType = GAME_NINE_BALL;
  s.pushOutAvailable = 1;
  s.safetyAvailable = 1;
  s.shotFlags = 0x20 | 0x08;
  // UpdateOptionsMenu takes no arguments, so the state it works from has to be published first.
  SetMenuState(s);
  UpdateOptionsMenu();
  // "Pass Push Out" has 13 characters and the tab is the 14th; comparing it too shows that the new
  // label is still followed by a key part.
  EXPECT_EQ(Label(shellState.optionsMenu, 40144).substr(0, 14), "Pass Push Out\t");
  EXPECT_EQ(a.menuText, "Pass Push Out");
  EXPECT_FALSE(IsMenuItemChecked(shellState.optionsMenu, 40144, MF_BYCOMMAND));
  EXPECT_TRUE(IsMenuItemChecked(shellState.optionsMenu, 40145, MF_BYCOMMAND));

  s.shotFlags = 0x10;
  SetMenuState(s);
  UpdateOptionsMenu();
  EXPECT_EQ(Label(shellState.optionsMenu, 40144).substr(0, 9), "Push Out\t");
  EXPECT_TRUE(IsMenuItemChecked(shellState.optionsMenu, 40144, MF_BYCOMMAND));
  EXPECT_FALSE(IsMenuItemChecked(shellState.optionsMenu, 40145, MF_BYCOMMAND));

  // Not available: grayed, the safety mark cleared, the label text reset for next time.
  s.shotFlags = 0x20 | 0x08;
  SetMenuState(s);
  // This first update brings back "Pass Push Out" and the safety mark, so that the second one has
  // something to clear. Straight after the 0x10 state the text and the mark would already be as
  // expected.
  UpdateOptionsMenu();
  s.pushOutAvailable = 0;
  s.safetyAvailable = 0;
  SetMenuState(s);
  UpdateOptionsMenu();
  EXPECT_FALSE(Enabled(shellState.optionsMenu, 40144));
  EXPECT_EQ(a.menuText, "Push Out");
  EXPECT_FALSE(Enabled(shellState.optionsMenu, 40145));
  EXPECT_FALSE(IsMenuItemChecked(shellState.optionsMenu, 40145, MF_BYCOMMAND));
  a = keep;
}

TEST_F(MenuTreeTest, WhileTryingAMovieShotOnlyTheReturnItemsOfVideosWork) {
  MenuState s{};
  s.published = 1;
  s.playMode = PLAY_TWO_PLAYERS;
  s.movieTryShot = 1;
  SetMenuState(s);
  UpdateVideosMenu();
  UpdateFileMenu();
  // The first two Videos entries are popups, so they are asked by position and not by command id.
  EXPECT_FALSE(IsMenuItemEnabled(shellState.videosMenu, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenuItemEnabled(shellState.videosMenu, 1, MF_BYPOSITION));
  // Grayed in a freshly built menu, so being enabled here is the work of UpdateVideosMenu.
  EXPECT_TRUE(Enabled(shellState.videosMenu, 40118));
  EXPECT_TRUE(Enabled(shellState.videosMenu, 40133));
  EXPECT_FALSE(Enabled(shellState.fileMenu, 40028));
}

TEST_F(MenuTreeTest, VideosAreGrayedAgainstTheComputerAndInRemotePlay) {
  MenuHandle bar = GetMainMenuBar();
  // Walks the modes as consecutive values, so a mode outside these two ends would not be covered.
  for (int mode = PLAY_TRICK_SHOTS; mode <= PLAY_SHARK_SKINS; ++mode) {
    MenuState s{};
    s.published = 1;
    s.playMode = mode;
    SetMenuState(s);
    UpdateMenuBarState();
    EXPECT_EQ(IsMenuItemEnabled(bar, MENU_VIDEOS, MF_BYPOSITION), mode != PLAY_COMPUTER && mode != PLAY_REMOTE) << mode;
    EXPECT_TRUE(IsMenuItemEnabled(bar, MENU_FILE, MF_BYPOSITION));
  }
}

TEST_F(MenuTreeTest, AShotEndingInMenuModeRefreshesTheMenusOnTheWindowThread) {
  MenuState s{};
  s.published = 1;
  s.playMode = PLAY_TWO_PLAYERS;
  s.shotInProgress = 1;  // as published while the shot ran
  SetMenuState(s);
  UpdateFileMenu();
  // Fatal if it fails, since the rest proves something only when the item starts out grayed.
  ASSERT_FALSE(Enabled(shellState.fileMenu, 40028));
  // The published state still says that a shot is running; only the simulation's flag changes, so
  // the refresh has to pick up the new value from there.
  simState.shotInProgressF = 0;  // the balls came to rest
  std::thread game([] { UpdateMenus(); });  // the game loop's call at the end of the shot
  // Joined before the menu is looked at, so the call has surely finished and the item is still
  // grayed because the work was left for the window thread.
  game.join();
  EXPECT_FALSE(Enabled(shellState.fileMenu, 40028));  // nothing touched the menus off the window thread
  // The refresh arrives with the window events. The loop ends as soon as the item is enabled and
  // gives up after 200 rounds, so a refresh that never comes fails the check below and does not
  // hang the test.
  for (int i = 0; i < 200 && !Enabled(shellState.fileMenu, 40028); ++i) {
    PumpWindowEvents();
    SleepMs(1);
  }
  EXPECT_TRUE(Enabled(shellState.fileMenu, 40028));
  // The refresh also published a new state, with the 1 set above now 0.
  EXPECT_EQ(ReadMenuState().shotInProgress, 0);
}

class DisplayModeMenuTest : public MenuTreeTest {
 protected:
  void SetUp() override {
    // Runs first because it builds the menu bar in which Modes() finds its popup.
    MenuTreeTest::SetUp();
    displayState.fullScreen = 0;
    displayState.fullScreenWidth = 800;
    displayState.fullScreenHeight = 600;
    displayState.fullScreenBitDepth = 16;
    displayState.fullScreenRefresh = 0;
    displayState.secondaryDeviceF = 0;
  }
  static MenuHandle Modes() { return GetSubMenu(GetMainMenuBar(), MENU_DISPLAY_MODES); }
  // Lists the popup from top to bottom, writing "-" for an entry without a command id so that the
  // expected lists show its place too.
  static std::vector<std::string> Labels() {
    std::vector<std::string> out;
    MenuHandle m = Modes();
    for (int i = 0; i < GetMenuItemCount(m); ++i)
      out.push_back(GetMenuItemId(m, i) == -1 ? "-" : GetMenuItemLabel(m, i, MF_BYPOSITION));
    return out;
  }
};

TEST_F(DisplayModeMenuTest, ListsThe4By3ModesOfEveryDrawnDepthAndChecksTheOneInUse) {
  // Eleven modes give seven items, in the order given. 1280x1024 is 5:4 and drops out, 512x384 is
  // left out although it is 4:3, and the 24 and 32 bpp modes are skipped. The first mode lands at
  // position 2, after "Desktop Window" and the separator.
  const DisplayMode modes[] = {{640, 480, 16, 0},  {640, 480, 8, 0},   {1280, 1024, 16, 0}, {800, 600, 16, 0},
                               {800, 600, 16, 75}, {512, 384, 16, 0},  {1024, 768, 16, 0},  {800, 600, 16, 60},
                               {800, 600, 15, 0},  {800, 600, 32, 0},  {640, 480, 24, 0}};
  displayState.fullScreen = 1;
  displayState.fullScreenRefresh = 75;
  BuildDisplayModeMenuFrom(1, modes, 11);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Desktop Window", "-", "640x480 16 bpp", "640x480 8 bpp",
                                                "800x600 16 bpp", "800x600 16 bpp 75 Hz", "1024x768 16 bpp",
                                                "800x600 16 bpp 60 Hz", "800x600 15 bpp"}));
  // Two modes match the setting (one gives no refresh rate): the last of them is checked.
  EXPECT_EQ(gameState.displayModeMenuPos, 5);
  EXPECT_TRUE(IsMenuItemChecked(Modes(), 5, MF_BYPOSITION));
  // Position 6 goes with id 10006 and with displayModeMenuModes[6], so a command id leads back to
  // its mode. The first two positions are not modes.
  EXPECT_EQ(GetMenuItemId(Modes(), 6), 10006);
  EXPECT_EQ(gameState.displayModeMenuModes[6].width, 1024);
  EXPECT_EQ(gameState.displayModeMenuModes[3].bitsPerPixel, 8);
  EXPECT_EQ(displayState.fullScreen, 1);
  // An 8-bit setting finds its own item, not the 16-bit mode of the same size.
  displayState.fullScreenWidth = 640;
  displayState.fullScreenHeight = 480;
  displayState.fullScreenBitDepth = 8;
  displayState.fullScreenRefresh = 0;
  // 640x480 is listed at position 2 with 16 bpp and at position 3 with 8 bpp, so the depth decides
  // between them.
  BuildDisplayModeMenuFrom(0, modes, 11);
  EXPECT_EQ(gameState.displayModeMenuPos, 3);
  EXPECT_TRUE(IsMenuItemChecked(Modes(), 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenuItemChecked(Modes(), 2, MF_BYPOSITION));
}

TEST_F(DisplayModeMenuTest, WithoutAListedModeFullScreenFallsBackToTheDesktopWindow) {
  // The only mode is 5:4, so no mode item is added. Full screen is switched off, and the window's
  // right and bottom edges go from 900 and 700 to 640 and 480.
  const DisplayMode modes[] = {{1280, 1024, 16, 0}};
  displayState.fullScreen = 1;
  displayState.windowRect = WindowRect{5, 5, 900, 700};
  BuildDisplayModeMenuFrom(1, modes, 1);
  BuildDisplayModeMenuFrom(0, modes, 1);  // a rebuild replaces the items
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Desktop Window", "-"}));
  EXPECT_EQ(displayState.fullScreen, 0);
  EXPECT_EQ(displayState.windowRect.right, 640);
  EXPECT_EQ(displayState.windowRect.bottom, 480);
  EXPECT_TRUE(IsMenuItemChecked(Modes(), 0, MF_BYPOSITION));
}

TEST_F(DisplayModeMenuTest, DesktopWindowIsGrayedOnASeparate3DDevice) {
  // Set before the build, since no updater runs afterwards that could gray the item.
  displayState.secondaryDeviceF = 1;
  const DisplayMode modes[] = {{640, 480, 16, 0}};
  BuildDisplayModeMenuFrom(1, modes, 1);
  EXPECT_FALSE(IsMenuItemEnabled(Modes(), 0, MF_BYPOSITION));
  displayState.secondaryDeviceF = 0;
}

}  // namespace
