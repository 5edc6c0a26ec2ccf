// "CD Audio": play, stop, next, eject, pause and previous buttons over the CD music, enabled by
// the music's play state after opening and after every command.
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

#include "media/cd_audio.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "shell/dialog_helpers.h"
#include "shell/window_dialogs.h"

namespace {

// The ids run without a gap from kPlay because id - kPlay is the slot in buttons_: kPrevious gives
// 1044 - 1039 = 5, the last of its six slots. A new id has to continue the run, and the array has
// to grow with it.
enum { kPlay = 1039, kStop = 1040, kNext = 1041, kEject = 1042, kPause = 1043, kPrevious = 1044 };

class CDAudioDialog : public QDialog {
 public:
  explicit CDAudioDialog(QWidget* owner) : QDialog(owner) {
    setObjectName("CDAudio");
    setWindowTitle(QStringLiteral("CD Audio"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    struct Button {
      int id;
      const char* name;
      QStyle::StandardPixmap icon;
      int (*action)();
    };
    static const Button kButtons[] = {
        {kPlay, "play", QStyle::SP_MediaPlay, CDPlay},
        {kStop, "stop", QStyle::SP_MediaStop, CDStop},
        {kNext, "next", QStyle::SP_MediaSkipForward, CDNextTrack},
        {kEject, "eject", QStyle::SP_ArrowUp, CDEject},
        {kPause, "pause", QStyle::SP_MediaPause, CDPause},
        {kPrevious, "previous", QStyle::SP_MediaSkipBackward, CDPreviousTrack},
    };
    for (const Button& b : kButtons) {
      auto* button = new QPushButton(this);
      button->setObjectName(b.name);
      button->setIcon(style()->standardIcon(b.icon));
      button->setToolTip(QString::fromUtf8(b.name));
      SetDlgItemId(button, b.id);
      buttons_[b.id - kPlay] = button;
      // Copied to a local so that the click handler holds the function pointer by value instead of
      // reaching back to the loop's reference.
      int (*action)() = b.action;
      connect(button, &QPushButton::clicked, this, [this, action] {
        action();
        FollowState();
      });
      row->addWidget(button);
    }
    layout->addLayout(row);
    auto* okCancel = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("ok");
    SetDlgItemId(ok, 1);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName("cancel");
    SetDlgItemId(cancel, 2);
    okCancel->addWidget(ok);
    okCancel->addWidget(cancel);
    layout->addLayout(okCancel);
    // The music buttons act at once, so OK and Cancel differ only in the result they end with;
    // Cancel takes nothing back.
    connect(ok, &QPushButton::clicked, this, [this] {
      RedrawMainWindow();
      accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
      RedrawMainWindow();
      reject();
    });
    // Has to come after the loop above: Enable uses the slots of buttons_ without a null check.
    FollowState();
    // The music moves on by itself (a track ends, a reason pauses it): keep the buttons in step.
    auto* poll = new QTimer(this);
    // The timer is a child of the dialog and ends with it, so no tick reaches a destroyed dialog.
    connect(poll, &QTimer::timeout, this, [this] { FollowState(); });
    poll->start(kPollMs);
  }

 private:
  static constexpr int kPollMs = 1000;
  void Enable(int id, bool on) { buttons_[id - kPlay]->setEnabled(on); }

  // Sets all six buttons from the state read at this moment, so nothing is remembered between
  // calls. A state outside the listed ones leaves the buttons as they were.
  void FollowState() {
    switch (CDGetPlayState()) {
      case CD_STATE_PLAYING:
        Enable(kPlay, false);
        Enable(kEject, false);
        for (int id : {kNext, kPrevious, kStop, kPause}) Enable(id, true);
        break;
      case CD_STATE_PAUSED:
      case CD_STATE_PAUSED_FOR_REASON:
        // Stop is off during a pause; it comes back once the state reads as playing.
        for (int id : {kStop, kPause, kEject}) Enable(id, false);
        for (int id : {kPlay, kNext, kPrevious}) Enable(id, true);
        break;
      case CD_STATE_NONE:
      case CD_STATE_STOPPED:
        Enable(kPlay, true);
        Enable(kEject, true);
        for (int id : {kNext, kPrevious, kStop, kPause}) Enable(id, false);
        break;
      default: break;
    }
  }

  QPushButton* buttons_[6] = {};
};

}  // namespace

int CDAudioDlgProc(int, const std::string&) {
  // OK gives 1; Cancel, Escape or a missing application object gives 0.
  return RunDialog<CDAudioDialog>(MODAL_FIT | MODAL_RESULT_ACCEPTED);
}
