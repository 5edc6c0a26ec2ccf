/*
 * Works the tabbed preferences dialog through its named controls and compares two results: the
 * block kept in shellState.userPrefs and the copy posted to the game as GM_PREFERENCES. The
 * fixture records posts through gamePostHook and starts each test from the default block with no
 * 3D hardware found. The last test needs no dialog; it passes blocks straight to SetPreferences
 * and reads the settings that follow from them.
 */
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../test_window.h"
#include "dialog_driver.h"
#include "host/game_messages.h"
#include "game/game_services.h"
#include "scene/clip.h"
#include "scene/frame.h"
#include "display/renderer.h"
#include "shell/preferences.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "scene/scene_state.h"
#include "shell/shell_state.h"

namespace {

// The payload is raw bytes and may contain zeros, so its length comes from the string's size and
// not from a terminator.
struct Posted {
  int message;
  std::string payload;
};
std::vector<Posted> posted;
bool RecordPost(int message, uint32_t, int32_t, const std::string& payload) {
  posted.push_back({message, payload});
  return true;
}

class PrefsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureTestWindow());
    hostState.windowThreadId = std::this_thread::get_id();
    // The hook is global, so the old one is kept here for TearDown to put back.
    keptHook_ = gamePostHook;
    gamePostHook = RecordPost;
    hostState.gameThreadRunning = true;
    posted.clear();
    shellState.userPrefs = prefDefaults;
    displayState.hardwareRendererFoundF = 0;
    displayState.compatibleHardwareFoundF = 0;
  }
  void TearDown() override {
    hostState.gameThreadRunning = false;
    gamePostHook = keptHook_;
  }
  // The block the dialog posted with GM_PREFERENCES.
  PreferenceBlock PostedBlock() {
    // A later block overwrites an earlier one, so the last post counts. If none has exactly
    // PREF_COUNT bytes, the result is all zero.
    PreferenceBlock b{};
    for (const Posted& p : posted)
      if (p.message == GM_PREFERENCES && p.payload.size() == PREF_COUNT) std::memcpy(b.bytes, p.payload.data(), PREF_COUNT);
    return b;
  }
  static void ShowTab(QDialog* d, int index) { Named<QTabWidget>(d, "tabs")->setCurrentIndex(index); }
  static void PressOk(QDialog* d) { Named<QPushButton>(d, "ok")->click(); }

  bool (*keptHook_)(int, uint32_t, int32_t, const std::string&) = nullptr;
};

// No tab is changed here, so OK itself has to store the page that is showing, and it must post the
// block exactly once.
TEST_F(PrefsDialogTest, OkFromTheFirstPageStillPostsItsValues) {
  WhenDialogOpens([](QDialog* d) {
    Named<QCheckBox>(d, "background")->setChecked(true);
    PressOk(d);
  });
  EXPECT_EQ(GamePreferencesDlgProc(DIALOG_GAME_PREFERENCES, ""), 1);
  EXPECT_EQ(shellState.userPrefs.bytes[PREF_BACKGROUND], 1);
  int preferencePosts = 0;
  // Each comparison adds 0 or 1, which counts the matching posts.
  for (const Posted& m : posted) preferencePosts += m.message == GM_PREFERENCES;
  EXPECT_EQ(preferencePosts, 1);
  EXPECT_EQ(PostedBlock().bytes[PREF_BACKGROUND], 1);
}

// Every ShowTab leaves the page before it and so stores that page; the last one, Opponent View, is
// stored by OK. The pages are visited out of order, so none may depend on its neighbour.
TEST_F(PrefsDialogTest, EachPageStoresWhenItIsLeft) {
  shellState.userPrefs.bytes[PREF_MUSIC] = 1;  // no page shows it: it must survive the Sound page
  WhenDialogOpens([](QDialog* d) {
    ShowTab(d, 1);  // Sound
    Named<QCheckBox>(d, "effects")->setChecked(false);
    ShowTab(d, 3);  // Mouse
    Named<QSlider>(d, "strokeSensitivity")->setValue(15);
    Named<QSlider>(d, "rotationSensitivity")->setValue(20);
    ShowTab(d, 4);  // Auto Aim
    Named<QCheckBox>(d, "restoreDistance")->setChecked(true);
    Named<QCheckBox>(d, "autoZoomOut")->setChecked(false);
    ShowTab(d, 2);  // Opponent View
    Named<QAbstractButton>(d, "userOpponentView")->click();
    PressOk(d);
  });
  GamePreferencesDlgProc(DIALOG_GAME_PREFERENCES, "");
  const PreferenceBlock& p = shellState.userPrefs;
  EXPECT_EQ(p.bytes[PREF_MUSIC], 1);
  EXPECT_EQ(p.bytes[PREF_EFFECTS], 0);
  EXPECT_EQ(p.bytes[PREF_STROKE_SENSITIVITY], 15);
  EXPECT_EQ(p.bytes[PREF_ROTATION_SENSITIVITY], 20);
  // The box and the byte have opposite senses: ticking it stores 0.
  EXPECT_EQ(p.bytes[PREF_AUTO_DISTANCE], 0);  // "Restore Previous Distance" checked
  EXPECT_EQ(p.bytes[PREF_AUTO_ZOOM], 0);
  EXPECT_EQ(p.bytes[PREF_ADVERSARY_VIEW], 2);
  EXPECT_EQ(0, std::memcmp(PostedBlock().bytes, p.bytes, PREF_COUNT));
}

// The first flag says whether a device was found and the second whether it can be used. Only both
// together enable the box, and the secondary video box follows it.
TEST_F(PrefsDialogTest, HardwareBoxFollowsWhatTheRendererSelectionFound) {
  struct Case {
    int found, compatible;
    const char* label;
    bool enabled;
  } cases[] = {{0, 0, "&Use 3D Hardware (None Detected)", false},
               {1, 0, "&Use 3D Hardware (Device is Incompatible)", false},
               {1, 1, "&Use 3D Hardware (Compatible Device Detected)", true}};
  for (const Case& c : cases) {
    displayState.hardwareRendererFoundF = static_cast<uint8_t>(c.found);
    displayState.compatibleHardwareFoundF = static_cast<uint8_t>(c.compatible);
    std::string label;
    // Both start as true, so the two disabled cases fail if the callback never runs.
    bool enabled = true, secondaryEnabled = true;
    WhenDialogOpens([&](QDialog* d) {
      auto* hw = Named<QCheckBox>(d, "use3DHardware");
      label = hw->text().toStdString();
      enabled = hw->isEnabled();
      secondaryEnabled = Named<QCheckBox>(d, "noSecondaryVideo")->isEnabled();
      PressOk(d);
    });
    GamePreferencesDlgProc(DIALOG_GAME_PREFERENCES, "");
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(enabled, c.enabled) << c.label;
    EXPECT_EQ(secondaryEnabled, c.enabled) << c.label;  // byte 12 is 0
  }
}

// The first call sets a starting point: sensitivity 320 and software only. The second shows which
// bytes take effect, with position 20 giving 640 and the hardware byte clearing softwareOnly. The
// three drawing switches are given the opposite of what is expected below, so frameState proves
// that they are ignored.
TEST(SetPreferencesTest, DefaultBlockAndTheStoredOnlyDrawingSwitches) {
  SetPreferences(prefDefaults);
  EXPECT_EQ(gameState.strokeSensitivity, 320);
  EXPECT_EQ(gameState.rotationSensitivity, 320);
  EXPECT_EQ(displayState.softwareOnly, 1);
  PreferenceBlock b = prefDefaults;
  b.bytes[PREF_LIGHTED_BALLS] = 0;
  b.bytes[PREF_NO_TEXTURES] = 1;
  b.bytes[PREF_SHADED_TABLE] = 0;
  b.bytes[PREF_STROKE_SENSITIVITY] = 20;  // the trackbar's top position reads the last entry
  b.bytes[PREF_TABLE_COLOR] = 3;
  b.bytes[PREF_USE_3D_HARDWARE] = 1;
  SetPreferences(b);
  EXPECT_EQ(frameState.lightedBalls, 1);
  EXPECT_EQ(frameState.noTextures, 0);
  EXPECT_EQ(frameState.shadedTable, 1);
  EXPECT_EQ(gameState.strokeSensitivity, 640);
  EXPECT_EQ(frameState.tableColor, 3);
  EXPECT_EQ(displayState.softwareOnly, 0);
  EXPECT_EQ(shellState.gamePrefs[1], 1);
  EXPECT_EQ(shellState.gamePrefs[2], 1);
  EXPECT_EQ(shellState.gamePrefs[3], 0);
  // Preference n is kept at index 4 + n - 1 of gamePrefs. The rotation byte was left at its
  // default, so 9 is found there.
  EXPECT_EQ(shellState.gamePrefs[4 + PREF_ROTATION_SENSITIVITY - 1], 9);
}

}  // namespace
