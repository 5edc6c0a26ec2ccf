// The display's table: the scene it draws, the game's input devices, view and play state, and
// the chat panel that shares the drawing area.
#include "shell/display_links.h"

#include "display/display_links.h"
#include "display/gfx.h"
#include "game/camera.h"
#include "game/device_startup.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/play_state.h"
#include "remote/remote_services.h"
#include "scene/ball_shader.h"
#include "scene/clip.h"
#include "scene/display_list.h"
#include "scene/frame.h"
#include "scene/scene_services.h"

void InstallDisplayLinks() {
  DisplayLinks& l = displayLinks;
  l.frameBufferAddress = SetFrameBufferAddress;
  l.viewportChanged = SetViewport;
  l.patchBallPixelFormat = PatchBallPixelFormat;
  l.drawFrame = DrawFrame;
  l.lightedBalls = [] { return int(lightedBalls); };
  l.setBallDrawMode = SetBallDrawMode;
  l.markSceneDirty = [] { sceneDirtyF = 1; };
  l.displayListRecording = DisplayListRecording;
  l.recordPolyFlat = RecordPolyFlat;
  l.recordPolyShaded = RecordPolyShaded;
  l.recordPolyGouraud = RecordPolyGouraud;
  l.recordPolyGouraudDither = RecordPolyGouraudDither;
  l.recordPolyTexture = RecordPolyTexture;
  l.recordPolyTextureTrans = RecordPolyTextureTrans;

  l.setGameInitialised = [](int initialised) { gameInitialisedF = initialised; };
  l.inputInit = InputInit;
  l.inputTerm = InputTerm;
  l.fullScreenMode = FullScreenMode;
  l.displayModeMenuPos = [] { return displayModeMenuPos; };
  l.saveAimView = SaveAimView;
  l.viewCentre = [](int* x, int* y) {
    *x = viewCentreX;
    *y = viewCentreY;
  };
  l.setViewProjection = [](int centreX, int centreY, double focal) {
    viewCentreX = centreX;
    viewCentreY = centreY;
    focalLength = focal;
  };
  l.playStateWord = [] { return int(playStateWord); };
  l.mouseAction = [] { return mouseAction; };
  l.replayRate = [] { return replayRate; };
  l.requestRedraw = [] { redrawF = 1; };

  l.chatLayout = ChatLayout;
  l.chatRedraw = ChatRedraw;
  l.chatMeasureLineHeight = ChatMeasureLineHeight;
  l.chatPanelShape = [] { return ChatPanelShape{chatVisibleF, chatInputF ? 1 : 0, chatLineHeight, chatWindowHeight}; };
  l.setChatMaxRows = [](int rows) { chatWindowMaxHeight = rows; };
  l.setChatPanelRect = [](const GfxRect& rect) { chatPanelRect = rect; };
  l.setChatInputRect = [](const GfxRect& rect) { chatInputRect = rect; };
}
