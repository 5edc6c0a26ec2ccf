#pragma once
// The in-memory game snapshot taken before a demonstration or a movie session replaces the table.
#include <cstdint>

constexpr int GAME_SNAPSHOT_SIZE = 4096;

void SaveGameSnapshot();
void WriteGameSnapshot();
// Decodes the snapshot back into the undo copies and the match settings. 1 when restored,
// 0 when no snapshot was ever taken (nothing changes then).
int RestoreGameSnapshot();
int ReadGameSnapshot();
