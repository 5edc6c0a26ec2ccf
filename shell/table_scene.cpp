/*
 * Settles which games, tables and play modes go together, brings typed setup numbers into range
 * and loads the room scene of a table. The rule functions work from their arguments and build on
 * one another: the default game is searched with the same combined test that approves a choice.
 * SaveGameSettings has to run before a table change, because LoadTableScene falls back on those
 * kept settings when a scene fails. Saving reads the menu snapshot, while restoring writes
 * straight into the match, simulation, rules and table state.
 */
#include "shell/table_scene.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "core/table_kind.h"
#include "rules/match_state.h"
#include "display/renderer.h"
#include "scene/scene_services.h"
#include "platform/log/debug_log.h"
#include "shell/menus.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "rules/rules_state.h"
#include "shell/shell_state.h"

// The index is the table kind itself, so entry 0 only fills the place below TABLE_KIND_FIRST; kind
// 2 gives "snooker".
const char* const tableSceneNames[TABLE_KIND_LAST + 1] = {"", "backroom", "snooker", "hawg_pen",
                                                          "corner_room"};

namespace {

constexpr int LAST_GAME_TYPE = GAME_TYPE_COUNT - 1;
// The rules below compare types against this value, so they depend on the order of the game types:
// whatever lies above it counts as a game without a button.
constexpr int LAST_BUTTON_GAME = GAME_ONE_CUSHION;  // the 4-ball demo and shark skins have no button

int LoadSceneOfKind(int kind, int reloadTextures) {
  char path[1024];
  TableScenePath(kind, displayState.hardware3DF, path, sizeof path);
  // An empty path means the kind was refused, so no file is tried.
  if (!path[0]) return 0;
  // LoadSceneFile reports success as 0; this turns it into the 1 that callers test for.
  return LoadSceneFile(path, static_cast<uint8_t>(reloadTextures)) == 0 ? 1 : 0;
}

}  // namespace

const char* TableScenePath(int kind, int hardware, char* buffer, int size) {
  // Without room for even the terminator the buffer is left untouched.
  if (size <= 0) return buffer;
  buffer[0] = '\0';
  if (kind < TABLE_KIND_FIRST || kind > TABLE_KIND_LAST) return buffer;
  std::string folder = hostState.installDir + "/data/scene";
  // An 8-bit display draws its rooms in palette colours: those scenes carry the room's palette.
  const char* suffix = hardware ? "_d3d.scn" : GetBitsPerPixel() == 8 ? "_8.scn" : "_16.scn";
  // Kind 2 without hardware on a 16-bit display gives "<installDir>/data/scene/snooker_16.scn". A
  // path that does not fit is cut to size - 1 characters and still terminated.
  std::snprintf(buffer, static_cast<size_t>(size), "%s/%s%s", folder.c_str(), tableSceneNames[kind], suffix);
  return buffer;
}

int LoadTableScene(int kind, int reloadTextures) {
  // A refused kind returns before anything is restored, unlike a scene that fails to load.
  if (kind < TABLE_KIND_FIRST || kind > TABLE_KIND_LAST) {
    DebugLog(0, "LoadTableScene: table kind %d refused", kind);
    return 0;
  }
  if (LoadSceneOfKind(kind, reloadTextures)) return 1;
  // The scene loader keeps the scene in use when a file fails, so the table stays drawable; put
  // the kept game back and load its table's scene when that is another one.
  RestoreGameSettings();
  int restored = shellState.keptGameSettings.tableKind;
  // When the failed kind is also the kept one, a second try would only load the same file again. A
  // 1 from the line below means the kept table's room was loaded, not the requested one.
  if (restored == kind || restored < TABLE_KIND_FIRST || restored > TABLE_KIND_LAST) return 0;
  return LoadSceneOfKind(restored, reloadTextures);
}

void SaveGameSettings() {
  MenuState s = ReadMenuState();
  shellState.keptGameSettings.pointsGoal = s.scoreboard[SCORE_POINTS_GOAL];
  shellState.keptGameSettings.gamesPerMatch = s.scoreboard[SCORE_GAMES_PER_MATCH];
  shellState.keptGameSettings.gameType = static_cast<int16_t>(s.gameType);
  shellState.keptGameSettings.eightBallRules = s.eightBallRules;
  shellState.keptGameSettings.playMode = static_cast<int16_t>(s.playMode);
  shellState.keptGameSettings.tableProps = s.tableProps;
  shellState.keptGameSettings.tableKind = s.tableKind;
}

void RestoreGameSettings() {
  const KeptGameSettings& k = shellState.keptGameSettings;
  matchState.scoreboard[SCORE_POINTS_GOAL] = k.pointsGoal;
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = k.gamesPerMatch;
  simState.gameType = k.gameType;
  rulesState.eightBallRules = k.eightBallRules;
  rulesState.playMode = k.playMode;
  tableState.tableProps = k.tableProps;
  // A kept kind outside 1..4 leaves the current table selected; the other settings are put back
  // either way.
  if (k.tableKind >= TABLE_KIND_FIRST && k.tableKind <= TABLE_KIND_LAST) {
    tableState.tableKind = k.tableKind;
    SelectTableKind(k.tableKind);
  }
}

int NoMatchInProgressFor(int shotFlags, int gamesWon0, int gamesWon1, int gamesPerMatch) {
  // With three games per match and the break to be played, 0-0 gives 1, 2-1 gives 0 and 3-1 gives
  // 1. Once the break has been played the answer is 0 whatever the score.
  if (!(shotFlags & SHOT_BREAK)) return 0;
  if (gamesWon0 == 0 && gamesWon1 == 0) return 1;
  return gamesWon0 >= gamesPerMatch || gamesWon1 >= gamesPerMatch ? 1 : 0;
}

int NoMatchInProgress() {
  MenuState s = ReadMenuState();
  return NoMatchInProgressFor(s.shotFlags, s.scoreboard[SCORE_GAMES_WON], s.scoreboard[SCORE_GAMES_WON + 1], s.scoreboard[SCORE_GAMES_PER_MATCH]);
}

int PlayModeAllowsGame(int mode, int type, int remoteSideToPlay) {
  if (type < GAME_STRAIGHT_POOL || type > LAST_GAME_TYPE) return 0;
  switch (mode) {
    case PLAY_COMPUTER:
      return type != GAME_ONE_POCKET && type != GAME_COWBOY && !IsCaromGame(type);
    case PLAY_REMOTE:
      // While the remote side is to play, every type up to LAST_BUTTON_GAME is refused.
      return !(remoteSideToPlay && type <= LAST_BUTTON_GAME);
    case PLAY_SHARK_SKINS:
      return type > LAST_BUTTON_GAME;
    default:
      return 1;
  }
}

int TableAllowsGame(int kind, int type) {
  if (type < GAME_STRAIGHT_POOL || type > LAST_GAME_TYPE) return 0;
  bool carom = IsCaromGame(type);
  // The billiards table takes carom games and the types without a button; the other tables refuse
  // just the carom games.
  if (kind == TABLE_BILLIARDS) return carom || type > LAST_BUTTON_GAME;
  return !carom;
}

int GameAllowed(int mode, int kind, int type, int remoteSideToPlay) {
  return PlayModeAllowsGame(mode, type, remoteSideToPlay) && TableAllowsGame(kind, type);
}

int DefaultGameChoice(int mode, int kind, int remoteSideToPlay) {
  // Nine ball is tried ahead of the loop, so it wins even when a lower type is allowed too.
  if (GameAllowed(mode, kind, GAME_NINE_BALL, remoteSideToPlay)) return GAME_NINE_BALL;
  for (int t = GAME_STRAIGHT_POOL; t <= LAST_GAME_TYPE; ++t)
    if (GameAllowed(mode, kind, t, remoteSideToPlay)) return t;
  return 0;
}

int TableAllowsPlayMode(int kind, int mode) {
  // TableAllowsGame alone lets types above LAST_BUTTON_GAME onto the billiards table, so this test
  // is what keeps shark skins off it.
  return !(kind == TABLE_BILLIARDS && (mode == PLAY_COMPUTER || mode == PLAY_SHARK_SKINS));
}

int GoalMarker(int type) {
  // Point games return their own type, so GOAL_MARKER_NONE must never equal one of the three.
  return type == GAME_STRAIGHT_POOL || type == GAME_THREE_CUSHION || type == GAME_ONE_CUSHION ? type : GOAL_MARKER_NONE;
}

int DefaultPointsGoal(int type) {
  switch (type) {
    case GAME_STRAIGHT_POOL: return 100;
    case GAME_THREE_CUSHION: return 15;
    case GAME_ONE_CUSHION: return 25;
    default: return 0;
  }
}

int ShotClockAllowed(int mode) { return mode != PLAY_TRICK_SHOTS && mode != PLAY_SHARK_SKINS; }

int ParseSetupNumber(const char* text) {
  // Blanks use up the seven characters too: five blanks followed by "1234" give 12. The terminator
  // is neither blank nor digit, so it ends both loops, and text without a leading number gives 0.
  int i = 0;
  while (i < SETUP_NUMBER_DIGITS && text[i] == ' ') ++i;
  int value = 0;
  // The cast matters because isdigit is undefined for negative char values. Seven digits reach
  // 9999999 at most, which fits an int.
  while (i < SETUP_NUMBER_DIGITS && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  return value;
}

int ClampSetupField(int field, int value) {
  switch (field) {
    case SETUP_GAMES_PER_MATCH:
      return value < 1 ? 1 : value > GAMES_PER_MATCH_MAX ? GAMES_PER_MATCH_MAX : value;
    case SETUP_POINTS_GOAL:
      return value < 1 ? 1 : value > INT16_FIELD_MAX ? INT16_FIELD_MAX : value;
    case SETUP_CLOCK_SECONDS:
      return value < SHOT_CLOCK_MIN_SECONDS ? SHOT_CLOCK_MIN_SECONDS
             : value > INT16_FIELD_MAX      ? INT16_FIELD_MAX
                                            : value;
    case SETUP_CLOCK_EXTENSIONS:
      // Too many extensions fall to 0 instead of the maximum: 128 stays 128, but 129 becomes 0.
      return value < 0 || value > SHOT_CLOCK_EXTENSIONS_MAX ? 0 : value;
    case SETUP_CLOCK_LENGTH:
      return value < 0 ? 0 : value > INT16_FIELD_MAX ? INT16_FIELD_MAX : value;
    default:
      return value;
  }
}

void ComputePresetSliders(int sliders[3][4]) {
  // SetTableSettingsPreset writes the physics of the preset; everything it touches is put back.
  const double keptRolling = tableState.rollingDecel, keptHalfRolling = tableState.halfRollingDecel, keptRail = tableState.railSpeed;
  const TableDims keptGeometry = tableState.tableGeometry;
  const CushionCoefficients keptCoefficients = tableState.cushionCoefficients;
  const TableProps keptProps = tableState.tableProps;
  for (int p = PRESET_AMATEUR; p <= PRESET_CHAMP; ++p) {
    SetTableSettingsPreset(p);
    // The preset number is also the row, so the three presets have to be numbered 0 to 2.
    sliders[p][0] = tableState.tableProps.tableSpeedSlider;
    sliders[p][1] = tableState.tableProps.railSpeedSlider;
    sliders[p][2] = tableState.tableProps.pocketSizeSlider;
    sliders[p][3] = tableState.tableProps.pocketCutSlider;
    // Putting the values back inside the loop lets each preset start from the same table, not from
    // the result of the one before.
    tableState.rollingDecel = keptRolling;
    tableState.halfRollingDecel = keptHalfRolling;
    tableState.railSpeed = keptRail;
    tableState.tableGeometry = keptGeometry;
    tableState.cushionCoefficients = keptCoefficients;
    tableState.tableProps = keptProps;
  }
}
