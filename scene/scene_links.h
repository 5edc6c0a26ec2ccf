#pragma once
// What the scene reaches above it, filled by the folders above at start-up. Every entry may be
// null: a null entry draws or requests nothing, and its answer is the neutral one.
#include <cstdint>

struct SceneLinks {
  // Draws the predicted path of the shot over the finished frame.
  void (*drawShotPathPreview)() = nullptr;
  // Copies the chat lines onto the frame just shown.
  void (*chatCopyAfterFlip)() = nullptr;
  // Asks the game loop to redraw the view on its next pass.
  void (*requestRedraw)() = nullptr;
  // Whether the cue stick at its present aim collides with something (neutral: not blocked).
  int (*cueBlocked)() = nullptr;
  // The arena the game allocated for the scene model, or null (the scene then keeps its own).
  uint8_t* (*sceneArena)() = nullptr;
};

// Filled once at start-up, before the game thread starts; read-only after (tests install fakes).
extern SceneLinks sceneLinks;
