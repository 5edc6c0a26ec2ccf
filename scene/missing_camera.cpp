// Placeholder until game provides it
// The camera axes and the fixed-point projection, weak so that the camera code's own win.
#include "game/camera.h"

__attribute__((weak)) double cameraRight[3] = {1.0, 0.0, 0.0};
__attribute__((weak)) double cameraUp[3] = {0.0, 1.0, 0.0};
__attribute__((weak)) double cameraForward[3] = {0.0, 0.0, 1.0};
__attribute__((weak)) void ProjectToScreenFixed(const double[3], int out[2]) {
  out[0] = out[1] = -100000 * 256;
}
