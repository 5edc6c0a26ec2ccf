// "Video Controller": the floating buttons of the movie session. Each button posts its
// command to the game thread and sets the title and the buttons that make sense next; the
// movie player presses pause, closes the controller and enables Try Shot through window
// messages handed to VideoControllerMessage.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <string>

#include "host/game_messages.h"
#include "game/movie_front.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "resources/strings.h"
#include "shell/dialog_helpers.h"
#include "shell/video_controller.h"
#include "shell/thread_messages.h"
#include "shell/video_controller.h"
#include "shell/window_thread.h"
#include "shell/shell_state.h"

namespace {

// The ids must stay consecutive, because id - kPlay is the index into buttons_: Play gives 0 and
// Try Shot gives 1165 - 1160 = 5, the last of its six slots. VideoControllerMessage passes some of
// these ids as plain numbers, so renumbering has to change both places.
enum { kPlay = 1160, kPrevious = 1161, kNext = 1162, kPause = 1163, kStop = 1164, kTryShot = 1165 };
constexpr int kStringPaused = 58175, kStringPlaying = 58176, kStringStopped = 58177;
const char kCaption[] = "Video Controller";

class VideoControllerDialog : public QDialog {
 public:
  explicit VideoControllerDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("VideoController");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    struct Button {
      int id;
      const char* name;
      QStyle::StandardPixmap icon;
    };
    static const Button kButtons[] = {
        {kPlay, "play", QStyle::SP_MediaPlay},          {kPrevious, "previous", QStyle::SP_MediaSkipBackward},
        {kNext, "next", QStyle::SP_MediaSkipForward},   {kPause, "pause", QStyle::SP_MediaPause},
        {kStop, "stop", QStyle::SP_MediaStop},
    };
    for (const Button& b : kButtons) {
      auto* button = new QPushButton(this);
      button->setObjectName(b.name);
      button->setIcon(style()->standardIcon(b.icon));
      button->setToolTip(QString::fromUtf8(b.name));
      SetDlgItemId(button, b.id);
      buttons_[b.id - kPlay] = button;
      int id = b.id;
      connect(button, &QPushButton::clicked, this, [this, id] { Press(id); });
      row->addWidget(button);
    }
    auto* tryShot = new QPushButton(QStringLiteral("Try Shot"), this);
    tryShot->setObjectName("tryShot");
    SetDlgItemId(tryShot, kTryShot);
    buttons_[kTryShot - kPlay] = tryShot;
    connect(tryShot, &QPushButton::clicked, this, [this] { Press(kTryShot); });
    row->addWidget(tryShot);
    layout->addLayout(row);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("ok");
    SetDlgItemId(ok, 1);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, [this] { Close(false); });
    // The dialog starts out showing the playing state but posts no command for it.
    Title(kStringPlaying);
    // Needs all six slots filled by the code above. OK has no slot, so enabling or disabling the
    // movie buttons leaves it alone.
    for (QPushButton* b : buttons_) b->setEnabled(true);
  }

  // Runs for clicks and for the movie player's messages alike, so a message posts the same game
  // command as a click. A message does not pass through the button, so a disabled button does not
  // hold it back.
  void Press(int id) {
    switch (id) {
      case kPlay:
        Title(kStringPlaying);
        PostGameMessage(GM_MOVIE_CONTROL, MOVIE_CMD_PLAY);
        EnableFive(true);
        break;
      case kPause:
        Title(kStringPaused);
        PostGameMessage(GM_MOVIE_CONTROL, MOVIE_CMD_PAUSE);
        EnableFive(true);
        break;
      case kStop:
        Title(kStringStopped);
        PostGameMessage(GM_MOVIE_CONTROL, MOVIE_CMD_STOP);
        EnableFive(true);
        // Has to follow EnableFive(true), which would otherwise switch Stop on again. Stop comes
        // back with the next Play or Pause.
        buttons_[kStop - kPlay]->setEnabled(false);
        break;
      case kPrevious: PostGameMessage(GM_MOVIE_CONTROL, MOVIE_CMD_PREVIOUS); break;
      case kNext: PostGameMessage(GM_MOVIE_CONTROL, MOVIE_CMD_NEXT); break;
      case kTryShot:
        // closing_ is shared with Close, so the session ends with a single command, either try
        // shot or close, even if another request arrives before the dialog is deleted.
        if (closing_) break;
        closing_ = true;
        PostGameMessage(GM_MOVIE_CONTROL, MOVIE_CMD_TRY_SHOT);
        RedrawMainWindow();
        windowThreadState.resumeRequestF = 1;
        Dismiss();
        break;
      default: break;
    }
  }

  // OK (cancel false) and Cancel (Escape or the window's close box) end the session.
  void Close(bool cancel) {
    if (closing_) return;
    closing_ = true;
    PostGameMessage(GM_MOVIE_CONTROL, MOVIE_CMD_CLOSE);
    RedrawMainWindow();
    // Escape and the close box ask for the game to resume; OK and WM_USER_CLOSE_VIDEO_CONTROLLER
    // leave the request flag as it is.
    if (cancel) windowThreadState.resumeRequestF = 1;
    Dismiss();
  }

  void EnableTryShot(bool on) { buttons_[kTryShot - kPlay]->setEnabled(on); }

 protected:
  void reject() override { Close(true); }
  void closeEvent(QCloseEvent* e) override {
    // Ignoring the event keeps Qt from closing the window itself, so hiding and deletion happen in
    // Dismiss alone.
    e->ignore();
    Close(true);
  }

 private:
  void Title(int stringId) {
    setWindowTitle(QString::fromUtf8(kCaption) + QStringLiteral(" - ") + QString::fromUtf8(LoadStringText(stringId)));
  }
  // Deletion is deferred to the event loop because this can run inside a button's clicked signal,
  // where deleting the dialog at once would destroy the sender in the middle of its own signal.
  void Dismiss() {
    hide();
    deleteLater();
  }
  void EnableFive(bool on) {
    for (int id : {kPlay, kPrevious, kNext, kPause, kStop}) buttons_[id - kPlay]->setEnabled(on);
  }

  // Indexed by id - kPlay. The buttons are children of the dialog, which deletes them.
  QPushButton* buttons_[6] = {};
  bool closing_ = false;
};

// Becomes null by itself when the dialog is destroyed, which is when the deferred delete runs, not
// when the window is hidden.
QPointer<VideoControllerDialog> videoControllerWindow;

}  // namespace

void OpenVideoController() {
  // Widgets need a QApplication, and a second controller is not made while the first still exists.
  if (!QApplication::instance() || videoControllerWindow) return;
  videoControllerWindow = new VideoControllerDialog(MainWindowWidget());
  ShowModelessDialog(videoControllerWindow);
}

int VideoControllerOpen() { return videoControllerWindow ? 1 : 0; }

void VideoControllerMessage(unsigned message, uintptr_t wParam) {
  if (!videoControllerWindow) return;
  switch (message) {
    case WM_USER_ENABLE_TRY_SHOT: videoControllerWindow->EnableTryShot(wParam != 0); break;
    case WM_USER_CLOSE_VIDEO_CONTROLLER: videoControllerWindow->Close(false); break;
    case WM_USER_VIDEO_PLAY: videoControllerWindow->Press(1160); break;
    case WM_USER_VIDEO_PAUSE: videoControllerWindow->Press(1163); break;
    case WM_USER_VIDEO_STOP: videoControllerWindow->Press(1164); break;
    default: break;
  }
}
