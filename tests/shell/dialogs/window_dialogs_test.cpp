/*
 * Checks the text that the About and Video Statistics dialogs show, the map from balls to check
 * boxes, and what the Spot/Pocket dialogs send. A dialog test first hands a callback to
 * WhenDialogOpens, then calls the dialog procedure; the callback copies what it needs out of the
 * controls and presses a button, and the checks run once the procedure has returned. Text and
 * mapping are also tested without a window, through the functions that build them. The program
 * state is global, so the fixtures save the fields they change and put them back.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPixmap>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/motion.h"
#include "core/playback.h"
#include "dialog_fixture.h"
#include "display/ddraw.h"
#include "display/gfx.h"
#include "host/game_messages.h"
#include "platform/dialog/qt_dialog.h"
#include "display/renderer.h"
#include "shell/window_dialogs.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "host/host_state.h"

namespace {

// The lookup result is used without a test, so the name must belong to a label in this dialog.
std::string LabelText(QDialog* d, const char* name) { return Named<QLabel>(d, name)->text().toStdString(); }

// --- About ------------------------------------------------------------------------------------

TEST(AboutLinesTest, WithoutAVersionResourceEveryVersionLineIsUnknown) {
  // A null resource is a legal argument to ReadAboutLines: the product name then has its own
  // fallback, while the three version fields share one text.
  EXPECT_EQ(FindVersionResource("other.exe"), nullptr);
  AboutLines l = ReadAboutLines(nullptr);
  EXPECT_EQ(l.product, "Baizeworks Parlor");
  EXPECT_EQ(l.version, "Unknown version");
  EXPECT_EQ(l.privateBuild, "Unknown version");
  EXPECT_EQ(l.specialBuild, "Unknown version");
}

// A translation is the language and the code page written as eight lower-case hex digits, so
// 0x0407 and 0x04E4 give "040704e4". String values are found only under that key.
TEST(AboutLinesTest, ValuesAreQueriedUnderTheFirstTranslation) {
  const VersionResource res = {0x0407, 0x04E4,
                               {{"ProductName", "Parlor"}, {"ProductVersion", "2.5"},
                                {"PrivateBuild", "private"}, {"SpecialBuild", "special"}}};
  std::string value;
  ASSERT_TRUE(VersionQueryValue(&res, "\\VarFileInfo\\Translation", &value));
  EXPECT_EQ(value, "040704e4");
  // ProductName exists in the resource, but 040904b0 is not its translation, so the query has to
  // fail.
  EXPECT_FALSE(VersionQueryValue(&res, "\\StringFileInfo\\040904b0\\ProductName", &value));
  AboutLines l = ReadAboutLines(&res);
  EXPECT_EQ(l.product, "Parlor");
  // Only the product version gains a prefix; the private and special build texts come through
  // unchanged.
  EXPECT_EQ(l.version, "Version: 2.5");
  EXPECT_EQ(l.privateBuild, "private");
  EXPECT_EQ(l.specialBuild, "special");
}

class WindowDialogsTest : public DialogTest {};

// The same callback serves two openings, one with the real install folder and one with a folder
// whose bitmap cannot be decoded. The second must still open and close normally, just without a
// picture control.
TEST_F(WindowDialogsTest, AboutBoxShowsItsPictureAndGoesWithoutADamagedOne) {
  const std::string kept = hostState.installDir;
  hostState.installDir = BZ_BIN_DIR;
  QSize shown;
  bool pictured = false;
  auto look = [&](QDialog* d) {
    auto* picture = d->findChild<QLabel*>(QStringLiteral("picture"));
    // The first opening leaves this true, so the later check for false also proves that the
    // callback ran a second time.
    pictured = picture != nullptr;
    shown = picture ? picture->pixmap().size() : QSize();
    Named<QAbstractButton>(d, "ok")->click();
  };
  WhenDialogOpens(look);
  EXPECT_EQ(AboutDlgProc(DIALOG_ABOUT_BOX, ""), 1);
  EXPECT_TRUE(pictured);
  EXPECT_EQ(shown, QSize(360, 200));

  // mkdtemp writes the final name into its argument, so this must be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/bz-about-XXXXXX";
  const std::string folder = mkdtemp(tmpl);
  std::filesystem::create_directories(folder + "/data/bitmaps");
  // The file begins with the bitmap signature but has no valid header after it. The unnamed stream
  // is destroyed at the end of the statement, which closes the file before the dialog looks for
  // it.
  std::ofstream(folder + "/data/bitmaps/200.bmp", std::ios::binary) << "BM not a picture";
  hostState.installDir = folder;
  WhenDialogOpens(look);
  EXPECT_EQ(AboutDlgProc(DIALOG_ABOUT_BOX, ""), 1);
  EXPECT_FALSE(pictured);
  // The checks above are EXPECTs, which do not leave the test, so the shared install folder is put
  // back even when one of them fails.
  hostState.installDir = kept;
  std::filesystem::remove_all(folder);
}

TEST_F(WindowDialogsTest, AboutBoxShowsTheProgramsVersion) {
  std::string product, version;
  WhenDialogOpens([&](QDialog* d) {
    product = LabelText(d, "product");
    version = LabelText(d, "version");
    Named<QAbstractButton>(d, "ok")->click();
  });
  EXPECT_EQ(AboutDlgProc(DIALOG_ABOUT_BOX, ""), 1);
  AboutLines expected = ReadAboutLines(FindVersionResource("bzparlor.exe"));
  EXPECT_EQ(product, expected.product);
  EXPECT_EQ(version, expected.version);
  // Without this check a missing resource would pass unnoticed, because both sides above would
  // hold the same fallback text.
  EXPECT_NE(version, "Unknown version");
}

// --- Video Statistics -------------------------------------------------------------------------

class VideoStatsTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // TearDown reads this list by position, from 0 for full screen to 6 for bits per pixel. A
    // field added here needs the same index there.
    kept_ = {displayState.fullScreen, displayState.surfaceMode, displayState.fullScreenWidth, displayState.fullScreenHeight, displayState.fullScreenRefresh, simState.framesPerSecond, displayState.bitsPerPixel};
    keptHw_[0] = displayState.hardware3DF;
    keptHw_[1] = displayState.hardwareRendererFoundF;
    keptHw_[2] = displayState.compatibleHardwareFoundF;
  }
  void TearDown() override {
    displayState.fullScreen = kept_[0];
    displayState.surfaceMode = kept_[1];
    displayState.fullScreenWidth = kept_[2];
    displayState.fullScreenHeight = kept_[3];
    displayState.fullScreenRefresh = kept_[4];
    simState.framesPerSecond = kept_[5];
    displayState.bitsPerPixel = kept_[6];
    displayState.hardware3DF = keptHw_[0];
    displayState.hardwareRendererFoundF = keptHw_[1];
    displayState.compatibleHardwareFoundF = keptHw_[2];
    DialogTest::TearDown();
  }
  std::vector<int> kept_;
  uint8_t keptHw_[3] = {};
};

// Each row names one surface mode and the two texts derived from it. The two window modes differ
// only in the memory text, and mode 0, which matches none of the named modes, leaves both texts
// empty.
TEST_F(VideoStatsTest, BufferingFollowsTheSurfaceMode) {
  struct Case {
    int mode;
    const char* buffering;
    const char* memory;
  } cases[] = {{SURFACE_MODE_WINDOW, "Single", "Video"},
               {SURFACE_MODE_WINDOW_PLAIN, "Single", "System"},
               {SURFACE_MODE_DOUBLE, "Double Buffered", "Video"},
               {SURFACE_MODE_DOUBLE_SYSTEM, "Double Buffered", "System"},
               {SURFACE_MODE_TRIPLE, "Triple Buffered", "Video"},
               {0, "", ""}};
  for (const Case& c : cases) {
    displayState.surfaceMode = c.mode;
    VideoStatsLines l = ReadVideoStatsLines(640, 480);
    EXPECT_EQ(l.buffering, c.buffering) << c.mode;
    EXPECT_EQ(l.bufferMemory, c.memory) << c.mode;
  }
}

TEST_F(VideoStatsTest, ModeResolutionAndHardwareLines) {
  displayState.fullScreen = 1;
  displayState.fullScreenWidth = 800;
  displayState.fullScreenHeight = 600;
  displayState.fullScreenRefresh = 75;
  simState.framesPerSecond = 42;
  displayState.bitsPerPixel = 16;
  // In full screen the size comes from the display state. The arguments of 1 by 1 would show up in
  // the text if they were used.
  VideoStatsLines l = ReadVideoStatsLines(1, 1);
  EXPECT_EQ(l.mode, "Full Screen");
  EXPECT_EQ(l.resolution, "800x600 75Hz");
  EXPECT_EQ(l.frameRate, "42");
  EXPECT_EQ(l.bitDepth, "16");
  // A refresh rate of 0 drops the "75Hz" part altogether instead of printing "0Hz".
  displayState.fullScreenRefresh = 0;
  EXPECT_EQ(ReadVideoStatsLines(1, 1).resolution, "800x600");
  displayState.fullScreen = 0;
  // In a window the arguments are the resolution, so 646 and 519 must appear although the
  // full-screen size is still 800 by 600.
  l = ReadVideoStatsLines(646, 519);
  EXPECT_EQ(l.mode, "Desktop Window");
  EXPECT_EQ(l.resolution, "646x519");

  // The flags work together: nothing found and something found but incompatible give different
  // reasons for not using Direct3D.
  struct Case {
    int using3D, found, compatible;
    const char* text;
  } cases[] = {{0, 0, 0, "Not using Direct3D (No compatible 3D hardware detected.)"},
               {0, 1, 0, "Not using Direct3D (Incompatible 3D hardware detected.)"},
               {1, 1, 1, "Using Direct3D (Compatible 3D hardware detected.)"}};
  for (const Case& c : cases) {
    displayState.hardware3DF = static_cast<uint8_t>(c.using3D);
    displayState.hardwareRendererFoundF = static_cast<uint8_t>(c.found);
    displayState.compatibleHardwareFoundF = static_cast<uint8_t>(c.compatible);
    EXPECT_EQ(ReadVideoStatsLines(1, 1).hardware, c.text);
  }
}

TEST_F(VideoStatsTest, DialogShowsTheLinesInTheirControls) {
  displayState.surfaceMode = SURFACE_MODE_TRIPLE;
  displayState.bitsPerPixel = 16;
  std::string buffering, depth;
  WhenDialogOpens([&](QDialog* d) {
    // Control numbers have a meaning only within one dialog. 1044 and 1049 are labels here, but
    // check boxes in the Spot/Pocket dialogs.
    buffering = qobject_cast<QLabel*>(FindDlgItem(d, 1044))->text().toStdString();
    depth = qobject_cast<QLabel*>(FindDlgItem(d, 1049))->text().toStdString();
    Named<QAbstractButton>(d, "ok")->click();
  });
  EXPECT_EQ(VideoStatisticsDlgProc(DIALOG_VIDEO_STATS, ""), 1);
  EXPECT_EQ(buffering, "Triple Buffered");
  EXPECT_EQ(depth, "16");
}

// --- Spot/Pocket Balls ------------------------------------------------------------------------

TEST(SpotPocketMapTest, BallsSitInTheirCheckBoxes) {
  // Ball 0 and numbers past the rack, 16 in pool and 22 in snooker, have no check box and give 0.
  // The snooker samples from 7 up share the control of the pool ball six lower: 7 and 1 give 1033,
  // 17 and 11 give 1049, 21 and 15 give 1045.
  struct Case {
    int snooker, ball, control;
  } cases[] = {{0, 1, 1033}, {0, 2, 1036}, {0, 10, 1044}, {0, 11, 1049}, {0, 15, 1045}, {0, 16, 0},
               {0, 0, 0},    {1, 1, 1050}, {1, 6, 1055},  {1, 7, 1033},  {1, 17, 1049}, {1, 21, 1045},
               {1, 22, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(SpotPocketControlOfBall(c.snooker, c.ball), c.control) << c.snooker << " " << c.ball;
}

class SpotPocketTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    keptCount_ = simState.ballCount;
    for (int b = 0; b < BALL_SLOTS; ++b) keptPhase_[b] = simState.balls[b].phase;
  }
  void TearDown() override {
    simState.ballCount = keptCount_;
    for (int b = 0; b < BALL_SLOTS; ++b) simState.balls[b].phase = keptPhase_[b];
    DialogTest::TearDown();
  }
  // The count includes slot 0, which has no check box. Rack(16) therefore puts balls 1 to 15 at
  // rest, and Rack(22) balls 1 to 21; the slots above are off the table.
  void Rack(int count) {
    simState.ballCount = count;
    for (int b = 0; b < BALL_SLOTS; ++b) simState.balls[b].phase = b < count ? PHASE_REST : PHASE_OFF_TABLE;
  }
  // Goes through the same map as the first test, so a wrong control number there also shows up
  // here.
  static QCheckBox* Box(QDialog* d, int snooker, int ball) {
    return qobject_cast<QCheckBox*>(FindDlgItem(d, SpotPocketControlOfBall(snooker, ball)));
  }
  int keptCount_ = 0;
  MotionPhase keptPhase_[BALL_SLOTS] = {};
};

TEST_F(SpotPocketTest, OkHandsTheEditedFlagsOver) {
  Rack(16);
  simState.balls[3].phase = PHASE_OFF_TABLE;
  bool threeShownOff = false;
  WhenDialogOpens([&](QDialog* d) {
    // Ball 4 is read as well, so a dialog that opened with every box clear would not pass.
    threeShownOff = !Box(d, 0, 3)->isChecked() && Box(d, 0, 4)->isChecked();
    Box(d, 0, 3)->setChecked(true);
    Box(d, 0, 12)->setChecked(false);
    Named<QAbstractButton>(d, "ok")->click();
  });
  EXPECT_EQ(SpotPocketBallsDlgProc(DIALOG_SPOT_POCKET_POOL, ""), 1);
  EXPECT_TRUE(threeShownOff);
  std::vector<PostedMessage> posts = Posts(GM_SPOT_BALLS);
  // This and the next check are ASSERTs because the code after them indexes into the first message
  // and its payload.
  ASSERT_EQ(posts.size(), 1u);
  ASSERT_EQ(posts[0].payload.size(), static_cast<size_t>(SPOT_BALL_SLOTS));
  // The payload has one byte per ball, indexed by ball number. Ball 3 was ticked in the dialog and
  // so is 1 again, ball 12 was cleared and is 0, and the untouched balls keep their 1.
  for (int b = 1; b <= 15; ++b) EXPECT_EQ(posts[0].payload[b], b == 12 ? 0 : 1) << b;
}

TEST_F(SpotPocketTest, SnookerRedsAndColoursAndCancelSendsNothing) {
  Rack(22);
  simState.balls[2].phase = PHASE_OFF_TABLE;   // green
  simState.balls[20].phase = PHASE_OFF_TABLE;  // the fourteenth red
  bool greenOff = false, redOff = false, yellowOn = false;
  WhenDialogOpens([&](QDialog* d) {
    greenOff = !Box(d, 1, 2)->isChecked();
    // Comparing with the fixed number 1048 ties the fourteenth red to its control independently of
    // the map that Box uses.
    redOff = !Box(d, 1, 20)->isChecked() && FindDlgItem(d, 1048) == Box(d, 1, 20);
    yellowOn = Box(d, 1, 1)->isChecked();
    Named<QAbstractButton>(d, "cancel")->click();
  });
  // Cancel is told apart from OK by the result 0, and no message may be posted, not even one with
  // unchanged flags.
  EXPECT_EQ(SpotPocketBallsDlgProc(DIALOG_SPOT_POCKET_SNOOKER_BALLS, ""), 0);
  EXPECT_TRUE(greenOff);
  EXPECT_TRUE(redOff);
  EXPECT_TRUE(yellowOn);
  EXPECT_TRUE(Posts(GM_SPOT_BALLS).empty());
}

}  // namespace
