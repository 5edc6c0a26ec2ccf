// The scene generator's writer, built into the tests to make small scenes.
#include "tools/scenegen/scene_writer.cpp"  // NOLINT(bugprone-suspicious-include)
