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

uint8_t GameSnapshot[GAME_SNAPSHOT_SIZE];
int snapshotPathPreviewF = 0;
int snapshotDecodeF = 0;
int gameSnapshotValidF = 0;

namespace {
size_t gameSnapshotSize = 0;
}

void WriteGameSnapshot() {
  SaveAimView();
  gameSnapshotSize = EncodeGameFile(GameSnapshot, sizeof GameSnapshot);
  gameSnapshotValidF = gameSnapshotSize > 0;
}

void SaveGameSnapshot() {
  WriteGameSnapshot();
  snapshotPathPreviewF = pathPreviewF;
}

int ReadGameSnapshot() {
  if (!gameSnapshotValidF) return 0;
  snapshotDecodeF = 1;
  GameFile f;
  GameFileDecodeResult r = DecodeGameFile(GameSnapshot, gameSnapshotSize, 1, &f);
  snapshotDecodeF = 0;
  if (r != GAME_FILE_OK) return 0;
  ApplyGameFile(f, 0);
  StatusShowCueAngle();
  ResetPlayersAfterLoad();
  // Trick shots and shark skins keep their seats on a load, but the demonstration that the
  // snapshot is taken for seats two computer opponents: the user gets the first seat back and
  // the second stays empty, as before the demonstration.
  if ((playMode == PLAY_TRICK_SHOTS || playMode == PLAY_SHARK_SKINS) && primaryPlayerName[0]) {
    SeatPlayer(primaryPlayerName, 0, PLAYER_KIND_HUMAN);
    EmptySeat(1);
    BackupSeatStatistics();
  }
  return 1;
}

int RestoreGameSnapshot() {
  if (!ReadGameSnapshot()) return 0;
  LoadBallSet();
  pathPreviewF = uint8_t(snapshotPathPreviewF);
  UpdateMenuBarState();
  StatusInvalidate();
  Remote_Send_Settings();
  Remote_Send_Position();
  computerViewSetF = 1;
  rewindUnavailableF = 1;
  return 1;
}
