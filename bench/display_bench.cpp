// Frame time of a full redraw (walk, project, clip, record, draw) and of a replay of its
// recording, through the software renderer plug-in, at 640x480 and 1920x1080.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "display/ddraw.h"
#include "display/gfx.h"
#include "platform/ddraw/ddraw_device.h"
#include "platform/ddraw/presenter.h"
#include "game/camera.h"
#include "scene/clip.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "display/renderer.h"
#include "shell/window_proc.h"
#include "display/display_state.h"
#include "host/host_state.h"
#include "scene/scene_state.h"

namespace {

// 40 x 30 wall quads, 20 x 15 panels and 400 triangles make 1,900 polygons a redraw.
constexpr int kWallColumns = 40, kWallRows = 30;
constexpr int kPanelColumns = 20, kPanelRows = 15;
constexpr int kSmallPolygons = 400;

ScreenVertex Corner(double sx, double sy, double z) {
  // (sx, sy) in pixels from the view centre at depth z.
  ScreenVertex v = {};
  // Scaling by z / focalLength undoes the perspective division: with a focal length of 500 and z =
  // 1500, sx = 100 becomes x = 300, which projects back to 300 * 500 / 1500 = 100. The depth of a
  // polygon can thus change without moving it on the screen.
  v.z = float(z);
  v.x = float(sx * z / frameState.focalLength);
  v.y = float(sy * z / frameState.focalLength);
  ProjectScreenVertex(v);
  return v;
}

}  // namespace

// A stand-in room of about 2,000 polygons that covers the view two to three times over.
void DrawScene() {
  // The 40 extra pixels push the wall 20 pixels past each edge of the view, so its outer polygons
  // have to be clipped.
  const double w = displayState.viewWidth + 40.0, h = displayState.viewHeight + 40.0;
  const double f = frameState.focalLength;
  for (int r = 0; r < kWallRows; ++r)
    for (int c = 0; c < kWallColumns; ++c) {
      double x0 = -w / 2 + w * c / kWallColumns, x1 = -w / 2 + w * (c + 1) / kWallColumns;
      double y0 = -h / 2 + h * r / kWallRows, y1 = -h / 2 + h * (r + 1) / kWallRows;
      // The wall lies between 2.8 and 3.2 focal lengths away, the panels at 2 and the triangles at
      // 1.5, so submitting them in this order paints from back to front.
      double z = 3.0 * f + 0.2 * f * std::sin(c * 0.3 + r * 0.2);
      // The panels and the triangles below list their corners in this same turning direction.
      ScreenVertex q[4] = {Corner(x0, y0, z), Corner(x0, y1, z), Corner(x1, y1, z), Corner(x1, y0, z)};
      SubmitFlatPolygon(q, 4, 20 + (r * 7 + c) % 60);
    }
  int32_t shades[4][3] = {{4 << 16, 8 << 16, 4 << 16}, {31 << 16, 20 << 16, 2 << 16},
                          {20 << 16, 63 << 16, 10 << 16}, {2 << 16, 10 << 16, 31 << 16}};
  for (int r = 0; r < kPanelRows; ++r)
    for (int c = 0; c < kPanelColumns; ++c) {
      double x0 = -w / 3 + (2 * w / 3) * c / kPanelColumns, x1 = -w / 3 + (2 * w / 3) * (c + 1) / kPanelColumns;
      double y0 = -h / 3 + (2 * h / 3) * r / kPanelRows, y1 = -h / 3 + (2 * h / 3) * (r + 1) / kPanelRows;
      ScreenVertex q[4] = {Corner(x0, y0, 2 * f), Corner(x0, y1, 2 * f), Corner(x1, y1, 2 * f),
                           Corner(x1, y0, 2 * f)};
      // The four corners take four different rows of shades, starting one row further on in the
      // next panel: 0, 1, 2, 3 and then 1, 2, 3, 0. The vertices point into the local array, which
      // must outlive the submit call.
      for (int i = 0; i < 4; ++i) q[i].attributes = shades[(i + r + c) & 3];
      SubmitGouraudDitherPolygon(q, 4);
    }
  for (int i = 0; i < kSmallPolygons; ++i) {
    // 37 and 53 share no factor with 100, so the first 100 triangles land on 100 different spots;
    // the remaining 300 repeat them, four deep.
    double cx = -w / 2 + w * ((i * 37) % 100) / 100.0, cy = -h / 2 + h * ((i * 53) % 100) / 100.0;
    double z = 1.5 * f;
    ScreenVertex t[3] = {Corner(cx, cy, z), Corner(cx + 12, cy + 20, z), Corner(cx + 24, cy, z)};
    SubmitFlatPolygon(t, 3, 200);
  }
}

namespace {

// Sets up global display state, so only one may exist at a time. It owns the bytes the display
// list is recorded in, and frameState borrows them: the vector must not be resized while that
// pointer is set.
struct Bench {
  std::vector<uint8_t> list;
  Bench(int width, int height) {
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
    // The view size is global and outlasts a Bench, so the previous case's size is cleared before
    // the layout is worked out.
    displayState.viewWidth = displayState.viewHeight = 0;
    GfxRecalcLayout();
    for (int i = 0; i < 256; ++i) {
      displayState.paletteRGB[i][0] = uint8_t(i);
      displayState.paletteRGB[i][1] = uint8_t(255 - i);
      // The product wraps at 256: entry 200 gets 1400 mod 256 = 120.
      displayState.paletteRGB[i][2] = uint8_t(i * 7);
    }
    DDSetColorTable(displayState.paletteRGB);
    list.assign(DISPLAY_LIST_BUFFER_BYTES, 0);
    frameState.displayListBuffer = list.data();
  }
  ~Bench() {
    // Drops the borrowed pointer while the buffer still exists; the vector is freed only after
    // this body ends.
    frameState.displayListBuffer = nullptr;
    GfxTerm();
    DrvClose();
  }
};

void BM_FullRedraw(benchmark::State& state) {
  Bench bench(int(state.range(0)), int(state.range(1)));
  if (!RendererLoaded()) state.SkipWithError("renderer plug-in not found");
  for (auto _ : state) {
    // DrawFrame would otherwise replay the last recording, so the flag is raised again for every
    // timed frame.
    frameState.sceneDirtyF = 1;
    DrawFrame();
  }
  // Packs both sizes into one number: 640x480 reads as 6400480.
  state.counters["view"] = double(displayState.viewWidth) * 10000 + displayState.viewHeight;
}

void BM_Replay(benchmark::State& state) {
  Bench bench(int(state.range(0)), int(state.range(1)));
  if (!RendererLoaded()) state.SkipWithError("renderer plug-in not found");
  // Makes the recording outside the timed loop, which then measures replays alone.
  frameState.sceneDirtyF = 1;
  DrawFrame();
  for (auto _ : state) DrawFrame();
  // A flag still raised means the frames were not replays, so the result is reported as an error.
  if (frameState.sceneDirtyF) state.SkipWithError("the recording did not replay");
}

// Showing a frame of the largest 16-bit full-screen mode on a 1920x1080 screen, and of a
// 640x480 desktop window: the game view's paint of the front surface.
void BM_Present(benchmark::State& state) {
  const int fullScreenMode = int(state.range(0));
  DDFaultsReset();
  DDDesktopSetSize(1920, 1080);
  DDObject* device = nullptr;
  DDCreateObject(&device);
  if (fullScreenMode) {
    DDObjSetCooperativeLevel(device, nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    DDObjSetDisplayMode(device, 1400, 1050, 16, 0);
  } else {
    DDObjSetCooperativeLevel(device, nullptr, DDSCL_NORMAL);
  }
  DDSurfaceDesc d;
  d.flags = DDSD_CAPS;
  d.caps = DDSCAPS_PRIMARYSURFACE;
  DDSurface* front = nullptr;
  // The device is tested first, so no surface is asked of a null one.
  if (!device || DDObjCreateSurface(device, d, &front) != DD_OK) state.SkipWithError("no primary surface");
  PresenterNotifyMode(fullScreenMode, 1400, 1050);
  const QRect target = fullScreenMode ? QRect(0, 0, 1920, 1080) : QRect(0, 0, 640, 480);
  QImage shown(target.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    // Built anew in each pass, since an image takes one active painter at a time; its construction
    // and end are part of the measured time.
    QPainter painter(&shown);
    PresenterPaint(painter, target);
  }
  // The presenter's mode is shared state, so it goes back to a desktop window for whichever case
  // runs next.
  PresenterNotifyMode(0, 640, 480);
  DDObjectRelease(device);
}

// Argument 1 is the full-screen case, 0 the window.
BENCHMARK(BM_Present)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Replay)->Args({640, 480})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

}  // namespace
