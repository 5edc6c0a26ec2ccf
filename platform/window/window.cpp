// The Qt side of the window layer: application, main window, game view, message events,
// sent calls and menus.
#include "platform/window/window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ddraw/frame_pacing.h"
#include "platform/ddraw/presenter.h"
#include "platform/dialog/qt_dialog.h"

namespace {

const QEvent::Type kPostedEvent = static_cast<QEvent::Type>(QEvent::User + 101);
const QEvent::Type kSentEvent = static_cast<QEvent::Type>(QEvent::User + 102);
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 103);
const QEvent::Type kRepaintEvent = static_cast<QEvent::Type>(QEvent::User + 104);

struct PostedEvent : QEvent {
  explicit PostedEvent(WindowMessage m) : QEvent(kPostedEvent), msg(std::move(m)) {}
  WindowMessage msg;
};

// A sent call: the sender waits on `done`; an undelivered call (window gone) completes with 0.
struct SendCall {
  WindowMessage msg;
  intptr_t result = 0;
  bool done = false;
  std::mutex mutex;
  std::condition_variable cond;
  void Finish(intptr_t r) {
    std::lock_guard<std::mutex> lock(mutex);
    if (done) return;
    result = r;
    done = true;
    cond.notify_all();
  }
};

struct SentEvent : QEvent {
  explicit SentEvent(std::shared_ptr<SendCall> c) : QEvent(kSentEvent), call(std::move(c)) {}
  ~SentEvent() override { call->Finish(0); }
  std::shared_ptr<SendCall> call;
};

int argcCopy = 1;
char argv0[] = "bzparlor";
char* argvCopy[] = {argv0, nullptr};
QApplication* app = nullptr;
Qt::HANDLE windowThread = nullptr;

class MainWindow;
MainWindow* mainWin = nullptr;
std::mutex mainWinMutex;  // guards mainWin for posts from other threads
WindowProc windowProc = nullptr;
void (*loopAfterDispatch)() = nullptr;
int loopActive = 0;
std::atomic<bool> quitPosted{false};
std::atomic<int> quitCode{0};
bool dropsAccepted = false;

// Placement as last seen on the window thread, readable from any thread.
struct Placement {
  WinRect frame, normal;
  bool maximised = false, minimised = false, active = false;
  int viewWidth = 0, viewHeight = 0;
};
std::mutex placementMutex;
Placement placement;

intptr_t CallProc(const WindowMessage& msg) { return windowProc ? windowProc(msg) : 0; }

// After a message dispatched at the window loop's own level, not inside a modal dialog's loop.
void AfterTopLevelDispatch() {
  if (loopActive && loopAfterDispatch && QThread::currentThread()->loopLevel() == 0)
    loopAfterDispatch();
}

unsigned VirtualKey(int qtKey) {
  if (qtKey == Qt::Key_Escape) return VK_ESCAPE;
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return VK_RETURN;
  return 0;
}

class GameView : public QWidget {
 public:
  explicit GameView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  // Asks for a paint of what changed on the primary and is not shown yet.
  void UpdateChanged() { update(PresenterPendingRegion(rect())); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter painter(this);
    PresenterPaint(painter, rect(), e->region());
  }

  void resizeEvent(QResizeEvent*) override {
    PresenterSetClientSize(width(), height());
    std::lock_guard<std::mutex> lock(placementMutex);
    placement.viewWidth = width();
    placement.viewHeight = height();
  }
};

// WM_ACTIVATEAPP when the application's activation changes, once per change.
void PostAppActivation(int active) {
  static int posted = -1;
  if (posted == active) return;
  posted = active;
  PostWindowMessage(WM_ACTIVATEAPP, active, 0);
}

// Keys reach the window procedure as key messages (the game reads its own input devices). They
// are taken from the main window's native window, before any widget, so that they arrive
// wherever the focus is inside it (the game view, the menu bar, nothing).
class KeyMessageFilter : public QObject {
 public:
  explicit KeyMessageFilter(QWidget* window) : QObject(window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // One of our dialogs closing hands the focus back to the main window, where no window
    // manager would.
    if (e->type() == QEvent::Hide && watched != window_ && qobject_cast<QDialog*>(watched) &&
        static_cast<QWidget*>(watched)->isWindow()) {
      QTimer::singleShot(0, window_, [] { ReactivateMainWindow(); });
      return false;
    }
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    // The native window is looked up each time: a change of window flags may replace it.
    if (!watched->isWindowType() || watched != window_->windowHandle()) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->isAutoRepeat()) return false;
    const bool alt = k->modifiers() & Qt::AltModifier;
    const unsigned vk = VirtualKey(k->key());
    if (e->type() == QEvent::KeyPress) {
      // Enter pressed with Alt stays a system key up to its release, whichever of the two
      // keys is let go first.
      if (vk == VK_RETURN) altEnterDown_ = alt;
      PostWindowMessage(alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, 0);
      const QString text = k->text();
      if (!alt && !text.isEmpty() && text[0].unicode() < 256) PostWindowMessage(WM_CHAR, text[0].unicode(), 0);
    } else {
      const bool system = alt || (vk == VK_RETURN && altEnterDown_);
      if (vk == VK_RETURN) altEnterDown_ = false;
      PostWindowMessage(system ? WM_SYSKEYUP : WM_KEYUP, vk, 0);
    }
    return false;
  }

 private:
  QWidget* window_;
  bool altEnterDown_ = false;
};

class MainWindow : public QMainWindow {
 public:
  MainWindow() {
    view = new GameView(this);
    setCentralWidget(view);
    // Only the game view is black: the menu bar keeps the desktop's colours.
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, Qt::black);
    view->setPalette(pal);
    view->setAutoFillBackground(true);
    // The application is active while any of its windows is: moving the focus to one of our
    // own dialogs deactivates the main window, not the application.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
      PostAppActivation(state == Qt::ApplicationActive ? 1 : 0);
    });
    repaintTimer.setSingleShot(true);
    repaintTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&repaintTimer, &QTimer::timeout, view, [this] { view->UpdateChanged(); });
  }
  GameView* view;
  QTimer repaintTimer;

  // The game view paints what the game presented at most once per refresh of its screen.
  void ScheduleRepaint() {
    const int64_t now = DDPaceNow();
    const int64_t at = PresenterRepaintTime(now);
    if (at <= now) {
      repaintTimer.stop();
      view->UpdateChanged();
    } else if (!repaintTimer.isActive()) {
      repaintTimer.start(static_cast<int>((at - now + 999) / 1000));
    }
  }

  // The refresh rate of the screen that holds the window, now and whenever it changes.
  void WatchScreen() {
    QWindow* handle = windowHandle();
    if (!handle) return;
    auto follow = [this](QScreen* screen) {
      if (!screen) return;
      DDSetScreenRefreshRate(screen->refreshRate());
      QObject::disconnect(refreshConnection);
      refreshConnection = QObject::connect(screen, &QScreen::refreshRateChanged, this,
                                           [](qreal hz) { DDSetScreenRefreshRate(hz); });
    };
    follow(handle->screen());
    QObject::connect(handle, &QWindow::screenChanged, this, follow);
  }
  QMetaObject::Connection refreshConnection;

  void RecordPlacement() {
    QRect f = frameGeometry();
    QRect n = normalGeometry();
    if (!n.isValid() || isMaximized() || isFullScreen()) n = geometry();
    std::lock_guard<std::mutex> lock(placementMutex);
    placement.frame = {f.x(), f.y(), f.x() + f.width(), f.y() + f.height()};
    if (!isMaximized() && !isFullScreen() && !isMinimized())
      placement.normal = {n.x(), n.y(), n.x() + n.width(), n.y() + n.height()};
    placement.maximised = isMaximized();
    placement.minimised = isMinimized();
    placement.active = isActiveWindow();
  }

 protected:
  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange || e->type() == QEvent::ActivationChange) {
      RecordPlacement();
      if (e->type() == QEvent::WindowStateChange) PostWindowMessage(WM_SIZE);
    }
  }
  bool event(QEvent* e) override {
    if (e->type() == kPostedEvent || e->type() == kSentEvent) {
      // Other threads post under mainWinMutex: taking it here orders what the poster wrote
      // before the post (the event, its call and the state it hands over) before what this
      // thread reads, an order Qt's hand-over gives but a race checker cannot see.
      std::lock_guard<std::mutex> sync(mainWinMutex);
    }
    if (e->type() == kPostedEvent) {
      CallProc(static_cast<PostedEvent*>(e)->msg);
      AfterTopLevelDispatch();
      return true;
    }
    if (e->type() == kSentEvent) {
      auto* se = static_cast<SentEvent*>(e);
      se->call->Finish(CallProc(se->call->msg));
      return true;
    }
    if (e->type() == kRepaintEvent) {
      ScheduleRepaint();
      return true;
    }
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate) {
      bool active = e->type() == QEvent::WindowActivate;
      if (active) PostAppActivation(1);  // the main window's activation is the application's too
      PostWindowMessage(WM_ACTIVATE, active ? 1 : 0, 0);
    }
    return QMainWindow::event(e);
  }
  void closeEvent(QCloseEvent* e) override {
    // Closing is the window procedure's decision: it asks and ends the program itself.
    e->ignore();
    PostWindowMessage(WM_CLOSE);
  }
  void moveEvent(QMoveEvent* e) override {
    QMainWindow::moveEvent(e);
    RecordPlacement();
    PostWindowMessage(WM_MOVE);
  }
  void resizeEvent(QResizeEvent* e) override {
    QMainWindow::resizeEvent(e);
    RecordPlacement();
    PostWindowMessage(WM_SIZE);
    PostWindowMessage(WM_PAINT);
  }
  void showEvent(QShowEvent* e) override {
    QMainWindow::showEvent(e);
    PostWindowMessage(WM_PAINT);
  }
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (dropsAccepted && e->mimeData()->hasUrls()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    if (!dropsAccepted) return;
    const QList<QUrl> urls = e->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return;
    PostWindowMessage(WM_DROPFILES, 0, 0, urls.first().toLocalFile().toStdString());
    e->acceptProposedAction();
  }
};

void RepaintCallback() { RequestGameViewRepaint(); }

// --- menus
struct MenuSlot {
  QMenuBar* bar = nullptr;
  QMenu* menu = nullptr;
};
std::vector<MenuSlot> menus;  // index = handle; 0 unused

QWidget* MenuWidget(MenuHandle h) {
  if (h <= 0 || h >= static_cast<int>(menus.size())) return nullptr;
  if (menus[h].bar) return menus[h].bar;
  return menus[h].menu;
}

MenuHandle HandleOf(QMenu* m) {
  for (size_t i = 1; i < menus.size(); ++i)
    if (menus[i].menu == m) return static_cast<MenuHandle>(i);
  return 0;
}

QAction* FindById(QWidget* w, int id) {
  for (QAction* a : w->actions()) {
    if (a->menu()) {
      if (QAction* found = FindById(a->menu(), id)) return found;
    } else if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == id) {
      return a;
    }
  }
  return nullptr;
}

QAction* FindItem(MenuHandle h, int item, unsigned flags) {
  QWidget* w = MenuWidget(h);
  if (!w) return nullptr;
  if (flags & MF_BYPOSITION) {
    QList<QAction*> list = w->actions();
    if (item < 0 || item >= list.size()) return nullptr;
    return list[item];
  }
  return FindById(w, item);
}

// Signals reach the window thread through a pipe watched by its event loop.
int signalPipe[2] = {-1, -1};
void (*terminationHandler)() = nullptr;

void OnSignal(int sig) {
  // One request is asked for politely; a second one of the same kind ends the process.
  signal(sig, SIG_DFL);
  char c = 1;
  ssize_t ignored = write(signalPipe[1], &c, 1);
  (void)ignored;
}

}  // namespace

void SetTerminationRequestHandler(void (*handler)()) {
  terminationHandler = handler;
  if (!app || signalPipe[0] >= 0) return;
  if (pipe(signalPipe) != 0) return;
  fcntl(signalPipe[0], F_SETFL, O_NONBLOCK);
  fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, app);
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    char buf[16];
    while (read(signalPipe[0], buf, sizeof(buf)) > 0) {
    }
    if (terminationHandler) terminationHandler();
  });
  struct sigaction sa = {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
}

bool WindowAppInit(int argc, char** argv) {
  if (!QApplication::instance()) {
    if (argc > 0 && argv) {
      static int keepArgc;
      keepArgc = argc;
      app = new QApplication(keepArgc, argv);
    } else {
      app = new QApplication(argcCopy, argvCopy);
    }
  } else {
    app = qobject_cast<QApplication*>(QApplication::instance());
  }
  windowThread = QThread::currentThreadId();
  return app != nullptr;
}

bool IsWindowThreadNow() { return windowThread && QThread::currentThreadId() == windowThread; }

bool CreateMainWindow(const char* title, WinRect rect, WindowProc proc) {
  if (!app) return false;
  windowProc = proc;
  auto* w = new MainWindow();
  w->setWindowTitle(QString::fromUtf8(title));
  QApplication::setApplicationName(QString::fromUtf8(title));
  w->setAcceptDrops(true);
  {
    std::lock_guard<std::mutex> lock(mainWinMutex);
    mainWin = w;
  }
  menus.assign(2, MenuSlot{});
  menus[1].bar = w->menuBar();
  w->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  PresenterSetRepaintCallback(RepaintCallback);
  w->show();
  qApp->installEventFilter(new KeyMessageFilter(w));
  w->WatchScreen();
  w->RecordPlacement();
  return true;
}

bool MainWindowExists() {
  std::lock_guard<std::mutex> lock(mainWinMutex);
  return mainWin != nullptr;
}

void DestroyMainWindow() {
  MainWindow* w;
  {
    std::lock_guard<std::mutex> lock(mainWinMutex);
    w = mainWin;
    mainWin = nullptr;
  }
  PresenterSetRepaintCallback(nullptr);
  if (!w) return;
  for (MenuSlot& m : menus)
    if (m.menu && !m.menu->parent()) delete m.menu;
  menus.clear();
  delete w;  // undelivered sent calls complete with 0 as their events are dropped
  windowProc = nullptr;
}

bool PostWindowMessage(unsigned message, uintptr_t wParam, intptr_t lParam, std::string text) {
  std::lock_guard<std::mutex> lock(mainWinMutex);
  if (!mainWin) return false;
  WindowMessage m{message, wParam, lParam, std::move(text)};
  QCoreApplication::postEvent(mainWin, new PostedEvent(std::move(m)));
  return true;
}

intptr_t SendWindowMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (IsWindowThreadNow()) {
    if (!MainWindowExists()) return 0;
    return CallProc(WindowMessage{message, wParam, lParam, {}});
  }
  auto call = std::make_shared<SendCall>();
  call->msg = WindowMessage{message, wParam, lParam, {}};
  {
    std::lock_guard<std::mutex> lock(mainWinMutex);
    if (!mainWin) return 0;
    QCoreApplication::postEvent(mainWin, new SentEvent(call), Qt::HighEventPriority);
  }
  std::unique_lock<std::mutex> lock(call->mutex);
  call->cond.wait(lock, [&] { return call->done; });
  return call->result;
}

void PostQuitMessage(int exitCode) {
  quitCode = exitCode;
  quitPosted = true;
  if (!app) return;
  // Like a quit message met by a modal dialog's loop: every open modal loop ends too.
  if (IsWindowThreadNow()) QCoreApplication::exit(exitCode);
  QCoreApplication::postEvent(app, new QEvent(kWakeEvent));
}
bool QuitPosted() { return quitPosted; }
int QuitExitCode() { return quitCode; }
void ClearQuit() { quitPosted = false; }

void RunWindowLoop(int (*keepRunning)(), void (*afterDispatch)()) {
  if (!app) return;
  void (*outerHook)() = loopAfterDispatch;
  loopAfterDispatch = afterDispatch;
  ++loopActive;
  while (!quitPosted && (!keepRunning || keepRunning()))
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  --loopActive;
  loopAfterDispatch = outerHook;
}

void PumpWindowEvents() {
  if (app && IsWindowThreadNow()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void ServePendingWindowMessages(int includePosted) {
  if (!app || !IsWindowThreadNow()) return;
  MainWindow* w;
  {
    std::lock_guard<std::mutex> lock(mainWinMutex);
    w = mainWin;
  }
  if (!w) return;
  QCoreApplication::sendPostedEvents(w, kSentEvent);
  if (includePosted) QCoreApplication::sendPostedEvents(w, kPostedEvent);
}

WinRect GetMainWindowRect() {
  std::lock_guard<std::mutex> lock(placementMutex);
  return placement.frame;
}

WinRect GetMainWindowNormalRect() {
  std::lock_guard<std::mutex> lock(placementMutex);
  return placement.normal;
}

bool IsMainWindowMaximized() {
  std::lock_guard<std::mutex> lock(placementMutex);
  return placement.maximised;
}

bool IsMainWindowMinimized() {
  std::lock_guard<std::mutex> lock(placementMutex);
  return placement.minimised;
}

bool IsMainWindowActive() {
  std::lock_guard<std::mutex> lock(placementMutex);
  return placement.active;
}

void SetMainWindowPlacement(WinRect normal, bool maximised) {
  if (!mainWin) return;
  mainWin->setGeometry(normal.left, normal.top, normal.right - normal.left,
                       normal.bottom - normal.top);
  if (maximised)
    mainWin->showMaximized();
  else
    mainWin->showNormal();
}

void SetMainWindowFullScreen(int width, int height) {
  if (!mainWin) return;
  // The mode's picture is scaled into the whole screen by the game view.
  (void)width;
  (void)height;
  mainWin->setWindowFlag(Qt::FramelessWindowHint, true);
  mainWin->showFullScreen();
  // The window covers the screen itself too: without a window manager nobody acts on the
  // full-screen state.
  if (QScreen* s = mainWin->screen()) mainWin->setGeometry(s->geometry());
}

void SetMainWindowDesktop(WinRect normal) {
  if (!mainWin) return;
  mainWin->setWindowFlag(Qt::FramelessWindowHint, false);
  mainWin->showNormal();
  mainWin->setGeometry(normal.left, normal.top, normal.right - normal.left,
                       normal.bottom - normal.top);
}

void BringMainWindowToFront() {
  if (!mainWin) return;
  mainWin->raise();
  mainWin->activateWindow();
}

void ReactivateMainWindow() {
  if (!mainWin || !mainWin->isVisible() || mainWin->isMinimized()) return;
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
  // Only when none of our windows holds the focus: a dialog that just closed may leave it
  // nowhere (no window manager hands it back), and the game draws only while active.
  // A dialog just hidden may still be named the active window until the focus change arrives.
  if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return;
  mainWin->activateWindow();
}

void RedrawMainWindow() {
  if (!mainWin) return;
  mainWin->repaint();
  mainWin->view->repaint();
}

WinRect GetScreenRect() {
  QScreen* s = mainWin ? mainWin->screen() : QGuiApplication::primaryScreen();
  if (!s) return {0, 0, 640, 480};
  QRect r = s->geometry();
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

int ScreenDepthBits() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->depth() : 24;
}

void SetCursorPos(int x, int y) { QCursor::setPos(x, y); }

void GetCursorPos(int* x, int* y) {
  QPoint p = QCursor::pos();
  if (x) *x = p.x();
  if (y) *y = p.y();
}

void GetGameViewSize(int* width, int* height) {
  std::lock_guard<std::mutex> lock(placementMutex);
  if (width) *width = placement.viewWidth;
  if (height) *height = placement.viewHeight;
}

void GetGameViewOrigin(int* x, int* y) {
  QPoint p = mainWin ? mainWin->view->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  if (x) *x = p.x();
  if (y) *y = p.y();
}

void RequestGameViewRepaint() {
  std::lock_guard<std::mutex> lock(mainWinMutex);
  if (mainWin) QCoreApplication::postEvent(mainWin, new QEvent(kRepaintEvent));
}

void AcceptDroppedFiles(bool accept) { dropsAccepted = accept; }

// --- menus

MenuHandle GetMainMenuBar() { return menus.size() > 1 && menus[1].bar ? 1 : 0; }

MenuHandle CreatePopupMenu() {
  if (menus.empty()) menus.assign(2, MenuSlot{});
  auto* m = new QMenu();
  menus.push_back(MenuSlot{nullptr, m});
  MenuHandle h = static_cast<MenuHandle>(menus.size() - 1);
  QObject::connect(m, &QMenu::aboutToShow, [h] {
    if (MainWindowExists()) CallProc(WindowMessage{WM_INITMENUPOPUP, static_cast<uintptr_t>(h), 0, {}});
  });
  return h;
}

bool AppendMenuPopup(MenuHandle menu, MenuHandle popup, const std::string& label) {
  QWidget* w = MenuWidget(menu);
  QWidget* p = MenuWidget(popup);
  if (!w || !p || popup == 1) return false;
  QMenu* pm = menus[popup].menu;
  pm->setTitle(QString::fromStdString(label));
  if (menus[menu].bar)
    menus[menu].bar->addMenu(pm);
  else
    menus[menu].menu->addMenu(pm);
  if (mainWin) pm->setParent(mainWin, pm->windowFlags());
  return true;
}

bool AppendMenuItem(MenuHandle menu, int id, const std::string& label) {
  QWidget* w = MenuWidget(menu);
  if (!w) return false;
  auto* a = new QAction(QString::fromStdString(label), w);
  a->setData(id);
  QObject::connect(a, &QAction::triggered, [id] { PostWindowMessage(WM_COMMAND, static_cast<uintptr_t>(id), 0); });
  w->addAction(a);
  return true;
}

bool AppendMenuSeparator(MenuHandle menu) {
  QWidget* w = MenuWidget(menu);
  if (!w) return false;
  auto* a = new QAction(w);
  a->setSeparator(true);
  w->addAction(a);
  return true;
}

MenuHandle GetSubMenu(MenuHandle menu, int position) {
  QAction* a = FindItem(menu, position, MF_BYPOSITION);
  return a && a->menu() ? HandleOf(a->menu()) : 0;
}

int GetMenuItemCount(MenuHandle menu) {
  QWidget* w = MenuWidget(menu);
  return w ? static_cast<int>(w->actions().size()) : -1;
}

int GetMenuItemId(MenuHandle menu, int position) {
  QAction* a = FindItem(menu, position, MF_BYPOSITION);
  if (!a || a->isSeparator() || a->menu() || !a->data().isValid()) return -1;
  return a->data().toInt();
}

bool EnableMenuItem(MenuHandle menu, int item, unsigned flags) {
  QAction* a = FindItem(menu, item, flags);
  if (!a) return false;
  a->setEnabled(!(flags & MF_GRAYED));
  return true;
}

bool CheckMenuItem(MenuHandle menu, int item, unsigned flags) {
  QAction* a = FindItem(menu, item, flags);
  if (!a) return false;
  bool on = flags & MF_CHECKED;
  // An item without its check mark shows nothing, like one that never had it (a checkable
  // item would show an empty box).
  a->setCheckable(on);
  a->setChecked(on);
  return true;
}

bool SetMenuItemLabel(MenuHandle menu, int item, unsigned flags, const std::string& label) {
  QAction* a = FindItem(menu, item, flags);
  if (!a) return false;
  a->setText(QString::fromStdString(label));
  return true;
}

std::string GetMenuItemLabel(MenuHandle menu, int item, unsigned flags) {
  QAction* a = FindItem(menu, item, flags);
  if (!a) return std::string();
  return (a->menu() ? a->menu()->title() : a->text()).toStdString();
}

bool IsMenuItemEnabled(MenuHandle menu, int item, unsigned flags) {
  QAction* a = FindItem(menu, item, flags);
  return a && a->isEnabled();
}

bool IsMenuItemChecked(MenuHandle menu, int item, unsigned flags) {
  QAction* a = FindItem(menu, item, flags);
  return a && a->isChecked();
}

void RemoveAllMenuItems(MenuHandle menu) {
  QWidget* w = MenuWidget(menu);
  if (!w) return;
  for (QAction* a : w->actions()) {
    w->removeAction(a);
    if (a->parent() == w) delete a;
  }
}

void DrawMenuBar() {
  if (mainWin) mainWin->menuBar()->update();
}

QWidget* MainWindowWidget() { return mainWin; }
