// The GM_* dispatcher of the game thread and the forwarded window messages.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/physics_presets.h"
#include "core/table_kind.h"
#include "display/ddraw.h"
#include "display/font.h"
#include "display/gfx.h"
#include "display/status.h"
#include "game/device_startup.h"
#include "game/game_links.h"
#include "game/game_local.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/movie_front.h"
#include "game/pending_setup.h"
#include "game/remote_state.h"
#include "host/host.h"
#include "media/media.h"
#include "opponent/opponent.h"
#include "platform/bytes/byte_order.h"
#include "platform/log/debug_log.h"
#include "players/player_database.h"
#include "rules/artistic_setup.h"
#include "rules/game_rules.h"
#include "rules/match_control.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "scene/scene.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

namespace {

// Each message is handled to its end on the game thread: HandleGameMessage switches on its code
// and either calls the device, rules, scene or chat code directly or goes through a helper above
// it. Much of the effect on play passes through gameState.playState, which the handlers set to the
// state play should continue from. Handlers that change the table or the shot in a way the remote
// player must see also send it over gameLinks. A sender that asked to wait is released at the very
// end, so a case must leave the switch with break and not with return.
constexpr int SHOT_FLAGS_BALL_IN_HAND_KITCHEN = 6;
// These are values of wParam in GM_LOAD_GAME; with any other value LoadGameMessage loads nothing.
constexpr uint32_t LOAD_FROM_FILE = 0;
constexpr uint32_t LOAD_FROM_SNAPSHOT = 2;

void ReturnToAiming() { gameState.playState = PS_AIM_START; }

// The table properties chosen on the window thread travel as five little-endian int32 values
// (preset and the four sliders); the game thread makes them the settings in force. Without
// them the message applies the properties already in force.
void TakeTableProps(const std::string& payload) {
  constexpr size_t PROPS_BYTES = 5 * 4;
  // A payload that is not exactly 20 bytes is ignored whole, so the five values never mix old and
  // new.
  if (payload.size() != PROPS_BYTES) return;
  const auto* b = reinterpret_cast<const uint8_t*>(payload.data());
  int32_t* fields[5] = {&tableState.tableProps.preset, &tableState.tableProps.tableSpeedSlider, &tableState.tableProps.railSpeedSlider,
                        &tableState.tableProps.pocketSizeSlider, &tableState.tableProps.pocketCutSlider};
  // With i = 1, the bytes 32 00 00 00 (hex) at offset 4 set tableSpeedSlider to 50.
  for (int i = 0; i < 5; ++i) *fields[i] = static_cast<int32_t>(GetLe32(b + 4 * i));
}

// GM_QUIT_MATCH's work after a non-zero QuitMatch, DeclareStalemate or ResignGame.
void RestartAfterMatchEnd() {
  // The computer's search is stopped before the balls it is working on are racked afresh.
  AbortComputerSearch();
  RackBalls(simState.gameType, 0);
  gameState.computerViewSetF = 0;
  BeginTurn();
  ReturnToAiming();
}

// Does nothing unless currentPlayer is 0. Request 1 carries the call data; the others send only a
// message type.
void HandleRemoteCallShot(int32_t what) {
  if (matchState.currentPlayer != 0) return;
  switch (what) {
    case 0: gameLinks.remoteSendType(SEND_CALL_SHOT_INIT); break;
    case 1: gameLinks.remoteSendCallShotData(0); break;
    case 2: gameLinks.remoteSendType(SEND_CALL_SHOT_TERM); break;
    case 3: gameLinks.remoteSendType(SEND_CALL_SHOT_CANCEL); break;
    case 4: gameLinks.remoteSendType(SEND_PICK_POCKET_INIT); break;
    case 5: gameLinks.remoteSendType(SEND_NOMINATE_FREE_BALL_INIT); break;
    default: break;
  }
}

// Sets up the game described by pendingSetup. Input is released for the duration, so keys and
// mouse cannot act on a half-built game.
void NewGame() {
  gameState.noShotToReplayF = 1;
  InputAcquire(0);
  const PendingSetup& s = gameState.pendingSetup;
  if (s.pendingPlayMode == PLAY_REMOTE) gameState.pathPreviewF = 0;
  // The test reads the old playMode, so it must come before the assignment. A player who is not
  // the host takes only the mode on first entering remote play.
  if (s.pendingPlayMode == PLAY_REMOTE && rulesState.playMode != PLAY_REMOTE && !gameLinks.remoteIsHost()) {
    // The host's set-up arrives by remote messages.
    rulesState.playMode = static_cast<int16_t>(s.pendingPlayMode);
  } else {
    rulesState.playMode = static_cast<int16_t>(s.pendingPlayMode);
    simState.gameType = static_cast<int16_t>(s.pendingGameType);
    rulesState.eightBallRules = s.pendingEightBallRules;
    matchState.scoreboard[SCORE_GAMES_PER_MATCH] = static_cast<int16_t>(s.pendingGamesPerMatch);
    matchState.scoreboard[SCORE_POINTS_GOAL] = static_cast<int16_t>(s.pendingPointsGoal);
    // Loading a scene is needed only for another kind of table. The properties in force are then
    // applied again, because speeds and pocket shapes belong to the table just replaced.
    if (s.pendingTableKind != tableState.tableKind) {
      gameLinks.loadTableScene(s.pendingTableKind, 1);
      ApplyTableProperties(tableState.tableProps.preset, tableState.tableProps.tableSpeedSlider, tableState.tableProps.railSpeedSlider,
                           tableState.tableProps.pocketSizeSlider, tableState.tableProps.pocketCutSlider);
    }
    ApplyTableSettings();
    SetShotClockLimit(s.pendingShotClock.seconds);
    // With a limit of 0 the earlier extension settings are left alone.
    if (s.pendingShotClock.seconds > 0)
      SetShotClockExtensions(s.pendingShotClock.extensions, s.pendingShotClock.extensionSeconds);
    // Refilled after the settings above, so that the new game starts with the new number of
    // extensions.
    RefillShotClockExtensions();
    SetShotClockRunning(0);
    StartNewGame();
    RackBalls(simState.gameType, 0);
  }
  gameState.playState = PS_AIM_START;
  gameState.computerThinkingF = 0;
  gameLinks.updateMenuBarState();
  InputAcquire(1);
  ResetCueStick();
  BeginTurn();
}

// Replaces a seated player's name: the record's copy and the panel's name field.
void RenameSeat(int seat, const char* name, char* panelName) {
  {
    // The lock guards the record only, and is released before the panel's copy is made. A seat
    // without a record still gets its panel name changed.
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    if (playersState.seats[seat].record) playersState.seats[seat].record->name = name;
  }
  CopyPlayerName(panelName, name);
}

void ChangeNames(const std::string& payload) {
  // Two 64-byte fields, each read only up to its own end.
  char first[GM_NAME_FIELD + 1] = {};
  // The extra byte stays zero and ends a name that fills all 64 bytes. A 70-byte payload gives 64
  // bytes to the first name and 6 to the second.
  char second[GM_NAME_FIELD + 1] = {};
  std::memcpy(first, payload.data(), std::min<size_t>(payload.size(), GM_NAME_FIELD));
  if (payload.size() > GM_NAME_FIELD)
    std::memcpy(second, payload.data() + GM_NAME_FIELD,
                std::min<size_t>(payload.size() - GM_NAME_FIELD, GM_NAME_FIELD));
  if (std::strcmp(first, playersState.primaryPlayerName) != 0) {
    RenameSeat(0, first, playersState.primaryPlayerName);
    char wire[32] = {};
    // Copies 31 bytes whatever the name's length and leaves the last one zero, so a name of 40
    // characters is sent as its first 31.
    std::memcpy(wire, playersState.primaryPlayerName, sizeof(wire) - 1);
    gameLinks.remoteSendData(SEND_NAME, wire, sizeof(wire));
    // In practice the second panel name follows the first, and the comparison below is then made
    // against this new value.
    if (rulesState.playMode == PLAY_PRACTICE) CopyPlayerName(playersState.secondaryPlayerName, first);
  }
  // An empty second seat keeps its panel name, whatever the payload holds.
  if (playersState.seats[1].playerId != -1 && std::strcmp(second, playersState.secondaryPlayerName) != 0)
    RenameSeat(1, second, playersState.secondaryPlayerName);
  StatusShowScores();
}

// Stops the computer's search before the table changes under it. A failed load returns before the
// match state and play state are touched.
void LoadGameMessage(const GameThreadMessage& msg) {
  AbortComputerSearch();
  int loaded = 0;
  if (msg.wParam == LOAD_FROM_SNAPSHOT) {
    loaded = gameLinks.restoreGameSnapshot();
    gameState.noShotToReplayF = 1;
  } else if (msg.wParam == LOAD_FROM_FILE) {
    loaded = msg.payload.empty() ? 0 : LoadGameFile(msg.payload);
    if (!loaded) {
      // GameInitialize skips the logon when it is given a file to load, so a failed load with
      // nobody seated has to ask for it here.
      if (playersState.seats[0].playerId == -1) RequestLogon();
    } else {
      // After a load from file a shot can be replayed, except in remote play; a snapshot never
      // allows it.
      gameState.noShotToReplayF = rulesState.playMode == PLAY_REMOTE ? 1 : 0;
    }
  }
  if (!loaded) return;
  RestoreMatchState();
  gameState.computerThinkingF = 0;
  BeginTurn();
  // The state to go on with is put on the stack first, and PS_UNDO_START then runs on top of it:
  // the computer's turn if it is at the table, otherwise the view.
  PushPlayState(rulesState.playMode == PLAY_COMPUTER && matchState.currentPlayer == 1 ? PS_COMPUTER_TURN
                                                                           : PS_VIEW_START);
  gameState.playState = PS_UNDO_START;
}

// Initialises the game and makes the first rack, then either loads the file named in the payload
// or asks for a logon. If GameInit fails, the window side is told with WM_USER_TERM.
void GameInitialize(const GameThreadMessage& msg) {
  playersState.seats[0].playerId = -1;
  if (!GameInit()) {
    GameTerm();
    PostWindowMessage(WM_USER_TERM);
    return;
  }
  // The first rack is stepped before the flag is set, so a paint cannot draw a table that has no
  // rack yet.
  gameState.playState = StepPlayState(PS_NEW_RACK, 0);
  gameState.gameInitialisedF = 1;
  if (!msg.payload.empty()) {
    StatusUpdate();
    // The load goes through the message queue with its original wParam, so it runs as a message of
    // its own after this one has finished.
    PostGameMessage(GM_LOAD_GAME, msg.wParam, msg.lParam, msg.payload);
  } else if (playersState.seats[0].playerId == -1) {
    RequestLogon();
  }
}

// Ignored while inactive, before initialisation, during a movie or when the desktop has changed;
// RestoreOnActivate deals with a changed desktop.
void MoveOrSize() {
  if (!hostState.fAppActive || !gameState.gameInitialisedF || !GfxDesktopIsHighColor() || !GfxScreenSizeUnchanged() ||
      gameState.movieShowingF)
    return;
  GfxRecalcLayout();
  gameLinks.chatLayout();
  DrawFrame();
  StatusInvalidate();
  displayState.windowMaximized = IsMainWindowMaximized() ? 1 : 0;
  // The normal rectangle is stored even when the window is maximized, so the size to return to is
  // not lost.
  WinRect r = GetMainWindowNormalRect();
  displayState.windowRect = WindowRect{r.left, r.top, r.right, r.bottom};
}

// A short payload leaves the remaining fields zero and a long one is cut off. The last byte of the
// face name is forced to zero, so it ends even if the sender filled it.
LogFont FontFromPayload(const std::string& payload) {
  LogFont f{};
  std::memcpy(&f, payload.data(), std::min(payload.size(), sizeof(f)));
  f.faceName[sizeof(f.faceName) - 1] = 0;
  return f;
}

}  // namespace

void HandleGameMessage(const GameThreadMessage& msg) {
  const uint32_t w = msg.wParam;
  const int32_t l = msg.lParam;
  DebugLog(4, "HandleGameMessage %u", msg.message);
  switch (msg.message) {
    case GM_TOGGLEMODE:
      // A full-screen game over a desktop without high colour cannot go to a window, so the toggle
      // then sets the menu's full-screen mode again.
      if (displayState.fullScreen && GfxDesktopIsHighColor())
        DesktopWindowMode();
      else
        FullScreenMode(gameState.displayModeMenuPos, 0);
      break;
    case GM_DESKTOPWINDOW: DesktopWindowMode(); break;
    case GM_FULLSCREEN: FullScreenMode(static_cast<int>(w), 0); break;
    case GM_DEVICE_INITIALIZE: {
      int r = GameDeviceInit();
      // Success, 0, is posted as 1, and a failure as its negative: DEVICE_INIT_INPUT, 3, becomes
      // -3.
      PostWindowMessage(WM_USER_INIT_RESULT, 0, r == 0 ? 1 : -r);
      break;
    }
    case GM_TERMINATE:
      GameTerm();
      gameState.gameRunning = 0;
      break;
    case GM_INTRODUCTION: ShowIntroduction(); break;
    case GM_GAME_INITIALIZE: GameInitialize(msg); break;
    case GM_START_GAMEPLAY: StartGameplay(); break;
    case GM_RESUME:
      if (gameState.gameInitialisedF) {
        DDRestore();
        InputAcquire(1);
        StatusInvalidate();
        if (gameState.chatVisibleF) {
          gameLinks.chatInvalidate();
          gameLinks.chatRedraw();
        }
        GfxRedrawAll();
      }
      break;
    case GM_NEW_GAME: NewGame(); break;
    case GM_SPOT_BALLS:
      if (!msg.payload.empty()) ApplySpotBalls(reinterpret_cast<const uint8_t*>(msg.payload.data()));
      // A move in progress starts again, because the ball being moved may have been put elsewhere.
      if (gameState.playState == PS_MOVE) gameState.playState = PS_MOVE_START;
      break;
    case GM_PREFERENCES:
      gameLinks.takePreferenceMessage(msg.payload);
      break;
    case GM_QUIT_MATCH:
      // A zero result means the match goes on, and the table and turn stay as they are.
      if (QuitMatch()) RestartAfterMatchEnd();
      break;
    case GM_CHANGE_TURN:
      ChangeTurn();
      ReturnToAiming();
      break;
    case GM_KIBITZ_SHOT: gameState.playState = PS_KIBITZ_START; break;
    case GM_MISCALL_SHOT:
      DeclareMiscall();
      ReturnToAiming();
      break;
    case GM_STALEMATE:
      if (DeclareStalemate()) RestartAfterMatchEnd();
      break;
    case GM_RESIGN:
      if (ResignGame(static_cast<int>(w))) RestartAfterMatchEnd();
      break;
    case GM_CHANGE_NAMES: ChangeNames(msg.payload); break;
    case GM_LOAD_GAME: LoadGameMessage(msg); break;
    case GM_RUN_DEMO:
      RunDemo();
      ReturnToAiming();
      break;
    case GM_NEWKEYS:
      for (int i = 0; i < KEY_ACTION_COUNT; ++i) gameState.keyActions[i].key = gameState.remapKeys[i];
      break;
    case GM_REMAP_ACQUIRE:
      // DirectInput wants the cooperative level set while the device is not acquired, hence this
      // order.
      DIKeyboardSetCooperation(w ? 1 : 0);
      DIKeyboardAcquire(w ? 1 : 0);
      gameState.remapModeF = w ? 1 : 0;
      break;
    case GM_SET_OVERHEAD_VIEW: SetMomentaryUserView(); break;
    case GM_SET_ADVERSARY_VIEW: SetAdversaryView(); break;
    case GM_SET_TABLE_PROPS:
      TakeTableProps(msg.payload);
      // Before the game's buffers exist, or once GameTerm freed them, the properties wait for
      // the next rack, which applies them.
      if (!gameState.gameInitialisedF) break;
      ApplyTableProperties(tableState.tableProps.preset, tableState.tableProps.tableSpeedSlider, tableState.tableProps.railSpeedSlider,
                           tableState.tableProps.pocketSizeSlider, tableState.tableProps.pocketCutSlider);
      break;
    case GM_RERACK:
      RackBalls(simState.gameType, static_cast<int>(w));
      gameLinks.remoteSendRerack();
      ReturnToAiming();
      break;
    case GM_SPOT_NEWLY_POCKETED: SpotPocketedBalls(); break;
    case GM_BALL_IN_HAND: {
      // Replaces the whole set of flags, unlike GM_PUT_CUE_IN_KITCHEN, which adds these bits to
      // those already there.
      matchState.shotFlags = SHOT_FLAGS_BALL_IN_HAND_KITCHEN;
      uint8_t flags = matchState.shotFlags;
      gameLinks.remoteSendData(SEND_GAMESTATE, &flags, 1);
      ReturnToAiming();
      break;
    }
    case GM_NEXT_GAME_STATE:
      // A number outside the known play states is dropped, and play goes on in the current state.
      if (l >= 0 && l < PLAY_STATE_COUNT) gameState.playState = l;
      break;
    case GM_PUSHOUT: TogglePushOut(1); break;
    case GM_SAFETY: ToggleSafety(1); break;
    case GM_CALLSHOT_REMOTE: HandleRemoteCallShot(l); break;
    case GM_SUSPEND_THREAD:
      // Announces that the thread has stopped, then blocks until resumed. No other message is
      // handled in between, so both events are needed for the handshake.
      hostState.threadSuspendedEvent.Set();
      hostState.threadResumeEvent.Wait();
      break;
    case GM_EXIT_PROCESS: gameState.gameQuitF = 1; break;
    // Only the low 16 bits of wParam count here, as in GM_MOVIE_CONTROL.
    case GM_PLAY_MOVIES: gameState.moviePlayingF = PlayMovies(static_cast<int>(w & 0xFFFF)); break;
    case GM_MOVIE_CONTROL: MovieControl(static_cast<int>(w & 0xFFFF)); break;
    case GM_END_ACTION:
      FlushSoundQueue();
      simState.finishShotF = 1;
      break;
    case GM_SPOT_ONE_BALL:
      // Accepts ball numbers 0 to 22. wParam is unsigned, so a negative number arrives as a huge
      // one and is refused too.
      if (w < 23) {
        SpotBall(static_cast<int>(w));
        gameLinks.remoteSendBallPosition(static_cast<int>(w));
      }
      break;
    case GM_PUT_CUE_IN_KITCHEN:
      PutCueBallInKitchen();
      ReturnToAiming();
      // The value 6 sets two bits, binary 110; other shot flags are kept.
      matchState.shotFlags |= SHOT_FLAGS_BALL_IN_HAND_KITCHEN;
      gameLinks.remoteSendBallPosition(0);
      break;
    case GM_CHAT_CHAR: gameLinks.chatCharInput(l, static_cast<int>(w & 0xFFFF)); break;
    case GM_SHOW_CHAT: gameLinks.chatShow(); break;
    case GM_HIDE_CHAT: gameLinks.chatHide(); break;
    case GM_CHAT_FONT: ApplyChatFont(FontFromPayload(msg.payload)); break;
    case GM_STATUS_FONT: ApplyStatusFont(static_cast<int>(w), FontFromPayload(msg.payload)); break;
    // Leaving the demo is an ordinary load from the snapshot, queued so that LoadGameMessage does
    // the work.
    case GM_ABORT_DEMO: PostGameMessage(GM_LOAD_GAME, LOAD_FROM_SNAPSHOT, 0); break;
    case GM_MOMENTARY_OVERHEAD:
      if (w) {
        // The present state is saved before it is overwritten; otherwise the release of the key
        // would return to the overhead state itself.
        PushPlayState(gameState.playState);
        gameState.playState = PS_DIALOG_OVERHEAD;
        ApplyViewPreset(gameState.overheadView, 1);
      } else {
        // The release half: the view saved at the press comes back, and play resumes from the
        // stacked state.
        RestoreSavedView(1);
        gameState.playState = PopPlayState(PS_AIM_START);
      }
      break;
    case GM_BALL_ON: SetBallOn(l & 0xFF); break;
    case GM_ARTISTIC_SETUP: ApplyArtisticSetup(); break;

    // Forwarded window messages.
    case WM_MOVE:
    case WM_SIZE: MoveOrSize(); break;
    case WM_ACTIVATE:
      // The palette is restored on deactivation as well, while the rest waits until the
      // application is active.
      DDRestorePalette();
      if (hostState.fAppActive) RestoreOnActivate();
      break;
    case WM_PAINT: GamePaint(nullptr); break;
    case WM_ACTIVATEAPP:
      if (hostState.fAppActive) {
        RestoreOnActivate();
      } else {
        // An inactive game drops to idle priority and lets go of input; RestoreOnActivate reverses
        // both.
        SetInactivePriority(1);
        InputAcquire(0);
        if (gameState.movieShowingF) MovieNotifyActivation(hostState.fAppActive);
      }
      break;
    case WM_QUERYNEWPALETTE:
      if (gameState.gameInitialisedF) {
        DDRestorePalette();
        StatusSetColors();
      }
      break;

    // GM_GAME_THREAD_STARTED, GM_CALL_SHOT, GM_REMOVE_STATUS_ALERT, GM_DRAWTEST and unknown
    // codes change nothing here.
    default: break;
  }
  // Signalled only now, so a waiting sender can count on the work being done.
  if (msg.wait) hostState.messageDoneEvent.Set();
}

