#pragma once
// The movie session as the game loop drives it.

// Starts the movie session of a menu id: 1 when it started (the loop then runs only
// MovieFrame), 0 when it ended at once.
int PlayMovies(int menuId);
// A Video Controller command: 0 stop, 1 play, 2 previous, 3 next, 4 pause, 6 close,
// 7 try shot.
void MovieControl(int command);
// One pass of the movie session: 1 while it goes on, 0 when it has ended.
int MovieFrame(int key);
// Pauses the movie when the application loses activation.
void MovieNotifyActivation(int active);
void MovieRequestStop();
// Stops a playing movie and closes the movie library (shutdown).
void StopMovies();

extern int movieShowingF;  // a movie frame is on the screen
