#pragma once
// What the display device, the graphics layer and the status panels ask of the folders above
// them: the scene drawn into the frame buffer, the game's input devices, view and play state,
// and the chat panel that shares the drawing area. The game fills the table at start-up; every
// entry is null until then, and a null entry does nothing or gives a neutral answer.
#include <cstdint>

#include "display/render_plugin.h"

struct GfxRect;
struct PixelFormat;
struct ViewportRect;

// The chat panel's wish for room in the drawing area.
struct ChatPanelShape {
  int visible;     // the panel is shown
  int inputShown;  // the typing line is shown under it
  int lineHeight;  // pixels per chat row; 0 before the chat font is measured
  int rows;        // rows of history the player asked for
};

struct DisplayLinks {
  // The scene.
  void (*frameBufferAddress)(void* pixels, int pitch);  // the locked frame buffer moved
  void (*viewportChanged)(const ViewportRect& viewport);
  void (*patchBallPixelFormat)(const PixelFormat& format);
  void (*drawFrame)();
  int (*lightedBalls)();
  void (*setBallDrawMode)(int shaded);
  void (*markSceneDirty)();
  // The display list records the renderer's polygon calls while it records.
  int (*displayListRecording)();
  void (*recordPolyFlat)(ScreenVertex** vertices, int count, uint32_t colour);
  void (*recordPolyShaded)(ScreenVertex** vertices, int count, uint32_t colour, SpanRoutine span);
  void (*recordPolyGouraud)(ScreenVertex** vertices, int count);
  void (*recordPolyGouraudDither)(ScreenVertex** vertices, int count);
  void (*recordPolyTexture)(ScreenVertex** vertices, int count, int32_t texture);
  void (*recordPolyTextureTrans)(ScreenVertex** vertices, int count, int32_t texture);

  // The game.
  void (*setGameInitialised)(int initialised);
  int (*inputInit)();
  void (*inputTerm)();
  int (*fullScreenMode)(int position, int quiet);
  int (*displayModeMenuPos)();
  void (*saveAimView)();
  // The projection's view centre (pixels in the 3D view) and focal length, which follow the
  // view's size.
  void (*viewCentre)(int* x, int* y);
  void (*setViewProjection)(int centreX, int centreY, double focalLength);
  int (*playStateWord)();
  int (*mouseAction)();
  int (*replayRate)();
  void (*requestRedraw)();

  // The chat panel.
  void (*chatLayout)();
  void (*chatRedraw)();
  void (*chatMeasureLineHeight)();
  ChatPanelShape (*chatPanelShape)();
  void (*setChatMaxRows)(int rows);
  void (*setChatPanelRect)(const GfxRect& rect);
  void (*setChatInputRect)(const GfxRect& rect);
};

// Filled once at start-up, before the game thread starts; read-only after (tests install fakes).
extern DisplayLinks displayLinks;
