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
#include "game/game_state.h"
#include "remote/session_state.h"
#include "scene/scene_state.h"

void InstallDisplayLinks() {
  // Each entry is a plain assignment, so installing again only writes the same values. The lambdas
  // look up the state when they are called, not here, so the table never holds an old value.
  DisplayLinks& l = displayLinks;
  l.frameBufferAddress = SetFrameBufferAddress;
  l.viewportChanged = SetViewport;
  l.patchBallPixelFormat = PatchBallPixelFormat;
  l.drawFrame = DrawFrame;
  l.lightedBalls = [] { return int(frameState.lightedBalls); };
  l.setBallDrawMode = SetBallDrawMode;
  // Only raises a flag and draws nothing itself, as does requestRedraw below.
  l.markSceneDirty = [] { frameState.sceneDirtyF = 1; };
  l.displayListRecording = DisplayListRecording;
  l.recordPolyFlat = RecordPolyFlat;
  l.recordPolyShaded = RecordPolyShaded;
  l.recordPolyGouraud = RecordPolyGouraud;
  l.recordPolyGouraudDither = RecordPolyGouraudDither;
  l.recordPolyTexture = RecordPolyTexture;
  l.recordPolyTextureTrans = RecordPolyTextureTrans;

  l.setGameInitialised = [](int initialised) { gameState.gameInitialisedF = initialised; };
  l.inputInit = InputInit;
  l.inputTerm = InputTerm;
  l.fullScreenMode = FullScreenMode;
  l.displayModeMenuPos = [] { return gameState.displayModeMenuPos; };
  l.saveAimView = SaveAimView;
  // Both pointers are written without a check, so the caller has to pass two valid addresses.
  l.viewCentre = [](int* x, int* y) {
    *x = frameState.viewCentreX;
    *y = frameState.viewCentreY;
  };
  // Sets the centre and the focal length in one call, so no caller can change one and forget the
  // other.
  l.setViewProjection = [](int centreX, int centreY, double focal) {
    frameState.viewCentreX = centreX;
    frameState.viewCentreY = centreY;
    frameState.focalLength = focal;
  };
  l.playStateWord = [] { return int(gameState.playStateWord); };
  l.mouseAction = [] { return gameState.mouseAction; };
  l.replayRate = [] { return gameState.replayRate; };
  l.requestRedraw = [] { gameState.redrawF = 1; };

  l.chatLayout = ChatLayout;
  l.chatRedraw = ChatRedraw;
  l.chatMeasureLineHeight = ChatMeasureLineHeight;
  // Filled by position: visible, input, line height, window height. The input flag is reduced to 0
  // or 1, while the visible flag is passed on as it stands.
  l.chatPanelShape = [] { return ChatPanelShape{gameState.chatVisibleF, gameState.chatInputF ? 1 : 0, remoteSession.chatLineHeight, remoteSession.chatWindowHeight}; };
  // The limit is a number of rows, although the field that receives it is named as a height.
  l.setChatMaxRows = [](int rows) { remoteSession.chatWindowMaxHeight = rows; };
  l.setChatPanelRect = [](const GfxRect& rect) { remoteSession.chatPanelRect = rect; };
  l.setChatInputRect = [](const GfxRect& rect) { remoteSession.chatInputRect = rect; };
}
