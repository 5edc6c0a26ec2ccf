#pragma once
// The shot path preview: the shot at the present aim is simulated silently on a saved copy of
// the physics state, and each moving ball's path is drawn as a chain of 3D lines in its colour.
#include <cstdint>

#include "core/motion.h"

constexpr int PREVIEW_MOUSE_EVENTS = 20;      // events simulated before the mouse is watched
constexpr double PATH_DASHES_PER_SECOND = 0.125;
constexpr double SLIDING_DASHES_PER_RADIUS = 6.0;
constexpr double AIRBORNE_DASHES_PER_RADIUS = 3.0;
constexpr int AIRBORNE_LEAST_DASHES = 6;
constexpr uint32_t PATH_STRIPE_COLOUR = 239;
constexpr int PATH_COLOUR_OFFSET = 15;
constexpr int PATH_SLOT6_COLOUR = 17;

// Where a ball's current path segment starts: the motion fields of its state at that moment.
struct PathStart {
  double time;
  double pos[3];
  double speed;
  double dir[3];
  double rate;
  double axis[3];
};

// Where the preview's lines go (the scene's world-line drawer unless a test listens).
extern void (*previewLineRoutine)(const double p0[3], const double p1[3], uint32_t colourWord);

void DrawShotPathPreview();
// The colour word of ball's path: its palette index in both bytes, the stripe colour in the
// low byte for the dashes of a striped ball drawn while the dash toggle is 0.
uint32_t PathColourWord(int ball, int toggle);
