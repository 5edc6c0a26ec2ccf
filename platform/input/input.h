#pragma once
// Mouse and keyboard devices in the manner of a buffered input API: each device keeps a ring of
// time-stamped events and an immediate state, and delivers them only while acquired. The window
// thread feeds the devices from its key and mouse events; the game thread reads them. Qt stays
// inside this folder.
#include <cstdint>

enum InputDevice : int { INPUT_MOUSE = 0, INPUT_KEYBOARD = 1 };

// Results, in the manner of the input API the game was written for.
enum InputResult : int {
  INPUT_OK = 0,
  INPUT_NOEFFECT = 1,          // already acquired or released
  INPUT_ERR_NOTCREATED = -1,
  INPUT_ERR_NOTACQUIRED = -2,
  INPUT_ERR_INPUTLOST = -3,    // activation was lost since the device was acquired
  INPUT_ERR_OTHERAPPHASPRIO = -4,  // acquiring in the foreground while not active
  INPUT_ERR_INVALIDPARAM = -5,
};

constexpr int INPUT_MOUSE_BUFFER_SIZE = 128;
constexpr int INPUT_KEYBOARD_BUFFER_SIZE = 64;
constexpr int INPUT_KEY_COUNT = 256;

// Mouse event codes: the two axes and the three buttons.
enum InputMouseCode : int {
  INPUT_MOUSE_X = 0,
  INPUT_MOUSE_Y = 1,
  INPUT_MOUSE_BUTTON1 = 2,
  INPUT_MOUSE_BUTTON2 = 3,
  INPUT_MOUSE_BUTTON3 = 4,
};
constexpr uint8_t INPUT_PRESSED = 0x80;

// One buffered event: the axis, button or scan code; the movement or the button/key state
// (INPUT_PRESSED or 0); the time stamp in milliseconds of the platform clock.
struct InputEvent {
  int code;
  int value;
  uint32_t time;
};

struct InputMouseState {
  int dx, dy;          // movement since the last state read
  uint8_t buttons[3];  // INPUT_PRESSED while held
};

// Device life cycle (any thread).
int InputCreateDevice(int device);
void InputReleaseDevice(int device);
int InputDeviceCreated(int device);
int InputAcquireDevice(int device, int acquire);  // an InputResult
int InputDeviceAcquired(int device);
// Keyboard only: 1 keeps delivering while the application is not active.
int InputSetBackground(int device, int background);

// Reads (game thread). Each returns an InputResult.
int InputGetMouseState(InputMouseState* out);
int InputGetKeyboardState(uint8_t out[INPUT_KEY_COUNT]);
// Takes up to *count events, oldest first; *count becomes the number taken. *overflowed is set
// when events were dropped because the buffer was full since the last read.
int InputGetBuffer(int device, InputEvent* out, int* count, int* overflowed);
// Discards every buffered event of the device.
int InputFlushBuffer(int device);

// Feeding (window thread; tests call these directly). Only physical transitions are fed: the
// caller filters out auto-repeat. Nothing is recorded while the device is not acquired.
void InputFeedKey(int scanCode, int pressed, uint32_t time);
void InputFeedMouseMove(int dx, int dy, uint32_t time);
void InputFeedMouseButton(int button, int pressed, uint32_t time);  // button 0..2
// Activation: losing it releases the devices (reads report INPUT_ERR_INPUTLOST) and clears the
// immediate state; while inactive a foreground device cannot be acquired.
void InputSetActive(int active);
int InputIsActive();

// Set-1 scan code of a Linux evdev key code: 1..88 map to themselves, the extended keys
// through a table; 0 for a code without a scan code.
int EvdevToScanCode(int evdev);

// Installs the event filter that feeds the devices from the application's key and mouse
// events, hides the cursor and keeps the pointer inside the game view while the mouse is
// acquired. Any thread, once the application object exists (it runs on the window thread);
// safe to call twice.
void InputInstallEventFilter();

// Clears every device, buffer and flag (tests).
void InputResetAll();
