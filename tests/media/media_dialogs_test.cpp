// The CD Audio dialog's buttons follow the music's state; the Video Controller's buttons, title
// and the movie player's requests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "cd_music_fixture.h"
#include "media/cd_audio.h"
#include "platform/cdaudio/cdaudio.h"
#include "media/cd_audio.h"
#include "shell/video_controller.h"
#include "shell/window_dialogs.h"
#include "shell/thread_messages.h"
#include "shell/video_controller.h"
#include "media/media_state.h"

namespace {

// Qt allows one application object per process, so the first call creates it and later calls share
// it. QApplication keeps references to argc and argv, which is why they are static. The result is
// null if the existing instance is not a QApplication, and callers assert against that.
QApplication* App() {
  static int argc = 1;
  static char name[] = "test_media";
  static char* argv[] = {name, nullptr};
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
  return qobject_cast<QApplication*>(QApplication::instance());
}

// Runs `act` once the next modal dialog is up, then closes it with OK unless `act` did.
void WhenModalOpens(std::function<void(QDialog*)> act) {
  // Must be called before the dialog opens, because the modal call blocks the test and only this
  // timer still runs inside the dialog's event loop. Locals that `act` captures by reference have
  // to outlive that call.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act, tries = 0]() mutable {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog && dialog->isVisible()) {
      // Stopped before `act` runs, so that events handled during it cannot fire the timer again.
      // The timer is deleted later because this code runs from its own signal.
      timer->stop();
      timer->deleteLater();
      act(dialog);
      if (dialog->isVisible()) dialog->findChild<QPushButton*>("ok")->click();
      return;
    }
    // At 5 ms a try this gives up after about 10 seconds without a visible dialog.
    if (++tries > 2000) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

// Buttons are looked up by object name and used unchecked, so the name must belong to a button of
// that window.
bool Enabled(QWidget* w, const char* name) { return w->findChild<QPushButton*>(name)->isEnabled(); }
void Click(QWidget* w, const char* name) { w->findChild<QPushButton*>(name)->click(); }

class CdAudioDialog : public MusicFolderTest {
 protected:
  void SetUp() override {
    ASSERT_NE(App(), nullptr);
    MusicFolderTest::SetUp();
  }
  void WriteTrack() { WriteMusicTrack(dir / "track02.wav", 20); }
};

TEST_F(CdAudioDialog, WithoutADiscOnlyPlayAndEjectAreOffered) {
  struct Seen {
    bool play, eject, stop, next, pause, previous;
  } seen{};
  // The states are copied while the dialog is up and checked after it has closed. The helper then
  // presses OK, which makes the dialog return 1.
  WhenModalOpens([&](QDialog* d) {
    seen = Seen{Enabled(d, "play"), Enabled(d, "eject"), Enabled(d, "stop"), Enabled(d, "next"),
                Enabled(d, "pause"), Enabled(d, "previous")};
  });
  EXPECT_EQ(CDAudioDlgProc(163, std::string()), 1);
  EXPECT_TRUE(seen.play);
  EXPECT_TRUE(seen.eject);
  EXPECT_FALSE(seen.stop);
  EXPECT_FALSE(seen.next);
  EXPECT_FALSE(seen.pause);
  EXPECT_FALSE(seen.previous);
}

TEST_F(CdAudioDialog, ButtonsFollowPlayAndPause) {
  WriteTrack();
  std::vector<bool> afterPlay, afterPause;
  WhenModalOpens([&](QDialog* d) {
    Click(d, "play");
    afterPlay = {Enabled(d, "play"), Enabled(d, "eject"), Enabled(d, "stop"), Enabled(d, "pause")};
    Click(d, "pause");
    afterPause = {Enabled(d, "play"), Enabled(d, "next"), Enabled(d, "stop"), Enabled(d, "pause"),
                  Enabled(d, "eject")};
    // Closing with cancel returns 0 and does not undo what the buttons did: the music is still
    // paused afterwards.
    d->findChild<QPushButton*>("cancel")->click();
  });
  EXPECT_EQ(CDAudioDlgProc(163, std::string()), 0);
  EXPECT_EQ(afterPlay, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(afterPause, (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(mediaState.cdPlayState, CD_STATE_PAUSED);
}

// Visibility is part of the test because a closed window can stay among the top-level widgets
// until Qt deletes it.
QWidget* Controller() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "VideoController" && w->isVisible()) return w;
  return nullptr;
}

TEST(VideoControllerDialog, StopDisablesOnlyStopAndThePlayerClosesIt) {
  ASSERT_NE(App(), nullptr);
  OpenVideoController();
  QWidget* c = Controller();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(VideoControllerOpen(), 1);
  EXPECT_EQ(c->windowTitle().toStdString(), "Video Controller - Playing");
  for (const char* b : {"play", "previous", "next", "pause", "stop", "tryShot"}) EXPECT_TRUE(Enabled(c, b)) << b;
  Click(c, "stop");
  EXPECT_EQ(c->windowTitle().toStdString(), "Video Controller - Stopped");
  EXPECT_FALSE(Enabled(c, "stop"));
  for (const char* b : {"play", "previous", "next", "pause", "tryShot"}) EXPECT_TRUE(Enabled(c, b)) << b;
  // Messages drive the same state as the buttons: the pause request changes the title and makes
  // stop available again.
  VideoControllerMessage(WM_USER_VIDEO_PAUSE, 0);
  EXPECT_EQ(c->windowTitle().toStdString(), "Video Controller - Paused");
  EXPECT_TRUE(Enabled(c, "stop"));
  // The second argument is the new state, so 0 disables the button.
  VideoControllerMessage(WM_USER_ENABLE_TRY_SHOT, 0);
  EXPECT_FALSE(Enabled(c, "tryShot"));
  VideoControllerMessage(WM_USER_CLOSE_VIDEO_CONTROLLER, 0);
  // No event loop runs here, so deferred deletions have to be delivered by hand before looking for
  // the window.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(VideoControllerOpen(), 0);
  EXPECT_EQ(Controller(), nullptr);
}

}  // namespace
