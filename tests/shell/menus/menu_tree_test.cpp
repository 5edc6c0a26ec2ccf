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

namespace {

class MenuTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    windowThreadId = std::this_thread::get_id();
    BuildMainMenu();
    GetMenuHandles();
  }
  static std::string Label(MenuHandle m, int id) { return GetMenuItemLabel(m, id, MF_BYCOMMAND); }
  static bool Enabled(MenuHandle m, int id) { return IsMenuItemEnabled(m, id, MF_BYCOMMAND); }
};

TEST_F(MenuTreeTest, TheBarHoldsThePopupsWithTheirIdsByPosition) {
  MenuHandle bar = GetMainMenuBar();
  EXPECT_EQ(GetMenuItemCount(bar), 5);
  struct Item {
    MenuHandle* menu;
    int position, id;
  } items[] = {{&fileMenu, 0, 40028},     {&fileMenu, 3, -1},         {&fileMenu, 11, 40183},
               {&fileMenu, 13, 40005},    {&optionsMenu, 5, 40144},   {&optionsMenu, 10, 40152},
               {&optionsMenu, 12, 40025}, {&optionsMenu, 17, 40188},  {&preferencesMenu, 7, 40139},
               {&videosMenu, 3, 40118},   {&videosMenu, 5, 40133},    {&helpMenu, 1, 40023}};
  for (const Item& i : items) EXPECT_EQ(GetMenuItemId(*i.menu, i.position), i.id) << i.position;
  EXPECT_EQ(GetMenuItemCount(fileMenu), 14);
  EXPECT_EQ(GetMenuItemCount(optionsMenu), 18);
  EXPECT_EQ(Label(fileMenu, 40183), "&Return to Game  (Esc)");
  // Grayed until the updaters decide.
  EXPECT_FALSE(Enabled(optionsMenu, 40008));
  EXPECT_FALSE(Enabled(optionsMenu, 40025));
  EXPECT_FALSE(Enabled(videosMenu, 40118));
  EXPECT_NE(GetSubMenu(videosMenu, 0), 0);
  EXPECT_NE(GetSubMenu(videosMenu, 1), 0);
}

TEST_F(MenuTreeTest, KeyNamesFollowTheLabelAfterATab) {
  KeyAction& a = keyActions[10];
  KeyAction keep = a;
  a.menuId = 40007;
  a.nameId = 1;
  a.key = 0x200 | 20;
  InitMenuKeyNames();
  EXPECT_EQ(a.menuHandle, optionsMenu);
  EXPECT_EQ(a.menuText, "Change &Turn");
  EXPECT_EQ(Label(optionsMenu, 40007), std::string("Change &Turn\t") + KeyCodeName(a.key));
  a = keep;
}

TEST_F(MenuTreeTest, PushOutIsRelabelledAndCheckedFromTheShotFlags) {
  KeyAction& a = keyActions[11];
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
  SetMenuState(s);
  UpdateOptionsMenu();
  EXPECT_EQ(Label(optionsMenu, 40144).substr(0, 14), "Pass Push Out\t");
  EXPECT_EQ(a.menuText, "Pass Push Out");
  EXPECT_FALSE(IsMenuItemChecked(optionsMenu, 40144, MF_BYCOMMAND));
  EXPECT_TRUE(IsMenuItemChecked(optionsMenu, 40145, MF_BYCOMMAND));

  s.shotFlags = 0x10;
  SetMenuState(s);
  UpdateOptionsMenu();
  EXPECT_EQ(Label(optionsMenu, 40144).substr(0, 9), "Push Out\t");
  EXPECT_TRUE(IsMenuItemChecked(optionsMenu, 40144, MF_BYCOMMAND));
  EXPECT_FALSE(IsMenuItemChecked(optionsMenu, 40145, MF_BYCOMMAND));

  // Not available: grayed, the safety mark cleared, the label text reset for next time.
  s.shotFlags = 0x20 | 0x08;
  SetMenuState(s);
  UpdateOptionsMenu();
  s.pushOutAvailable = 0;
  s.safetyAvailable = 0;
  SetMenuState(s);
  UpdateOptionsMenu();
  EXPECT_FALSE(Enabled(optionsMenu, 40144));
  EXPECT_EQ(a.menuText, "Push Out");
  EXPECT_FALSE(Enabled(optionsMenu, 40145));
  EXPECT_FALSE(IsMenuItemChecked(optionsMenu, 40145, MF_BYCOMMAND));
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
  EXPECT_FALSE(IsMenuItemEnabled(videosMenu, 0, MF_BYPOSITION));
  EXPECT_FALSE(IsMenuItemEnabled(videosMenu, 1, MF_BYPOSITION));
  EXPECT_TRUE(Enabled(videosMenu, 40118));
  EXPECT_TRUE(Enabled(videosMenu, 40133));
  EXPECT_FALSE(Enabled(fileMenu, 40028));
}

TEST_F(MenuTreeTest, VideosAreGrayedAgainstTheComputerAndInRemotePlay) {
  MenuHandle bar = GetMainMenuBar();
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
  ASSERT_FALSE(Enabled(fileMenu, 40028));
  shotInProgressF = 0;  // the balls came to rest
  std::thread game([] { UpdateMenus(); });  // the game loop's call at the end of the shot
  game.join();
  EXPECT_FALSE(Enabled(fileMenu, 40028));  // nothing touched the menus off the window thread
  for (int i = 0; i < 200 && !Enabled(fileMenu, 40028); ++i) {
    PumpWindowEvents();
    SleepMs(1);
  }
  EXPECT_TRUE(Enabled(fileMenu, 40028));
  EXPECT_EQ(ReadMenuState().shotInProgress, 0);
}

class DisplayModeMenuTest : public MenuTreeTest {
 protected:
  void SetUp() override {
    MenuTreeTest::SetUp();
    fullScreen = 0;
    fullScreenWidth = 800;
    fullScreenHeight = 600;
    fullScreenBitDepth = 16;
    fullScreenRefresh = 0;
    secondaryDeviceF = 0;
  }
  static MenuHandle Modes() { return GetSubMenu(GetMainMenuBar(), MENU_DISPLAY_MODES); }
  static std::vector<std::string> Labels() {
    std::vector<std::string> out;
    MenuHandle m = Modes();
    for (int i = 0; i < GetMenuItemCount(m); ++i)
      out.push_back(GetMenuItemId(m, i) == -1 ? "-" : GetMenuItemLabel(m, i, MF_BYPOSITION));
    return out;
  }
};

TEST_F(DisplayModeMenuTest, ListsThe4By3ModesOfEveryDrawnDepthAndChecksTheOneInUse) {
  const DisplayMode modes[] = {{640, 480, 16, 0},  {640, 480, 8, 0},   {1280, 1024, 16, 0}, {800, 600, 16, 0},
                               {800, 600, 16, 75}, {512, 384, 16, 0},  {1024, 768, 16, 0},  {800, 600, 16, 60},
                               {800, 600, 15, 0},  {800, 600, 32, 0},  {640, 480, 24, 0}};
  fullScreen = 1;
  fullScreenRefresh = 75;
  BuildDisplayModeMenuFrom(1, modes, 11);
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Desktop Window", "-", "640x480 16 bpp", "640x480 8 bpp",
                                                "800x600 16 bpp", "800x600 16 bpp 75 Hz", "1024x768 16 bpp",
                                                "800x600 16 bpp 60 Hz", "800x600 15 bpp"}));
  // Two modes match the setting (one gives no refresh rate): the last of them is checked.
  EXPECT_EQ(displayModeMenuPos, 5);
  EXPECT_TRUE(IsMenuItemChecked(Modes(), 5, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemId(Modes(), 6), 10006);
  EXPECT_EQ(displayModeMenuModes[6].width, 1024);
  EXPECT_EQ(displayModeMenuModes[3].bitsPerPixel, 8);
  EXPECT_EQ(fullScreen, 1);
  // An 8-bit setting finds its own item, not the 16-bit mode of the same size.
  fullScreenWidth = 640;
  fullScreenHeight = 480;
  fullScreenBitDepth = 8;
  fullScreenRefresh = 0;
  BuildDisplayModeMenuFrom(0, modes, 11);
  EXPECT_EQ(displayModeMenuPos, 3);
  EXPECT_TRUE(IsMenuItemChecked(Modes(), 3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenuItemChecked(Modes(), 2, MF_BYPOSITION));
}

TEST_F(DisplayModeMenuTest, WithoutAListedModeFullScreenFallsBackToTheDesktopWindow) {
  const DisplayMode modes[] = {{1280, 1024, 16, 0}};
  fullScreen = 1;
  windowRect = WindowRect{5, 5, 900, 700};
  BuildDisplayModeMenuFrom(1, modes, 1);
  BuildDisplayModeMenuFrom(0, modes, 1);  // a rebuild replaces the items
  EXPECT_EQ(Labels(), (std::vector<std::string>{"Desktop Window", "-"}));
  EXPECT_EQ(fullScreen, 0);
  EXPECT_EQ(windowRect.right, 640);
  EXPECT_EQ(windowRect.bottom, 480);
  EXPECT_TRUE(IsMenuItemChecked(Modes(), 0, MF_BYPOSITION));
}

TEST_F(DisplayModeMenuTest, DesktopWindowIsGrayedOnASeparate3DDevice) {
  secondaryDeviceF = 1;
  const DisplayMode modes[] = {{640, 480, 16, 0}};
  BuildDisplayModeMenuFrom(1, modes, 1);
  EXPECT_FALSE(IsMenuItemEnabled(Modes(), 0, MF_BYPOSITION));
  secondaryDeviceF = 0;
}

}  // namespace
