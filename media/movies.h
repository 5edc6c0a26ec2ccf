#pragma once
// The movie table behind the Videos menu: the playlists, and the paths of a movie and its
// table position.
#include <cstdint>
#include <string>

constexpr int TRICK_PLAYLIST_LAST = 57;
constexpr int INSTRUCTION_PLAYLIST_LAST = 29;

extern const int trickPlaylist[TRICK_PLAYLIST_LAST + 2];        // ended by -1
extern const int instructionPlaylist[INSTRUCTION_PLAYLIST_LAST + 2];

// One row of the movie table.
struct MovieTableRow {
  int id;
  const char* movieFile;
  const char* positionFile;  // null: none
};
// The row of an id, or null.
const MovieTableRow* FindMovieRow(int id);
// The number of rows and row i (the generator of the movie files walks them).
int MovieTableSize();
const MovieTableRow& MovieTableEntry(int i);

// Fills moviePath, positionFilePath, movieHasPositionF and movieVolume: 0, or -1 for an
// unknown id.
int BuildMoviePath(int movieId);
