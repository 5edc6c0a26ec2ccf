/*
 * Feeds made-up mouse and keyboard input to the input layer, directly or as Qt events, and checks
 * what its event buffers and immediate state give back. Devices must be created and acquired
 * before they record, and they are lost when the application becomes inactive, unless set to
 * listen in the background. That state is global, so the fixture resets it before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>
#include <QKeyEvent>
#include <QWindow>

#include "platform/input/input.h"
#include "platform/window/window.h"

namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InputResetAll();
    ASSERT_EQ(InputCreateDevice(INPUT_MOUSE), INPUT_OK);
    ASSERT_EQ(InputCreateDevice(INPUT_KEYBOARD), INPUT_OK);
    ASSERT_EQ(InputAcquireDevice(INPUT_MOUSE, 1), INPUT_OK);
    ASSERT_EQ(InputAcquireDevice(INPUT_KEYBOARD, 1), INPUT_OK);
  }
  void TearDown() override { InputResetAll(); }

  static std::vector<InputEvent> Drain(int device) {
    InputEvent e[INPUT_MOUSE_BUFFER_SIZE];
    // Goes in as the room in the array and comes back as the number of events. The array serves
    // the keyboard too, so the mouse buffer must not be the smaller of the two.
    int n = INPUT_MOUSE_BUFFER_SIZE;
    InputGetBuffer(device, e, &n, nullptr);
    return std::vector<InputEvent>(e, e + n);
  }
};

// Many codes are the same in both sets. Others move to the upper half: keypad Enter 96 becomes
// 156, which is 28 + 128, and Up 103 becomes 200, which is 72 + 128. A code without a counterpart
// gives 0.
TEST_F(InputTest, EvdevCodesToScanCodes) {
  const int cases[][2] = {{1, 1},     {30, 30},   {88, 88},   {96, 156},  {97, 157}, {98, 181},
                          {100, 184}, {102, 199}, {103, 200}, {105, 203}, {108, 208}, {110, 210},
                          {111, 211}, {99, 183},  {0, 0},     {89, 0},    {500, 0}};
  for (const auto& c : cases) EXPECT_EQ(EvdevToScanCode(c[0]), c[1]) << c[0];
}

TEST_F(InputTest, BuffersHoldTheirSizeAndDropTheNewest) {
  // Each move carries its number as value and one less as time, so the checks can tell which were
  // kept: the first ones, with the last ten dropped. The zero x movement must add no event, or the
  // values would not run on without gaps.
  for (int i = 0; i < INPUT_MOUSE_BUFFER_SIZE + 10; ++i) InputFeedMouseMove(0, i + 1, static_cast<uint32_t>(i));
  InputEvent e[INPUT_MOUSE_BUFFER_SIZE + 10];
  // There is room for every move fed, so the count is limited by the device's buffer and not by
  // the array.
  int n = INPUT_MOUSE_BUFFER_SIZE + 10;
  int overflow = 0;
  ASSERT_EQ(InputGetBuffer(INPUT_MOUSE, e, &n, &overflow), INPUT_OK);
  EXPECT_EQ(n, INPUT_MOUSE_BUFFER_SIZE);
  EXPECT_EQ(overflow, 1);
  EXPECT_EQ(e[0].value, 1);
  EXPECT_EQ(e[n - 1].value, INPUT_MOUSE_BUFFER_SIZE);
  EXPECT_EQ(e[n - 1].time, static_cast<uint32_t>(INPUT_MOUSE_BUFFER_SIZE - 1));

  // The release between presses matters, since a repeated press makes no event. The 80 transitions
  // are meant to overfill the keyboard buffer.
  for (int i = 0; i < 40; ++i) {
    InputFeedKey(30, 1, 0);
    InputFeedKey(30, 0, 0);
  }
  EXPECT_EQ(Drain(INPUT_KEYBOARD).size(), static_cast<size_t>(INPUT_KEYBOARD_BUFFER_SIZE));
}

TEST_F(InputTest, OnlyTransitionsAreEvents) {
  InputFeedKey(30, 1, 1);
  InputFeedKey(30, 1, 2);  // still down
  InputFeedKey(30, 0, 3);
  InputFeedMouseButton(0, 1, 4);
  InputFeedMouseButton(0, 1, 5);
  EXPECT_EQ(Drain(INPUT_KEYBOARD).size(), 2u);
  EXPECT_EQ(Drain(INPUT_MOUSE).size(), 1u);
}

// Key 42 and button 1 are never fed a release; losing activation alone must make them read as up
// afterwards, and drop the buffered key press too.
TEST_F(InputTest, LosingActivationReleasesAndClearsTheImmediateState) {
  InputFeedKey(42, 1, 1);
  InputFeedMouseMove(5, 5, 1);
  InputFeedMouseButton(1, 1, 1);
  InputSetActive(0);
  InputMouseState m{};
  EXPECT_EQ(InputGetMouseState(&m), INPUT_ERR_INPUTLOST);
  uint8_t keys[INPUT_KEY_COUNT];
  EXPECT_EQ(InputGetKeyboardState(keys), INPUT_ERR_INPUTLOST);
  // While inactive, a device cannot be taken back. After activation it must be acquired again
  // explicitly before its state can be read.
  EXPECT_EQ(InputAcquireDevice(INPUT_MOUSE, 1), INPUT_ERR_OTHERAPPHASPRIO);
  InputSetActive(1);
  ASSERT_EQ(InputAcquireDevice(INPUT_MOUSE, 1), INPUT_OK);
  ASSERT_EQ(InputAcquireDevice(INPUT_KEYBOARD, 1), INPUT_OK);
  ASSERT_EQ(InputGetMouseState(&m), INPUT_OK);
  EXPECT_EQ(m.dx, 0);
  EXPECT_EQ(m.buttons[1], 0);
  ASSERT_EQ(InputGetKeyboardState(keys), INPUT_OK);
  EXPECT_EQ(keys[42], 0);
  EXPECT_TRUE(Drain(INPUT_KEYBOARD).empty());
}

TEST_F(InputTest, ABackgroundKeyboardKeepsListeningWhileInactive) {
  ASSERT_EQ(InputSetBackground(INPUT_KEYBOARD, 1), INPUT_OK);
  InputSetActive(0);
  InputFeedKey(30, 1, 1);
  // The event arrives without acquiring the keyboard again, so it was not lost on deactivation.
  EXPECT_EQ(Drain(INPUT_KEYBOARD).size(), 1u);
  InputSetActive(1);
}

TEST_F(InputTest, NothingIsRecordedWhileReleased) {
  ASSERT_EQ(InputAcquireDevice(INPUT_KEYBOARD, 0), INPUT_OK);
  // Releasing or acquiring twice is reported as having no effect, not as an error.
  EXPECT_EQ(InputAcquireDevice(INPUT_KEYBOARD, 0), INPUT_NOEFFECT);
  InputFeedKey(30, 1, 1);
  ASSERT_EQ(InputAcquireDevice(INPUT_KEYBOARD, 1), INPUT_OK);
  EXPECT_TRUE(Drain(INPUT_KEYBOARD).empty());
  EXPECT_EQ(InputAcquireDevice(INPUT_KEYBOARD, 1), INPUT_NOEFFECT);
}

TEST_F(InputTest, TheEventFilterLeavesOutAutoRepeat) {
  // Static because Qt needs the argument array to outlive the application object.
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  ASSERT_TRUE(WindowAppInit(1, argv));
  InputInstallEventFilter();
  QWindow window;
  // X key codes are evdev codes plus 8: 38 is the A key.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
  // The final true marks the event as an auto-repeat.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, 0, 0, QString(), true);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, 0, 0);
  QKeyEvent arrow(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, 0, 0, 0);  // no native code
  QCoreApplication::sendEvent(&window, &press);
  QCoreApplication::sendEvent(&window, &repeat);
  QCoreApplication::sendEvent(&window, &repeat);
  QCoreApplication::sendEvent(&window, &release);
  QCoreApplication::sendEvent(&window, &arrow);
  std::vector<InputEvent> ev = Drain(INPUT_KEYBOARD);
  // Five events are sent and three recorded. The press has code 38 - 8 = 30; the arrow has no
  // native code, so its 200 must come from the Qt key.
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].code, 30);
  EXPECT_EQ(ev[0].value, INPUT_PRESSED);
  EXPECT_EQ(ev[1].code, 30);
  EXPECT_EQ(ev[1].value, 0);
  EXPECT_EQ(ev[2].code, 200);
}

// A dialog of our own taking the focus from the main window releases the devices, so that the
// dialog can be clicked; the dialog's own activation changes nothing.
TEST_F(InputTest, TheMainWindowsActivationDecidesWhetherTheDevicesHold) {
  static char arg0[] = "test";
  static char* argv[] = {arg0, nullptr};
  ASSERT_TRUE(WindowAppInit(1, argv));
  InputInstallEventFilter();
  QMainWindow main;
  QDialog dialog(&main);
  QEvent activate(QEvent::WindowActivate), deactivate(QEvent::WindowDeactivate);
  // Events are sent straight to the windows, which are never shown, so the result does not depend
  // on a window manager.
  QCoreApplication::sendEvent(&main, &deactivate);
  EXPECT_EQ(InputIsActive(), 0);
  InputMouseState m{};
  EXPECT_EQ(InputGetMouseState(&m), INPUT_ERR_INPUTLOST);
  QCoreApplication::sendEvent(&dialog, &activate);
  EXPECT_EQ(InputIsActive(), 0);
  EXPECT_EQ(InputAcquireDevice(INPUT_MOUSE, 1), INPUT_ERR_OTHERAPPHASPRIO);
  EXPECT_EQ(InputGetMouseState(&m), INPUT_ERR_INPUTLOST);  // so the reader keeps retrying
  QCoreApplication::sendEvent(&dialog, &deactivate);
  QCoreApplication::sendEvent(&main, &activate);
  EXPECT_EQ(InputIsActive(), 1);
  // INPUT_OK and not INPUT_NOEFFECT: activation only permits acquiring, and the mouse had stayed
  // released until this call.
  EXPECT_EQ(InputAcquireDevice(INPUT_MOUSE, 1), INPUT_OK);
}

}  // namespace
