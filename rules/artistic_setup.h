#pragma once
// Artistic-shot placement on the carom table: the typed positions of the white, yellow and red
// balls (written by the dialog on the window thread, read by the game thread on
// GM_ARTISTIC_SETUP) and the steps that turn them into a table.

enum ArtisticBall { ARTISTIC_WHITE = 0, ARTISTIC_YELLOW = 1, ARTISTIC_RED = 2, ARTISTIC_BALLS = 3 };
enum ArtisticLineMode {
  ARTISTIC_NO_LINES = 0,
  ARTISTIC_WHITE_AT_LINE_END = 1,   // the white moves to the end of the line from the yellow
  ARTISTIC_YELLOW_AT_LINE_END = 2   // the yellow moves to the end of the line from the white
};
constexpr int ARTISTIC_TEXT_SIZE = 8;  // up to 7 characters and the terminator

// Game thread: the stored positions into ball slots 0, 1 and 2.
void ApplyArtisticSetup();
