// Picking a ball or a pocket in the call-shot dialog's overhead picture.
#include <gtest/gtest.h>

#include "core/table_kind.h"
#include "display/gfx.h"
#include "game/game_services.h"
#include "scene/view.h"
#include "rules/call_shot.h"
#include "scene/frame.h"
#include "tests/core/core_fixture.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "scene/scene_state.h"

namespace {

// Checks picking by going the other way first: a table point is made relative to the camera eye,
// turned into camera space and projected to a pixel, and that pixel is handed to PickBallOrPocket.
// The view size, focal length and overhead preset must be set before projecting, since both
// directions depend on them.
void Project(double x, double y, double z, int out[2]) {
  frameState.transformPoint[0] = x - frameState.cameraEye[0];
  frameState.transformPoint[1] = y - frameState.cameraEye[1];
  frameState.transformPoint[2] = z - frameState.cameraEye[2];
  double cam[3];
  TransformToCamera(cam);
  ProjectToScreen(cam, out);
}

TEST(CallShotPick, FindsBallsAndPocketsUnderTheOverheadView) {
  SetupTable(TABLE_CHAMP_POOL);
  // Clears the table except for ball 3, so no other ball can be picked in its place.
  for (int i = 0; i < BALL_SLOTS; ++i) simState.balls[i].phase = PHASE_OFF_TABLE;
  simState.balls[3].phase = PHASE_REST;
  simState.balls[3].pos[0] = 10.0;
  simState.balls[3].pos[1] = 0.0;
  simState.balls[3].pos[2] = 20.0;
  displayState.viewWidth = 560;
  displayState.viewHeight = 300;
  frameState.focalLength = displayState.viewWidth / 320.0 * INITIAL_FOCAL_LENGTH;
  ApplyViewPreset(gameState.overheadView, 0);

  int at[2], beside[2];
  Project(10.0, 0.0, 20.0, at);
  EXPECT_EQ(PickBallOrPocket(at[0], at[1]), 3);
  // Steps along the camera's right vector, so the offset is sideways on the screen however the
  // view is turned: 0.6 still hits the ball, 3.0 misses it.
  Project(10.0 + 0.6 * frameState.cameraRight[0], 0.0, 20.0 + 0.6 * frameState.cameraRight[2], beside);
  EXPECT_EQ(PickBallOrPocket(beside[0], beside[1]), 3);  // inside the ball's rim
  Project(10.0 + 3.0 * frameState.cameraRight[0], 0.0, 20.0 + 3.0 * frameState.cameraRight[2], beside);
  EXPECT_EQ(PickBallOrPocket(beside[0], beside[1]), PICK_NOTHING);
  // Pockets are reported as PICK_FIRST_POCKET plus their index, which keeps them apart from ball
  // numbers.
  for (int k = 0; k < 6; ++k) {
    const double* c = tableState.cushionLines.predictPocketCentres[k];
    Project(c[0], c[1], c[2], at);
    EXPECT_EQ(PickBallOrPocket(at[0], at[1]), PICK_FIRST_POCKET + k) << "pocket " << k;
  }
}

}  // namespace
