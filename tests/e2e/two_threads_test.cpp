// The whole program on its two threads, started through its own entry (WinMain) in this process
// and played by a driver on the window thread: dialogs are answered, menu commands chosen and
// keys pressed while the game thread runs the table. The paths where the two threads meet are
// walked: a new game with another player while the table is live, a computer opponent's turn
// with menu mode entered and left while it thinks, a close and an Exit while its shot runs, and
// the final exit. Two copies forked on a private loopback port play a remote match: a chat and
// a close while connected, and a break struck through the Stroke Stick key and the mouse whose
// window is closed while the shot runs on both sides. Built with ThreadSanitizer, a data race
// anywhere in the game's code makes the process end with the sanitizer's status, which fails
// the test.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/sim_flags.h"
#include "game/game_loop.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/qt_dialog.h"
#include "platform/input/input.h"
#include "platform/net/net_session.h"
#include "platform/thread/thread.h"
#include "platform/window/window.h"
#include "remote/remote_session.h"
#include "shell/menus.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "remote/session_state.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DIALOG_EXIT = 159, DIALOG_PEER_DISCONNECTED = 155;
constexpr int ID_SET_USER = 1, ID_NEW_USER = 1065, ID_LIST = 1066, ID_NEW_USER_NAME = 1068;
constexpr int ID_ANOTHER_PLAYER = 1012, ID_COMPUTER = 1014, ID_REMOTE = 1013;

// What the user answers to "Exit Baizeworks?": Cancel until the last step.
std::atomic<int> exitAnswer{0};
int exitAsked = 0;

std::atomic<int> formsAnswered{0};
std::atomic<int> peerLeftNotices{0};  // "Remote Player Has Disconnected"

int AnswerForm(const DialogForm& form) {
  ++formsAnswered;
  if (form.dialogId == DIALOG_PEER_DISCONNECTED) ++peerLeftNotices;
  if (form.dialogId == DIALOG_EXIT) {
    ++exitAsked;
    return exitAnswer;
  }
  return IDOK;  // confirmations and notices
}

QAbstractButton* Button(QWidget* d, int id) { return qobject_cast<QAbstractButton*>(FindDlgItem(d, id)); }

// Clicks later, from the event loop: a click that opens a nested dialog does not hold the driver.
void Click(QWidget* d, int id) {
  if (QAbstractButton* b = Button(d, id)) QMetaObject::invokeMethod(b, "click", Qt::QueuedConnection);
}

// Presses and releases a key on the main window, as the window system would deliver it.
void PressKey(int key) {
  QWidget* main = MainWindowWidget();
  if (!main || !main->windowHandle()) return;
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(main->windowHandle(), &down);
  QCoreApplication::sendEvent(main->windowHandle(), &up);
}

// Presses or releases a key on the main window, for a key that is held.
void SendKey(int key, bool pressed) {
  QWidget* main = MainWindowWidget();
  if (!main || !main->windowHandle()) return;
  QKeyEvent e(pressed ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(main->windowHandle(), &e);
}

// Types a line into the chat: the chat key, the characters, Enter.
void TypeChat(const char* line) {
  QWidget* main = MainWindowWidget();
  if (!main || !main->windowHandle()) return;
  auto key = [main](int k, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(main->windowHandle(), &down);
    QCoreApplication::sendEvent(main->windowHandle(), &up);
  };
  key(Qt::Key_Slash, QString());
  for (const char* c = line; *c; ++c) key(Qt::Key_A + (*c - 'a'), QString(QChar(*c)));
  key(Qt::Key_Return, QStringLiteral("\r"));
}

void Command(int id) { PostWindowMessage(WM_COMMAND, static_cast<uintptr_t>(id), 0); }

struct Step {
  const char* what;
  std::function<void()> act;         // once, when the step begins
  std::function<bool()> done;        // polled; the step ends when it holds
  int minMs = 0;                     // the step lasts at least this long
  int maxMs = 60000;                 // and fails after this long
};

class Driver {
 public:
  explicit Driver(std::vector<Step> steps) : steps_(std::move(steps)) {}

  // Called every few milliseconds on the window thread, also inside modal dialogs' loops.
  void Tick() {
    if (busy_) return;
    busy_ = true;
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      if (d->isVisible()) Answer(d);
    } else if (next_ < steps_.size()) {
      Advance();
    }
    busy_ = false;
  }

  size_t reached() const { return next_; }
  int logons() const { return logons_; }
  const std::string& failure() const { return failure_; }
  std::string newGameMode = "";  // which play mode Game Setup is given next
  std::string logonName = "Ann";  // who logs on when the logon asks

 private:
  void Answer(QDialog* d) {
    // One answer per dialog; its queued clicks need a moment to land.
    const auto now = Clock::now();
    if (d == answered_ && now - answeredAt_ < std::chrono::milliseconds(500)) return;
    answered_ = d;
    answeredAt_ = now;
    const QString name = d->objectName();
    std::fprintf(stderr, "driver: answers %s\n", name.toUtf8().constData());
    if (name == "Logon") {
      ++logons_;
      auto* list = qobject_cast<QListWidget*>(FindDlgItem(d, ID_LIST));
      const std::string wanted = logonName;
      if (list) {
        for (int i = 0; i < list->count(); ++i) {
          if (list->item(i)->text().startsWith(QString::fromUtf8(wanted.c_str()))) {
            list->setCurrentRow(i);
            list->item(i)->setSelected(true);
            Click(d, ID_SET_USER);
            return;
          }
        }
      }
      pendingName_ = wanted;
      Click(d, ID_NEW_USER);  // opens the name entry, answered on a later tick
    } else if (name == "NewUser") {
      if (auto* edit = qobject_cast<QLineEdit*>(FindDlgItem(d, ID_NEW_USER_NAME)))
        edit->setText(QString::fromUtf8(pendingName_.c_str()));
      Click(d, IDOK);
    } else if (name == "GameSetup") {
      Click(d, newGameMode == "computer" ? ID_COMPUTER : newGameMode == "remote" ? ID_REMOTE : ID_ANOTHER_PLAYER);
      Click(d, IDOK);
    } else if (name == "PlayerProfile") {
      Click(d, IDOK);
    } else {
      QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
    }
  }

  void Advance() {
    Step& s = steps_[next_];
    const auto now = Clock::now();
    if (!started_) {
      started_ = true;
      since_ = now;
      std::fprintf(stderr, "driver: %s\n", s.what);
      if (s.act) s.act();
      return;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - since_).count();
    if (ms >= s.minMs && (!s.done || s.done())) {
      ++next_;
      started_ = false;
      return;
    }
    if (ms > s.maxMs) {
      failure_ = std::string("step timed out: ") + s.what;
      next_ = steps_.size();
      exitAnswer = IDOK;
      PostWindowMessage(WM_CLOSE);
    }
  }

  std::vector<Step> steps_;
  size_t next_ = 0;
  bool started_ = false;
  bool busy_ = false;
  Clock::time_point since_;
  int logons_ = 0;
  QDialog* answered_ = nullptr;
  Clock::time_point answeredAt_;
  std::string pendingName_;
  std::string failure_;
};

bool TableLive() { return gameState.gameInitialisedF && !hostState.menuModeF && !QApplication::activeModalWidget(); }

// A step's test that holds once a shot runs; while none does, the turn is passed again every
// 30 s, so that it reaches the computer whoever held it.
std::function<bool()> ShootsAfterPassing() {
  return [passed = std::optional<Clock::time_point>()]() mutable {
    if (!passed) passed = Clock::now();  // the step's first look
    if (simState.shotInProgressF.load() == 1) return true;
    if (Clock::now() - *passed > std::chrono::seconds(30) && TableLive()) {
      Command(IDM_CHANGE_TURN);
      passed = Clock::now();
    }
    return false;
  };
}

}  // namespace

TEST(TwoThreads, NewGamesMenuModeDuringTheComputersTurnAndClosesDuringShotsRunClean) {
  static char arg0[] = "bzparlor";
  static char* argv[] = {arg0, nullptr};
  ASSERT_TRUE(WindowAppInit(1, argv));
  SetDialogBackend(AnswerForm);

  Driver* driver = nullptr;
  int refusedCloses = 0;
  std::vector<Step> steps = {
      {"the table comes up after the logon", nullptr, [&] { return driver->logons() > 0 && TableLive(); },
       1500},
      {"a new game with another player while the table is live",
       [&] {
         driver->newGameMode = "two";
         driver->logonName = "Bob";
         Command(IDM_NEW_GAME);
       },
       TableLive, 1500},
      {"a new game against the computer",
       [&] {
         driver->newGameMode = "computer";
         Command(IDM_NEW_GAME);
       },
       TableLive, 1500},
      {"the turn passes to the computer", [] { Command(IDM_CHANGE_TURN); }, TableLive, 300},
      {"menu mode entered while the computer thinks", [] { PressKey(Qt::Key_Escape); },
       [] { return hostState.menuModeF.load() == 1; }, 0, 10000},
      {"a moment in the menu", nullptr, nullptr, 400},
      // A press that a loaded machine delivers inside the menu's Escape guard is asked again.
      {"menu mode left again", [] { PressKey(Qt::Key_Escape); },
       [] {
         static auto lastPress = Clock::now();
         if (hostState.menuModeF.load() == 0) return true;
         if (Clock::now() - lastPress > std::chrono::milliseconds(1500)) {
           lastPress = Clock::now();
           PressKey(Qt::Key_Escape);
         }
         return false;
       },
       0, 10000},
      // The computer may have held the break, so that the pass gave the turn to the player: the
      // turn is passed again until the computer shoots.
      {"the computer's shot runs", nullptr, ShootsAfterPassing(), 0, 240000},
      {"closing the window while the shot runs is refused and ends the shot",
       [&] {
         if (simState.shotInProgressF) ++refusedCloses;
         PostWindowMessage(WM_CLOSE);
       },
       [] { return simState.shotInProgressF.load() == 0; }, 0, 20000},
      // Whose turn follows depends on what the computer's shot made: the turn is passed until
      // the computer shoots again.
      {"the turn passes to the computer again", [] { Command(IDM_CHANGE_TURN); }, TableLive, 300},
      {"its next shot runs", nullptr, ShootsAfterPassing(), 0, 240000},
      {"Exit while the shot runs", [] { Command(IDM_EXIT); }, [] { return simState.shotInProgressF.load() == 0; }, 0,
       20000},
      {"the last close ends the program",
       [] {
         exitAnswer = IDOK;
         PostWindowMessage(WM_CLOSE);
       },
       nullptr, 0},
  };
  Driver d(std::move(steps));
  driver = &d;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { d.Tick(); });
  timer.start(5);

  const int ran = WinMain("");
  timer.stop();
  SetDialogBackend(nullptr);

  EXPECT_EQ(ran, 1);
  EXPECT_EQ(d.failure(), "");
  EXPECT_EQ(d.reached(), 13u);
  EXPECT_GE(refusedCloses, 1);
  EXPECT_GE(exitAsked, 1);
  EXPECT_FALSE(hostState.gameThreadRunning);
}

namespace {

// One side of a remote match, run to its end by the driver; returns what the test checks.
struct SideResult {
  int ran = 0;
  size_t reached = 0, steps = 0;
  int refusedCloses = 0;  // closes refused because a shot ran
  std::string failure;
};

// Strokes the cue as a player does: the Stroke Stick key held, the mouse drawn back, then pushed
// forward until the shot starts. A try that strikes nothing (the table not yet aiming) lets go
// of the key and begins again.
Step StrokeStep() {
  return {"the breaker strokes the cue ball", [] { SendKey(Qt::Key_S, true); },
          [tick = 0]() mutable {
            if (simState.shotInProgressF.load() == 1) {
              SendKey(Qt::Key_S, false);
              return true;
            }
            const int phase = tick++ % 100;
            if (phase < 10)
              InputFeedMouseMove(0, 2, PlatformMillis());
            else if (phase < 50)
              InputFeedMouseMove(0, -3, PlatformMillis());
            else if (phase == 60)
              SendKey(Qt::Key_S, false);
            else if (phase == 99)
              SendKey(Qt::Key_S, true);
            return false;
          },
          0, 40000};
}

// How a remote side's match ends after the chat.
enum class RemoteEnd {
  CLOSE_CONNECTED,         // the client closes between shots, then the host
  CLOSE_DURING_OWN_SHOT,   // the host strikes, closes while its shot runs, then leaves
};

SideResult RunRemoteSide(bool host, const char* name, RemoteEnd end = RemoteEnd::CLOSE_CONNECTED) {
  static char arg0[] = "bzparlor";
  static char* argv[] = {arg0, nullptr};
  SideResult r;
  peerLeftNotices = 0;
  if (!WindowAppInit(1, argv)) return r;
  SetDialogBackend(AnswerForm);
  remoteDialogs = RemoteDialogs{[](const ConnectionRecord*, int count) { return count > 0 ? 0 : -1; },
                                host ? +[] { return 1; } : +[] { return 2; }, [](char*) { return 1; },
                                [](const char* player) {
                                  std::vector<SessionEntry> sessions;
                                  for (int i = 0; i < 50 && sessions.empty(); ++i) EnumSessions("127.0.0.1", &sessions);
                                  return !sessions.empty() && DPOpenJoin(sessions[0], player) ? 1 : 0;
                                }};
  Driver* driver = nullptr;
  int formsAtConnect = 0;
  int refusedCloses = 0;
  std::vector<Step> steps = {
      {"the table comes up after the logon", nullptr, [&] { return driver->logons() > 0 && TableLive(); }, 1500},
      {"the host is waiting before the client looks", nullptr, nullptr, host ? 0 : 4000},
      {"a remote match is set up over the loopback network",
       [&] {
         driver->newGameMode = "remote";
         Command(IDM_NEW_GAME);
       },
       TableLive, 1500, 60000},
      {"a chat line goes to the peer",
       [&] {
         formsAtConnect = formsAnswered;
         TypeChat(host ? "hello" : "hi");
       },
       nullptr, 1500},
  };
  if (end == RemoteEnd::CLOSE_DURING_OWN_SHOT && host) {
    // The host breaks once the client has joined (its waiting dialog has come and gone): the
    // shot runs here and, sent to the client, there too.
    steps.push_back({"the client joins", nullptr,
                     [seen = false]() mutable {
                       if (IsWaitingDialogOpen()) seen = true;
                       return seen && !IsWaitingDialogOpen() && TableLive();
                     },
                     0, 60000});
    steps.push_back({"a moment for the client's table", nullptr, nullptr, 4000});
    steps.push_back(StrokeStep());
    steps.push_back({"closing the window while the shot runs is refused and ends the shot",
                     [&] {
                       if (simState.shotInProgressF) ++refusedCloses;
                       PostWindowMessage(WM_CLOSE);
                     },
                     [] { return simState.shotInProgressF.load() == 0; }, 0, 20000});
    steps.push_back({"a moment while the client's copy of the shot runs", nullptr, nullptr, 1500});
  } else if (end == RemoteEnd::CLOSE_DURING_OWN_SHOT) {
    steps.push_back({"the peer's shot arrives and runs", nullptr,
                     [] { return gameState.remoteShotReceivedF.load() == 1 || simState.shotInProgressF.load() == 1; }, 0, 60000});
    steps.push_back({"the peer leaves", nullptr, [] { return peerLeftNotices.load() > 0; }, 0, 60000});
  } else if (host) {
    // The client leaves first: its notice here is the sign; then the host ends too.
    steps.push_back({"the peer leaves", nullptr, [&] { return formsAnswered > formsAtConnect; }, 0, 60000});
  } else {
    steps.push_back({"a moment of the match", nullptr, nullptr, 1500});
  }
  steps.push_back({"closing ends the program (and, while connected, the session)",
                   [] {
                     exitAnswer = IDOK;
                     PostWindowMessage(WM_CLOSE);
                   },
                   nullptr, 0});
  r.steps = steps.size();
  if (end == RemoteEnd::CLOSE_DURING_OWN_SHOT && !host) {
    // Its copy of the shot may still run when the session ends, which refuses the close and
    // ends the shot: the close is given again until the program ends.
    steps.push_back({"the close is given again while a shot holds it back", nullptr,
                     [last = Clock::now()]() mutable {
                       if (Clock::now() - last > std::chrono::seconds(1)) {
                         PostWindowMessage(WM_CLOSE);
                         last = Clock::now();
                       }
                       return false;
                     },
                     0, 30000});
  }
  Driver d(std::move(steps));
  d.logonName = name;
  driver = &d;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { d.Tick(); });
  timer.start(5);
  r.ran = WinMain("");
  timer.stop();
  SetDialogBackend(nullptr);
  r.reached = std::min(d.reached(), r.steps);
  r.refusedCloses = refusedCloses;
  r.failure = d.failure();
  return r;
}

}  // namespace

namespace {

// Forks the host copy and runs the client copy here, both to their ends.
void RunRemoteMatch(RemoteEnd end, const char* folder) {
  // Both copies use a port of this test's own and folders of their own.
  remoteSession.remoteGamePort = static_cast<uint16_t>(21000 + (getpid() % 500) * 8);
  const std::string home =
      (std::getenv("XDG_DATA_HOME") ? std::string(std::getenv("XDG_DATA_HOME")) : std::string("/tmp")) + "/" + folder;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::string mine = home + "/host";
    std::filesystem::create_directories(mine + "/config");
    std::filesystem::create_directories(mine + "/data");
    setenv("XDG_CONFIG_HOME", (mine + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (mine + "/data").c_str(), 1);
    const SideResult r = RunRemoteSide(true, "Hal", end);
    if (!r.failure.empty()) std::fprintf(stderr, "host: %s\n", r.failure.c_str());
    const bool refused = end != RemoteEnd::CLOSE_DURING_OWN_SHOT || r.refusedCloses >= 1;
    if (!refused) std::fprintf(stderr, "host: the close during the shot was not refused\n");
    _exit(r.ran == 1 && r.failure.empty() && r.reached == r.steps && refused ? 0 : 1);
  }
  const SideResult r = RunRemoteSide(false, "Cleo", end);
  int status = 0;
  for (int i = 0; i < 1200; ++i) {  // the host leaves soon after the client
    if (waitpid(child, &status, WNOHANG) == child) break;
    usleep(100000);
    if (i == 1199) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
  }
  EXPECT_EQ(r.ran, 1);
  EXPECT_EQ(r.failure, "");
  EXPECT_EQ(r.reached, r.steps);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the host copy failed or the sanitizer reported in it";
}

}  // namespace

TEST(TwoThreads, ARemoteMatchBetweenTwoCopiesOnLoopbackWithChatAndCloseRunsClean) {
  RunRemoteMatch(RemoteEnd::CLOSE_CONNECTED, "connected");
}

TEST(TwoThreads, AClosedWindowDuringTheBreakOfARemoteMatchEndsTheShotAndTheSessionOnBothSides) {
  RunRemoteMatch(RemoteEnd::CLOSE_DURING_OWN_SHOT, "during-shot");
}
