#pragma once
// The main window's menu bar: the menu tree with its command ids, the key names after the tab,
// the availability of every item, the push-out relabel and the display-mode menu.
//
// The window thread never reads live game state: the game thread publishes a MenuState after
// each change (PublishMenuState), and the availability rules, Game Setup and the menu commands
// read the last published one.
#include <cstdint>

#include "core/physics_presets.h"
#include "platform/window/window.h"
#include "rules/match_state.h"

// What the window thread may know of the game, as last published by the game thread.
struct MenuState {
  int published;  // 0 until the game thread published once
  int playMode, gameType, eightBallRules, tableKind;
  int currentPlayer;
  int shotFlags;
  int16_t scoreboard[SCOREBOARD_SLOTS];
  int shotInProgress;
  int movieTryShot;  // the user tries a shot from a trick movie
  int tournament, tournamentPlayerCount;
  int adversaryView;  // the Adversary View preference in effect
  // The rules' answers for the current position.
  int callShotAvailable, miscallAvailable, pushOutAvailable, safetyAvailable;
  int lowestBallBehindHeadString, ballOnChoicePending, freeBallOffered;
  // Game Setup and New Game read these.
  TableProps tableProps;
  int presetSliders[3][4];  // slider positions of Amateur, Pro and Champ on this table
  int nearestSpeedPreset;
  int shotClockSeconds, shotClockExtensions, shotClockExtensionSeconds;
  int computerThinking;
  int remoteState;
  int demoMode;
  int secondaryDevice;
  int fullScreen;
  int modeMenuPosition;
  int bitsPerPixel;
};

// Game thread: takes the current state (rules predicates included) and publishes it.
void PublishMenuState();
// Any thread: the last published state.
MenuState ReadMenuState();
// Tests and start-up: publish a given state.
void SetMenuState(const MenuState& state);
// Window thread, before a popup opens or a command reads the state: a fresh snapshot taken with
// the game thread parked, so that nothing moves while it is taken. Nothing happens before the
// game is initialised or while the game thread waits for the window thread.
void RefreshMenuState();

// Menu ids.
enum MenuCommand : int {
  IDM_LOAD_GAME = 40001,
  IDM_SAVE_GAME = 40002,
  IDM_PREFERENCES = 40003,
  IDM_EXIT = 40005,
  IDM_QUIT_MATCH = 40006,
  IDM_CHANGE_TURN = 40007,
  IDM_MISCALL = 40008,
  IDM_RESIGN = 40009,
  IDM_DRAW_GAME = 40010,
  IDM_MOVIE_13 = 40013,
  IDM_ABOUT = 40023,
  IDM_KIBITZ = 40024,
  IDM_SPOT_POCKET_BALLS = 40025,
  IDM_NEW_GAME = 40028,
  IDM_DEMO = 40030,
  IDM_HELP_TOPICS = 40038,
  IDM_STATUS_FONT = 40041,
  IDM_VIDEO_STATISTICS = 40042,
  IDM_MOVIE_FIRST = 40052,
  IDM_MOVIE_LAST = 40119,  // 40052..40119, with Return to Video 40118
  IDM_RETURN_TO_VIDEO = 40118,
  IDM_CHAT_FONT = 40131,
  IDM_CD_CONTROL = 40132,
  IDM_RETURN_TO_GAME_MOVIES = 40133,
  IDM_KEY_REMAPPER = 40136,
  IDM_PLAYER_STATISTICS = 40137,
  IDM_ADVERSARY_VIEW = 40139,
  IDM_MOMENTARY_VIEW = 40140,
  IDM_CALL_SHOT = 40143,
  IDM_PUSH_OUT = 40144,
  IDM_CALLED_SAFETY = 40145,
  IDM_TOURNAMENT_SETUP = 40146,
  IDM_DRAW_SHEET = 40152,
  IDM_MOVIE2_FIRST = 40153,
  IDM_MOVIE2_LAST = 40182,
  IDM_RETURN_TO_GAME = 40183,
  IDM_SPOT_LOWEST_BALL = 40184,
  IDM_DESIGNATE_BALL_ON = 40185,
  IDM_NOMINATE_FREE_BALL = 40186,
  IDM_ARTISTIC_SHOT = 40188,
  IDM_DISPLAY_MODE_FIRST = 10000,  // 10000 + menu position
  IDM_DISPLAY_MODE_END = 10100,
  // Our own: the game thread asks the window thread to run the updaters after a shot ended in
  // menu mode.
  IDM_REFRESH_MENUS = 10200,
  // Our own: the game thread's menu-bar changes, run on the window thread.
  IDM_ENABLE_MENU_BAR = 10201,  // lParam: 1 gray, 0 enable
  IDM_UPDATE_MENU_BAR = 10202,
};

// Top-level positions.
enum MenuPosition : int {
  MENU_FILE = 0,
  MENU_OPTIONS = 1,
  MENU_PREFERENCES = 2,
  MENU_VIDEOS = 3,
  MENU_HELP = 4,
  MENU_DISPLAY_MODES = 5,
};

// Display-mode menu.
constexpr int MODE_MENU_SIZE = 128;
constexpr int MODE_MENU_FIRST_MODE = 2;  // 0 "Desktop Window", 1 a separator
constexpr int MODE_MENU_MAX_ENUM = 1024;

// Builds the menu bar of the main window (the resource menu's tree).
void BuildMainMenu();
void GetMenuHandles();
void InitMenuKeyNames();
// WM_INITMENUPOPUP: runs the updater of that popup.
void initPopUpMenu(MenuHandle menu);
void UpdateFileMenu();
void UpdateOptionsMenu();
void UpdatePreferencesMenu();
void UpdateVideosMenu();
void UpdateHelpMenu();
// The five updaters and a redraw. From the game thread it publishes the state and asks the
// window thread to run them.
void UpdateMenus();
void EnableMenuBar(int disable);
void UpdateMenuBarState();
void BuildDisplayModeMenu(int first);
// The same from a given list of modes, in enumeration order.
void BuildDisplayModeMenuFrom(int first, const struct DisplayMode* modes, int count);
// A mode the display-mode menu lists: 16 bits per pixel, 4:3, at least 640 wide.
int ModeMenuAccepts(const struct DisplayMode& mode);

// Label helpers: "%s\t%s" of a label and a key name.
void SetMenuLabelWithKey(MenuHandle menu, int commandId, const char* label, int keyCode);

// The availability predicates: 1 when the item is enabled, for a published state.
int CanNewGame(const MenuState& s);
int CanLoadGame(const MenuState& s);
int CanSaveGame(const MenuState& s);
int CanSetupTournament(const MenuState& s);
int CanRunDemo(const MenuState& s);
int CanQuitMatch(const MenuState& s);
int CanChangeTurn(const MenuState& s);
int CanKibitzShot(const MenuState& s);
int CanCallShot(const MenuState& s);
int CanMiscall(const MenuState& s);
int CanPushOut(const MenuState& s);
int CanCallSafety(const MenuState& s);
int CanDrawGame(const MenuState& s);
int CanResignGame(const MenuState& s);
int CanSpotLowestBall(const MenuState& s);
int CanShowDrawSheet(const MenuState& s);
int CanSpotPocketBalls(const MenuState& s);
int CanDesignateBallOn(const MenuState& s);
int CanNominateFreeBall(const MenuState& s);
int CanSetupArtisticShot(const MenuState& s);
int CanSetAdversaryView(const MenuState& s);
int CanPlayVideos(const MenuState& s);
int CanReturnToVideo(const MenuState& s);
int CanReturnToGame(const MenuState& s);

// The same predicates for the game thread's key actions, on the live state.
int CanLoadGame();
int CanSaveGame();
int CanQuitMatch();
int CanChangeTurn();
int CanKibitzShot();
int CanCallShot();
int CanMiscall();
int CanPushOut();
int CanCallSafety();
int CanDrawGame();
int CanSpotLowestBall();
int CanDesignateBallOn();
int CanNominateFreeBall();
int CanResignGame();
int CanSpotPocketBalls();
int CanReturnToVideo();
int CanReturnToGame();
int CanSetupArtisticShot();
