#pragma once
// Points the camera from an eye at a target for the scene tests and benchmarks: a level right
// axis (any horizontal one when looking straight down) and up pointing down the screen.
#include <cmath>

#include "scene/view.h"
#include "scene/frame.h"
#include "scene/scene_services.h"
#include "scene/scene_state.h"

inline void LookAt(double ex, double ey, double ez, double tx, double ty, double tz) {
  const double e[3] = {ex, ey, ez};
  double f[3] = {tx - ex, ty - ey, tz - ez};
  double l = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
  for (double& v : f) v /= l;
  double r[3] = {f[2], 0, -f[0]};
  l = std::hypot(r[0], r[2]);
  if (l < 1e-9) {
    r[0] = 1;
    r[2] = 0;
    l = 1;
  }
  r[0] /= l;
  r[2] /= l;
  double u[3] = {f[1] * r[2] - f[2] * r[1], f[2] * r[0] - f[0] * r[2], f[0] * r[1] - f[1] * r[0]};
  if (u[1] < 0)
    for (double& v : u) v = -v;
  for (int k = 0; k < 3; ++k) {
    frameState.cameraEye[k] = e[k];
    frameState.cameraForward[k] = f[k];
    frameState.cameraRight[k] = r[k];
    frameState.cameraUp[k] = u[k];
  }
  frameState.eyeMovedF = 1;
  frameState.sceneDirtyF = 1;
}
