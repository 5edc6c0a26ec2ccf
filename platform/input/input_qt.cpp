// Feeds the devices from Qt's key and mouse events on the window thread. Only physical
// transitions reach the devices: auto-repeated key events are left out. While the mouse is
// captured the cursor is hidden and warped back to the middle of the main window after each
// move, so relative counts never stop at a screen edge. On X11 the counts come from raw motion,
// before the desktop's pointer acceleration.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <atomic>

#include "platform/input/input.h"
#include "platform/input/input_local.h"
#include "platform/thread/thread.h"

namespace {

constexpr int XKB_EVDEV_OFFSET = 8;  // X key codes are evdev codes plus 8

// Scan codes for platforms that give no native code (offscreen, tests).
int ScanCodeOfQtKey(int key) {
  struct Pair {
    int key, scan;
  };
  static const Pair table[] = {
      {Qt::Key_Escape, 1},   {Qt::Key_1, 2},        {Qt::Key_2, 3},        {Qt::Key_3, 4},
      {Qt::Key_4, 5},        {Qt::Key_5, 6},        {Qt::Key_6, 7},        {Qt::Key_7, 8},
      {Qt::Key_8, 9},        {Qt::Key_9, 10},       {Qt::Key_0, 11},       {Qt::Key_Minus, 12},
      {Qt::Key_Equal, 13},   {Qt::Key_Backspace, 14}, {Qt::Key_Tab, 15},   {Qt::Key_Q, 16},
      {Qt::Key_W, 17},       {Qt::Key_E, 18},       {Qt::Key_R, 19},       {Qt::Key_T, 20},
      {Qt::Key_Y, 21},       {Qt::Key_U, 22},       {Qt::Key_I, 23},       {Qt::Key_O, 24},
      {Qt::Key_P, 25},       {Qt::Key_BracketLeft, 26}, {Qt::Key_BracketRight, 27},
      {Qt::Key_Return, 28},  {Qt::Key_Control, 29}, {Qt::Key_A, 30},       {Qt::Key_S, 31},
      {Qt::Key_D, 32},       {Qt::Key_F, 33},       {Qt::Key_G, 34},       {Qt::Key_H, 35},
      {Qt::Key_J, 36},       {Qt::Key_K, 37},       {Qt::Key_L, 38},       {Qt::Key_Semicolon, 39},
      {Qt::Key_Apostrophe, 40}, {Qt::Key_QuoteLeft, 41}, {Qt::Key_Shift, 42},
      {Qt::Key_Backslash, 43}, {Qt::Key_Z, 44},     {Qt::Key_X, 45},       {Qt::Key_C, 46},
      {Qt::Key_V, 47},       {Qt::Key_B, 48},       {Qt::Key_N, 49},       {Qt::Key_M, 50},
      {Qt::Key_Comma, 51},   {Qt::Key_Period, 52},  {Qt::Key_Slash, 53},   {Qt::Key_Alt, 56},
      {Qt::Key_Space, 57},   {Qt::Key_CapsLock, 58}, {Qt::Key_F1, 59},     {Qt::Key_F2, 60},
      {Qt::Key_F3, 61},      {Qt::Key_F4, 62},      {Qt::Key_F5, 63},      {Qt::Key_F6, 64},
      {Qt::Key_F7, 65},      {Qt::Key_F8, 66},      {Qt::Key_F9, 67},      {Qt::Key_F10, 68},
      {Qt::Key_F11, 87},     {Qt::Key_F12, 88},     {Qt::Key_Enter, 156},  {Qt::Key_Print, 183},
      {Qt::Key_Home, 199},   {Qt::Key_Up, 200},     {Qt::Key_PageUp, 201}, {Qt::Key_Left, 203},
      {Qt::Key_Right, 205},  {Qt::Key_End, 207},    {Qt::Key_Down, 208},   {Qt::Key_PageDown, 209},
      {Qt::Key_Insert, 210}, {Qt::Key_Delete, 211},
  };
  for (const Pair& p : table)
    if (p.key == key) return p.scan;
  return 0;
}

int ScanCodeOf(const QKeyEvent* e) {
  int native = static_cast<int>(e->nativeScanCode());
  if (native > XKB_EVDEV_OFFSET) {
    int scan = EvdevToScanCode(native - XKB_EVDEV_OFFSET);
    if (scan) return scan;
  }
  return ScanCodeOfQtKey(e->key());
}

int ButtonIndex(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton: return 0;
    case Qt::RightButton: return 1;
    case Qt::MiddleButton: return 2;
    default: return -1;
  }
}

class InputFilter : public QObject {
 public:
  bool captured = false;
  bool cursorHidden = false;
  QPoint lastPos;

  QPoint Centre() const {
    QWidget* w = QApplication::activeWindow();
    if (!w) return QCursor::pos();
    return w->mapToGlobal(w->rect().center());
  }

  void SetCaptured(bool on) {
    captured = on;
    if (on && !cursorHidden) {
      QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
      cursorHidden = true;
    } else if (!on && cursorHidden) {
      QGuiApplication::restoreOverrideCursor();
      cursorHidden = false;
    }
    if (on) {
      lastPos = Centre();
      QCursor::setPos(lastPos);
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease: {
        // Each event reaches the window object once, before any widget sees it.
        if (!watched->isWindowType()) break;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->isAutoRepeat()) break;
        int scan = ScanCodeOf(k);
        if (scan) InputFeedKey(scan, event->type() == QEvent::KeyPress, PlatformMillis());
        break;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        if (!watched->isWindowType()) break;
        auto* m = static_cast<QMouseEvent*>(event);
        int b = ButtonIndex(m->button());
        if (b >= 0) InputFeedMouseButton(b, event->type() == QEvent::MouseButtonPress, PlatformMillis());
        break;
      }
      case QEvent::MouseMove: {
        if (!captured || !watched->isWindowType()) break;
        QPoint pos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        QPoint d = pos - lastPos;
        // Raw motion, where the display has it, already fed these counts unaccelerated.
        if ((d.x() || d.y()) && !InputRawMotionActive()) InputFeedMouseMove(d.x(), d.y(), PlatformMillis());
        QPoint centre = Centre();
        if (pos != centre) QCursor::setPos(centre);
        lastPos = centre;
        break;
      }
      // The devices belong to the main window: one of our own dialogs taking the focus
      // releases them like another application would, so the dialog gets its cursor back.
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
        if (qobject_cast<QMainWindow*>(watched)) InputSetActive(event->type() == QEvent::WindowActivate);
        break;
      default: break;
    }
    return false;
  }
};

InputFilter* filter = nullptr;

// Called from either thread: the filter is touched only on the window thread, and the hook
// is installed only once it exists. The wanted state travels in an atomic, so the queued call
// carries no data of the caller's; it applies the latest request.
std::atomic<int> cursorWanted{0};

void CursorHook(int captured) {
  cursorWanted = captured != 0 ? 1 : 0;
  QMetaObject::invokeMethod(
      qApp, [] { if (filter) filter->SetCaptured(cursorWanted.load() != 0); }, Qt::QueuedConnection);
}

}  // namespace

int InputCursorCaptured() { return filter && filter->captured; }

void InputInstallEventFilter() {
  if (!qApp) return;
  if (QThread::currentThread() != qApp->thread()) {
    QMetaObject::invokeMethod(qApp, [] { InputInstallEventFilter(); }, Qt::QueuedConnection);
    return;
  }
  if (filter) return;
  filter = new InputFilter;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
  inputCursorHook = CursorHook;
  InputInstallRawMotion();
}
