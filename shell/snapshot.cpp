// The in-memory game snapshot: the same image as a saved file, kept in static storage and
// decoded back through the same checks.
#include "shell/snapshot.h"

#include "core/core.h"
#include "display/display.h"
#include "game/game.h"
#include "remote/remote_messages.h"
#include "players/players.h"
#include "rules/rules.h"
#include "shell/game_file.h"
#include "shell/menus.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"
#include "shell/shell_state.h"

namespace {
size_t gameSnapshotSize = 0;
}

void WriteGameSnapshot() {
  SaveAimView();
  gameSnapshotSize = EncodeGameFile(shellState.GameSnapshot, sizeof shellState.GameSnapshot);
  shellState.gameSnapshotValidF = gameSnapshotSize > 0;
}

void SaveGameSnapshot() {
  WriteGameSnapshot();
  shellState.snapshotPathPreviewF = gameState.pathPreviewF;
}

int ReadGameSnapshot() {
  if (!shellState.gameSnapshotValidF) return 0;
  shellState.snapshotDecodeF = 1;
  GameFile f;
  GameFileDecodeResult r = DecodeGameFile(shellState.GameSnapshot, gameSnapshotSize, 1, &f);
  shellState.snapshotDecodeF = 0;
  if (r != GAME_FILE_OK) return 0;
  ApplyGameFile(f, 0);
  StatusShowCueAngle();
  ResetPlayersAfterLoad();
  // Trick shots and shark skins keep their seats on a load, but the demonstration that the
  // snapshot is taken for seats two computer opponents: the user gets the first seat back and
  // the second stays empty, as before the demonstration.
  if ((rulesState.playMode == PLAY_TRICK_SHOTS || rulesState.playMode == PLAY_SHARK_SKINS) && playersState.primaryPlayerName[0]) {
    SeatPlayer(playersState.primaryPlayerName, 0, PLAYER_KIND_HUMAN);
    EmptySeat(1);
    BackupSeatStatistics();
  }
  return 1;
}

int RestoreGameSnapshot() {
  if (!ReadGameSnapshot()) return 0;
  LoadBallSet();
  gameState.pathPreviewF = uint8_t(shellState.snapshotPathPreviewF);
  UpdateMenuBarState();
  StatusInvalidate();
  Remote_Send_Settings();
  Remote_Send_Position();
  gameState.computerViewSetF = 1;
  simState.rewindUnavailableF = 1;
  return 1;
}
