// The in-memory game snapshot.
#include "shell/snapshot.h"

uint8_t GameSnapshot[GAME_SNAPSHOT_SIZE];
int snapshotPathPreviewF = 0;
int snapshotDecodeF = 0;
int gameSnapshotValidF = 0;

// Until the snapshot is built nothing is kept, and a restore reports that there is none.
void SaveGameSnapshot() {}
void WriteGameSnapshot() {}
int RestoreGameSnapshot() { return 0; }
int ReadGameSnapshot() { return 0; }
