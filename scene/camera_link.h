#pragma once
// The camera values the projection reads (kept by the game's camera code).
extern int viewCentreX, viewCentreY;
extern double focalLength;
