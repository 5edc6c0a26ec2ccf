// The real game off-screen (window thread, game thread, the demonstration): how many frames it
// shows and how much processor time its game and window threads take, while the player's shot
// is awaited, in the menu, and during the demonstration (balls rolling, and everything else).
// The game view is 1024x768 (BZ_PACE_WIDTH / BZ_PACE_HEIGHT change it), a desktop window, or
// with BZ_PACE_FULLSCREEN=1 the full-screen mode of that size at 16 bits; BZ_PACE_SECONDS sets
// the length of each idle phase (default 5) and BZ_PACE_DEMO_SECONDS the demonstration's
// (default 30).
#include <benchmark/benchmark.h>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QMetaObject>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "core/sim_flags.h"
#include "game/device_startup.h"
#include "host/game_messages.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/window/window.h"
#include "shell/logon.h"
#include "shell/menus.h"
#include "shell/thread_messages.h"
#include "shell/window_proc.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "shell/shell_state.h"

namespace {

int EnvInt(const char* name, int fallback) {
  const char* s = std::getenv(name);
  const int v = s ? std::atoi(s) : 0;
  return v > 0 ? v : fallback;
}

double Seconds(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0.0;
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double WallSeconds() { return Seconds(CLOCK_MONOTONIC); }

double ProcessSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Counts the paints of the game view: the frames a player sees.
class PaintCounter : public QObject {
 public:
  std::atomic<long> paints{0};

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, e);
  }
};

PaintCounter* paintCounter = nullptr;
pthread_t windowThreadHandle;

// Runs `fn` on the window thread and waits for it (also inside a modal dialog's loop).
void OnWindowThread(const std::function<void()>& fn) {
  if (!QCoreApplication::instance()) return;
  QMetaObject::invokeMethod(QCoreApplication::instance(), fn, Qt::BlockingQueuedConnection);
}

double WindowThreadSeconds() {
  clockid_t clock;
  return pthread_getcpuclockid(windowThreadHandle, &clock) == 0 ? Seconds(clock) : 0.0;
}

double GameThreadSeconds() {
  clockid_t clock;
  if (!windowThreadState.gameThread.thread.joinable() || pthread_getcpuclockid(windowThreadState.gameThread.thread.native_handle(), &clock) != 0)
    return 0.0;
  return Seconds(clock);
}

struct Sample {
  double wall = 0, game = 0, window = 0, process = 0;
  long paints = 0;
};

Sample Take() {
  Sample s;
  s.wall = WallSeconds();
  s.game = GameThreadSeconds();
  s.window = WindowThreadSeconds();
  s.process = ProcessSeconds();
  s.paints = paintCounter ? paintCounter->paints.load() : 0;
  return s;
}

struct Phase {
  double wall = 0, threads = 0, game = 0, process = 0;
  long paints = 0;
  void Add(const Sample& a, const Sample& b) {
    wall += b.wall - a.wall;
    game += b.game - a.game;
    threads += (b.game + b.window) - (a.game + a.window);
    process += b.process - a.process;
    paints += b.paints - a.paints;
  }
  void Print(const char* name) const {
    if (wall <= 0) {
      std::printf("%-28s not reached\n", name);
      return;
    }
    std::printf("%-28s %5.1f s %6.1f frames/s  %.3f cpu s/s game+window (game %.3f)  %.3f process\n", name,
                wall, double(paints) / wall, threads / wall, game / wall, process / wall);
  }
};

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Waits until `done` holds on the window thread, at most `seconds`.
bool WaitFor(const std::function<bool()>& done, double seconds) {
  const double end = WallSeconds() + seconds;
  while (WallSeconds() < end) {
    bool ok = false;
    OnWindowThread([&] { ok = done(); });
    if (ok) return true;
    Sleep(0.1);
  }
  return false;
}

Phase Measure(double seconds) {
  Phase p;
  Sample a = Take();
  Sleep(seconds);
  p.Add(a, Take());
  return p;
}

struct Results {
  Phase aiming, menu, rolling, demoOther;
  double screenHz = 0;
  int viewWidth = 0, viewHeight = 0;
  bool loggedOn = false, fullScreen = false;
};

void Drive(Results* r, int width, int height) {
  const int idleSeconds = EnvInt("BZ_PACE_SECONDS", 5);
  const int demoSeconds = EnvInt("BZ_PACE_DEMO_SECONDS", 30);
  // The logon dialog: a new user, seated.
  r->loggedOn = WaitFor(
      [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !MainWindowWidget()) return false;
        CreateUser(0, "Bench");
        dialog->done(1);
        return true;
      },
      60);
  if (!r->loggedOn) {
    OnWindowThread([] { RequestProgramExit(); });
    return;
  }
  // The game view at the asked size; count its paints.
  OnWindowThread([&] {
    auto* main = qobject_cast<QMainWindow*>(MainWindowWidget());
    if (!main || !main->centralWidget()) return;
    const QSize extra = main->size() - main->centralWidget()->size();
    SetMainWindowPlacement({0, 0, width + extra.width(), height + extra.height()}, false);
    paintCounter = new PaintCounter;
    main->centralWidget()->installEventFilter(paintCounter);
    if (QScreen* s = main->screen()) r->screenHz = s->refreshRate();
  });
  Sleep(2.0);
  GetGameViewSize(&r->viewWidth, &r->viewHeight);
  if (EnvInt("BZ_PACE_FULLSCREEN", 0)) {
    int position = -1;
    OnWindowThread([&] {
      for (int i = DISPLAY_MODE_MENU_FIRST; i < DISPLAY_MODE_MENU_SIZE && position < 0; ++i) {
        const DisplayMode& m = gameState.displayModeMenuModes[i];
        if (m.width == width && m.height == height && m.bitsPerPixel == 16) position = i;
      }
    });
    if (position >= 0) PostGameMessage(GM_FULLSCREEN, static_cast<uint32_t>(position), 0);
    r->fullScreen = position >= 0;
    Sleep(3.0);
  }

  r->aiming = Measure(idleSeconds);
  PostWindowMessage(WM_USER_MENU_MODE);
  Sleep(0.5);
  r->menu = Measure(idleSeconds);
  PostWindowMessage(WM_COMMAND, IDM_DEMO);
  Sleep(0.5);
  // The demonstration, sampled: a sample counts as rolling when a shot was in progress at both
  // of its ends.
  const double end = WallSeconds() + demoSeconds;
  Sample a = Take();
  bool wasRolling = simState.shotInProgressF != 0;
  while (WallSeconds() < end) {
    Sleep(0.05);
    Sample b = Take();
    const bool rolling = simState.shotInProgressF != 0;
    (rolling && wasRolling ? r->rolling : r->demoOther).Add(a, b);
    a = b;
    wasRolling = rolling;
  }
  OnWindowThread([] { RequestProgramExit(); });
}

std::string WriteScreenConfig(const std::string& folder) {
  const std::string path = folder + "/screens.json";
  if (FILE* f = std::fopen(path.c_str(), "w")) {
    std::fprintf(f,
                 "{ \"screens\": [ { \"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": 1600, "
                 "\"height\": 1200, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n");
    std::fclose(f);
  }
  return path;
}

void BM_GameLoopPacing(benchmark::State& state) {
  const int width = EnvInt("BZ_PACE_WIDTH", 1024), height = EnvInt("BZ_PACE_HEIGHT", 768);
  Results r;
  for (auto _ : state) {
    // A new user with settings and files of its own, on a screen large enough for the view.
    char folder[] = "/tmp/bz-pace-XXXXXX";
    if (!mkdtemp(folder)) {
      state.SkipWithError("no temporary folder");
      return;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::string(folder) + "/config");
    std::filesystem::create_directories(std::string(folder) + "/data");
    setenv("XDG_CONFIG_HOME", (std::string(folder) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(folder) + "/data").c_str(), 1);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + WriteScreenConfig(folder)).c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    windowThreadHandle = pthread_self();
    char name[] = "bzparlor";
    char* argv[] = {name, nullptr};
    if (!WindowAppInit(1, argv)) {
      state.SkipWithError("no display");
      return;
    }
    std::thread driver(Drive, &r, width, height);
    WinMain(std::string());
    driver.join();
    std::filesystem::remove_all(folder, ec);
  }
  std::printf("\ngame view %dx%d%s, screen refresh %.0f Hz\n", r.viewWidth, r.viewHeight,
              r.fullScreen ? ", full screen" : "", r.screenHz);
  if (!r.loggedOn) std::printf("the logon dialog never came up\n");
  r.aiming.Print("awaiting the player's shot");
  r.menu.Print("menu");
  r.rolling.Print("demo, balls rolling");
  r.demoOther.Print("demo, other");
  auto perSecond = [](const Phase& p, double v) { return p.wall > 0 ? v / p.wall : 0.0; };
  state.counters["aim_cpu"] = perSecond(r.aiming, r.aiming.threads);
  state.counters["menu_cpu"] = perSecond(r.menu, r.menu.threads);
  state.counters["roll_cpu"] = perSecond(r.rolling, r.rolling.threads);
  state.counters["roll_fps"] = perSecond(r.rolling, double(r.rolling.paints));
  state.counters["demo_cpu"] = perSecond(r.demoOther, r.demoOther.threads);
  state.counters["demo_fps"] = perSecond(r.demoOther, double(r.demoOther.paints));
}

BENCHMARK(BM_GameLoopPacing)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
