// Key actions: the action table, command codes from the keyboard, the enable masks, running an
// action, the release checks of the momentary states, menu commands and key names.
#include "game/key_actions.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/game_clock.h"
#include "core/playback.h"
#include "core/sim_flags.h"
#include "display/ddraw.h"
#include "display/gfx.h"
#include "display/status.h"
#include "game/aiming.h"
#include "game/camera.h"
#include "game/camera_views.h"
#include "game/game_links.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/input_devices.h"
#include "game/play_state.h"
#include "game/remote_state.h"
#include "host/host.h"
#include "media/media.h"
#include "platform/log/debug_log.h"
#include "resources/strings.h"
#include "rules/game_rules.h"
#include "rules/match_control.h"
#include "rules/match_state.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "scene/frame.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"
#include "game/game_local.h"

namespace {

constexpr int CTRL = KEY_CTRL;
constexpr int MENU_EXIT = 40005;
constexpr int MENU_DEMO = 40030;
constexpr int MENU_CALL_SHOT = 40143;
constexpr int MENU_BALL_ON = 40185;
// The negated rate is the clock shift, so -3 sets a shift of 3 and 0 sets none.
constexpr int REPLAY_RATE_MIN = -3;
constexpr int REPLAY_RATE_MAX = 0;
// Values of playStateWord. A rate change reaches the clock at once only under WORD_REPLAY, and
// toggling the tracking lines asks for no redraw under WORD_SHOOT.
constexpr int WORD_REPLAY = 8;
constexpr int WORD_SHOOT = 3;
// The value of matchState.ballOn when no ball has been chosen.
constexpr int NO_BALL = 255;

// One row per action, found by its position, so rows must stay in action-number order. The key
// holds a scan code in its low byte with modifier bits above it. Listed rows get a display name,
// and a row that is not listed can still have a menu command, as action 20 does.
struct ActionDef {
  int defaultKey;
  int menuId;  // 0: none
  bool listed;
  const char* name;
};

// In action-number order.
const ActionDef actionDefs[KEY_ACTION_COUNT] = {
    {1, 0, false, nullptr},
    {CTRL | 62, 0, false, nullptr},
    {13, 0, true, "Increment Replay Rate"},
    {12, 0, true, "Decrement Replay Rate"},
    {44, 0, true, "End Action"},
    {20, 0, true, "Toggle Tracking Lines"},
    {210, 40025, true, "Spot/Remove Balls"},
    {30, 0, true, "Aim Mode"},
    {47, 0, true, "View Mode"},
    {50, 0, true, "Move Mode"},
    {22, 0, true, "Undo"},
    {19, 0, true, "Replay"},
    {38, 0, true, "Toggle Table Lines"},
    {51, 0, true, "Fine Tune"},
    {52, 0, true, "Amplify"},
    {24, 0, true, "Overhead View"},
    {28, 0, false, nullptr},
    {53, 0, true, "Chat"},
    {CTRL | 32, 40010, true, "Declare Draw"},
    {KEY_NONE, 0, false, nullptr},
    {CTRL | 34, 40133, false, nullptr},
    {CTRL | 37, 40024, true, "Kibitz Shot"},
    {CTRL | 38, 40001, true, "Load Saved Game/Position"},
    {CTRL | 50, 40008, true, "Miscall"},
    {KEY_NONE, 0, false, nullptr},
    {CTRL | 16, 40006, true, "Quit Match"},
    {CTRL | 19, 40009, true, "Resign Game"},
    {CTRL | 31, 40002, true, "Save Game/Position"},
    {CTRL | 20, 40007, true, "Change Turn"},
    {KEY_NONE, 0, false, nullptr},
    {CTRL | 47, 40118, true, "Replay Last Video"},
    {KEY_NONE, 0, false, nullptr},
    {45, 0, true, "Momentary Overhead"},
    {21, 0, true, "Momentary User View"},
    {33, 0, true, "Tracking Force"},
    {18, 0, true, "English"},
    {48, 0, true, "Butt Angle"},
    {46, 0, true, "Adjust View Center"},
    {35, 0, true, "Move Hand"},
    {31, 0, true, "Stroke Stick"},
    {57, 0, true, "Tracking Shoot"},
    {200, 0, true, "Chat Scroll Up"},
    {208, 0, true, "Chat Scroll Down"},
    {201, 0, true, "Chat Page Up"},
    {209, 0, true, "Chat Page Down"},
    {CTRL | 200, 0, true, "Chat Expand"},
    {CTRL | 208, 0, true, "Chat Shrink"},
    {17, 0, false, nullptr},
    {KEY_MOUSE1, 0, true, "Zoom View"},
    {CTRL | 25, 40144, true, "Push Out"},
    {CTRL | 30, 40139, true, "Set Adversary Shooting View"},
    {CTRL | 17, 40140, true, "Set Momentary User View"},
    {CTRL | 46, 40143, true, "Call Shot"},
    {CTRL | 26, 40145, true, "Safety"},
    {183, 0, true, "Screen Shot"},
    {CTRL | 48, 40184, true, "Spot Lowest Ball"},
    {32, 40185, true, "Designate Ball On"},
    {49, 40186, true, "Nominate Free Ball"},
    {CTRL | 36, 40188, true, "Setup Artistic Billiard Shot"},
};

// The named scan codes, in the order of their string ids from 40052.
const uint8_t namedScanCodes[] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  18,
    19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,
    37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  52,  53,  54,
    55,  56,  57,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,
    73,  74,  75,  76,  77,  78,  79,  80,  81,  82,  83,  87,  88,  100, 101, 102, 112, 121,
    123, 125, 141, 144, 145, 146, 147, 148, 149, 150, 151, 156, 157, 179, 181, 183, 184, 199,
    200, 201, 203, 205, 207, 208, 209, 210, 211, 219, 220, 221};
// The id is this base plus the position in namedScanCodes, so scan 87, at index 83, is string
// 40135. The table's 120 entries use the ids up to 40171, directly below the mouse names.
constexpr int STRING_KEY_NAME_FIRST = 40052;
constexpr int STRING_MOUSE1 = 40172;
constexpr int STRING_ALT = 40175, STRING_CTRL = 40176, STRING_SHIFT = 40177;

// Left and right keys share a bit but have their own rows and state slots, so releasing one while
// the other is held keeps the modifier on.
struct Modifier {
  int scan, bit;
};
const Modifier modifiers[6] = {{SCAN_LALT, KEY_ALT},     {SCAN_RALT, KEY_ALT},
                               {SCAN_LCTRL, KEY_CTRL},   {SCAN_RCTRL, KEY_CTRL},
                               {SCAN_LSHIFT, KEY_SHIFT}, {SCAN_RSHIFT, KEY_SHIFT}};
// Each slot holds its modifier's bit while that key is down and 0 otherwise, so OR-ing the slots
// gives the modifiers in force.
int modifierState[6] = {};

uint16_t keyRing[KEY_RING_SIZE];
// Equal positions mean an empty ring, so one slot is left unused to tell a full ring from an empty
// one.
int keyRead = 0, keyWrite = 0;

// Shared by calls to KeyCodeName; a returned name lasts until the next call.
char keyNameBuffer[96];

// Kept from the zoom key's press until its release. The starting 2 and 0 match those of gameState,
// because zoomKeyF starts at 1 and a held-key check can restore these values before any zoom
// press.
int16_t savedZoomWord = 2;
int savedZoomAction = 0;

bool ComputerOrRemote() { return rulesState.playMode == PLAY_COMPUTER || rulesState.playMode == PLAY_REMOTE; }

// Action 34 is bit 2 of the second word: 34 >> 5 = 1 and 34 & 31 = 2.
void Disable(int action) { gameState.actionMasks[action >> 5] &= ~(1u << (action & 31)); }
void DisableList(const int* list, int n) {
  for (int i = 0; i < n; ++i) Disable(list[i]);
}

// The call a shot needs before it is struck; true when one was asked for.
bool AskCallBeforeShot() {
  // A ball already designated counts as the call, so nothing more is asked.
  if (matchState.ballOn != NO_BALL) return false;
  bool onBreak = (matchState.shotFlags & SHOT_BREAK) != 0;
  switch (simState.gameType) {
    case GAME_EIGHT_BALL:
      // In this game a call is wanted only once the player's group is cleared; the called ball is
      // set before the command goes out.
      if (IsCallShotAvailable() && IsGroupCleared()) {
        rulesState.calledBall = 8;
        IssueMenuCommand(MENU_CALL_SHOT);
        return true;
      }
      break;
    case GAME_COWBOY:
      if (IsCallShotAvailable()) {
        rulesState.calledBall = 0;
        IssueMenuCommand(MENU_CALL_SHOT);
        return true;
      }
      break;
    case GAME_HONOLULU:
      if (!onBreak && IsCallShotAvailable()) {
        IssueMenuCommand(MENU_CALL_SHOT);
        return true;
      }
      break;
    case GAME_SNOOKER:
      if (IsBallOnChoicePending()) {
        IssueMenuCommand(MENU_BALL_ON);
        return true;
      }
      break;
    case GAME_BANK_POOL:
      // Two-player and practice games go without this question, as does the break shot.
      if (rulesState.playMode != PLAY_TWO_PLAYERS && rulesState.playMode != PLAY_PRACTICE && !onBreak &&
          IsCallShotAvailable()) {
        IssueMenuCommand(MENU_CALL_SHOT);
        return true;
      }
      break;
    default: break;
  }
  return false;
}

void MenuIf(int allowed, int action) {
  if (allowed) IssueMenuCommand(gameState.keyActions[action].menuId);
}

// Saves the current state under a momentary one. HeldKeyChecks returns to it once the key is up,
// so each state entered this way needs a release case there, or a later step that pops it.
int PushAnd(int state, int next) {
  PushPlayState(state);
  return next;
}

// Works from the two move states and leaves any other state unchanged. From PS_MOVE_START the
// pending start is completed first, since selecting a ball interrupts it.
int MoveHandAction(int state) {
  if (state != PS_MOVE_START && state != PS_MOVE) return state;
  if (state == PS_MOVE_START) {
    JumpToCueBall();
    EndMoveStart();
  }
  return PushAnd(state, PS_SELECT_BALL);
}

// Carries out one action and returns the play state to continue in. Actions that only toggle
// something or post a command break out of the switch and keep the current state, as do refused
// ones.
int RunAction(int action, int state) {
  switch (action) {
    case ACTION_ABORT_DEMO: AbortDemo(); break;
    case ACTION_EXIT: IssueMenuCommand(MENU_EXIT); break;
    case ACTION_REPLAY_RATE_UP:
      gameLinks.remoteSendType(SEND_REPLAY_INC);
      IncreaseReplayRate();
      break;
    case ACTION_REPLAY_RATE_DOWN:
      gameLinks.remoteSendType(SEND_REPLAY_DEC);
      DecreaseReplayRate();
      break;
    case ACTION_END_ACTION:
      // Outside a running shot the key does nothing, so finishShotF is not left set for a later
      // shot.
      if (state == PS_SHOT_RUNNING) {
        FlushSoundQueue();
        simState.finishShotF = 1;
      }
      break;
    case ACTION_TRACKING_LINES: ToggleTrackingLines(); break;
    case ACTION_SPOT_BALLS: MenuIf(gameLinks.canSpotPocketBalls(), action); break;
    case ACTION_AIM_MODE: return PS_AIM_START;
    case ACTION_VIEW_MODE:
      // A second press while already viewing moves the view point and remembers the view state to
      // return to.
      if (state == PS_VIEW_START || state == PS_VIEW) {
        gameState.redrawF = 1;
        return PushAnd(state, PS_MOVE_VIEW_POINT);
      }
      return PS_VIEW_START;
    case ACTION_MOVE_MODE:
      // Trick shots have their own move states, and a press while already in PS_MOVE drags a ball.
      // Other modes go to ball in hand from whatever state they are in.
      if (rulesState.playMode == PLAY_TRICK_SHOTS) return state == PS_MOVE ? PushAnd(state, PS_MOVE_BALL) : PS_MOVE_START;
      return PushAnd(state, PS_BALL_IN_HAND_START);
    case ACTION_UNDO:
      // Against the computer or a remote player, undo is refused while the shot clock is enabled.
      if (!gameState.noShotToReplayF && !(ComputerOrRemote() && IsShotClockEnabled())) {
        SetShotClockRunning(0);
        return PS_UNDO_START;
      }
      break;
    case ACTION_REPLAY:
      // Besides the shot clock rule that undo has, replay is refused in or after a demo and while
      // the remote shot hand-shake is in progress.
      if (!gameState.noShotToReplayF && !rulesState.demoModeF && !rulesState.demoAbortedF &&
          !(ComputerOrRemote() && IsShotClockEnabled()) &&
          !(rulesState.playMode == PLAY_REMOTE && gameState.remoteShotSync != 0))
        return PS_REPLAY_START;
      break;
    case ACTION_TABLE_LINES: ToggleTableLines(); break;
    case ACTION_FINE_TUNE: ToggleFineTune(); break;
    case ACTION_AMPLIFY: ToggleAmplify(); break;
    case ACTION_OVERHEAD: return PS_OVERHEAD;
    case ACTION_CHAT: StartChatTyping(); break;
    case ACTION_DRAW_GAME: MenuIf(gameLinks.canDrawGame(), action); break;
    case ACTION_RETURN_TO_GAME: MenuIf(gameLinks.canReturnToGame(), action); break;
    case ACTION_KIBITZ: MenuIf(gameLinks.canKibitzShot(), action); break;
    case ACTION_LOAD_GAME:
      // Loading, like saving below, is left in deferredMenuCommand instead of being posted from
      // inside the key handling.
      if (gameLinks.canLoadGame()) DeferMenuCommand(gameState.keyActions[action].menuId);
      break;
    case ACTION_MISCALL: MenuIf(gameLinks.canMiscall(), action); break;
    case ACTION_REMOVE_HELD_BALL: RemoveHeldBall(); break;
    case ACTION_QUIT_MATCH: MenuIf(gameLinks.canQuitMatch(), action); break;
    case ACTION_RESIGN: MenuIf(gameLinks.canResignGame(), action); break;
    case ACTION_SAVE_GAME:
      if (gameLinks.canSaveGame()) DeferMenuCommand(gameState.keyActions[action].menuId);
      break;
    case ACTION_CHANGE_TURN: MenuIf(gameLinks.canChangeTurn(), action); break;
    case ACTION_RETURN_TO_VIDEO: MenuIf(gameLinks.canReturnToVideo(), action); break;
    case ACTION_DEMO: PostWindowCommand(MENU_DEMO, 0); break;
    case ACTION_MOMENTARY_OVERHEAD:
      // The state is pushed before the preset replaces the view; the release check pops the state
      // and restores the saved view.
      PushPlayState(state);
      ApplyViewPreset(gameState.overheadView, 1);
      return PS_MOMENTARY_OVERHEAD;
    case ACTION_MOMENTARY_USER_VIEW:
      PushPlayState(state);
      ApplyViewPreset(gameState.userView, 1);
      return PS_MOMENTARY_USER_VIEW;
    case ACTION_TRACKING_FORCE: return PushAnd(state, PS_TRACKING_FORCE);
    case ACTION_ENGLISH: return PushAnd(state, PS_ENGLISH);
    case ACTION_BUTT_ANGLE: return PushAnd(state, PS_BUTT_ANGLE);
    case ACTION_VIEW_CENTER: return PushAnd(state, PS_VIEW_CENTER);
    case ACTION_MOVE_HAND: return MoveHandAction(state);
    case ACTION_STROKE_STICK:
      if (state == PS_BALL_IN_HAND_START || state == PS_BALL_IN_HAND || state == PS_MOVE_BALL)
        break;
      return PushAnd(state, PS_STROKE_START);
    case ACTION_TRACKING_SHOOT:
      // This shoots without a mouse stroke, so it needs the path preview on and works from the
      // view and aim states only.
      if (!gameState.pathPreviewF) break;
      if (state != PS_VIEW_START && state != PS_VIEW && state != PS_AIM_START && state != PS_AIM)
        break;
      // When a call is asked for, the shot is not taken and the state stays as it is. The player
      // presses the key again after calling.
      if (AskCallBeforeShot()) break;
      // The preview's force takes the place of a measured stroke speed, and strokeDoneF marks the
      // stroke as complete before PS_SHOOT is entered.
      SetStrokeSpeed(gameState.hitForce);
      gameState.strokeDoneF = 1;
      return PS_SHOOT;
    case ACTION_ZOOM_VIEW:
      gameState.zoomKeyF = 1;
      // Saved here so that the release check can put back what the player was doing before the
      // zoom.
      savedZoomWord = gameState.playStateWord;
      savedZoomAction = gameState.mouseAction;
      break;
    case ACTION_PUSH_OUT:
      if (gameLinks.canPushOut()) IssueMenuCommandKeepInput(gameState.keyActions[action].menuId);
      break;
    case ACTION_SET_ADVERSARY_VIEW:
    case ACTION_SET_USER_VIEW: IssueMenuCommandKeepInput(gameState.keyActions[action].menuId); break;
    case ACTION_CALL_SHOT: MenuIf(gameLinks.canCallShot(), action); break;
    case ACTION_SAFETY: MenuIf(gameLinks.canCallSafety(), action); break;
    case ACTION_SCREEN_SHOT: displayState.frameCaptureF = 1; break;
    case ACTION_SPOT_LOWEST: MenuIf(gameLinks.canSpotLowestBall(), action); break;
    case ACTION_BALL_ON: MenuIf(gameLinks.canDesignateBallOn(), action); break;
    case ACTION_FREE_BALL: MenuIf(gameLinks.canNominateFreeBall(), action); break;
    case ACTION_ARTISTIC: MenuIf(gameLinks.canSetupArtisticShot(), action); break;
    default:
      if (action >= ACTION_CHAT_SCROLL_UP && action <= ACTION_CHAT_SHRINK) gameLinks.chatScrollKey(action);
      // 16, 19, 29 and 47 only consume their key.
      break;
  }
  return state;
}

// The state taken off the stack goes through EntryPlayState, so the state resumed can differ from
// the one pushed.
int Pop(int state) { return EntryPlayState(PopPlayState(state)); }

// Ends momentary states when their key is no longer down. It polls the keys because ReadKeyCode
// does not report releases, and it runs on passes where no enabled action was dispatched.
int HeldKeyChecks(int state) {
  // Zoom is not a play state, so its release is checked first and whatever the current state is.
  if (gameState.zoomKeyF && !IsActionKeyDown(ACTION_ZOOM_VIEW)) {
    gameState.zoomKeyF = 0;
    gameState.playStateWord = savedZoomWord;
    gameState.mouseAction = savedZoomAction;
    StatusShowGameState();
  }
  switch (state) {
    case PS_VIEW:
      // The press itself led to PS_VIEW_START. If the key is still held once PS_VIEW is reached,
      // it is a hold, and the view point moves until the key is released. PS_MOVE below treats its
      // key in the same way.
      if (IsActionKeyDown(ACTION_VIEW_MODE)) {
        PushPlayState(PS_VIEW);
        gameState.redrawF = 1;
        return PS_MOVE_VIEW_POINT;
      }
      break;
    case PS_MOVE:
      if (IsActionKeyDown(ACTION_MOVE_MODE)) {
        PushPlayState(PS_MOVE);
        gameState.redrawF = 1;
        return PS_MOVE_BALL;
      }
      break;
    case PS_MOVE_BALL:
      if (!IsActionKeyDown(ACTION_MOVE_MODE)) {
        // The drag is ended while its state is still current, before the earlier state is popped.
        EndBallDrag();
        int next = Pop(state);
        frameState.viewPointMarkerF = 0;
        gameState.redrawF = 1;
        return next;
      }
      break;
    case PS_STROKE:
      if (!IsActionKeyDown(ACTION_STROKE_STICK)) return Pop(state);
      break;
    case PS_ENGLISH:
      if (!IsActionKeyDown(ACTION_ENGLISH)) return Pop(state);
      break;
    case PS_BUTT_ANGLE:
      if (!IsActionKeyDown(ACTION_BUTT_ANGLE)) return Pop(state);
      break;
    case PS_VIEW_CENTER:
      if (!IsActionKeyDown(ACTION_VIEW_CENTER)) return Pop(state);
      break;
    case PS_BALL_IN_HAND:
      if (!IsActionKeyDown(ACTION_MOVE_MODE)) {
        // The ball is dealt with before leaving, so that it is not left overlapping another one.
        ReturnOverlappingBall();
        return Pop(state);
      }
      break;
    case PS_MOVE_VIEW_POINT:
      if (!IsActionKeyDown(ACTION_VIEW_MODE)) {
        int next = Pop(state);
        frameState.viewPointMarkerF = 0;
        gameState.redrawF = 1;
        return next;
      }
      break;
    case PS_SELECT_BALL:
      if (!IsActionKeyDown(ACTION_MOVE_HAND)) {
        // A result of 0 from the flight step leads to PS_SELECT_BALL_DONE; otherwise the state
        // that was interrupted resumes.
        if (!SelectedBallFlightStep(1)) return PS_SELECT_BALL_DONE;
        return Pop(state);
      }
      break;
    case PS_TRACKING_FORCE:
      if (!IsActionKeyDown(ACTION_TRACKING_FORCE)) return Pop(state);
      break;
    case PS_MOMENTARY_OVERHEAD:
      if (!IsActionKeyDown(ACTION_MOMENTARY_OVERHEAD)) {
        int next = Pop(state);
        RestoreSavedView(1);
        return next;
      }
      break;
    case PS_MOMENTARY_USER_VIEW:
      gameState.ignoreKeyF = 1;
      if (!IsActionKeyDown(ACTION_MOMENTARY_USER_VIEW)) {
        int next = Pop(state);
        RestoreSavedView(1);
        return next;
      }
      break;
    default: break;
  }
  return state;
}

}  // namespace

namespace {

// A reset asked for by either thread; the ring itself is touched only by its reader, which
// empties it before it next appends or reads.
std::atomic<bool> keyResetPendingF{false};

// Drops waiting events and forgets held modifiers. A modifier released while the keyboard was
// given up sends no event here, so without this a Ctrl could seem stuck down.
void TakePendingKeyReset() {
  if (!keyResetPendingF.exchange(false, std::memory_order_acquire)) return;
  keyRead = keyWrite = 0;
  for (int& m : modifierState) m = 0;
}

}  // namespace

// The pending reset is taken first, so an event added now is not wiped by a reset asked for
// earlier.
void KeyRingAppend(uint16_t event) {
  TakePendingKeyReset();
  int next = (keyWrite + 1) % KEY_RING_SIZE;
  if (next == keyRead) return;  // full: a modifier release already in the ring stays readable
  keyRing[keyWrite] = event;
  keyWrite = next;
}

// Sets a flag and leaves the ring untouched, so either thread may call it. The ring is emptied
// when it is next read or appended to.
void KeyBufferReset() { keyResetPendingF.store(true, std::memory_order_release); }

// Moves waiting device events into the ring, then takes events out until it meets a press, which
// it returns with the held modifiers. Later events stay for the next call, and 0 means that no
// press is waiting. Left Ctrl followed by scan 31 gives KEY_CTRL from one call and KEY_CTRL | 31,
// Save Game by default, from the next.
int ReadKeyCode() {
  TakePendingKeyReset();
  uint16_t codes[KEY_READ_BATCH];
  int n = DIGetKeyboardBuffer(KEY_READ_BATCH, codes);
  for (int i = 0; i < n; ++i) KeyRingAppend(codes[i]);
  while (keyRead != keyWrite) {
    uint16_t ev = keyRing[keyRead];
    keyRead = (keyRead + 1) % KEY_RING_SIZE;
    int scan = ev >> 8;
    bool pressed = (ev & 0xFF) != 0;
    for (int m = 0; m < 6; ++m) {
      if (modifiers[m].scan == scan) {
        modifierState[m] = pressed ? modifiers[m].bit : 0;
        // A modifier has no scan part of its own, so pressing it alone returns just the modifier
        // bits.
        scan = 0;
        break;
      }
    }
    // Releases matter only for the modifier slots updated above.
    if (!pressed) continue;
    int code = scan;
    for (int m : modifierState) code |= m;
    return code;
  }
  return 0;
}

void KeyboardInit() {
  KeyBufferReset();
  DebugLog(1, "Keyboard Type = Direct Input Keyboard");
  DIKeyboardCreate();
}

void KeyboardTerm() { DIKeyboardRelease(); }
void KeyboardAcquire(int acquire) { DIKeyboardAcquire(acquire); }
void ResetKeyboardMode() { gameState.chatInputF = 0; }

// Reads the key's state at this moment, independent of the event ring. Modifiers beyond those in
// the binding are ignored, unlike in FindKeyAction: an action on plain 47 still reads as held
// while Ctrl is down.
int IsActionKeyDown(int action) {
  if (action < 0 || action >= KEY_ACTION_COUNT) return 0;
  int key = gameState.keyActions[action].key;
  if (key == KEY_MOUSE1) return (gameState.mouseButtons & 1) ? 1 : 0;
  if (key == KEY_MOUSE2) return (gameState.mouseButtons & 2) ? 1 : 0;
  if (key == KEY_MOUSE3) return (gameState.mouseButtons & 4) ? 1 : 0;
  uint8_t state[256];
  // The result can be ignored because a failed read leaves the table cleared. The keys then count
  // as up, and a momentary state ends instead of sticking.
  DIGetKeyboardState(state);
  auto down = [&](int a, int b) { return (state[a] & 0x80) || (state[b] & 0x80); };
  if ((key & KEY_ALT) && !down(SCAN_LALT, SCAN_RALT)) return 0;
  if ((key & KEY_CTRL) && !down(SCAN_LCTRL, SCAN_RCTRL)) return 0;
  if ((key & KEY_SHIFT) && !down(SCAN_LSHIFT, SCAN_RSHIFT)) return 0;
  int scan = key & 0xFF;
  // An action without a key is never down.
  if (scan == 0 || scan == KEY_NONE) return 0;
  return (state[scan] & 0x80) ? 1 : 0;
}

// Needs an exact match including modifiers, and the lowest action number wins if two share a key.
// The code 0 for no press matches no default key, so dispatch goes on to the held-key checks.
int FindKeyAction(int code) {
  for (int i = 0; i < KEY_ACTION_COUNT; ++i)
    if (gameState.keyActions[i].key == code) return i;
  return ACTION_NONE;
}

int ActionKey(int action) {
  if (action < 0 || action >= KEY_ACTION_COUNT) return KEY_NONE;
  return gameState.keyActions[action].key;
}

// Starts from everything enabled and clears bits for the present mode, so nothing disabled for an
// earlier turn remains. The lists hold action numbers and must be renumbered if the action table
// changes.
void ComputeActionMasks(int) {
  gameState.actionMasks[0] = gameState.actionMasks[1] = 0xFFFFFFFFu;
  static const int playing[] = {7, 8, 9, 13, 14, 34, 35, 36, 38, 39, 40, 52, 53, 56, 57, 58};
  static const int computer[] = {5, 10, 34};
  static const int computerTurn[] = {7, 9, 13, 14, 28, 34, 35, 36, 38, 39, 40, 52, 53, 56, 57, 58};
  static const int remote[] = {4, 5, 10, 34};
  static const int remoteTurn[] = {2, 3, 7, 9, 11, 13, 14, 34, 35, 36, 38, 39, 40, 52, 53, 56, 57, 58};
  static const int twoPlayers[] = {5, 10, 34, 58};
  static const int shark[] = {5, 10, 34, 52, 53, 56, 57, 58};
  auto n = [](const auto& a) { return static_cast<int>(sizeof a / sizeof a[0]); };
  // These restrictions come on top of those of the play mode below.
  if (simState.playbackMode != 0) DisableList(playing, n(playing));
  switch (rulesState.playMode) {
    case PLAY_COMPUTER:
      DisableList(computer, n(computer));
      // Player 1 is the opponent here: during its turn the keys for aiming, stroking and calling
      // are disabled too.
      if (matchState.currentPlayer == 1) DisableList(computerTurn, n(computerTurn));
      break;
    case PLAY_REMOTE:
      DisableList(remote, n(remote));
      // The turn list is skipped while replayMaskTurns is nonzero, which leaves Replay and the
      // rate keys enabled during the opponent's turn.
      if (matchState.currentPlayer == 1 && gameState.replayMaskTurns == 0) DisableList(remoteTurn, n(remoteTurn));
      if (simState.playbackMode != 0) Disable(ACTION_REPLAY);
      break;
    case PLAY_TWO_PLAYERS: DisableList(twoPlayers, n(twoPlayers)); break;
    case PLAY_SHARK_SKINS: DisableList(shark, n(shark)); break;
    // Modes without a case, such as practice and trick shots, have only the playback restrictions.
    default: break;
  }
}

// Reflects the masks as last computed; DispatchCommand refreshes them just before it asks.
int IsActionEnabled(int action) {
  if (action < 0 || action >= KEY_ACTION_COUNT) return 0;
  return (gameState.actionMasks[action >> 5] >> (action & 31)) & 1;
}

// A call does one of two things: it runs the action for the code, or it checks held keys. A
// disabled action falls through to the checks, so momentary states can still end.
int DispatchCommand(int state, int code) {
  int action = FindKeyAction(code);
  if (action != ACTION_NONE) ComputeActionMasks(state);
  if (action != ACTION_NONE && IsActionEnabled(action)) return RunAction(action, state);
  return HeldKeyChecks(state);
}

// Posts a command to the window thread. During a shot it ends the shot instead and remembers the
// command; a second request before then replaces the first.
void IssueMenuCommand(int id) {
  if (simState.shotInProgressF) {
    FlushSoundQueue();
    simState.finishShotF = 1;
    gameState.deferredMenuCommand = id;
    return;
  }
  // The devices are released and the display is put in GDI mode before the command is posted, so a
  // dialog it opens finds mouse, keyboard and screen available.
  InputAcquire(0);
  GfxRedrawAll();
  hostState.menuModeF = 1;
  SetGDIMode(1, 0);
  PostWindowCommand(id, 0);
  gameState.deferredMenuCommand = -1;
}

// Works like IssueMenuCommand but leaves the input devices and display mode alone, for commands
// that run while play goes on. It has its own deferred slot, so the two kinds do not overwrite
// each other.
void IssueMenuCommandKeepInput(int id) {
  if (simState.shotInProgressF) {
    FlushSoundQueue();
    simState.finishShotF = 1;
    gameState.deferredKeepInputCommand = id;
    return;
  }
  GfxRedrawAll();
  PostWindowCommand(id, 0);
  gameState.deferredKeepInputCommand = -1;
}

void DeferMenuCommand(int id) { gameState.deferredMenuCommand = id; }

// Fine tune is 1 and amplify is 2 in the same field, so switching one on switches the other off.
void ToggleFineTune() {
  matchState.mouseModifier = matchState.mouseModifier == 1 ? 0 : 1;
  StatusShowGameState();
}

void ToggleAmplify() {
  matchState.mouseModifier = matchState.mouseModifier == 2 ? 0 : 2;
  StatusShowGameState();
}

void ToggleTrackingLines() {
  gameState.pathPreviewF = gameState.pathPreviewF ? 0 : 1;
  // Remembers the user's own choice apart from pathPreviewF.
  gameState.pathPreviewByUserF = gameState.pathPreviewF;
  // During a shot or in the shooting state no redraw is requested for the change.
  if (!simState.shotInProgressF && gameState.playStateWord != WORD_SHOOT) gameState.redrawF = 1;
}

void ToggleTableLines() {
  frameState.showMarkingsF = frameState.showMarkingsF ? 0 : 1;
  if (frameState.showMarkingsF) UpdateCameraPoints();
  frameState.sceneDirtyF = 1;
  gameState.redrawF = 1;
}

// Going from -2 to -1 lowers the clock shift from 2 to 1, which doubles the replay's pace. Outside
// a replay only the stored rate and the status display change.
void IncreaseReplayRate() {
  if (gameState.replayRate >= REPLAY_RATE_MAX) return;
  ++gameState.replayRate;
  StatusShowReplayRate();
  if (gameState.playStateWord == WORD_REPLAY) ClockSetShift(-gameState.replayRate);
}

void DecreaseReplayRate() {
  if (gameState.replayRate <= REPLAY_RATE_MIN) return;
  --gameState.replayRate;
  StatusShowReplayRate();
  if (gameState.playStateWord == WORD_REPLAY) ClockSetShift(-gameState.replayRate);
}

// The keyboard is released so that typed characters reach the window, and waiting key events are
// dropped so they do not run as actions. InputAcquire leaves the keyboard released while
// chatInputF is set.
void StartChatTyping() {
  if (rulesState.playMode != PLAY_REMOTE) return;
  gameLinks.chatStartTyping();
  KeyBufferReset();
  KeyboardAcquire(0);
}

// Builds a name such as modifier, dash, key. For KEY_CTRL | 31 it adds the Ctrl string, a dash and
// string 40082, since scan 31 is at index 30. A scan code outside the table leaves just the
// modifier part.
const char* KeyCodeName(int code) {
  keyNameBuffer[0] = 0;
  if (code == KEY_MOUSE1 || code == KEY_MOUSE2 || code == KEY_MOUSE3) {
    std::snprintf(keyNameBuffer, sizeof keyNameBuffer, "%s",
                  LoadStringText(STRING_MOUSE1 + ((code >> 12) - 2)));
    return keyNameBuffer;
  }
  size_t len = 0;
  auto add = [&](const char* text) {
    // snprintf returns the length the text would have had uncut. With 90 characters stored and 10
    // more to add, len would reach 100; it is held at 95 so that the next call still has room for
    // the terminator.
    int w = std::snprintf(keyNameBuffer + len, sizeof keyNameBuffer - len, "%s", text);
    if (w > 0) len += static_cast<size_t>(w);
    if (len >= sizeof keyNameBuffer) len = sizeof keyNameBuffer - 1;
  };
  if (code & KEY_ALT) { add(LoadStringText(STRING_ALT)); add("-"); }
  if (code & KEY_CTRL) { add(LoadStringText(STRING_CTRL)); add("-"); }
  if (code & KEY_SHIFT) { add(LoadStringText(STRING_SHIFT)); add("-"); }
  int scan = code & 0xFF;
  for (size_t i = 0; i < sizeof namedScanCodes; ++i) {
    if (namedScanCodes[i] == scan) {
      add(LoadStringText(STRING_KEY_NAME_FIRST + static_cast<int>(i)));
      break;
    }
  }
  return keyNameBuffer;
}

// Sets the live keys to their defaults, so saved key choices must be applied after this call.
void InitKeyActions() {
  for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
    KeyAction& a = gameState.keyActions[i];
    const ActionDef& d = actionDefs[i];
    a.key = a.defaultKey = d.defaultKey;
    a.menuText.clear();
    a.menuHandle = 0;
    if (d.listed) {
      a.nameId = STRING_ACTION_NAME_BASE + i;
      const char* text = LoadStringText(a.nameId);
      // The table's own text is used when the string resource gives an empty one.
      a.name = text[0] ? text : d.name;
      // Marks a listed action without a menu command. The second loop replaces it where the table
      // has an id, including for unlisted actions.
      a.menuId = -1;
    } else {
      a.nameId = KEY_NAME_ID_UNLISTED;
      a.name = "";
      a.menuId = 0;
    }
  }
  for (int i = 0; i < KEY_ACTION_COUNT; ++i)
    if (actionDefs[i].menuId) gameState.keyActions[i].menuId = actionDefs[i].menuId;
}

// Clears the display texts only; the key bindings stay in use.
void FreeKeyActionNames() {
  for (KeyAction& a : gameState.keyActions) {
    a.name = "";
    a.menuText.clear();
  }
}

// The remapper edits this copy, so the live keys stay as they are during editing.
void LoadDefaultKeysForEdit() {
  for (int i = 0; i < KEY_ACTION_COUNT; ++i) gameState.remapKeys[i] = gameState.keyActions[i].defaultKey;
}

void LoadCurrentKeysForEdit() {
  for (int i = 0; i < KEY_ACTION_COUNT; ++i) gameState.remapKeys[i] = gameState.keyActions[i].key;
}

// Returns the lowest action whose edited key is also used by another, or -1 if there is none.
// Actions without a key are skipped, since several of them share KEY_NONE by default.
int FindDuplicateKey() {
  for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
    if (gameState.remapKeys[i] == KEY_NONE) continue;
    for (int j = 0; j < KEY_ACTION_COUNT; ++j)
      if (j != i && gameState.remapKeys[j] == gameState.remapKeys[i]) return i;
  }
  return -1;
}

// Acts on the live keys at once and does not change the copy in remapKeys.
void RestoreDefaultKeys() {
  for (KeyAction& a : gameState.keyActions) a.key = a.defaultKey;
}
