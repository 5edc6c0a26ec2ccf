// Alt+Enter reaches the window procedure as WM_SYSKEYUP with VK_RETURN from wherever the focus
// is in the main window, delivered as the window system delivers keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

#include <vector>

#include "platform/window/window.h"

namespace {

// Both parts are needed to recognise the shortcut: the message tells an Alt key event from a plain
// one, the key tells which key it was.
struct KeyMessage {
  unsigned message;
  uintptr_t key;
};
// Global because the window procedure is a plain function with no context argument. Tests clear it
// before the keys they want to count.
std::vector<KeyMessage> keys;

intptr_t RecordKeys(const WindowMessage& m) {
  if (m.message == WM_SYSKEYUP || m.message == WM_SYSKEYDOWN || m.message == WM_KEYUP || m.message == WM_KEYDOWN)
    keys.push_back({m.message, static_cast<uintptr_t>(m.wParam)});
  return 0;
}

// The platform layer does not hand out its Qt window, so the tests look for it among the top-level
// widgets to set focus and send keys. Gives null when there is none, which SetUp checks.
QMainWindow* TheMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w)) return main;
  return nullptr;
}

int SysReturnUps() {
  int n = 0;
  for (const KeyMessage& k : keys) n += k.message == WM_SYSKEYUP && k.key == VK_RETURN;
  return n;
}

class AltEnterTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because Qt expects the argument strings to stay valid for as long as the application
    // object lives.
    static char arg0[] = "test";
    static char* argv[] = {arg0, nullptr};
    ASSERT_TRUE(WindowAppInit(1, argv));
    if (!MainWindowExists()) {
      ASSERT_TRUE(CreateMainWindow("Baizeworks Parlor (TM)", {0, 0, 640, 480}, RecordKeys));
    }
  }
  void SetUp() override {
    main_ = TheMainWindow();
    ASSERT_NE(main_, nullptr);
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    // Events left over from activation are handled before the list is cleared, so they cannot be
    // counted as the test's own keys.
    PumpWindowEvents();
    keys.clear();
  }
  QMainWindow* main_ = nullptr;
};

TEST_F(AltEnterTest, FromTheGameViewTheMenuBarAndTheWindow) {
  QWidget* targets[] = {main_->centralWidget(), main_->menuBar(), nullptr};
  for (QWidget* focus : targets) {
    keys.clear();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    else if (QWidget* f = QApplication::focusWidget()) f->clearFocus();
    // Keys go to the native window and not to a widget, so Qt itself routes them to whatever has
    // the focus.
    QWindow* window = main_->windowHandle();
    QTest::keyPress(window, Qt::Key_Alt, Qt::NoModifier);
    QTest::keyPress(window, Qt::Key_Return, Qt::AltModifier);
    QTest::keyRelease(window, Qt::Key_Return, Qt::AltModifier);
    QTest::keyRelease(window, Qt::Key_Alt, Qt::AltModifier);
    PumpWindowEvents();
    // Exactly one: a key handled both by the focused widget and by the window would count twice
    // and toggle twice.
    EXPECT_EQ(SysReturnUps(), 1) << "focus on " << (focus ? focus->metaObject()->className() : "nothing");
  }
}

// Players let go of Alt before Enter as often as after it.
TEST_F(AltEnterTest, AltReleasedBeforeEnterStillToggles) {
  QWindow* window = main_->windowHandle();
  QTest::keyPress(window, Qt::Key_Alt, Qt::NoModifier);
  QTest::keyPress(window, Qt::Key_Return, Qt::AltModifier);
  QTest::keyRelease(window, Qt::Key_Alt, Qt::AltModifier);
  // This release no longer carries Alt, so the message can't be chosen from its modifiers alone;
  // that Alt was down at the press has to count.
  QTest::keyRelease(window, Qt::Key_Return, Qt::NoModifier);
  PumpWindowEvents();
  EXPECT_EQ(SysReturnUps(), 1);
}

TEST_F(AltEnterTest, KeypadEnterTogglesTooAndPlainEnterDoesNot) {
  QWindow* window = main_->windowHandle();
  // Qt has separate codes for the keypad Enter and the main Return, and both must arrive as
  // VK_RETURN.
  QTest::keyClick(window, Qt::Key_Enter, Qt::AltModifier);
  PumpWindowEvents();
  EXPECT_EQ(SysReturnUps(), 1);
  keys.clear();
  QTest::keyClick(window, Qt::Key_Return, Qt::NoModifier);
  PumpWindowEvents();
  EXPECT_EQ(SysReturnUps(), 0);
}

}  // namespace
