#pragma once
// The movie session on the game thread: the menus start it, the game loop drives it a pass at
// a time, and the Video Controller sends it commands.
#include <cstdint>

// Video Controller commands.
enum MovieCommand {
  MOVIE_CMD_STOP = 0,
  MOVIE_CMD_PLAY = 1,
  MOVIE_CMD_PREVIOUS = 2,
  MOVIE_CMD_NEXT = 3,
  MOVIE_CMD_PAUSE = 4,
  MOVIE_CMD_CLOSE = 6,
  MOVIE_CMD_TRY_SHOT = 7,
};

constexpr int MOVIE_ID_RETURN_TO_VIDEO = 40118;
constexpr int MOVIE_ID_RETURN_TO_GAME = 40133;
constexpr int MOVIE_ID_SINGLE = 40013;
constexpr int DIALOG_MOVIE_FILE_FAILURE = 161;

// Starts the movie session of a menu id: 1 when it started (the loop then runs only
// MovieFrame), 0 when it ended at once.
int PlayMovies(int menuId);
// A Video Controller command (MovieCommand).
void MovieControl(int command);
// One pass of the movie session: 1 while it goes on, 0 when it has ended.
int MovieFrame(int key = 0);
// Stops a playing movie and closes the movie library (shutdown).
void StopMovies();

