// What the player-file reader's own sources need and the fuzz target does not exercise.
int SaveGame(const char*) { return 0; }
char primaryPlayerName[64];
char secondaryPlayerName[64];
