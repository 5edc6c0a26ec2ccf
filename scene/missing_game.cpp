// Placeholder until game provides it
// The camera's projection values, weak so that the camera code's own definitions win.
#include "scene/camera_link.h"

__attribute__((weak)) int viewCentreX = 160;
__attribute__((weak)) int viewCentreY = 150;
__attribute__((weak)) double focalLength = 768.0;
