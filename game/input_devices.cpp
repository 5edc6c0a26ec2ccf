// The game's mouse and keyboard devices over the platform's input layer.
#include "game/input_devices.h"

#include <limits>

#include "core/game_clock.h"
#include "game/game_services.h"
#include "game/key_actions.h"
#include "game/remote_state.h"
#include "platform/input/input.h"
#include "platform/log/debug_log.h"
#include "game/game_state.h"
#include "game/game_local.h"

namespace {

constexpr int ACCEL_SHIFT = 6;
// The square of 32767 is 1073676289, so both it and the accelerated result fit a 32-bit int.
constexpr int MAX_ACCEL_DELTA = 32767;
// A sum held at this limit can be negated without overflow, which DIGetMouseHistory does for each
// sample.
constexpr int HISTORY_SUM_LIMIT = 1000000000;
// AppendMouseHistory sizes its array by this as well, so the samples of one device read fit in it.
constexpr int MOUSE_HISTORY_READ = 128;
constexpr int KEY_BUFFER_READ_MAX = 64;

int inputObjectF = 0;
int mouseCreatedF = 0;
int keyboardCreatedF = 0;
// The running sum of vertical movement and the time of the last flush.
int historySumY = 0;
// Sample times count from this moment, so it has to be on the same clock as the event stamps.
uint32_t historyFlushTime = 0;

// A device that stays lost (no window of ours active) fails on every read: a run of failed
// acquisitions is logged at its first failure only. Game thread.
int mouseLossStreak = 0;
// Counted up by DIKeyboardAcquire and DIGetKeyboardBuffer together, so a loss seen by both is
// logged once. Their next successful acquire sets it back to 0.
int keyboardLossStreak = 0;

// Takes a 64-bit sum, because the held total plus a new delta could already overflow an int before
// it is limited.
int ClampDelta(long long v) {
  if (v > HISTORY_SUM_LIMIT) return HISTORY_SUM_LIMIT;
  if (v < -HISTORY_SUM_LIMIT) return -HISTORY_SUM_LIMIT;
  return static_cast<int>(v);
}

// Packs the three buttons as bits 1, 2 and 4, the layout IsActionKeyDown tests. The first and
// third pressed together give 5.
int ButtonBits(const uint8_t b[3]) {
  return ((b[0] & INPUT_PRESSED) ? 1 : 0) | ((b[1] & INPUT_PRESSED) ? 2 : 0) |
         ((b[2] & INPUT_PRESSED) ? 4 : 0);
}

// Reads once and, if the device was lost, re-acquires it and reads a second time. The outputs are
// written on success only, so callers set their own starting values.
int ReadMouseState(int* dx, int* dy, int* buttons) {
  InputMouseState s{};
  int r = InputGetMouseState(&s);
  if (r == INPUT_ERR_INPUTLOST) {
    if (!DIMouseAcquire(1)) {
      // DIMouseAcquire has just raised the streak, so 1 means this is the first failure of a run.
      if (mouseLossStreak == 1) DebugLog(1, "DIGetMouseState - Input Lost and could not reacquire");
      return 0;
    }
    r = InputGetMouseState(&s);
    if (r != INPUT_OK) {
      DebugLog(1, "DIGetMouseState - GetDeviceState Error, 2nd attempt");
      return 0;
    }
  } else if (r != INPUT_OK) {
    DebugLog(1, "DIGetMouseState - GetDeviceState Error = %x", r);
    return 0;
  }
  *dx = s.dx;
  *dy = s.dy;
  *buttons = ButtonBits(s.buttons);
  return 1;
}

}  // namespace

int DICreate() {
  if (inputObjectF) return 1;
  inputObjectF = 1;
  return 1;
}

int DITerm() {
  inputObjectF = 0;
  return 1;
}

// The created flag is set on success only. Until then the acquire, state and history calls return
// 0 without touching the device.
int DIMouseCreate() {
  if (InputCreateDevice(INPUT_MOUSE) != INPUT_OK) {
    DebugLog(1, "CreateDevice(SysMouse)");
    return 0;
  }
  mouseCreatedF = 1;
  return 1;
}

int DIMouseAcquire(int acquire) {
  if (!mouseCreatedF) return 0;
  int r = InputAcquireDevice(INPUT_MOUSE, acquire);
  // INPUT_NOEFFECT counts as success here, since the device is then already in the state asked
  // for.
  if (r == INPUT_OK || r == INPUT_NOEFFECT) {
    if (acquire) mouseLossStreak = 0;
    return 1;
  }
  if (!acquire)
    DebugLog(1, "DIMouseAcquire - Unacquire Failed, %x", r);
  else if (++mouseLossStreak == 1)
    DebugLog(1, "DIMouseAcquire - Acquire Failed, %x", r);
  return 0;
}

int DIMouseRelease() {
  InputReleaseDevice(INPUT_MOUSE);
  mouseCreatedF = 0;
  return 1;
}

int DIGetMouseState(int* dx, int* dy, int* buttons) {
  if (!mouseCreatedF || !InputDeviceCreated(INPUT_MOUSE)) return 0;
  return ReadMouseState(dx, dy, buttons);
}

// On entry count holds the room in pairs, on return the samples written, which is 0 on every
// failure. Sideways movement and buttons are skipped, and each vertical event becomes one sample
// holding the running total since the flush, not its own delta.
int DIGetMouseHistory(StrokeSample* pairs, int* count) {
  int room = *count;
  *count = 0;
  if (!mouseCreatedF) return 0;
  InputEvent events[MOUSE_HISTORY_READ];
  int n = MOUSE_HISTORY_READ;
  int overflow = 0;
  // On input n is the capacity of events, on return the number of events delivered.
  int r = InputGetBuffer(INPUT_MOUSE, events, &n, &overflow);
  if (r == INPUT_ERR_INPUTLOST) {
    // Re-acquired for the next read; this call delivers nothing.
    if (!DIMouseAcquire(1)) {
      if (mouseLossStreak == 1) DebugLog(1, "DIGetMouseHistory - Input Lost and could not reacquire");
    } else {
      DebugLog(1, "DIGetMouseHistory - GetDeviceState Error, 2nd attempt");
    }
    return 0;
  }
  if (r != INPUT_OK) {
    DebugLog(1, "DIGetMouseHistory - GetDeviceData Error = %x", r);
    return 0;
  }
  if (overflow) DebugLog(1, "DIGetMouseHistory - ERROR - Buffer Overflow");
  int out = 0;
  for (int i = 0; i < n; ++i) {
    if (events[i].code != INPUT_MOUSE_Y) continue;
    // The running sum is held inside the int range whatever the device reports.
    long long sum = static_cast<long long>(historySumY) + events[i].value;
    if (sum > HISTORY_SUM_LIMIT) sum = HISTORY_SUM_LIMIT;
    if (sum < -HISTORY_SUM_LIMIT) sum = -HISTORY_SUM_LIMIT;
    historySumY = static_cast<int>(sum);
    // The sum above is updated even when there is no room, so later samples still carry the full
    // travel.
    if (out < room) {
      // The sign is turned so that negative vertical counts become positive travel: events of -3
      // and -5 after a flush give samples 3 and 8.
      pairs[out].value = -historySumY;
      // With a flush at 1000 ms, an event stamped 1040 gets time 40.
      pairs[out].time = static_cast<int>(events[i].time - historyFlushTime);
      ++out;
    }
  }
  *count = out;
  return 1;
}

// Starts a new measurement. If the flush fails, the old sum and flush time stay, so they still
// belong to the events left in the buffer.
int DIMouseFlushHistory() {
  if (!mouseCreatedF || InputFlushBuffer(INPUT_MOUSE) != INPUT_OK) {
    DebugLog(1, "DIMouseFlushHistory - ERROR - Flush failed");
    return 0;
  }
  // The time is taken after the buffer is emptied, so an event arriving between the two steps can
  // carry a stamp before the flush. StrokeSpeed handles such a sample separately.
  historyFlushTime = ClockReadTime();
  historySumY = 0;
  return 1;
}

int DIKeyboardCreate() {
  if (InputCreateDevice(INPUT_KEYBOARD) != INPUT_OK) {
    DebugLog(1, "FAILED: CreateDevice(SysKeyboard)");
    return 0;
  }
  keyboardCreatedF = 1;
  return 1;
}

int DIKeyboardRelease() {
  InputReleaseDevice(INPUT_KEYBOARD);
  keyboardCreatedF = 0;
  return 1;
}

void DIKeyboardSetCooperation(int background) {
  if (InputSetBackground(INPUT_KEYBOARD, background) != INPUT_OK)
    DebugLog(1, "FAILED: SetCooperativeLevel(SysKeyboard)");
}

void DIKeyboardAcquire(int acquire) {
  if (!keyboardCreatedF) return;
  int r = InputAcquireDevice(INPUT_KEYBOARD, acquire);
  if (r == INPUT_OK || r == INPUT_NOEFFECT) {
    if (acquire) keyboardLossStreak = 0;
    return;
  }
  if (acquire) {
    if (++keyboardLossStreak == 1) {
      DebugLog(1, "DIKeyboardAcquire - Acquire Failed, %x", r);
      DIErrorText(r);
    }
  } else {
    DebugLog(1, "DIKeyboardAcquire - Unacquire Failed, %x", r);
  }
}

int DIKeyboardAcquired() { return keyboardCreatedF && InputDeviceAcquired(INPUT_KEYBOARD); }

// The table is cleared first and again after a failed read, so a caller that ignores the result
// sees every key as up.
int DIGetKeyboardState(uint8_t state[256]) {
  for (int i = 0; i < 256; ++i) state[i] = 0;
  if (!keyboardCreatedF) return 0;
  int r = InputGetKeyboardState(state);
  if (r == INPUT_ERR_INPUTLOST) {
    if (InputAcquireDevice(INPUT_KEYBOARD, 1) != INPUT_OK) {
      DebugLog(1, "Keyboard error!  Could not acquire!");
      return 0;
    }
    r = InputGetKeyboardState(state);
  }
  if (r != INPUT_OK) {
    for (int i = 0; i < 256; ++i) state[i] = 0;
    return 0;
  }
  return 1;
}

// Takes up to max events, at most 64 in one call, and retries once after a lost device. Further
// events are left for a later call.
int DIGetKeyboardBuffer(int max, uint16_t* codes) {
  if (!keyboardCreatedF || max <= 0) return 0;
  if (max > KEY_BUFFER_READ_MAX) max = KEY_BUFFER_READ_MAX;
  InputEvent events[KEY_BUFFER_READ_MAX];
  int n = max;
  int r = InputGetBuffer(INPUT_KEYBOARD, events, &n, nullptr);
  if (r == INPUT_ERR_INPUTLOST) {
    if (InputAcquireDevice(INPUT_KEYBOARD, 1) != INPUT_OK) {
      if (++keyboardLossStreak == 1) DebugLog(1, "Keyboard error!  Could not re-acquire!");
      return 0;
    }
    keyboardLossStreak = 0;
    // The failed read may have changed n, so the capacity is set again.
    n = max;
    r = InputGetBuffer(INPUT_KEYBOARD, events, &n, nullptr);
  }
  if (r != INPUT_OK) return 0;
  // The scan code goes in the high byte and the key's value in the low byte: scan 30 with value
  // 0x80 becomes 0x1E80. ReadKeyCode takes a low byte of 0 as a release.
  for (int i = 0; i < n; ++i)
    codes[i] = static_cast<uint16_t>(((events[i].code & 0xFF) << 8) | (events[i].value & 0xFF));
  return n;
}

void DIErrorText(int code) {
  const char* name = nullptr;
  switch (code) {
    case INPUT_ERR_NOTCREATED: name = "DIERR_NOTINITIALIZED"; break;
    case INPUT_ERR_NOTACQUIRED: name = "DIERR_NOTACQUIRED"; break;
    case INPUT_ERR_INPUTLOST: name = "DIERR_INPUTLOST"; break;
    case INPUT_ERR_OTHERAPPHASPRIO: name = "DIERR_ACCESSDENIED"; break;
    case INPUT_ERR_INVALIDPARAM: name = "DIERR_INVALIDPARAM"; break;
    default: break;
  }
  if (name) DebugLog(1, "DI error: (%s)", name);
}

// The devices are created before InputAcquire, because acquiring a device that was not created
// does nothing. A device that cannot be created does not fail the start; its reads then return 0.
int InputInit() {
  if (!DICreate()) {
    DebugLog(1, "DirectInputCreate Failed");
    return 0;
  }
  InputInstallEventFilter();
  MouseInit();
  KeyboardInit();
  InputAcquire(1);
  return 1;
}

void InputTerm() {
  KeyboardTerm();
  MouseTerm();
  DITerm();
}

// While the player types in the chat, taking input back leaves the keyboard alone, so the typed
// characters keep reaching the window. The mouse follows the request in either case.
void InputAcquire(int acquire) {
  gameState.inputAcquiredF = acquire;
  if (!(gameState.chatInputF && acquire)) {
    KeyBufferReset();
    KeyboardAcquire(acquire);
  }
  MouseAcquire(acquire);
}

void MouseInit() {
  gameState.pendingMouseX = gameState.pendingMouseY = 0;
  gameState.backendButtons = 0;
  DebugLog(1, "Mouse Type = Direct Input Mouse");
  DIMouseCreate();
}

void MouseTerm() {
  MouseAcquire(0);
  DIMouseRelease();
}

namespace {

// Motion gathered before an acquire is dropped; the game thread, which alone keeps the
// gathered motion, does so at its next read.
std::atomic<bool> mouseResetPendingF{false};

// The exchange reads and clears the request in one step, so a request made by another thread just
// afterwards is kept for the next read.
void TakePendingMouseReset() {
  if (mouseResetPendingF.exchange(false, std::memory_order_acquire)) gameState.pendingMouseX = gameState.pendingMouseY = 0;
}

}  // namespace

// On acquire the reset is requested before the flag goes up, so a reader that sees the flag also
// drops the old motion. On release the flag goes down first, since a read in progress re-acquires
// a device it finds lost.
void MouseAcquire(int acquire) {
  if (acquire) {
    DIMouseAcquire(1);
    mouseResetPendingF.store(true, std::memory_order_release);
    gameState.mouseAcquiredF = 1;
  } else {
    gameState.mouseAcquiredF = 0;
    DIMouseAcquire(0);
  }
}

void SetMouseAcceleration(int on) { gameState.mouseAccelF = static_cast<uint8_t>(on ? 1 : 0); }

// The sign is taken off before the shift and put back after it, so both directions curve alike. A
// delta of -16 gives 16 + 256 / 64 = 20, returned as -20, while deltas up to 7 come back
// unchanged.
int AccelerateDelta(int v) {
  // Counts beyond any real mouse's are held where the square still fits.
  if (v > MAX_ACCEL_DELTA) v = MAX_ACCEL_DELTA;
  if (v < -MAX_ACCEL_DELTA) v = -MAX_ACCEL_DELTA;
  int a = v < 0 ? -v : v;
  int r = a + ((a * a) >> ACCEL_SHIFT);
  return v < 0 ? -r : r;
}

// Hands over the motion gathered since the last call, including what MouseMovedSince collected,
// and empties it. Without the mouse the deltas are 0 and the last known buttons are returned.
int ReadMouseDeltas(int* dx, int* dy) {
  int mx = 0, my = 0, buttons = 0;
  *dx = *dy = 0;
  if (gameState.mouseAcquiredF && DIGetMouseState(&mx, &my, &buttons)) {
    // This has to come before the new motion is added, or the fresh delta would be dropped with
    // the old.
    TakePendingMouseReset();
    gameState.backendButtons = buttons;
    gameState.pendingMouseX = ClampDelta(static_cast<long long>(gameState.pendingMouseX) + mx);
    gameState.pendingMouseY = ClampDelta(static_cast<long long>(gameState.pendingMouseY) + my);
    int x = gameState.pendingMouseX, y = gameState.pendingMouseY;
    gameState.pendingMouseX = gameState.pendingMouseY = 0;
    // The curve is applied to the gathered total, not to each read. It is not linear, so
    // accelerating the parts would give a different result.
    if (gameState.mouseAccelF) {
      x = AccelerateDelta(x);
      y = AccelerateDelta(y);
    }
    *dx = x;
    *dy = y;
  }
  return gameState.backendButtons;
}

// The time bins are 8 ms wide: stamps 16 and 23 share bin 2, and 24 opens bin 3. A full ring of 32
// bins thus spans about 256 ms, more than the 200 ms window.
void AddStrokeSample(int value, int time) {
  int newest = (gameState.strokeHistoryPos + STROKE_HISTORY_SIZE - 1) % STROKE_HISTORY_SIZE;
  StrokeSample& n = gameState.strokeHistory[newest];
  // Samples of one bin (equal stamps included) merge into the newest entry: the ring then spans
  // at least 32 bins, and no two entries share a time stamp.
  if (n.value != STROKE_SAMPLE_EMPTY && time >= n.time &&
      time / STROKE_BIN_MS == n.time / STROKE_BIN_MS) {
    // Values are running totals, so the later one replaces the earlier one and no travel is lost.
    n.value = value;
    n.time = time;
    return;
  }
  // Once the ring is full this overwrites the oldest entry.
  gameState.strokeHistory[gameState.strokeHistoryPos] = StrokeSample{value, time};
  gameState.strokeHistoryPos = (gameState.strokeHistoryPos + 1) % STROKE_HISTORY_SIZE;
}

namespace {
void AppendMouseHistory() {
  StrokeSample pairs[MOUSE_HISTORY_READ];
  int count = MOUSE_HISTORY_READ;
  if (!DIGetMouseHistory(pairs, &count)) return;
  for (int i = 0; i < count; ++i) AddStrokeSample(pairs[i].value, pairs[i].time);
}
}  // namespace

int ReadMouseWithHistory(int* dx, int* dy) {
  AppendMouseHistory();
  return ReadMouseDeltas(dx, dy);
}

// Gathers new motion without consuming it, so the next ReadMouseDeltas still reports it. The
// result is nonzero when either total is nonzero; a move of 5 and back sums to 0 and counts as no
// movement.
int MouseMovedSince() {
  int mx = 0, my = 0, buttons = 0;
  if (gameState.mouseAcquiredF && DIGetMouseState(&mx, &my, &buttons)) {
    TakePendingMouseReset();
    gameState.backendButtons = buttons;
    gameState.pendingMouseX = ClampDelta(static_cast<long long>(gameState.pendingMouseX) + mx);
    gameState.pendingMouseY = ClampDelta(static_cast<long long>(gameState.pendingMouseY) + my);
  }
  return gameState.pendingMouseX | gameState.pendingMouseY;
}

void RefreshMouseButtons() {
  int mx = 0, my = 0, buttons = 0;
  if (DIGetMouseState(&mx, &my, &buttons)) gameState.backendButtons = buttons;
}

// The ring is emptied together with the device's sum and flush time, because old samples count
// from another zero point.
void ResetStrokeHistory() {
  for (StrokeSample& s : gameState.strokeHistory) s = StrokeSample{STROKE_SAMPLE_EMPTY, 0};
  gameState.strokeHistoryPos = 0;
  DIMouseFlushHistory();
}

// Walks back from the newest sample while the travel keeps rising and the span stays within 200
// ms, so the speed is the average over the longest unbroken push. Samples (0, 100 ms), (10, 150
// ms) and (30, 200 ms) first give 20 x 256000 / 50 = 102400, then 30 x 256000 / 100 = 76800, which
// is returned.
double StrokeSpeed() {
  AppendMouseHistory();
  const int newest = (gameState.strokeHistoryPos + STROKE_HISTORY_SIZE - 1) % STROKE_HISTORY_SIZE;
  const StrokeSample& n = gameState.strokeHistory[newest];
  double speed = STROKE_SPEED_NONE;
  int cur = newest;
  bool reachedFlush = false;
  for (;;) {
    int prev = (cur + STROKE_HISTORY_SIZE - 1) % STROKE_HISTORY_SIZE;
    const StrokeSample& p = gameState.strokeHistory[prev];
    // Back at the start after a full circle, with no empty slot met.
    if (prev == newest) break;
    if (p.value == STROKE_SAMPLE_EMPTY) {
      reachedFlush = true;
      break;
    }
    // An equal or larger earlier total means the mouse paused or was drawn back, so the push began
    // after it.
    if (!(gameState.strokeHistory[cur].value > p.value)) break;
    int span = n.time - p.time;
    if (span > STROKE_WINDOW_MS || span <= 0) break;
    speed = (static_cast<double>(n.value) - static_cast<double>(p.value)) * STROKE_SPEED_SCALE /
            static_cast<double>(span);
    cur = prev;
  }
  // A push so fast that the cue reaches the ball while the history holds a single entry (one
  // event, or several of one stamp merged) has no earlier entry to pair with: it pairs with the
  // sum of 0 that held from the flush until that entry, at most a window before it, instead of
  // striking at the no-movement speed. An entry stamped no later than the flush gives an
  // unbounded speed, which the stroke's cap limits.
  if (cur == newest && reachedFlush && n.value != STROKE_SAMPLE_EMPTY && n.value > 0) {
    // One sample of 12 at 40 ms gives 12 x 256000 / 40 = 76800. The same sample at 500 ms is
    // measured over 200 ms and gives 15360.
    const int span = n.time < STROKE_WINDOW_MS ? n.time : STROKE_WINDOW_MS;
    speed = span > 0 ? static_cast<double>(n.value) * STROKE_SPEED_SCALE / static_cast<double>(span)
                     : std::numeric_limits<double>::infinity();
  }
  return speed;
}
