// Frame time of a racked table in the generated back room: a full redraw (BSP walk, occlusion,
// section pass, balls, cue) and a replay of its recording, at 640x480 and 1920x1080; with flat
// balls and with the shaded balls, shadows on in both.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/motion.h"
#include "core/table_kind.h"
#include "display/ddraw.h"
#include "display/gfx.h"
#include "game/camera.h"
#include "tests/scene/look_at.h"
#include "platform/ddraw/presenter.h"
#include "rules/match_state.h"
#include "scene/ball_shader.h"
#include "platform/ddraw/ddraw_device.h"
#include "scene/clip.h"
#include "scene/frame.h"
#include "display/renderer.h"
#include "scene/scene_services.h"
#include "shell/window_proc.h"
#include "shell/service_links.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "scene/scene_state.h"

namespace {

struct Bench {
  std::vector<uint8_t> list;
  bool loaded = false;
  Bench(int width, int height, int shaded = 0) {
    // The frame reaches the shot path preview and the chat through the tables the game fills.
    static const bool linked = (InstallServiceLinks(), true);
    (void)linked;
    DDFaultsReset();
    DDDesktopSetSize(std::max(width, 1024), std::max(height, 768));
    DDDesktopSetBitsPerPixel(16);
    PresenterSetClientSize(width, height);
    displayState.fullScreen = 0;
    displayState.rendererFolder = std::string(BZ_DATA_DIR) + "/..";
    hostState.fAppActive = 1;
    GfxInit();
    SelectRenderer(0, 0, 16);
    DDSetMode(width, height, 16, 0);
    displayState.viewWidth = displayState.viewHeight = 0;
    GfxRecalcLayout();
    list.assign(DISPLAY_LIST_BUFFER_BYTES, 0);
    frameState.displayListBuffer = list.data();
    Init3DModels();
    SetCueMaterials(16);
    SetBallDrawMode(shaded);
    frameState.ballShadowsF = 1;
    const std::string path = std::string(BZ_DATA_DIR) + "/scene/backroom_16.scn";
    loaded = LoadSceneFile(path.c_str(), 1) == 0;
    for (int i = 0; i < BALL_SLOTS; ++i) {
      simState.balls[i] = TableBall{};
      simState.balls[i].phase = i < 16 ? 1 : PHASE_OFF_TABLE;
      simState.balls[i].orient[0] = 1;
      simState.balls[i].colour = uint8_t(BALL_RAMP_FIRST + 16 * (i % 9));
      simState.balls[i].pattern = i > 8 ? 1 : 0;
    }
    simState.balls[0].pos[2] = -tableState.tableGeometry.tableHalfLength / 2;
    int n = 1;
    for (int row = 0; row < 5; ++row)
      for (int k = 0; k <= row && n < 16; ++k, ++n) {
        simState.balls[n].pos[0] = (k - row / 2.0) * 2.0;
        simState.balls[n].pos[2] = tableState.tableGeometry.tableHalfLength / 2 + row * 1.7320508;
      }
    const float pool[24] = {0, 0, 0, 0.75f, 0.75f, 0, 0.15f, 0.15f, 0.9f, 0.9f, 0, 0,
                            0.7f, 0, 0.7f, 0.9f, 0.45f, 0, 0, 0.45f, 0.35f, 0.45f, 0.25f, 0};
    SetBallLightModel(0, pool, 8);
    matchState.aimDirection[2] = 1;
    matchState.cueDistance = 1.5;
    matchState.cueElevation = 0.1;
    frameState.cueVisibleF = 1;
    frameState.focalLength = displayState.viewWidth * 0.8;
    const double eye[3] = {0, -30, -tableState.tableGeometry.tableHalfLength - 40}, target[3] = {0, 0, 0};
    LookAt(eye[0], eye[1], eye[2], target[0], target[1], target[2]);
  }
  ~Bench() {
    frameState.displayListBuffer = nullptr;
    GfxTerm();
    DrvClose();
  }
};

// A hash of the back buffer's pixels, reported with the times so that a faster renderer can be
// checked to draw the same picture.
double FrameHash() {
  int pitch = 0, width = 0, height = 0;
  DDSurfGetSize(BackBuffer, &width, &height);
  const uint8_t* memory = DDSurfMemory(BackBuffer, &pitch);
  uint32_t hash = 2166136261u;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * 2; ++x) hash = (hash ^ memory[size_t(y) * pitch + x]) * 16777619u;
  return double(hash);
}

void BM_RackedFullRedraw(benchmark::State& state) {
  Bench bench(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  if (!RendererLoaded() || !bench.loaded) state.SkipWithError("renderer plug-in or scene not found");
  for (auto _ : state) {
    frameState.sceneDirtyF = 1;
    DrawFrame();
  }
  state.counters["frame"] = FrameHash();
}

void BM_RackedReplay(benchmark::State& state) {
  Bench bench(int(state.range(0)), int(state.range(1)), int(state.range(2)));
  if (!RendererLoaded() || !bench.loaded) state.SkipWithError("renderer plug-in or scene not found");
  frameState.sceneDirtyF = 1;
  DrawFrame();
  for (auto _ : state) DrawFrame();
  if (frameState.sceneDirtyF) state.SkipWithError("the recording did not replay");
  state.counters["frame"] = FrameHash();
}

// Arguments: width, height, shaded balls (0 flat, 1 shaded).
BENCHMARK(BM_RackedFullRedraw)
    ->ArgsProduct({{640}, {480}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RackedReplay)
    ->ArgsProduct({{640}, {480}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
