// The device records: buffered events, immediate state and the acquire rules. Both threads
// touch them, so every access holds the one mutex.
#include "platform/input/input.h"

#include <cstring>
#include <mutex>

#include "platform/input/input_local.h"

namespace {

// Keeps one record each for mouse and keyboard, each with an event ring, beside the current
// movement, button and key values. Feed functions update the current values and push ring events;
// read functions copy them out or report why they can't. Both sides depend on the created,
// acquired and lost flags, which creation, acquiring and activation changes set. A device must be
// created and then acquired before feeding has any effect. Cursor notifications go out after the
// mutex is released.
constexpr int DEVICE_COUNT = 2;
constexpr int RING_CAPACITY = INPUT_MOUSE_BUFFER_SIZE;  // the larger of the two buffers

struct Device {
  int created = 0;
  int acquired = 0;
  // Set only together with acquired, so a lost device still counts as held until it is released or
  // acquired again.
  int lost = 0;
  int background = 0;
  // Limits count, not the ring indices. It is 0 until the device is created, so Push would store
  // nothing before then.
  int bufferSize = 0;
  InputEvent ring[RING_CAPACITY] = {};
  int head = 0;  // oldest event
  int count = 0;
  int overflowed = 0;
};

std::mutex inputMutex;
Device devices[DEVICE_COUNT];
// Starts at 1 so that a device can be acquired before any activation change has been reported.
int appActive = 1;
int mouseDx = 0, mouseDy = 0;
uint8_t mouseButtonState[3] = {};
uint8_t keyState[INPUT_KEY_COUNT] = {};

constexpr long long MOVE_LIMIT = 1000000000;
// The sum arrives as long long, so adding cannot overflow before the clamp: 999999990 + 25 becomes
// 1000000000, which still fits an int.
int Saturate(long long v) { return static_cast<int>(v > MOVE_LIMIT ? MOVE_LIMIT : v < -MOVE_LIMIT ? -MOVE_LIMIT : v); }

// Callers index devices with the number they were given, so this check has to come before that
// access.
bool ValidDevice(int device) { return device == INPUT_MOUSE || device == INPUT_KEYBOARD; }

void Push(Device& d, int code, int value, uint32_t time) {
  if (d.count >= d.bufferSize) {
    // A full buffer keeps what it holds; the newest events are the ones dropped.
    d.overflowed = 1;
    return;
  }
  // The write position wraps at the ring's capacity for both devices: with head 120 and count 10
  // the event goes to slot 130 % 128 = 2.
  d.ring[(d.head + d.count) % RING_CAPACITY] = InputEvent{code, value, time};
  ++d.count;
}

void ClearImmediate(int device) {
  if (device == INPUT_MOUSE) {
    mouseDx = mouseDy = 0;
    std::memset(mouseButtonState, 0, sizeof mouseButtonState);
  } else {
    std::memset(keyState, 0, sizeof keyState);
  }
}

void ClearBuffer(Device& d) {
  d.head = d.count = 0;
  d.overflowed = 0;
}

// Read gate shared by every read: created, acquired and not lost.
int ReadGate(const Device& d) {
  if (!d.created) return INPUT_ERR_NOTCREATED;
  if (d.lost) return INPUT_ERR_INPUTLOST;
  if (!d.acquired) return INPUT_ERR_NOTACQUIRED;
  return INPUT_OK;
}

bool Delivering(const Device& d) { return d.created && d.acquired && !d.lost; }

}  // namespace

std::atomic<void (*)(int captured)> inputCursorHook{nullptr};

namespace {

void NotifyCursor(int captured) {
  // The pointer is loaded once, so the null test and the call use the same value even if another
  // thread stores a new hook between them.
  if (auto hook = inputCursorHook.load()) hook(captured);
}

}  // namespace

int InputCreateDevice(int device) {
  if (!ValidDevice(device)) return INPUT_ERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(inputMutex);
  Device& d = devices[device];
  // Creating a device again also drops its acquisition, its background setting and its buffered
  // events.
  d = Device{};
  d.created = 1;
  d.bufferSize = device == INPUT_MOUSE ? INPUT_MOUSE_BUFFER_SIZE : INPUT_KEYBOARD_BUFFER_SIZE;
  ClearImmediate(device);
  return INPUT_OK;
}

void InputReleaseDevice(int device) {
  if (!ValidDevice(device)) return;
  int wasCaptured = 0;
  {
    std::lock_guard<std::mutex> lock(inputMutex);
    wasCaptured = device == INPUT_MOUSE && devices[device].acquired;
    devices[device] = Device{};
    ClearImmediate(device);
  }
  if (wasCaptured) NotifyCursor(0);
}

int InputDeviceCreated(int device) {
  if (!ValidDevice(device)) return 0;
  std::lock_guard<std::mutex> lock(inputMutex);
  return devices[device].created;
}

int InputAcquireDevice(int device, int acquire) {
  if (!ValidDevice(device)) return INPUT_ERR_INVALIDPARAM;
  int result = INPUT_OK;
  // -1 means no notification; 0 and 1 are passed to the hook as the new capture state.
  int cursorChange = -1;
  {
    std::lock_guard<std::mutex> lock(inputMutex);
    Device& d = devices[device];
    if (!d.created) return INPUT_ERR_NOTCREATED;
    if (acquire) {
      // Returning here keeps the buffered events and current values of a device that is already
      // delivering.
      if (d.acquired && !d.lost) return INPUT_NOEFFECT;
      if (!appActive && !d.background) {
        // Refused while another window holds the focus. The device reads as lost, so the
        // reader's usual retry takes it as soon as the main window is active again.
        d.acquired = 1;
        d.lost = 1;
        return INPUT_ERR_OTHERAPPHASPRIO;
      }
      d.acquired = 1;
      d.lost = 0;
      // Input from before the acquisition must not show up in the first read. A key already held
      // down therefore reads as up until its next press.
      ClearBuffer(d);
      ClearImmediate(device);
      if (device == INPUT_MOUSE) cursorChange = 1;
    } else {
      if (!d.acquired) {
        result = INPUT_NOEFFECT;
      } else if (device == INPUT_MOUSE) {
        cursorChange = 0;
      }
      d.acquired = 0;
      d.lost = 0;
      ClearBuffer(d);
      ClearImmediate(device);
    }
  }
  // Called outside the lock because the mutex is not recursive: a hook that called back into these
  // functions would deadlock.
  if (cursorChange >= 0) NotifyCursor(cursorChange);
  return result;
}

int InputDeviceAcquired(int device) {
  if (!ValidDevice(device)) return 0;
  std::lock_guard<std::mutex> lock(inputMutex);
  return Delivering(devices[device]) ? 1 : 0;
}

int InputSetBackground(int device, int background) {
  if (device != INPUT_KEYBOARD) return INPUT_ERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(inputMutex);
  Device& d = devices[device];
  if (!d.created) return INPUT_ERR_NOTCREATED;
  d.background = background ? 1 : 0;
  return INPUT_OK;
}

int InputGetMouseState(InputMouseState* out) {
  if (!out) return INPUT_ERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(inputMutex);
  int r = ReadGate(devices[INPUT_MOUSE]);
  if (r != INPUT_OK) return r;
  out->dx = mouseDx;
  out->dy = mouseDy;
  std::memcpy(out->buttons, mouseButtonState, sizeof mouseButtonState);
  // Movement is consumed by the read while button states stay. The buffered events are separate,
  // so the same movement can also be read from the ring.
  mouseDx = mouseDy = 0;
  return INPUT_OK;
}

int InputGetKeyboardState(uint8_t out[INPUT_KEY_COUNT]) {
  if (!out) return INPUT_ERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(inputMutex);
  int r = ReadGate(devices[INPUT_KEYBOARD]);
  if (r != INPUT_OK) return r;
  std::memcpy(out, keyState, INPUT_KEY_COUNT);
  return INPUT_OK;
}

int InputGetBuffer(int device, InputEvent* out, int* count, int* overflowed) {
  // A count of 0 may come with a null out; such a call takes no events but still reports and
  // clears the overflow flag.
  if (!ValidDevice(device) || !count || *count < 0 || (*count > 0 && !out))
    return INPUT_ERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(inputMutex);
  Device& d = devices[device];
  int r = ReadGate(d);
  if (r != INPUT_OK) {
    *count = 0;
    return r;
  }
  int n = *count < d.count ? *count : d.count;
  for (int i = 0; i < n; ++i) out[i] = d.ring[(d.head + i) % RING_CAPACITY];
  // With 10 events stored and room for 4, head moves on by 4 and 6 remain for the next call.
  d.head = (d.head + n) % RING_CAPACITY;
  d.count -= n;
  *count = n;
  if (overflowed) *overflowed = d.overflowed;
  d.overflowed = 0;
  return INPUT_OK;
}

int InputFlushBuffer(int device) {
  if (!ValidDevice(device)) return INPUT_ERR_INVALIDPARAM;
  std::lock_guard<std::mutex> lock(inputMutex);
  Device& d = devices[device];
  int r = ReadGate(d);
  if (r != INPUT_OK) return r;
  ClearBuffer(d);
  return INPUT_OK;
}

void InputFeedKey(int scanCode, int pressed, uint32_t time) {
  if (scanCode <= 0 || scanCode >= INPUT_KEY_COUNT) return;
  std::lock_guard<std::mutex> lock(inputMutex);
  Device& d = devices[INPUT_KEYBOARD];
  if (!Delivering(d)) return;
  uint8_t value = pressed ? INPUT_PRESSED : 0;
  // This also drops the release of a key that was held before acquiring, since its state was
  // cleared to 0.
  if (keyState[scanCode] == value) return;  // not a transition
  keyState[scanCode] = value;
  // The state is updated before the push, so it stays right even when a full buffer drops the
  // event.
  Push(d, scanCode, value, time);
}

void InputFeedMouseMove(int dx, int dy, uint32_t time) {
  std::lock_guard<std::mutex> lock(inputMutex);
  Device& d = devices[INPUT_MOUSE];
  if (!Delivering(d)) return;
  mouseDx = Saturate(static_cast<long long>(mouseDx) + dx);
  mouseDy = Saturate(static_cast<long long>(mouseDy) + dy);
  // Each axis that moved gets its own event with the unclamped step: (3, -2) gives two events with
  // the same time, (3, 0) only one.
  if (dx != 0) Push(d, INPUT_MOUSE_X, dx, time);
  if (dy != 0) Push(d, INPUT_MOUSE_Y, dy, time);
}

void InputFeedMouseButton(int button, int pressed, uint32_t time) {
  if (button < 0 || button > 2) return;
  std::lock_guard<std::mutex> lock(inputMutex);
  Device& d = devices[INPUT_MOUSE];
  if (!Delivering(d)) return;
  uint8_t value = pressed ? INPUT_PRESSED : 0;
  if (mouseButtonState[button] == value) return;
  mouseButtonState[button] = value;
  Push(d, INPUT_MOUSE_BUTTON1 + button, value, time);
}

void InputSetActive(int active) {
  int uncapture = 0;
  {
    std::lock_guard<std::mutex> lock(inputMutex);
    appActive = active ? 1 : 0;
    // Becoming active restores nothing: lost devices stay lost until they are acquired again.
    if (!active) {
      for (int i = 0; i < DEVICE_COUNT; ++i) {
        Device& d = devices[i];
        if (d.background) continue;
        // A device that was already lost has no capture to give up, so repeated deactivation does
        // not notify the cursor hook again.
        if (d.acquired && !d.lost) {
          d.lost = 1;
          if (i == INPUT_MOUSE) uncapture = 1;
        }
        ClearBuffer(d);
        ClearImmediate(i);
      }
    }
  }
  if (uncapture) NotifyCursor(0);
}

int InputIsActive() {
  std::lock_guard<std::mutex> lock(inputMutex);
  return appActive;
}

// Extended keys get numbers apart from their plain twins: keypad Enter is 28 + 128 = 156, main
// Enter 28. A code in neither range nor table, such as 89, gives 0, which InputFeedKey ignores.
int EvdevToScanCode(int evdev) {
  struct Extended {
    int evdev, scan;
  };
  static const Extended table[] = {
      {96, 156},  // keypad Enter
      {97, 157},  // right Ctrl
      {98, 181},  // keypad /
      {99, 183},  // Print Screen
      {100, 184}, // right Alt
      {102, 199}, // Home
      {103, 200}, // Up
      {104, 201}, // Page Up
      {105, 203}, // Left
      {106, 205}, // Right
      {107, 207}, // End
      {108, 208}, // Down
      {109, 209}, // Page Down
      {110, 210}, // Insert
      {111, 211}, // Delete
      {117, 141}, // keypad =
      {121, 179}, // keypad ,
      {125, 219}, // left Meta
      {126, 220}, // right Meta
      {127, 221}, // Menu
      {183, 100}, // F13
      {184, 101}, // F14
      {185, 102}, // F15
  };
  if (evdev >= 1 && evdev <= 88) return evdev;
  for (const Extended& e : table)
    if (e.evdev == evdev) return e.scan;
  return 0;
}

void InputResetAll() {
  {
    std::lock_guard<std::mutex> lock(inputMutex);
    for (int i = 0; i < DEVICE_COUNT; ++i) {
      devices[i] = Device{};
      ClearImmediate(i);
    }
    appActive = 1;
  }
}
