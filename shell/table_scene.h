#pragma once
// The next game's settings chosen in Game Setup, the rules of which games each play mode and
// table allow, the settings kept for a failed table change, and the loader of a table's room
// scene.
#include <cstdint>
#include <string>

#include "core/physics_presets.h"
#include "game/pending_setup.h"

// The settings SaveGameSettings keeps and RestoreGameSettings puts back.
struct KeptGameSettings {
  int16_t pointsGoal;     // matchState.scoreboard[SCORE_POINTS_GOAL]
  int16_t gamesPerMatch;  // matchState.scoreboard[SCORE_GAMES_PER_MATCH]
  int16_t gameType;
  int eightBallRules;
  int16_t playMode;
  TableProps tableProps;
  int tableKind;
};

constexpr int TABLE_KIND_FIRST = 1, TABLE_KIND_LAST = 4;
extern const char* const tableSceneNames[TABLE_KIND_LAST + 1];  // [1] "backroom" .. [4] "corner_room"

// Loads the room scene of a table kind (1..4; other kinds are refused). On a failure the kept
// settings are put back and, when their table differs, its scene is loaded instead. 1 when the
// last load succeeded.
int LoadTableScene(int kind, int reloadTextures);
// The scene file of a table kind under the install folder: "<dir>/data/scene/<name>_16.scn", or
// "_d3d.scn" with the hardware renderer. Empty for a kind outside 1..4.
const char* TableScenePath(int kind, int hardware, char* buffer, int size);

// Keeps the current settings (from the published game state) / puts them back (game thread).
void SaveGameSettings();
void RestoreGameSettings();

// 1 when a new game may replace the current one without asking: the break is still to be
// played and either nobody has won a game or the match is decided.
int NoMatchInProgress();
int NoMatchInProgressFor(int shotFlags, int gamesWon0, int gamesWon1, int gamesPerMatch);

// Which games Game Setup offers. `remoteSideToPlay`: the current game is remote and the remote
// side is to play.
int PlayModeAllowsGame(int playMode, int gameType, int remoteSideToPlay);
int TableAllowsGame(int tableKind, int gameType);
int GameAllowed(int playMode, int tableKind, int gameType, int remoteSideToPlay);
// The game checked when the current choice is not allowed: nine ball when allowed, else the
// lowest allowed type, 0 when none is.
int DefaultGameChoice(int playMode, int tableKind, int remoteSideToPlay);
// Play-mode buttons usable on a table, table buttons usable in a play mode.
int TableAllowsPlayMode(int tableKind, int playMode);
// Game types whose goal fields ask for points, and their default points goal.
int GoalMarker(int gameType);  // the game type for those three, GOAL_MARKER_NONE for any other
constexpr int GOAL_MARKER_NONE = 2;
int DefaultPointsGoal(int gameType);
// A shot clock may run in this play mode.
int ShotClockAllowed(int playMode);

// The edits of Game Setup: the number after leading blanks (decimal digits only, no sign) put
// into its field's range.
enum SetupField : int {
  SETUP_GAMES_PER_MATCH,
  SETUP_POINTS_GOAL,
  SETUP_CLOCK_SECONDS,
  SETUP_CLOCK_EXTENSIONS,
  SETUP_CLOCK_LENGTH,
};
constexpr int GAMES_PER_MATCH_MAX = 99;  // the game file refuses more
constexpr int INT16_FIELD_MAX = 32767;
constexpr int SHOT_CLOCK_MIN_SECONDS = 5;
constexpr int SHOT_CLOCK_DEFAULT_SECONDS = 30;  // shown when the stored clock is 4 s or less
constexpr int SHOT_CLOCK_EXTENSIONS_MAX = 128;
constexpr int SETUP_NUMBER_DIGITS = 7;          // characters read from an edit
int ParseSetupNumber(const char* text);
int ClampSetupField(int field, int value);

// Window thread: the modal "Game Setup" dialog (resource 110). 1 for "&New Game" with
// pendingSetup updated and the chosen table properties in setupTableProps, 0 for Cancel. It
// changes no live setting: the caller hands setupTableProps over with GM_SET_TABLE_PROPS.
int GameSetupDlgProc(int dialogId, const std::string& text);
constexpr int DIALOG_GAME_SETUP = 110;
constexpr int DIALOG_SETUP_ACKNOWLEDGE = 148;  // "Are you sure you want to cancel the current match..."

// Game thread: the slider positions each of Amateur, Pro and Champ gives on the current table,
// found without leaving any physics setting changed.
void ComputePresetSliders(int sliders[3][4]);
