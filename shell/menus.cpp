/*
 * Builds the main window's menu bar and keeps its items grayed, checked and labelled to match the
 * game. CaptureMenuState copies the live globals and the rules' answers into a MenuState, a mutex
 * guards the published copy, and the updaters pass that copy to the Can... predicates to set each
 * item. GetMenuHandles has to fill the popup handles in shellState before InitMenuKeyNames or the
 * updaters run, because they work on those handles. UpdateMenus, EnableMenuBar and
 * UpdateMenuBarState may be called off the window thread: they then post a command and return, and
 * the window thread does the menu work.
 */
#include "shell/menus.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "core/sim_flags.h"
#include "core/table_kind.h"
#include "display/ddraw.h"
#include "display/gfx.h"
#include "game/device_startup.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "players/tournament.h"
#include "remote/remote_services.h"
#include "resources/strings.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "platform/log/debug_log.h"
#include "media/cd_audio.h"
#include "game/movie_front.h"
#include "remote/remote_session.h"
#include "shell/table_scene.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "shell/shell_state.h"

namespace {

// --- the published state ---------------------------------------------------------------------

std::mutex stateMutex;
// Guarded by stateMutex. It starts all zero, so its own published field reads 0 until a state is
// stored.
MenuState published{};

// CaptureMenuState uses this cache without taking stateMutex. It relies on running on the game
// thread or while that thread is parked.
int presetSlidersKind = -1;  // table kind the cached preset sliders belong to
int presetSliders[3][4];

// Bits of shotFlags, tested one by one, so several can be set together: 0x18 means both safety and
// push-out.
constexpr int FLAG_BEHIND_HEAD_STRING = 0x04, FLAG_SAFETY = 0x08, FLAG_PUSH_OUT = 0x10,
              FLAG_PASS_PUSH_OUT = 0x20;
constexpr int CAROM_TABLE = 4;
constexpr int STRING_PUSH_OUT = 58119, STRING_PASS_PUSH_OUT = 58121;
constexpr int STRING_DISPLAY_MODES = 82, STRING_DESKTOP_WINDOW = 83;
constexpr int MENU_LABEL_MAX = 132;
constexpr int MODE_MENU_USABLE = IDM_DISPLAY_MODE_END - IDM_DISPLAY_MODE_FIRST;  // positions 0..99

bool Movies(const MenuState& s) { return s.movieTryShot != 0; }
// Player 0 is the local side in remote and computer play. While that side's own remote shot is
// running, most of the Options predicates answer no.
bool OwnRemoteShot(const MenuState& s) {
  return s.playMode == PLAY_REMOTE && s.currentPlayer == 0 && s.shotInProgress;
}
// In two-player and practice games whoever is at the table counts as local. Modes not named here,
// such as PLAY_TRICK_SHOTS, give false.
bool LocalTurn(const MenuState& s) {
  return s.playMode == PLAY_TWO_PLAYERS || s.playMode == PLAY_PRACTICE ||
         ((s.playMode == PLAY_COMPUTER || s.playMode == PLAY_REMOTE) && s.currentPlayer == 0);
}
// The common guard of the call-shot family: the local side's own decision.
bool OwnDecision(const MenuState& s) {
  if (OwnRemoteShot(s) || Movies(s)) return false;
  // Unlike LocalTurn, this rules out only the opponent's turn, so a mode such as PLAY_TRICK_SHOTS
  // passes and the rules' own answer decides.
  if ((s.playMode == PLAY_COMPUTER || s.playMode == PLAY_REMOTE) && s.currentPlayer != 0) return false;
  return true;
}

// Reads live globals with no lock, so call it on the game thread or with that thread parked.
// Otherwise the fields could come from different moments.
MenuState CaptureMenuState() {
  MenuState s{};
  s.published = 1;
  s.playMode = rulesState.playMode;
  s.gameType = simState.gameType;
  s.eightBallRules = rulesState.eightBallRules;
  s.tableKind = tableState.tableKind;
  s.currentPlayer = matchState.currentPlayer;
  s.shotFlags = matchState.shotFlags;
  for (int i = 0; i < 8; ++i) s.scoreboard[i] = matchState.scoreboard[i];
  s.shotInProgress = simState.shotInProgressF;
  s.movieTryShot = gameState.movieTryShotF;
  s.tournament = tournamentState.tournamentF;
  s.tournamentPlayerCount = tournamentState.tournamentPlayerCount;
  s.adversaryView = gameState.adversaryView;
  // The rules are asked here and their answers stored, so that the window thread can judge an item
  // later without calling into the rules.
  s.callShotAvailable = IsCallShotAvailable();
  s.miscallAvailable = CanDeclareMiscall();
  s.pushOutAvailable = IsPushOutAvailable();
  s.safetyAvailable = IsSafetyAvailable();
  s.lowestBallBehindHeadString = IsLowestBallBehindHeadString();
  s.ballOnChoicePending = IsBallOnChoicePending();
  s.freeBallOffered = IsFreeBallOffered();
  s.tableProps = tableState.tableProps;
  // The preset sliders are worked out again only when the table kind changes. The nearest speed
  // preset below is asked for on each capture.
  if (presetSlidersKind != tableState.tableKind) {
    ComputePresetSliders(presetSliders);
    presetSlidersKind = tableState.tableKind;
  }
  for (int p = 0; p < 3; ++p)
    for (int i = 0; i < 4; ++i) s.presetSliders[p][i] = presetSliders[p][i];
  s.nearestSpeedPreset = NearestSpeedPreset();
  s.shotClockSeconds = GetShotClockLimit();
  // The call fills narrower types than the int fields of MenuState, so the values pass through
  // locals. Both start at zero.
  uint8_t count = 0;
  int16_t seconds = 0;
  GetShotClockExtensions(&count, &seconds);
  s.shotClockExtensions = count;
  s.shotClockExtensionSeconds = seconds;
  s.computerThinking = gameState.computerThinkingF;
  s.remoteState = gameState.remoteState;
  s.demoMode = rulesState.demoModeF;
  s.secondaryDevice = displayState.secondaryDeviceF;
  s.fullScreen = displayState.fullScreen;
  s.modeMenuPosition = gameState.displayModeMenuPos;
  s.bitsPerPixel = displayState.bitsPerPixel;
  return s;
}

// --- the menu tree ---------------------------------------------------------------------------

struct ItemDef {
  int id;  // 0 a separator
  const char* label;
  // The state at build time only. The two items that start gray, Miscall and Spot/Pocket Balls,
  // are judged again by UpdateOptionsMenu.
  bool grayed;
};

// The array order is the order on screen, and & marks the letter that picks the item. "(Esc)" is
// part of the label itself with no tab before it, so BareLabel would keep it.
const ItemDef kFileItems[] = {
    {IDM_NEW_GAME, "&New Game...", false},
    {IDM_LOAD_GAME, "&Load Game...", false},
    {IDM_SAVE_GAME, "&Save Game...", false},
    {0, nullptr, false},
    {IDM_TOURNAMENT_SETUP, "&Tournament Setup...", false},
    {0, nullptr, false},
    {IDM_PLAYER_STATISTICS, "&Player Statistics...", false},
    {IDM_VIDEO_STATISTICS, "&Video Statistics...", false},
    {0, nullptr, false},
    {IDM_DEMO, "&Demo", false},
    {0, nullptr, false},
    {IDM_RETURN_TO_GAME, "&Return to Game  (Esc)", false},
    {0, nullptr, false},
    {IDM_EXIT, "E&xit", false},
};

// UpdateOptionsMenu sets the state of each command here by id, so items can be reordered freely,
// but a new one also needs a line there if its availability varies.
const ItemDef kOptionsItems[] = {
    {IDM_QUIT_MATCH, "&Quit Match", false},
    {IDM_CHANGE_TURN, "Change &Turn", false},
    {IDM_KIBITZ, "&Kibitz Shot", false},
    {IDM_CALL_SHOT, "&Call Shot...", false},
    {IDM_MISCALL, "&Miscall", true},
    {IDM_PUSH_OUT, "&Push Out", false},
    {IDM_CALLED_SAFETY, "Called &Safety", false},
    {IDM_DRAW_GAME, "&Draw Game", false},
    {IDM_RESIGN, "&Resign Game", false},
    {IDM_SPOT_LOWEST_BALL, "Spot &Lowest Ball", false},
    {IDM_DRAW_SHEET, "Tournament Draw S&heet...", false},
    {0, nullptr, false},
    {IDM_SPOT_POCKET_BALLS, "Spot/&Pocket Balls...", true},
    {0, nullptr, false},
    {IDM_DESIGNATE_BALL_ON, "Designate &Ball On", false},
    {IDM_NOMINATE_FREE_BALL, "&Nominate Free Ball", false},
    {0, nullptr, false},
    {IDM_ARTISTIC_SHOT, "Setup &Artistic Billiard Shot", false},
};

const ItemDef kPreferencesItems[] = {
    {IDM_PREFERENCES, "&Game...", false},
    {IDM_STATUS_FONT, "&Status Font...", false},
    {IDM_CHAT_FONT, "&Chat Font...", false},
    {IDM_CD_CONTROL, "C&D Control...", false},
    {IDM_KEY_REMAPPER, "&Key Remapper...", false},
    {0, nullptr, false},
    {IDM_MOMENTARY_VIEW, "Set &Momentary User View", false},
    {IDM_ADVERSARY_VIEW, "Set &Adversary Shooting View", false},
};

const ItemDef kHelpItems[] = {
    {IDM_HELP_TOPICS, "&Help Topics", false},
    {IDM_ABOUT, "&About", false},
};

// The instruction movies, in playlist order.
const ItemDef kTechniqueItems[] = {
    {40153, "Vertical Aim", false},        {40154, "Horizontal Aim", false},
    {40155, "Speed Control", false},       {40156, "Cue Ball Placement 1", false},
    {40157, "Cue Ball Placement 2", false}, {40158, "Cue Ball Placement 3", false},
    {40159, "Cue Ball Placement 4", false}, {40160, "Setup 1", false},
    {40161, "Setup 2", false},             {40162, "Setup 3", false},
    {40163, "Setup 4", false},             {40164, "9-Ball Break", false},
    {40165, "8-Ball Break", false},        {40166, "Straight Pool Break", false},
    {40167, "Safety", false},              {40168, "Kick Safety", false},
    {40169, "Kick Shot 1", false},         {40170, "Kick Shot 2", false},
    {40171, "Two Rail Kick", false},       {40172, "Jump Shot", false},
    {40173, "Masse", false},               {40174, "Kiss Shot", false},
    {40175, "Billiard", false},            {40176, "9-Ball Strategy", false},
    {40177, "9-Ball Break Variations", false}, {40178, "Table Choice", false},
    {40182, "Straight Pool", false},       {40179, "Snooker Strategy", false},
    {40180, "Snooker Break and Run 1", false}, {40181, "Snooker Break and Run 2", false},
};

// The trick movies, in playlist order; 40119 plays them all.
const ItemDef kTrickItems[] = {
    {40119, "All Trick Shots", false},
    {40052, "Timed Bank", false},
    {40053, "Double Kiss Bank", false},
    {40054, "Impossible Cut", false},
    {40055, "Bank Without Scratching", false},
    {40056, "Harbor Blues", false},
    {40057, "Thin Cut Bank", false},
    {40058, "3 Balls, 3 Rails", false},
    {40059, "3 Balls Cue In Front Of 2 Ball", false},
    {40060, "3 Balls In Sequence", false},
    {40061, "3 Balls, 3 Pockets", false},
    {40062, "Afterthought", false},
    {40063, "Cross Bank, Cut, Carom", false},
    {40065, "Lantry's Challenge", false},
    {40066, "Reverse Rail Draw", false},
    {40067, "4 Balls in 4 Pockets", false},
    {40068, "Scramble", false},
    {40069, "4 Ball Split", false},
    {40117, "Easy 4 Ball", false},
    {40070, "4 Ball Force Follow", false},
    {40071, "Scramble With Add-On", false},
    {40072, "Butterfly", false},
    {40074, "Wrap Around", false},
    {40075, "Frying Pan", false},
    {40076, "15 Ball Combo", false},
    {40077, "Missile Silo", false},
    {40079, "Rail Draw For Position", false},
    {40080, "6 Rail Position", false},
    {40116, "Reverse Rail Position", false},
    {40082, "Football", false},
    {40083, "Football Bank", false},
    {40084, "Shuttle", false},
    {40085, "Rosebud Corner Pocket 1", false},
    {40086, "Rosebud Corner Pocket 2", false},
    {40087, "Rosebud Side Pocket 1", false},
    {40088, "Rosebud Side Pocket 2", false},
    {40089, "Clearance", false},
    {40091, "Diagonal Hug", false},
    {40092, "Another Hug", false},
    {40093, "Circular Draw", false},
    {40094, "Resistance Draw", false},
    {40096, "Ultimate Escape", false},
    {40097, "Rail Hook", false},
    {40098, "Great Escape", false},
    {40099, "4 Rail Reverse", false},
    {40101, "Masse Around 1 Ball", false},
    {40102, "Force Follow Bank", false},
    {40103, "Masse Around 2 Balls", false},
    {40104, "Quickdraw", false},
    {40105, "Canoga Park Curve", false},
    {40106, "Long Rail Masse", false},
    {40108, "Pocket Tip Kick", false},
    {40109, "Cross Table Challenge", false},
    {40110, "Kiss Across", false},
    {40111, "Paralyzed Intermediary", false},
    {40112, "Kiss Forward", false},
    {40113, "1 Around 8 Make 2", false},
    {40114, "Tick", false},
};

// The array is taken by reference so that N is its real length and no end marker is needed. The
// new popup belongs to no menu until the caller attaches it.
template <size_t N>
MenuHandle BuildPopup(const ItemDef (&items)[N]) {
  MenuHandle popup = CreatePopupMenu();
  for (const ItemDef& item : items) {
    if (!item.id) {
      AppendMenuSeparator(popup);
      continue;
    }
    AppendMenuItem(popup, item.id, item.label);
    // The item has to be appended first, because graying looks it up by its command id.
    if (item.grayed) EnableMenuItem(popup, item.id, MF_BYCOMMAND | MF_GRAYED);
  }
  return popup;
}

// Any nonzero value enables, so callers can pass a predicate's result directly. Check works the
// same way, and a masked flag such as 0x10 counts as checked.
void Enable(MenuHandle menu, int id, int enabled) {
  EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void Check(MenuHandle menu, int id, int checked) {
  CheckMenuItem(menu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// The popup (among the five and their submenus) that holds a command.
MenuHandle MenuOfCommand(int id) {
  // Looks in each popup and one level of submenus, which is enough to reach the Techniques and
  // Trick Shots lists inside Videos. Handles not yet filled are skipped, and the result is 0 when
  // no popup has the command. The display-mode popup is not searched.
  for (MenuHandle m : {shellState.fileMenu, shellState.optionsMenu, shellState.preferencesMenu, shellState.videosMenu, shellState.helpMenu}) {
    if (!m) continue;
    int n = GetMenuItemCount(m);
    for (int pos = 0; pos < n; ++pos) {
      if (GetMenuItemId(m, pos) == id) return m;
      MenuHandle sub = GetSubMenu(m, pos);
      if (!sub) continue;
      int subCount = GetMenuItemCount(sub);
      for (int j = 0; j < subCount; ++j)
        if (GetMenuItemId(sub, j) == id) return sub;
    }
  }
  return 0;
}

// The label without the key name after a tab.
std::string BareLabel(const std::string& label) {
  // Without a tab, find gives npos and substr keeps the whole label.
  std::string bare = label.substr(0, label.find('\t'));
  // Cuts to 131 characters. SetMenuLabelWithKey has a buffer of 264, which leaves room after such
  // a label for the tab, a key name of up to 131 characters and the final null.
  if (bare.size() >= MENU_LABEL_MAX) bare.resize(MENU_LABEL_MAX - 1);
  return bare;
}

// Returns a pointer into gameState.keyActions, so a caller that writes through it changes the live
// entry. The first match wins, and a command without a key action gives nullptr.
KeyAction* ActionOfCommand(int id) {
  for (KeyAction& a : gameState.keyActions)
    if (a.menuId == id) return &a;
  return nullptr;
}

void RunOnWindowThread(int command, long lParam) { PostWindowCommand(command, lParam); }

}  // namespace

// --- published state -------------------------------------------------------------------------

void PublishMenuState() {
  // The capture runs before the lock is taken, so a reader waits for one struct copy at most and
  // not for the rules' calculations.
  MenuState s = CaptureMenuState();
  std::lock_guard<std::mutex> lock(stateMutex);
  published = s;
}

void RefreshMenuState() {
  // When one of these tests fails, the last published state stays in place and the updaters work
  // from that.
  if (!IsWindowThreadNow() || !hostState.gameThreadRunning || !gameState.gameInitialisedF || hostState.crossThreadDialogF) return;
  // The two calls form a pair around the capture. A return added between them would leave the game
  // thread parked.
  SuspendGameThread(1);
  PublishMenuState();
  SuspendGameThread(0);
}

MenuState ReadMenuState() {
  std::lock_guard<std::mutex> lock(stateMutex);
  // The copy for the caller is made before the lock is released, so a reader can't see a
  // half-written state.
  return published;
}

void SetMenuState(const MenuState& state) {
  std::lock_guard<std::mutex> lock(stateMutex);
  published = state;
}

// --- predicates --------------------------------------------------------------------------------

int CanNewGame(const MenuState& s) { return !Movies(s) && !s.shotInProgress; }
// Loading is refused in a remote game, while saving is allowed there. Both need the balls at rest
// and no movie shot being tried.
int CanLoadGame(const MenuState& s) { return !s.shotInProgress && !Movies(s) && s.playMode != PLAY_REMOTE; }
int CanSaveGame(const MenuState& s) { return !s.shotInProgress && !Movies(s); }
// Tournament setup and the demo do not look at shotInProgress, so they stay available during a
// shot, unlike New, Load and Save.
int CanSetupTournament(const MenuState& s) { return !Movies(s) && s.playMode != PLAY_REMOTE; }
int CanRunDemo(const MenuState& s) { return !Movies(s) && s.playMode != PLAY_REMOTE; }

int CanQuitMatch(const MenuState& s) {
  if (OwnRemoteShot(s) || Movies(s)) return 0;
  int p = s.playMode;
  // Against the computer the match can be quit on either side's turn. In a remote game it takes
  // the local player's turn.
  return p == PLAY_TWO_PLAYERS || p == PLAY_COMPUTER || p == PLAY_PRACTICE || (p == PLAY_REMOTE && s.currentPlayer == 0);
}

int CanChangeTurn(const MenuState& s) {
  if (OwnRemoteShot(s)) return 0;
  int p = s.playMode;
  // The movie and push-out tests belong to the two-player case alone. With shotFlags at 0x10 a
  // two-player game gives 0, while practice still gives 1, so the parentheses matter.
  return (!Movies(s) && !(s.shotFlags & FLAG_PUSH_OUT) && p == PLAY_TWO_PLAYERS) || p == PLAY_PRACTICE ||
         ((p == PLAY_REMOTE || p == PLAY_COMPUTER) && s.currentPlayer == 0);
}

int CanKibitzShot(const MenuState& s) {
  // Practice games only, with these four game types left out.
  int t = s.gameType;
  return !Movies(s) && s.playMode == PLAY_PRACTICE && t != GAME_ONE_POCKET && t != GAME_COWBOY &&
         t != GAME_THREE_CUSHION && t != GAME_ONE_CUSHION;
}

// This and the next three combine OwnDecision with an answer stored at capture time, so they are
// as current as the snapshot passed in.
int CanCallShot(const MenuState& s) { return OwnDecision(s) && s.callShotAvailable; }
int CanMiscall(const MenuState& s) { return OwnDecision(s) && s.miscallAvailable; }
int CanPushOut(const MenuState& s) { return OwnDecision(s) && s.pushOutAvailable; }
int CanCallSafety(const MenuState& s) { return OwnDecision(s) && s.safetyAvailable; }

// A tournament game can't be drawn, whoever is at the table.
int CanDrawGame(const MenuState& s) { return !OwnRemoteShot(s) && !s.tournament && !Movies(s) && LocalTurn(s); }

int CanResignGame(const MenuState& s) {
  if (OwnRemoteShot(s)) return 0;
  int p = s.playMode;
  // As in CanChangeTurn, the movie test covers two-player games only. Against the computer,
  // resigning doesn't depend on whose turn it is.
  return (!Movies(s) && p == PLAY_TWO_PLAYERS) || p == PLAY_PRACTICE || p == PLAY_COMPUTER ||
         (p == PLAY_REMOTE && s.currentPlayer == 0);
}

int CanSpotLowestBall(const MenuState& s) {
  // Needs both the behind-head-string flag (0x04) on the shot and the lowest ball lying behind
  // that string. One without the other keeps the item gray.
  return !OwnRemoteShot(s) && !Movies(s) && s.gameType == GAME_ROTATION &&
         (s.shotFlags & FLAG_BEHIND_HEAD_STRING) && s.lowestBallBehindHeadString && LocalTurn(s);
}

int CanShowDrawSheet(const MenuState& s) { return s.tournament != 0; }

int CanSpotPocketBalls(const MenuState& s) {
  // The carom test goes by game type here, while CanSetupArtisticShot goes by table kind.
  return s.playMode == PLAY_TRICK_SHOTS && !IsCaromGame(s.gameType);
}

int CanDesignateBallOn(const MenuState& s) {
  // Depends on a ball-on choice still being pending, so once the rules stop reporting one, the
  // next snapshot grays the item.
  return !OwnRemoteShot(s) && !Movies(s) && s.gameType == GAME_SNOOKER && s.ballOnChoicePending && LocalTurn(s);
}

int CanNominateFreeBall(const MenuState& s) {
  return !OwnRemoteShot(s) && !Movies(s) && s.gameType == GAME_SNOOKER && s.freeBallOffered && LocalTurn(s);
}

int CanSetupArtisticShot(const MenuState& s) {
  return !OwnRemoteShot(s) && !Movies(s) && s.playMode == PLAY_TRICK_SHOTS && s.tableKind == CAROM_TABLE;
}

int CanSetAdversaryView(const MenuState& s) { return s.adversaryView == 2; }
// Playing a video and the two return commands below are opposites: trying a movie shot turns the
// first off and the other two on.
int CanPlayVideos(const MenuState& s) { return !Movies(s); }
int CanReturnToVideo(const MenuState& s) { return Movies(s); }
int CanReturnToGame(const MenuState& s) { return Movies(s); }

// Each of these overloads takes a full new capture, rules calls included, and publishes nothing.
// To test several commands at once, capture once and use the versions that take a MenuState.
int CanLoadGame() { return CanLoadGame(CaptureMenuState()); }
int CanSaveGame() { return CanSaveGame(CaptureMenuState()); }
int CanQuitMatch() { return CanQuitMatch(CaptureMenuState()); }
int CanChangeTurn() { return CanChangeTurn(CaptureMenuState()); }
int CanKibitzShot() { return CanKibitzShot(CaptureMenuState()); }
int CanCallShot() { return CanCallShot(CaptureMenuState()); }
int CanMiscall() { return CanMiscall(CaptureMenuState()); }
int CanPushOut() { return CanPushOut(CaptureMenuState()); }
int CanCallSafety() { return CanCallSafety(CaptureMenuState()); }
int CanDrawGame() { return CanDrawGame(CaptureMenuState()); }
int CanSpotLowestBall() { return CanSpotLowestBall(CaptureMenuState()); }
int CanDesignateBallOn() { return CanDesignateBallOn(CaptureMenuState()); }
int CanNominateFreeBall() { return CanNominateFreeBall(CaptureMenuState()); }
int CanResignGame() { return CanResignGame(CaptureMenuState()); }
int CanSpotPocketBalls() { return CanSpotPocketBalls(CaptureMenuState()); }
int CanReturnToVideo() { return CanReturnToVideo(CaptureMenuState()); }
int CanReturnToGame() { return CanReturnToGame(CaptureMenuState()); }
int CanSetupArtisticShot() { return CanSetupArtisticShot(CaptureMenuState()); }

// --- the menu bar ------------------------------------------------------------------------------

void BuildMainMenu() {
  MenuHandle bar = GetMainMenuBar();
  if (!bar) return;
  // Emptying the bar first keeps a second call from adding the menus twice. It also drops the
  // display-mode menu, and the handles in shellState refer to the old popups until GetMenuHandles
  // runs again.
  RemoveAllMenuItems(bar);
  // The popups must be appended in the order of MenuPosition, because other functions find them by
  // position.
  AppendMenuPopup(bar, BuildPopup(kFileItems), "&File");
  AppendMenuPopup(bar, BuildPopup(kOptionsItems), "&Options");
  AppendMenuPopup(bar, BuildPopup(kPreferencesItems), "&Preferences");
  // Built by hand because ItemDef can't describe submenus. The two lists must stay at positions 0
  // and 1, where UpdateVideosMenu grays them.
  MenuHandle videos = CreatePopupMenu();
  AppendMenuPopup(videos, BuildPopup(kTechniqueItems), "&Techniques");
  AppendMenuPopup(videos, BuildPopup(kTrickItems), "T&rick Shots");
  AppendMenuSeparator(videos);
  AppendMenuItem(videos, IDM_RETURN_TO_VIDEO, "Return to &Video");
  EnableMenuItem(videos, IDM_RETURN_TO_VIDEO, MF_BYCOMMAND | MF_GRAYED);
  AppendMenuSeparator(videos);
  AppendMenuItem(videos, IDM_RETURN_TO_GAME_MOVIES, "Return To &Game");
  EnableMenuItem(videos, IDM_RETURN_TO_GAME_MOVIES, MF_BYCOMMAND | MF_GRAYED);
  AppendMenuPopup(bar, videos, "&Videos");
  AppendMenuPopup(bar, BuildPopup(kHelpItems), "&Help");
  DrawMenuBar();
}

void GetMenuHandles() {
  MenuHandle bar = GetMainMenuBar();
  if (!bar) return;
  // MENU_HELP + 1 is 5, so a bar with fewer than five menus is built first. The display-mode menu
  // at position 5 isn't required.
  if (GetMenuItemCount(bar) < MENU_HELP + 1) BuildMainMenu();
  shellState.fileMenu = GetSubMenu(bar, MENU_FILE);
  shellState.optionsMenu = GetSubMenu(bar, MENU_OPTIONS);
  shellState.preferencesMenu = GetSubMenu(bar, MENU_PREFERENCES);
  shellState.videosMenu = GetSubMenu(bar, MENU_VIDEOS);
  shellState.helpMenu = GetSubMenu(bar, MENU_HELP);
}

void SetMenuLabelWithKey(MenuHandle menu, int commandId, const char* label, int keyCode) {
  char text[MENU_LABEL_MAX * 2];
  // snprintf cuts an overlong result to the buffer and still ends it with a null.
  std::snprintf(text, sizeof text, "%s\t%s", label, KeyCodeName(keyCode));
  SetMenuItemLabel(menu, commandId, MF_BYCOMMAND, text);
}

void InitMenuKeyNames() {
  // The first pass finds each command's popup and stores its plain label, so GetMenuHandles must
  // have run. Calling this again, say after keys change, doesn't pile up key names, since
  // BareLabel drops the old one.
  for (KeyAction& a : gameState.keyActions) {
    if (a.menuId == -1) continue;
    a.menuHandle = MenuOfCommand(a.menuId);
    if (a.menuHandle) a.menuText = BareLabel(GetMenuItemLabel(a.menuHandle, a.menuId, MF_BYCOMMAND));
  }
  for (KeyAction& a : gameState.keyActions) {
    // Actions with an unlisted key name, or whose command is in no popup, keep the label they
    // have.
    if (a.menuId == -1 || a.nameId == KEY_NAME_ID_UNLISTED || !a.menuHandle) continue;
    SetMenuLabelWithKey(a.menuHandle, a.menuId, a.menuText.c_str(), a.key);
  }
  DrawMenuBar();
}

void initPopUpMenu(MenuHandle menu) {
  if (!menu) return;
  // Must come before the dispatch, because the updaters read the published state and would
  // otherwise show an older one.
  RefreshMenuState();
  // The handles are compared with those stored by GetMenuHandles. Other popups, such as the
  // display-mode menu or the movie lists, match none and end in the log line.
  if (menu == shellState.fileMenu) UpdateFileMenu();
  else if (menu == shellState.optionsMenu) UpdateOptionsMenu();
  else if (menu == shellState.preferencesMenu) UpdatePreferencesMenu();
  else if (menu == shellState.videosMenu) UpdateVideosMenu();
  else if (menu == shellState.helpMenu) UpdateHelpMenu();
  else DebugLog(2, "initPopUpMenu:  Unknown menu being accessed");
}

void UpdateFileMenu() {
  MenuState s = ReadMenuState();
  Enable(shellState.fileMenu, IDM_NEW_GAME, CanNewGame(s));
  Enable(shellState.fileMenu, IDM_LOAD_GAME, CanLoadGame(s));
  Enable(shellState.fileMenu, IDM_SAVE_GAME, CanSaveGame(s));
  Enable(shellState.fileMenu, IDM_TOURNAMENT_SETUP, CanSetupTournament(s));
  Enable(shellState.fileMenu, IDM_DEMO, CanRunDemo(s));
}

void UpdateOptionsMenu() {
  // One copy serves the whole menu, so its items are all judged from the same moment even if a new
  // state is published meanwhile.
  MenuState s = ReadMenuState();
  MenuHandle m = shellState.optionsMenu;
  Enable(m, IDM_QUIT_MATCH, CanQuitMatch(s));
  Enable(m, IDM_CHANGE_TURN, CanChangeTurn(s));
  Enable(m, IDM_KIBITZ, CanKibitzShot(s));
  Enable(m, IDM_CALL_SHOT, CanCallShot(s));
  Enable(m, IDM_MISCALL, CanMiscall(s));

  KeyAction* pushOut = ActionOfCommand(IDM_PUSH_OUT);
  if (CanPushOut(s)) {
    // The same item serves two actions: with flag 0x20 set it gets string 58121 for passing the
    // push-out, otherwise 58119.
    const char* label = LoadStringText(s.shotFlags & FLAG_PASS_PUSH_OUT ? STRING_PASS_PUSH_OUT : STRING_PUSH_OUT);
    if (pushOut) {
      // The stored label is changed along with the visible one, so that a later relabel from
      // menuText doesn't bring back the old wording.
      pushOut->menuText = label;
      SetMenuLabelWithKey(m, IDM_PUSH_OUT, label, pushOut->key);
    } else {
      SetMenuItemLabel(m, IDM_PUSH_OUT, MF_BYCOMMAND, label);
    }
    Enable(m, IDM_PUSH_OUT, 1);
    Check(m, IDM_PUSH_OUT, s.shotFlags & FLAG_PUSH_OUT);
  } else {
    Enable(m, IDM_PUSH_OUT, 0);
    if (pushOut) pushOut->menuText = LoadStringText(STRING_PUSH_OUT);
  }

  if (CanCallSafety(s)) {
    Enable(m, IDM_CALLED_SAFETY, 1);
    Check(m, IDM_CALLED_SAFETY, s.shotFlags & FLAG_SAFETY);
  } else {
    // The mark is cleared too, so a safety called earlier doesn't stay checked on a gray item.
    Check(m, IDM_CALLED_SAFETY, 0);
    Enable(m, IDM_CALLED_SAFETY, 0);
  }

  Enable(m, IDM_DRAW_GAME, CanDrawGame(s));
  Enable(m, IDM_RESIGN, CanResignGame(s));
  Enable(m, IDM_SPOT_LOWEST_BALL, CanSpotLowestBall(s));
  Enable(m, IDM_DRAW_SHEET, CanShowDrawSheet(s));
  Enable(m, IDM_SPOT_POCKET_BALLS, CanSpotPocketBalls(s));
  Enable(m, IDM_DESIGNATE_BALL_ON, CanDesignateBallOn(s));
  Enable(m, IDM_NOMINATE_FREE_BALL, CanNominateFreeBall(s));
  Enable(m, IDM_ARTISTIC_SHOT, CanSetupArtisticShot(s));
}

void UpdatePreferencesMenu() {
  MenuState s = ReadMenuState();
  Enable(shellState.preferencesMenu, IDM_ADVERSARY_VIEW, CanSetAdversaryView(s));
}

void UpdateVideosMenu() {
  MenuState s = ReadMenuState();
  unsigned videos = CanPlayVideos(s) ? MF_ENABLED : MF_GRAYED;
  // The two submenus are reached by position, as they were appended without a command id.
  EnableMenuItem(shellState.videosMenu, 0, MF_BYPOSITION | videos);
  EnableMenuItem(shellState.videosMenu, 1, MF_BYPOSITION | videos);
  Enable(shellState.videosMenu, IDM_RETURN_TO_VIDEO, CanReturnToVideo(s));
  Enable(shellState.videosMenu, IDM_RETURN_TO_GAME_MOVIES, CanReturnToGame(s));
}

void UpdateHelpMenu() {}

void UpdateMenus() {
  if (!IsWindowThreadNow()) {
    // Published before posting, so the window thread finds this state or a newer one when it
    // handles the command.
    PublishMenuState();
    RunOnWindowThread(IDM_REFRESH_MENUS, 0);
    return;
  }
  // On the window thread the updaters use the last published state as it is. Call RefreshMenuState
  // first if a fresh one is needed.
  UpdateFileMenu();
  UpdateOptionsMenu();
  UpdatePreferencesMenu();
  UpdateVideosMenu();
  UpdateHelpMenu();
  DrawMenuBar();
  RedrawMainWindow();
}

void EnableMenuBar(int disable) {
  // Nothing is published here, since the change depends only on the argument, which travels as
  // lParam.
  if (!IsWindowThreadNow()) {
    RunOnWindowThread(IDM_ENABLE_MENU_BAR, disable);
    return;
  }
  MenuHandle bar = GetMainMenuBar();
  // Mind the direction: a nonzero argument grays the menus. Videos is left out of the list below,
  // as UpdateMenuBarState decides it by play mode.
  unsigned flags = MF_BYPOSITION | (disable ? MF_GRAYED : MF_ENABLED);
  for (int pos : {MENU_FILE, MENU_OPTIONS, MENU_PREFERENCES, MENU_HELP, MENU_DISPLAY_MODES})
    EnableMenuItem(bar, pos, flags);
  DrawMenuBar();
}

void UpdateMenuBarState() {
  if (!IsWindowThreadNow()) {
    PublishMenuState();
    RunOnWindowThread(IDM_UPDATE_MENU_BAR, 0);
    return;
  }
  MenuState s = ReadMenuState();
  MenuHandle bar = GetMainMenuBar();
  unsigned waiting = IsWaitingDialogOpen() ? MF_GRAYED : MF_ENABLED;
  // An open waiting dialog grays these three menus, while Help keeps its state.
  for (int pos : {MENU_FILE, MENU_OPTIONS, MENU_PREFERENCES}) EnableMenuItem(bar, pos, MF_BYPOSITION | waiting);
  bool noVideos = s.playMode == PLAY_COMPUTER || s.playMode == PLAY_REMOTE;
  EnableMenuItem(bar, MENU_VIDEOS, MF_BYPOSITION | (noVideos ? MF_GRAYED : MF_ENABLED));
  DrawMenuBar();
}

// --- display modes -----------------------------------------------------------------------------

// The 4:3 modes from 640 pixels wide, at every depth the game draws in (8, 15 and 16 bits).
int ModeMenuAccepts(const DisplayMode& m) {
  const bool depth = m.bitsPerPixel == 8 || m.bitsPerPixel == 15 || m.bitsPerPixel == 16;
  // Cross-multiplying tests the 4:3 shape without rounding. 800x600 gives 2400 on both sides and
  // passes, while 1280x1024 gives 4096 against 3840 and is left out.
  return depth && m.width >= 640 && m.height * 4 == m.width * 3;
}

void BuildDisplayModeMenu(int first) {
  // Static, so the 1024 entries don't take up stack space. The list is shared between calls, so
  // two must not run at once.
  static DisplayMode listed[MODE_MENU_MAX_ENUM];
  int count = DDEnumDisplayModes(listed, MODE_MENU_MAX_ENUM);
  BuildDisplayModeMenuFrom(first, listed, count);
}

void BuildDisplayModeMenuFrom(int first, const DisplayMode* listed, int count) {
  MenuHandle bar = GetMainMenuBar();
  if (!bar) return;
  MenuHandle modes = 0;
  // A nonzero first adds a new popup without looking for an existing one, so pass it for a bar
  // that has none. Otherwise the popup at position 5 is emptied and filled again.
  if (first || GetMenuItemCount(bar) <= MENU_DISPLAY_MODES) {
    modes = CreatePopupMenu();
    AppendMenuPopup(bar, modes, LoadStringText(STRING_DISPLAY_MODES));
  } else {
    modes = GetSubMenu(bar, MENU_DISPLAY_MODES);
    RemoveAllMenuItems(modes);
  }
  // This item and the separator take positions 0 and 1, so the first mode lands at position 2.
  AppendMenuItem(modes, IDM_DISPLAY_MODE_FIRST, LoadStringText(STRING_DESKTOP_WINDOW));
  AppendMenuSeparator(modes);
  // With the secondary device in use, the desktop window can't be picked.
  if (displayState.secondaryDeviceF) EnableMenuItem(modes, IDM_DISPLAY_MODE_FIRST, MF_BYCOMMAND | MF_GRAYED);

  if (count > MODE_MENU_MAX_ENUM) count = MODE_MENU_MAX_ENUM;
  // -1 means that no listed mode matches the current full-screen settings. The loop replaces it on
  // a match.
  gameState.displayModeMenuPos = -1;
  for (int i = 0; i < count; ++i) {
    const DisplayMode& m = listed[i];
    if (!ModeMenuAccepts(m)) continue;
    // The count before appending is the position the new item will get. It serves as menu
    // position, id offset and array index: the first accepted mode gets position 2, id 10002 and
    // slot 2. Rejected modes use up no position, so there are no gaps.
    int position = GetMenuItemCount(modes);
    // The window procedure acts on ids below 10100 only: positions beyond 99 are not listed.
    if (position >= MODE_MENU_USABLE) break;
    char text[64];
    if (m.refreshRate)
      std::snprintf(text, sizeof text, "%dx%d %d bpp %d Hz", m.width, m.height, m.bitsPerPixel, m.refreshRate);
    else
      std::snprintf(text, sizeof text, "%dx%d %d bpp", m.width, m.height, m.bitsPerPixel);
    // A mode listed with refresh rate 0 matches whatever rate is set. If several modes match, the
    // last one listed wins.
    if (m.width == displayState.fullScreenWidth && m.height == displayState.fullScreenHeight && m.bitsPerPixel == displayState.fullScreenBitDepth &&
        (m.refreshRate == 0 || m.refreshRate == displayState.fullScreenRefresh))
      gameState.displayModeMenuPos = position;
    AppendMenuItem(modes, IDM_DISPLAY_MODE_FIRST + position, text);
    gameState.displayModeMenuModes[position] = m;
  }
  // If the full-screen mode isn't in the menu, the display state falls back to a window with the
  // default rectangle, so the check mark below has a valid item to go to.
  if (displayState.fullScreen && gameState.displayModeMenuPos == -1) {
    displayState.fullScreen = 0;
    displayState.windowRect = defaultWindowRect;
  }
  // Position 0 is the desktop window item. No old mark needs clearing, because the popup was
  // either new or emptied above.
  int checked = displayState.fullScreen ? gameState.displayModeMenuPos : 0;
  CheckMenuItem(modes, checked, MF_BYPOSITION | MF_CHECKED);
  DrawMenuBar();
}
