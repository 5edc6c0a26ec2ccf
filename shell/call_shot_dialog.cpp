// The call-shot dialogs on the window thread: an overhead picture of the table, drawn by the 3D
// scene while the game thread is parked, in which the player clicks a ball and a pocket.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "display/ddraw.h"
#include "display/gfx.h"
#include "game/camera.h"
#include "host/game_messages.h"
#include "game/game_services.h"
#include "platform/dialog/dialog.h"
#include "platform/ddraw/presenter.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "rules/call_shot.h"
#include "rules/match_state.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "scene/frame.h"
#include "shell/dialog_helpers.h"
#include "shell/thread_messages.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

namespace {

constexpr int MARGIN_SIDE = 5;
constexpr int MARGIN_TOP = 45;
constexpr int MARGIN_BOTTOM = 5;
constexpr double WIDTH_FRACTION = 0.85;
constexpr int FIXED_WIDTH = 10;
constexpr int FIXED_HEIGHT = 50;
constexpr double FOCAL_WIDTH = 320.0;
// The dialog's size before it is scaled to the main window: a 320-pixel overhead picture of
// the table with the margins round it and the button row above.
constexpr int TEMPLATE_WIDTH = 330;
constexpr int TEMPLATE_HEIGHT = 224;

enum Buttons { BUTTONS_OK_CANCEL, BUTTONS_OK, BUTTONS_HIDE, BUTTONS_NONE };

struct CallShotDialogKind {
  int id;
  const char* caption;
  Buttons buttons;
};

const CallShotDialogKind kKinds[] = {
    {202, "Call Shot", BUTTONS_OK_CANCEL},
    {292, "Pick Your Pocket", BUTTONS_OK},
    {379, "Nominate Free Ball", BUTTONS_OK_CANCEL},
    {212, "Computer Call Shot", BUTTONS_HIDE},
    {399, "Computer Nominate Free Ball", BUTTONS_HIDE},
    {215, "Remote Player Call Shot", BUTTONS_NONE},
    {365, "Remote Player Pick Pocket", BUTTONS_NONE},
    {400, "Remote Player Nominate Free Ball", BUTTONS_NONE},
};

void PostEvent(int event) { PostGameMessage(GM_CALLSHOT_REMOTE, 0, event); }

// The game's view size, focal length and view centre, kept aside while the dialog's picture
// is drawn in their place.
struct SavedView {
  int width, height;
  double focal;
  int centreX, centreY;
};

SavedView SaveGameView() { return {displayState.viewWidth, displayState.viewHeight, frameState.focalLength, frameState.viewCentreX, frameState.viewCentreY}; }

void RestoreGameView(const SavedView& saved) {
  displayState.viewWidth = saved.width;
  displayState.viewHeight = saved.height;
  frameState.focalLength = saved.focal;
  frameState.viewCentreX = saved.centreX;
  frameState.viewCentreY = saved.centreY;
}

class CallShotDialog : public QDialog {
 public:
  CallShotDialog(const CallShotDialogKind& kind, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kind.caption));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    layout->addLayout(row);
    layout->addStretch(1);
    if (kind.buttons == BUTTONS_OK_CANCEL || kind.buttons == BUTTONS_OK || kind.buttons == BUTTONS_HIDE) {
      ok_ = new QPushButton(QString::fromUtf8(kind.buttons == BUTTONS_HIDE ? "Hide" : "OK"), this);
      connect(ok_, &QPushButton::clicked, this, [this] { Accept(); });
      row->addWidget(ok_);
    }
    if (kind.buttons == BUTTONS_OK_CANCEL) {
      auto* cancel = new QPushButton(QString::fromUtf8("Cancel"), this);
      connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
      row->addWidget(cancel);
    }
    row->addStretch(1);
  }

  void SetOkEnabled(bool on) {
    if (ok_) ok_->setEnabled(on);
  }

  void Accept() {
    // The call becomes the game's with the game thread parked, before it hears of the OK.
    SuspendGameThread(1);
    SetCalledShot(rulesState.calledBall, rulesState.calledPocket);
    SuspendGameThread(0);
    PostEvent(CALL_SHOT_EVENT_OK);
    RedrawMainWindow();
    done(IDOK);
  }

  void Cancel() {
    PostEvent(CALL_SHOT_EVENT_CANCEL);
    RedrawMainWindow();
    done(0);
  }

  void Command(int command) {
    if (command == CALL_SHOT_COMMAND_OK) {
      Accept();
    } else if (command == CALL_SHOT_COMMAND_CANCEL) {
      Cancel();
    } else {
      update();
    }
  }

 protected:
  void reject() override { Cancel(); }

  void paintEvent(QPaintEvent* event) override {
    QDialog::paintEvent(event);
    if (rulesState.callShotDialog.repainting) return;
    rulesState.callShotDialog.repainting = 1;
    WithPictureView([](const GfxRect& picture) { DrawCallShotView(picture); });
    rulesState.callShotDialog.repainting = 0;
    // The picture went to the display at the dialog's place: show that part here.
    const QRect client = rect().adjusted(MARGIN_SIDE, MARGIN_TOP, -MARGIN_SIDE, -MARGIN_BOTTOM);
    if (client.width() <= 0 || client.height() <= 0) return;
    const QPoint origin = PictureOrigin(client);
    QPainter painter(this);
    PresenterPaintRegion(painter, client, origin.x(), origin.y());
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return QDialog::mousePressEvent(event);
    if (rulesState.callShotDialogF && rulesState.callShotDialog.repainting) return;
    // The pick and the choice it makes are read and written with the game thread parked: the
    // game thread writes the same selection for the computer's and the peer's calls.
    int picked = -1;
    SuspendGameThread(1);
    if (rulesState.callShotDialogF) {
      const QPoint p = event->position().toPoint();
      InPictureView([&picked, p](const GfxRect&) {
        picked = PickBallOrPocket(p.x() - MARGIN_SIDE, p.y() - MARGIN_TOP);
      });
    }
    const CallShotClickResult r = CallShotClick(picked);
    SuspendGameThread(0);
    if (r.redraw) update();
    SetOkEnabled(r.okEnabled != 0);
    if (r.postEvent) PostEvent(CALL_SHOT_EVENT_CLICK);
  }

 private:
  // Parks the game thread and sets the overhead view to the picture for `step`, then puts the
  // view and the game thread back.
  template <typename Step>
  void WithPictureView(Step step) {
    SuspendGameThread(1);
    InPictureView(step);
    SuspendGameThread(0);
  }

  // The same for a caller that has parked the game thread already.
  template <typename Step>
  void InPictureView(Step step) {
    const QRect client = rect().adjusted(MARGIN_SIDE, MARGIN_TOP, -MARGIN_SIDE, -MARGIN_BOTTOM);
    if (client.width() <= 0 || client.height() <= 0) return;
    const QPoint origin = PictureOrigin(client);
    const GfxRect picture = {static_cast<int16_t>(origin.x()), static_cast<int16_t>(origin.y()),
                             static_cast<int16_t>(client.height()), static_cast<int16_t>(client.width())};
    const SavedView saved = SaveGameView();
    displayState.viewWidth = client.width();
    displayState.viewHeight = client.height();
    frameState.focalLength = client.width() / FOCAL_WIDTH * INITIAL_FOCAL_LENGTH;
    ApplyViewPreset(gameState.overheadView, 0);
    DDSetClipperWindow(this);
    step(picture);
    DDSetClipperWindow(nullptr);
    RestoreGameView(saved);
    RestoreSavedView(0);
    GfxRecalcLayout();
  }

  // Where the picture lies on the display: the dialog's place, measured from the game view,
  // whose corner is the display's origin in a window.
  QPoint PictureOrigin(const QRect& client) const {
    int vx = 0, vy = 0;
    GetGameViewOrigin(&vx, &vy);
    return mapToGlobal(client.topLeft()) - QPoint(vx, vy);
  }

  QPushButton* ok_ = nullptr;
};

QPointer<CallShotDialog> openDialog;

void DeliverCommand(int command) {
  QPointer<CallShotDialog> dialog = openDialog;
  if (!dialog) return;
  QMetaObject::invokeMethod(
      dialog.data(),
      [dialog, command] {
        if (dialog) dialog->Command(command);
      },
      Qt::QueuedConnection);
}

void ShotClockCancel(void*) { DeliverCommand(CALL_SHOT_COMMAND_CANCEL); }

}  // namespace

int CallShotDlgProc(int dialogId, int creationParam) {
  if (!QApplication::instance()) return 0;
  const CallShotDialogKind* kind = nullptr;
  for (const CallShotDialogKind& k : kKinds) {
    if (k.id == dialogId) kind = &k;
  }
  if (!kind) return 0;
  CallShotDialog dialog(*kind, MainWindowWidget());
  // The dialog's state opens from the game's call with the game thread parked.
  SuspendGameThread(1);
  const int event = OpenCallShotDialog(creationParam);
  const bool okEnabled = CallShotOkStartsEnabled() != 0;
  openDialog = &dialog;
  callShotDialogCommand = DeliverCommand;
  SuspendGameThread(0);
  PostEvent(event);
  dialog.SetOkEnabled(okEnabled);
  dialog.resize(TEMPLATE_WIDTH, TEMPLATE_HEIGHT);
  SizeDialogToWindow(&dialog, WIDTH_FRACTION, FIXED_WIDTH, FIXED_HEIGHT);
  const int result = RunModalDialog(dialog, MODAL_SHOT_CLOCK, ShotClockCancel);
  SuspendGameThread(1);
  callShotDialogCommand = nullptr;
  openDialog = nullptr;
  CloseCallShotState();
  SuspendGameThread(0);
  return result;
}
