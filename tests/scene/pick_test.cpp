// Picking a ball or a pocket in the call-shot dialog's overhead picture.
#include <gtest/gtest.h>

#include "core/table_kind.h"
#include "display/gfx.h"
#include "game/game_services.h"
#include "scene/view.h"
#include "rules/call_shot.h"
#include "scene/frame.h"
#include "tests/core/core_fixture.h"

namespace {

void Project(double x, double y, double z, int out[2]) {
  transformPoint[0] = x - cameraEye[0];
  transformPoint[1] = y - cameraEye[1];
  transformPoint[2] = z - cameraEye[2];
  double cam[3];
  TransformToCamera(cam);
  ProjectToScreen(cam, out);
}

TEST(CallShotPick, FindsBallsAndPocketsUnderTheOverheadView) {
  SetupTable(TABLE_CHAMP_POOL);
  for (int i = 0; i < BALL_SLOTS; ++i) balls[i].phase = PHASE_OFF_TABLE;
  balls[3].phase = PHASE_REST;
  balls[3].pos[0] = 10.0;
  balls[3].pos[1] = 0.0;
  balls[3].pos[2] = 20.0;
  viewWidth = 560;
  viewHeight = 300;
  focalLength = viewWidth / 320.0 * INITIAL_FOCAL_LENGTH;
  ApplyViewPreset(overheadView, 0);

  int at[2], beside[2];
  Project(10.0, 0.0, 20.0, at);
  EXPECT_EQ(PickBallOrPocket(at[0], at[1]), 3);
  Project(10.0 + 0.6 * cameraRight[0], 0.0, 20.0 + 0.6 * cameraRight[2], beside);
  EXPECT_EQ(PickBallOrPocket(beside[0], beside[1]), 3);  // inside the ball's rim
  Project(10.0 + 3.0 * cameraRight[0], 0.0, 20.0 + 3.0 * cameraRight[2], beside);
  EXPECT_EQ(PickBallOrPocket(beside[0], beside[1]), PICK_NOTHING);
  for (int k = 0; k < 6; ++k) {
    const double* c = cushionLines.predictPocketCentres[k];
    Project(c[0], c[1], c[2], at);
    EXPECT_EQ(PickBallOrPocket(at[0], at[1]), PICK_FIRST_POCKET + k) << "pocket " << k;
  }
}

}  // namespace
