// Movies are not built yet: no session ever starts.
#include "media/movies.h"

int movieShowingF = 0;

int PlayMovies(int) { return 0; }
void MovieControl(int) {}
int MovieFrame(int) { return 0; }
void MovieNotifyActivation(int) {}
void MovieRequestStop() {}
void StopMovies() {}
