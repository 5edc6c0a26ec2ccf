/*
 * Carries out the main window's menu commands on the window thread. MainWndCommand sorts the ids
 * by range, runs the dialog that belongs to a command and posts the outcome to the game thread as
 * a message. Where this thread must touch game data directly, it parks the game thread with
 * SuspendGameThread(1) and releases it with SuspendGameThread(0). Most commands end in Resume,
 * which asks for menu mode to end; those that leave the game in menu mode return before it.
 */
#include "shell/menu_commands.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/table_kind.h"
#include "display/ddraw.h"
#include "display/font.h"
#include "game/device_startup.h"
#include "game/game_loop.h"
#include "host/game_messages.h"
#include "game/game_services.h"
#include "opponent/opponent_services.h"
#include "platform/bytes/byte_order.h"
#include "players/player_database.h"
#include "remote/remote_services.h"
#include "players/statistics.h"
#include "players/tournament.h"
#include "rules/call_shot.h"
#include "rules/match_state.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "platform/log/debug_log.h"
#include "shell/dialog_helpers.h"
#include "shell/file_report.h"
#include "shell/game_file.h"
#include "shell/key_remap.h"
#include "shell/logon.h"
#include "shell/menus.h"
#include "opponent/seating.h"
#include "players/tournament_dialogs.h"
#include "remote/remote_session.h"
#include "shell/video_controller.h"
#include "shell/window_dialogs.h"
#include "shell/preferences.h"
#include "shell/table_scene.h"
#include "shell/thread_messages.h"
#include "shell/window_dialogs.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "shell/shell_state.h"


namespace {

// Dialogs run by the commands.
enum : int {
  DIALOG_ABOUT = 103,
  DIALOG_SPOT_POCKET = 131,
  DIALOG_SPOT_POCKET_SNOOKER = 384,
  DIALOG_CHANGE_TURN = 150,
  DIALOG_MISCALL = 149,
  DIALOG_RESIGN = 151,
  DIALOG_DRAW_GAME = 152,
  DIALOG_VIDEO_STATISTICS = 160,
  DIALOG_CD_AUDIO = 163,
  DIALOG_KEY_REMAPPER = 178,
  DIALOG_SELECT_PLAYER = 189,
  DIALOG_CALL_SHOT = 202,
  DIALOG_DRAW_SHEET_8BPP = 291,
  DIALOG_DRAW_SHEET_8 = 321,
  DIALOG_DRAW_SHEET_16 = 322,
  DIALOG_DRAW_SHEET_4 = 323,
  DIALOG_QUIT_MATCH = 310,
  DIALOG_HELP_FAILURE = 363,
  DIALOG_SPOT_LOWEST = 367,
  DIALOG_SELECT_BALL_ON = 377,
  DIALOG_NOMINATE_FREE_BALL = 379,
  DIALOG_ARTISTIC = 390,
};

// Rule-choice dialogs and their buttons.
enum : int {
  // The results of the two answer buttons. Callers compare against these, so a dialog closed in
  // another way falls into the branch for the remaining results.
  CHOICE_1 = 1037,
  CHOICE_2 = 1038,
};

constexpr int REMOTE_CONNECTED = 1;
constexpr int EIGHT_BALL_SPOT = 8;
constexpr uint32_t LOAD_FROM_FILE = 0;
constexpr int32_t LOAD_PATH_IN_PAYLOAD = 1;

// FileFilterEntries returns the length of this table as a literal 4, so adding or removing a row
// means changing that count too.
const FileFilterEntry kOpenFilter[] = {
    {"Game, Trick Shot, Tournament Files (*.bzg; *.bzp; *.bzt)", "*.bzg;*.bzp;*.bzt"},
    {"Game Files (*.bzg)", "*.bzg"},
    {"Trick Shot Files (*.bzp)", "*.bzp"},
    {"Tournament Files (*.bzt)", "*.bzt"},
};
const FileFilterEntry kGameFilter[] = {{"Game Files (*.bzg)", "*.bzg"}};
const FileFilterEntry kTournamentFilter[] = {{"Tournament Files (*.bzt)", "*.bzt"}};
const FileFilterEntry kTrickFilter[] = {{"Trick Shot Files (*.bzp)", "*.bzp"}};

// Only raises a flag, so a command can call it before it has returned to the window procedure.
void Resume() { windowThreadState.resumeRequestF = 1; }

void Post(int message, uint32_t wParam = 0) { PostGameMessage(message, wParam, 0); }

// Runs a confirmation dialog; 1 when it was answered with OK.
bool Confirm(int dialogId) { return AskProcDialog(dialogId, AckDlgProc) > 0; }

// The hand-over of the table properties chosen on the window thread: the copy travels in the
// message, and the game thread makes it the settings in force and applies it.
void PostTableProps(const TableProps& props) {
  // Five 32-bit values, 20 bytes in all, each written little-endian at 4 * i; railSpeedSlider, for
  // example, is value 2 and starts at byte 8. The receiver has to read them in this same order.
  uint8_t bytes[5 * 4];
  const int32_t values[5] = {props.preset, props.tableSpeedSlider, props.railSpeedSlider,
                             props.pocketSizeSlider, props.pocketCutSlider};
  for (int i = 0; i < 5; ++i) PutLe32(bytes + 4 * i, static_cast<uint32_t>(values[i]));
  // The explicit size is needed because small values contain zero bytes, and a string built from
  // the pointer alone would end at the first one.
  PostGameMessage(GM_SET_TABLE_PROPS, 0, 0, std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

// --- Save Game -------------------------------------------------------------------------------

void SaveGameCommand() {
  std::string path;
  // The game thread is parked only while the shot clock is switched, then runs on while the file
  // dialog is open with the clock suspended.
  SuspendGameThread(1);
  SuspendShotClock(1);
  SuspendGameThread(0);
  MenuState s = ReadMenuState();
  // A tournament takes precedence: trick shots played during one would still be saved with the
  // tournament filter.
  int filter = s.tournament ? FILTER_SAVE_TOURNAMENT : s.playMode == PLAY_TRICK_SHOTS ? FILTER_SAVE_TRICK : FILTER_SAVE_GAME;
  int chosen = ChooseSaveFile(path, filter);
  // The clock is released before the test for a cancelled dialog, so cancelling does not leave it
  // suspended.
  SuspendGameThread(1);
  SuspendShotClock(0);
  SuspendGameThread(0);
  if (!chosen) return;
  // The file is written while the game thread is parked, from the table as it was before any
  // running search moved the balls for its planning.
  SuspendGameThread(1);
  int searching = ShowPreSearchBalls();
  SaveGame(path.c_str());
  // Only needed when ShowPreSearchBalls reported a running search, and done before the game thread
  // is released so that the search continues with its own ball positions.
  if (searching) RestoreSearchBalls();
  SuspendGameThread(0);
}

// --- Help ------------------------------------------------------------------------------------

void HelpCommand() {
  std::string path = HelpFilePath();
  // Each OK in the failure dialog looks for the file again, so the user can put it in place and
  // retry; any other answer gives up and resumes the game.
  for (;;) {
    if (FileExists(path)) break;
    if (AskProcDialog(DIALOG_HELP_FAILURE, AckDlgProc) <= 0) {
      Resume();
      return;
    }
  }
  if (!OpenHelpPage(path)) {
    ReportHelpPageNotShown(path);
    Resume();
    return;
  }
  // The game stays in menu mode while the help is shown.
  windowThreadState.resumeRequestF = 0;
}

// --- Display modes ---------------------------------------------------------------------------

void DisplayModeCommand(int id) {
  // Ids map to menu positions by subtraction: 10000 is position 0, the desktop window, and 10003
  // is position 3, which is posted as the full-screen mode to set.
  int position = id - IDM_DISPLAY_MODE_FIRST;
  MenuState s = ReadMenuState();
  if (position == 0 && !displayState.secondaryDeviceF) {
    Post(GM_DESKTOPWINDOW);
    Resume();
    return;
  }
  if (position == 0) return;  // grayed: the display runs on a separate 3D device
  if (position == gameState.displayModeMenuPos && displayState.fullScreen) return;
  (void)s;
  Post(GM_FULLSCREEN, static_cast<uint32_t>(position));
  Resume();
}

// --- Rule choices ----------------------------------------------------------------------------

int RunChoice(int dialogId) {
  // The overhead view is switched on for as long as the question is open and off again whatever
  // the answer, so callers need not undo it.
  Post(GM_MOMENTARY_OVERHEAD, 1);
  int r = AskProcDialog(dialogId, AckDlgProc);
  Post(GM_MOMENTARY_OVERHEAD, 0);
  return r;
}

// Turns the answer to a rule question into messages for the game thread. Where several are posted
// their order matters: the re-rack or turn change goes first and the status alert is removed last.
void RuleChoiceCommand(int id) {
  MenuState s = ReadMenuState();
  int r;
  switch (id) {
    case CMD_EIGHT_ON_BREAK:
      r = RunChoice(153);
      // Any result other than the first button, including a dismissed dialog, spots the eight
      // ball.
      if (r == CHOICE_1) Post(GM_RERACK, 0);
      else Post(GM_SPOT_ONE_BALL, EIGHT_BALL_SPOT);
      break;
    case CMD_BALL_OFF_ON_BREAK:
      if (RunChoice(153) == CHOICE_1) Post(GM_BALL_IN_HAND);
      break;
    case CMD_ILLEGAL_BREAK_OPTIONS:
      r = RunChoice(213);
      // There are three outcomes: the first button re-racks, the second re-racks and passes the
      // turn, and any other result only removes the alert.
      if (r == CHOICE_1) {
        Post(GM_RERACK, 0);
      } else if (r == CHOICE_2) {
        Post(GM_RERACK, 0);
        Post(GM_CHANGE_TURN);
      }
      Post(GM_REMOVE_STATUS_ALERT);
      break;
    case CMD_ILLEGAL_BREAK:
      r = RunChoice(216);
      if (r == CHOICE_1) Post(GM_RERACK, 1);
      else if (s.gameType == GAME_ROTATION || s.gameType == GAME_TEN_BALL || s.gameType == GAME_SIX_BALL) Post(GM_PUT_CUE_IN_KITCHEN);
      Post(GM_REMOVE_STATUS_ALERT);
      break;
    case CMD_PICK_POCKET:
      // The flag is raised before the dialog runs, as for the other commands that open
      // CallShotDlgProc.
      rulesState.callShotDialogF = 1;
      CallShotDlgProc(292, 1);
      break;
    case CMD_FREE_SHOT_FOUL:
      if (RunChoice(327) == CHOICE_1) Post(GM_PUT_CUE_IN_KITCHEN);
      break;
    case CMD_ROTATION_FOUL:
      if (RunChoice(366) == CHOICE_1) Post(GM_CHANGE_TURN);
      Post(GM_REMOVE_STATUS_ALERT);
      break;
    case CMD_RERACK_AND_PASS:
      if (RunChoice(364) == CHOICE_1) {
        Post(GM_RERACK, 1);
        Post(GM_CHANGE_TURN);
      }
      Post(GM_REMOVE_STATUS_ALERT);
      break;
    case CMD_COWBOY_ILLEGAL_BREAK:
      r = RunChoice(3);
      // Always a re-rack: only the button decides who breaks.
      Post(GM_RERACK, 1);
      if (r != CHOICE_1) Post(GM_CHANGE_TURN);
      Post(GM_REMOVE_STATUS_ALERT);
      break;
    case CMD_SNOOKER_FOUL:
      Post(GM_MOMENTARY_OVERHEAD, 1);
      // This dialog has its own procedure and cannot go through RunChoice, so the overhead view is
      // switched on and off here by hand.
      r = SnookerFoulDlgProc();
      Post(GM_MOMENTARY_OVERHEAD, 0);
      if (r == CHOICE_1) Post(GM_CHANGE_TURN);
      Post(GM_REMOVE_STATUS_ALERT);
      break;
    case CMD_CRIBBAGE_FOUL:
      if (RunChoice(381) == CHOICE_1) Post(GM_PUT_CUE_IN_KITCHEN);
      Post(GM_REMOVE_STATUS_ALERT);
      break;
    case CMD_TRACKING_WARNING:
      AskProcDialog(394, AckDlgProc);
      break;
    default:
      return;  // 104 and 110 open nothing
  }
  Resume();
}

// Movie ids lie in two separate ranges plus one single id, so a new movie outside them would fall
// through to the main switch.
bool IsMovieCommand(int id) {
  return id == IDM_MOVIE_13 || (id >= IDM_MOVIE_FIRST && id <= IDM_MOVIE_LAST) ||
         (id >= IDM_MOVIE2_FIRST && id <= IDM_MOVIE2_LAST);
}

void DrawSheetCommand() {
  MenuState s = ReadMenuState();
  int dialog = 0;
  // At 8 bits per pixel one sheet serves every tournament size. At other depths the sheet is
  // chosen by player count, and a count other than 4, 8 or 16 opens nothing.
  if (s.bitsPerPixel == 8) {
    dialog = DIALOG_DRAW_SHEET_8BPP;
  } else {
    switch (s.tournamentPlayerCount) {
      case 4: dialog = DIALOG_DRAW_SHEET_4; break;
      case 8: dialog = DIALOG_DRAW_SHEET_8; break;
      case 16: dialog = DIALOG_DRAW_SHEET_16; break;
      default: break;
    }
  }
  if (dialog) AskProcDialog(dialog, DrawSheetDlgProc);
}

// New Game starts from the game in progress.
void FillPendingSetup(const MenuState& s, PendingSetup& p) {
  p.pendingPlayMode = s.playMode;
  p.pendingGameType = s.gameType;
  p.pendingEightBallRules = s.eightBallRules;
  p.pendingGamesPerMatch = s.scoreboard[SCORE_GAMES_PER_MATCH];
  p.pendingPointsGoal = s.scoreboard[SCORE_POINTS_GOAL];
  p.pendingTableKind = s.tableKind;
  p.pendingShotClock.seconds = static_cast<int16_t>(s.shotClockSeconds);
  // The extension count is narrowed to 8 bits, so it has to stay within 0 to 255; the two times
  // are narrowed to 16 bits.
  p.pendingShotClock.extensions = static_cast<uint8_t>(s.shotClockExtensions);
  p.pendingShotClock.extensionSeconds = static_cast<int16_t>(s.shotClockExtensionSeconds);
}

}  // namespace

// The returned table is static and must not be freed. FILTER_SAVE_GAME and unknown values both get
// the game filter, so the result is never null.
const FileFilterEntry* FileFilterEntries(int filter, int* count) {
  switch (filter) {
    case FILTER_OPEN: *count = 4; return kOpenFilter;
    case FILTER_SAVE_TOURNAMENT: *count = 1; return kTournamentFilter;
    case FILTER_SAVE_TRICK: *count = 1; return kTrickFilter;
    default: *count = 1; return kGameFilter;
  }
}

void PostLoadGame(const std::string& path) {
  if (path.empty()) return;
  // The path travels in the message itself, so the caller's string may be gone by the time the
  // game thread reads it.
  PostGameMessage(GM_LOAD_GAME, LOAD_FROM_FILE, LOAD_PATH_IN_PAYLOAD, path);
}

void RequestDrawSheet() { IssueMenuCommand(IDM_DRAW_SHEET); }

std::string HelpFilePath() { return hostState.installDir + "/data/" + HELP_FILE_NAME; }

int AbortComputerSearchParked() {
  SuspendGameThread(1);
  const int stopped = AbortComputerSearch();
  SuspendGameThread(0);
  return stopped;
}

// Repeats Game Setup until the chosen mode has everything it needs, such as a second user, an
// opponent or a connection, and then posts GM_NEW_GAME. A cancelled follow-up dialog leads back to
// the setup; cancelling the setup itself leaves the loop without starting a game.
void RunGameSetup() {
  RefreshMenuState();
  MenuState s = ReadMenuState();
  PendingSetup& p = gameState.pendingSetup;
  // Before the game thread published anything the setup starts from the last one offered.
  if (s.published) FillPendingSetup(s, p);
  // Taken before the first dialog, so that a later cancel can restore the properties in force when
  // the command began, however many rounds have been played through.
  const TableProps keptProps = s.published ? s.tableProps : tableState.tableProps;
  bool propsPosted = false;

  for (;;) {
    if (GameSetupDlgProc(DIALOG_GAME_SETUP, std::string()) < 1) {
      // The dialog changes nothing live; only properties handed over by an earlier round of
      // this loop are taken back.
      if (propsPosted) PostTableProps(keptProps);
      Resume();
      return;
    }
    // Stopped in each round before seats and match state are changed below, so that no search is
    // running on them.
    AbortComputerSearchParked();
    bool complete = false;
    switch (p.pendingPlayMode) {
      case PLAY_REMOTE:
        if (gameState.remoteState != REMOTE_CONNECTED) {
          // The connection sets up the session, the match and the panel, and receives the
          // peer's first messages, on this thread: the game thread stays parked meanwhile.
          SuspendGameThread(1);
          // Seat 1 is marked empty for the duration of the connection attempt, and its id is put
          // back if that fails. Each change has its own short lock, so the mutex is not held by
          // this code while Remote_Connect runs.
          int keptId = playersState.seats[1].playerId;
          {
            PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
            playersState.seats[1].playerId = -1;
          }
          if (Remote_Connect() != 0) {
            PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
            playersState.seats[1].playerId = keptId;
          } else {
            complete = true;
          }
          // Reached after success and failure alike; leaving the case earlier would keep the game
          // thread parked.
          SuspendGameThread(0);
        } else {
          tournamentState.tournamentF = 0;
          complete = true;
        }
        break;
      case PLAY_COMPUTER:
        // In demonstration mode the opponent dialog is skipped and the setup counts as complete.
        complete = rulesState.demoModeF || RunPlayerProfileDialog(p.pendingGameType) != 0;
        break;
      case PLAY_TWO_PLAYERS:
        if (AskSecondUser()) {
          // The turn and its count are the game thread's: changed only while it is parked.
          SuspendGameThread(1);
          // The first turn goes to seat 0, and CountTurn is called for that seat with the game
          // type just chosen, not the one still in progress.
          matchState.currentPlayer = 0;
          CountTurn(0, p.pendingGameType);
          SuspendGameThread(0);
          complete = true;
        }
        break;
      case PLAY_PRACTICE: {
        PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
        EmptySeat(1);
        // In practice both names are the same person's: seat 0's record when there is one,
        // otherwise the stored primary name. The lock keeps the record in place until the name has
        // been copied.
        const char* name = playersState.seats[0].record ? playersState.seats[0].record->name.c_str() : playersState.primaryPlayerName;
        CopyPlayerName(playersState.secondaryPlayerName, name);
        complete = true;
        break;
      }
      default: {  // trick and setup shots, shark skins
        PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
        EmptySeat(1);
        complete = true;
        break;
      }
    }
    // Posted even when the round is incomplete, which is why propsPosted is needed for a later
    // cancel. It also precedes GM_NEW_GAME, so the properties are queued ahead of the new game.
    PostTableProps(shellState.setupTableProps);
    propsPosted = true;
    if (complete) {
      // The game thread reads the flag when it starts the game: clear it before asking.
      tournamentState.tournamentF = 0;
      Post(GM_NEW_GAME);
      break;
    }
  }
  Resume();
}

int MainWndCommand(int id, long lParam) {
  // The ranges are tested ahead of the switch because their ids are handled as groups. Each of
  // these branches returns, so none reaches the Resume at the end.
  if (id >= CMD_RULE_CHOICE_FIRST && id <= CMD_RULE_CHOICE_LAST) {
    RefreshMenuState();
    RuleChoiceCommand(id);
    return 0;
  }
  if (id >= IDM_DISPLAY_MODE_FIRST && id < IDM_DISPLAY_MODE_END) {
    DisplayModeCommand(id);
    return 0;
  }
  if (IsMovieCommand(id)) {
    Post(GM_PLAY_MOVIES, static_cast<uint32_t>(id));
    // The controller window opens while the movies play, and the cleared flag keeps the game in
    // menu mode meanwhile.
    OpenVideoController();
    windowThreadState.resumeRequestF = 0;
    return 0;
  }
  if (id != IDM_NEW_GAME) RefreshMenuState();  // New Game refreshes by itself
  MenuState s = ReadMenuState();
  std::string path;
  switch (id) {
    case IDM_LOAD_GAME:
      // A cancelled dialog posts nothing, and the command then simply resumes the game.
      if (ChooseOpenFile(path, FILTER_OPEN)) PostLoadGame(path);
      break;
    case IDM_SAVE_GAME: SaveGameCommand(); break;
    case IDM_PREFERENCES: GamePreferencesDlgProc(DIALOG_GAME_PREFERENCES, std::string()); break;
    case IDM_EXIT:
      // Closing goes through the window's own WM_CLOSE handling, and the game is not resumed in
      // between.
      PostWindowMessage(WM_CLOSE);
      windowThreadState.resumeRequestF = 0;
      return 0;
    case IDM_QUIT_MATCH:
      if (Confirm(DIALOG_QUIT_MATCH)) Post(GM_QUIT_MATCH);
      break;
    case IDM_CHANGE_TURN:
      if (Confirm(DIALOG_CHANGE_TURN)) Post(GM_CHANGE_TURN);
      break;
    case IDM_MISCALL:
      if (Confirm(DIALOG_MISCALL)) Post(GM_MISCALL_SHOT);
      break;
    case IDM_RESIGN:
      if (Confirm(DIALOG_RESIGN)) Post(GM_RESIGN);
      break;
    case IDM_DRAW_GAME:
      if (Confirm(DIALOG_DRAW_GAME)) Post(GM_STALEMATE);
      break;
    case IDM_ABOUT: AskProcDialog(DIALOG_ABOUT, AboutDlgProc); break;
    case IDM_KIBITZ: Post(GM_KIBITZ_SHOT); break;
    case IDM_SPOT_POCKET_BALLS:
      if (IsCaromGame(s.gameType)) return 0;  // stays in menu mode
      AskProcDialog(s.gameType == GAME_SNOOKER ? DIALOG_SPOT_POCKET_SNOOKER : DIALOG_SPOT_POCKET,
                    SpotPocketBallsDlgProc);
      break;
    // RunGameSetup resumes on both of its ways out, so this returns directly instead of resuming a
    // second time.
    case IDM_NEW_GAME: RunGameSetup(); return 0;
    case IDM_DEMO:
      // The demonstration keeps the game in a snapshot: take it with no search under way.
      AbortComputerSearchParked();
      Post(GM_RUN_DEMO);
      break;
    case IDM_HELP_TOPICS: HelpCommand(); return 0;
    case IDM_STATUS_FONT: {
      WinRect screen = GetScreenRect();
      // The second argument is the screen width, right minus left: edges at 0 and 640 give 640.
      ChooseStatusFont(1, screen.right - screen.left);
      break;
    }
    case IDM_VIDEO_STATISTICS: AskProcDialog(DIALOG_VIDEO_STATISTICS, VideoStatisticsDlgProc); break;
    case IDM_CHAT_FONT: ChooseChatFont(); break;
    case IDM_CD_CONTROL: AskProcDialog(DIALOG_CD_AUDIO, CDAudioDlgProc); break;
    case IDM_RETURN_TO_GAME_MOVIES: Post(GM_PLAY_MOVIES, IDM_RETURN_TO_GAME_MOVIES); break;
    case IDM_KEY_REMAPPER: AskProcDialog(DIALOG_KEY_REMAPPER, RemapFunctionsDlgProc); break;
    case IDM_PLAYER_STATISTICS: AskProcDialog(DIALOG_SELECT_PLAYER, SelectPlayerDlgProc); break;
    case IDM_ADVERSARY_VIEW: Post(GM_SET_ADVERSARY_VIEW); break;
    case IDM_MOMENTARY_VIEW: Post(GM_SET_OVERHEAD_VIEW); break;
    case IDM_CALL_SHOT:
      rulesState.callShotDialogF = 1;
      CallShotDlgProc(DIALOG_CALL_SHOT, 0);
      break;
    case IDM_PUSH_OUT: Post(GM_PUSHOUT); break;
    case IDM_CALLED_SAFETY: Post(GM_SAFETY); break;
    case IDM_TOURNAMENT_SETUP: RunTournamentSetup(); break;
    case IDM_DRAW_SHEET: DrawSheetCommand(); break;
    // Has no action of its own; the Resume below is the whole command.
    case IDM_RETURN_TO_GAME: break;
    case IDM_SPOT_LOWEST_BALL:
      // The lowest ball is looked up only after OK, so it reflects the table at the time of the
      // answer.
      if (Confirm(DIALOG_SPOT_LOWEST)) Post(GM_SPOT_ONE_BALL, static_cast<uint32_t>(FindLowestBall(0)));
      break;
    case IDM_DESIGNATE_BALL_ON: SelectBallOnDlgProc(); break;
    case IDM_NOMINATE_FREE_BALL:
      rulesState.callShotDialogF = 1;
      CallShotDlgProc(DIALOG_NOMINATE_FREE_BALL, 0);
      break;
    case IDM_ARTISTIC_SHOT: ArtisticPlacementDlgProc(); break;
    // This and the next two only update the menus, so they return without touching menu mode.
    case IDM_REFRESH_MENUS: UpdateMenus(); return 0;
    case IDM_ENABLE_MENU_BAR: EnableMenuBar(static_cast<int>(lParam)); return 0;
    case IDM_UPDATE_MENU_BAR: UpdateMenuBarState(); return 0;
    default: return 0;  // other ids do nothing
  }
  Resume();
  return 0;
}
