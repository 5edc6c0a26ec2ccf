#pragma once
// The table positions of the trick and instruction movies: position files (play mode 0) that
// set up the shot a movie shows, written in the game file layout.
#include <cstdint>
#include <string>
#include <vector>

struct TrickBall {
  int number;  // 0 the cue ball
  double x, z;  // ball radii: x across the table, z along it (the head at negative z)
};

// The image of a position file with these balls on a championship pool table; `title` goes
// into the file's free text.
std::vector<uint8_t> BuildPositionFile(const std::string& title, const std::vector<TrickBall>& balls);
