// Device start-up, display modes and shutdown of the game thread: bringing the display, the
// renderer, input and sound up and down, the work buffers, mode switches with their fallbacks,
// repaint and activation.
#include "game/device_startup.h"
#include "game/game_links.h"
#include "game/play_state.h"
#include "game/remote_state.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/physics_presets.h"
#include "core/table_kind.h"
#include "core/table_mesh.h"
#include "core/vec_math.h"
#include "display/bmp_image.h"
#include "display/font.h"
#include "display/gfx.h"
#include "game/game_loop.h"
#include "host/host.h"
#include "display/status.h"
#include "core/game_clock.h"
#include "game/movie_front.h"
#include "media/sound_effects.h"
#include "media/sound_queue.h"
#include "players/player_database.h"
#include "players/tournament.h"
#include "rules/shot_eval.h"
#include "scene/frame.h"
#include "display/renderer.h"
#include "scene/scene_services.h"
#include "platform/thread/priority.h"
#include "platform/log/debug_log.h"
#include "core/core_state.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"
#include "scene/scene_state.h"
#include "game/game_local.h"

namespace {

// Start-up runs in two stages: GameDeviceInit settles the display mode, and GameInit then
// allocates the buffers and loads the scene and materials, which depend on the pixel depth
// reached. A mode that does not fit leads to a smaller full-screen mode or to the software
// renderer, and the fallbacks write their choice into displayState, where the callers read it
// back. Later mode switches compare the pixel format before and after, and rebuild the converted
// scene when it differs. gameInitialisedF gates painting, much of activation, and shutdown, so it
// must be set only after GameInit has succeeded.
constexpr int kLog = 2;
constexpr int kDialogVideoMemoryWindow = 396;
constexpr int kDialogVideoMemoryMode = 397;
constexpr int kDialogFontTooLarge = 157;
constexpr int kButtonNewFont = 1037;
constexpr int kStringNoMemory = 58159;
constexpr int kSplashMilliseconds = 3000;
constexpr int kNoKey = 0;  // what ReadKeyCode returns while no key was pressed
constexpr int kSafeWidth = 640, kSafeHeight = 480, kSafeBits = 16;
const char* const kSplashFiles[] = {"QMLogo8.bmp", "nrv640.bmp", "bzti640.bmp"};

// No answer comes back to the game thread here, unlike AskAckDialog, whose result FitStatusFont
// reads.
void PostAck(int dialogId) { PostWindowMessage(WM_USER_ACK_DIALOG, uintptr_t(dialogId), 0, std::string()); }

// Replaces an unsuitable rectangle whole instead of trimming it. On a 1024 x 768 desktop a left
// edge of 1100 is rejected, while left 900 and right 1500 pass, being 600 wide.
void CheckWindowRect() {
  int sw = 0, sh = 0;
  DDDesktopGetSize(&sw, &sh);
  if (displayState.windowRect.top >= sh || displayState.windowRect.left >= sw || displayState.windowRect.bottom - displayState.windowRect.top > sh ||
      displayState.windowRect.right - displayState.windowRect.left > sw)
    displayState.windowRect = defaultWindowRect;
}

// An 8-bit display gets mode 0 whatever lightedBalls says, so this has to be asked again after a
// change of depth.
int BallDrawModeForDisplay() { return GetBitsPerPixel() != 8 && frameState.lightedBalls ? 1 : 0; }

// The pixel format a mode switch started from: the scene's materials and textures, the cue's
// colours and the cloth were converted for it.
struct DrawnForm {
  int bits;
  // Green has 5 bits in 555 and 6 in 565, so its mask tells apart two formats that the depth alone
  // may not.
  uint32_t greenMask;
};
// Reads the live display state, so a caller must take its copy before the switch.
DrawnForm CurrentDrawnForm() { return {displayState.bitsPerPixel, displayState.displayPixelFormat.greenMask}; }

// After a switch into another pixel format (8 bits and back, 555 and 565), what was converted
// for the old one is built again, as a change of renderer does.
void RebuildForNewForm(const DrawnForm& before) {
  const DrawnForm now = CurrentDrawnForm();
  // At 8 bits the mask is ignored, so 8 to 8 rebuilds nothing. At 16 bits a mask going from 0x7E0
  // to 0x3E0 does rebuild.
  if (now.bits == before.bits && (now.bits == 8 || now.greenMask == before.greenMask)) return;
  InitCueModel();
  gameLinks.loadTableScene(tableState.tableKind, 1);
  SetCueMaterials(displayState.bitsPerPixel);
  SetBallDrawMode(BallDrawModeForDisplay());
  ApplyClothColor();
}

// Not enough video memory for 3D hardware in a window: fall back to the software renderer.
// Returns 0 ready for the caller to repeat its mode step, else a failure code.
int SoftwareFallback() {
  // Display and driver both go down before softwareOnly changes, because GfxInit below brings them
  // up anew under that setting.
  GfxTerm();
  DrvClose();
  displayState.softwareOnly = 1;
  // Keeps the player's preference in step with softwareOnly.
  gameLinks.turnOffHardware3DPreference();
  int code = GfxInit();
  if (code) return code;
  if (!SelectRenderer(0, 0, displayState.fullScreenBitDepth)) return DEVICE_INIT_DISPLAY;
  return 0;
}

// The requested full-screen mode did not fit: 640 x 480 x 16 instead.
int SafeModeFallback() {
  // The smaller mode replaces the requested one in displayState, so a later FullScreenMode without
  // a valid menu position asks for it too.
  displayState.fullScreenWidth = kSafeWidth;
  displayState.fullScreenHeight = kSafeHeight;
  displayState.fullScreenBitDepth = kSafeBits;
  displayState.fullScreenRefresh = 0;
  int code = DDSetMode(displayState.fullScreenWidth, displayState.fullScreenHeight, displayState.fullScreenBitDepth, displayState.fullScreenRefresh);
  // The player is told only once the smaller mode has really been set.
  if (code == 0) PostAck(kDialogVideoMemoryMode);
  return code;
}

// Only code 1 starts a fallback; other codes go straight back to the caller. In full screen it
// means the safe mode, in a window the software renderer. A window already drawn in software has
// nothing left to try and returns 1.
int SetModeWithFallbacks() {
  int code = DDSetMode(displayState.fullScreenWidth, displayState.fullScreenHeight, displayState.fullScreenBitDepth, displayState.fullScreenRefresh);
  if (code == 1 && displayState.fullScreen) {
    code = SafeModeFallback();
  } else if (code == 1 && !displayState.softwareOnly) {
    code = SoftwareFallback();
    if (code == 0) {
      // SoftwareFallback selects a renderer but sets no mode, so the mode step is repeated here,
      // once.
      code = DDSetMode(displayState.fullScreenWidth, displayState.fullScreenHeight, displayState.fullScreenBitDepth, displayState.fullScreenRefresh);
      if (code == 0) PostAck(kDialogVideoMemoryWindow);
    }
  }
  return code;
}

// Asks for a smaller status font while the mode is narrower than the panel needs; 0 cancelled.
// Only "New Font" asks again: any other answer cancels, so a dialog closed any other way
// cannot keep the game thread asking for ever.
int FitStatusFont(int width) {
  // The loop ends with 1 only when the new measurement is small enough. With width 640 and a
  // minimum of 700 it asks; a font that brings the minimum to 620 lets it through.
  while (width < statusPanel.statusPanelMinWidth) {
    if (AskAckDialog(kDialogFontTooLarge) != kButtonNewFont) return 0;
    gameLinks.runStatusFontDialog(0, width);
    StatusMeasureLayout();
  }
  return 1;
}

}  // namespace

// Returns DEVICE_INIT_OK or a failure code, which HandleGameMessage posts negated. The renderer
// has to be chosen before the mode is set, and the mode before fonts and layout, which are fitted
// to the screen width.
int GameDeviceInit() {
  CheckWindowRect();
  displayState.hardware3DF = 1;
  // Kept so that the second attempt starts from the same choice of window or full screen as the
  // first.
  int keptFullScreen = displayState.fullScreen;
  int code = GfxInit();
  if (code) return code;
  if (!SelectRenderer(0, 0, displayState.fullScreenBitDepth)) {
    GfxTerm();
    displayState.fullScreen = keptFullScreen;
    // The second attempt goes without 3D hardware; if it finds no renderer either, start-up gives
    // up.
    displayState.hardware3DF = 0;
    code = GfxInit();
    if (code) return code;
    if (!SelectRenderer(0, 0, displayState.fullScreenBitDepth)) {
      GfxTerm();
      return DEVICE_INIT_DISPLAY;
    }
  }
  code = SetModeWithFallbacks();
  if (code) {
    GfxTerm();
    return code;
  }
  SetBallDrawMode(BallDrawModeForDisplay());
  DDClearScreen(SURF_FRONT, 0, 0);
  CreateScreenFonts();
  StatusLoadTexts();
  InitTournament();
  GfxRecalcLayout();
  GfxSetDrawRect(1, SURF_BACK);
  // During start-up the font is shrunk without asking, unlike in FitStatusFont. The layout is then
  // worked out a second time, as the panel has changed size.
  if (displayState.screenWidth < statusPanel.statusPanelMinWidth) {
    ForceFont(displayState.screenWidth);
    StatusMeasureLayout();
    GfxRecalcLayout();
  }
  ClockReset();
  if (!InputInit()) return DEVICE_INIT_INPUT;
  DSInitSounds();
  return DEVICE_INIT_OK;
}

// Returns 1 only if all five allocations succeed. Existing pointers are overwritten and not freed,
// so FreeWorkBuffers must come between two calls.
int AllocWorkBuffers() {
  gameState.fileBuffer = static_cast<uint8_t*>(std::calloc(FILE_BUFFER_BYTES, 1));
  frameState.displayListBuffer = static_cast<uint8_t*>(std::calloc(DISPLAY_LIST_BUFFER_BYTES, 1));
  gameState.sceneArena = static_cast<uint8_t*>(std::calloc(SCENE_ARENA_BYTES, 1));
  opponentState.coStack = static_cast<uint8_t*>(std::calloc(CO_STACK_BYTES, 1));
  opponentState.candidateShots = static_cast<CandidateShot*>(std::calloc(CANDIDATE_SHOTS_BYTES, 1));
  return gameState.fileBuffer && frameState.displayListBuffer && gameState.sceneArena && opponentState.coStack && opponentState.candidateShots ? 1 : 0;
}

// Each pointer is nulled after the free, and free accepts null, so buffers that were never
// allocated or are already released do no harm here.
void FreeWorkBuffers() {
  uint8_t** buffers[] = {&gameState.fileBuffer, &frameState.displayListBuffer, &gameState.sceneArena, &opponentState.coStack};
  for (uint8_t** b : buffers) {
    std::free(*b);
    *b = nullptr;
  }
  // Freed apart from the others because its type is not uint8_t* and it cannot join the array.
  std::free(opponentState.candidateShots);
  opponentState.candidateShots = nullptr;
  FreeTableGeometry();
}

// Needs GameDeviceInit to have run, since the cue materials are made for the current bitsPerPixel.
// It does not set gameInitialisedF; GameInitialize does so after the first rack.
int GameInit() {
  gameState.gameplayStartedF = 0;
  if (!AllocWorkBuffers()) {
    ShowFatalError(kStringNoMemory);
    return 0;
  }
  Init3DModels();
  SeedRandom();
  RollOpponentStates();
  gameLinks.loadTableScene(1, 1);
  SetTableSettingsPreset(0);
  SetCueMaterials(displayState.bitsPerPixel);
  LoadPlayerDatabase();
  gameLinks.applyPreferenceValues();
  InitSoundQueue();
  DDSetPaletteEntries(0, 256, displayState.paletteRGB);
  GfxSetDrawRect(0, SURF_FRONT);
  ResetAimPoint();
  UpdateCameraPoints();
  InitPracticeGame();
  ResetKeyboardMode();
  ResetPlayFlags();
  gameLinks.applyMusicPreference();
  gameLinks.chatInit();
  ResetSeats();
  // Input is taken last, when the state that keys act on has been reset.
  InputAcquire(1);
  return 1;
}

// The result is 0 on both paths. Without gameInitialisedF it only logs the search stack, so a
// second call tears nothing down twice.
int GameTerm() {
  LogMaxSearchStack();
  if (!gameState.gameInitialisedF) return 0;
  // Saving has to come before the next call, which frees the records.
  SavePlayerDatabase();
  FreePlayerDatabase();
  ResetSeats();
  // From here on GamePaint and the restoring part of RestoreOnActivate turn back at their own test
  // of this flag.
  gameState.gameInitialisedF = 0;
  // Movies stop while the sound and display devices still exist.
  StopMovies();
  gameLinks.chatTerm();
  DSTerm();
  InputTerm();
  GfxTerm();
  DebugLog(kLog, "GameTerm, After GfxTerm");
  DrvClose();
  FreeBallTextures();
  ClockTerm();
  FreeWorkBuffers();
  StatusTerm();
  // Posted last, so the window side hears of the end when devices and buffers are already gone.
  PostWindowMessage(WM_USER_TERM, 0, 0, std::string());
  return 0;
}

void ShowIntroduction() {
  // The splash layout may differ from the window's, so the view size is put back at the end.
  int keptWidth = displayState.viewWidth, keptHeight = displayState.viewHeight;
  if (!displayState.fullScreen) GfxRecalcLayout();
  for (const char* file : kSplashFiles) {
    DDClearScreen(SURF_FRONT, 0, 0);
    BmpImage image;
    if (LoadImageFromDataFolder(file, image)) {
      if (displayState.bitsPerPixel <= 8) ShiftImagePalette(image);
      DrawImageCentered(image);
    }
    // Reached even when loading failed: a missing picture still leaves the cleared screen up for
    // its full wait.
    FreeImage(image);
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kSplashMilliseconds)) {
      // A key ends the current picture only. Untouched, the three pictures take about 9 seconds.
      if (ReadKeyCode() != kNoKey) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (!displayState.fullScreen) {
    DDFlipToGDIWithMenu();
    displayState.viewWidth = keptWidth;
    displayState.viewHeight = keptHeight;
    GfxRecalcLayout();
  }
  DDClearScreen(SURF_FRONT, 0, 0);
  // Puts the game's 256 colours back in place of whatever the pictures left.
  DDSetPaletteEntries(0, 256, displayState.paletteRGB);
}

// Gives up input and enters menu mode before the logon dialog is asked for; StartGameplay undoes
// both.
void RequestLogon() {
  InputAcquire(0);
  GfxRedrawAll();
  hostState.menuModeF = 1;
  SetGDIMode(1, 0);
  PostWindowMessage(WM_USER_LOGON, 0, 0, std::string());
}

void StartGameplay() {
  hostState.menuModeF = 0;
  SetGDIMode(0, 0);
  InputAcquire(1);
  {
    // The lock covers reading the seat's record and copying its name, so the name cannot change
    // halfway through.
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    // A playerId of -1 marks an empty seat, which gives an empty name.
    const PlayerRecord* record = playersState.seats[0].playerId != -1 ? playersState.seats[0].record : nullptr;
    CopyPlayerName(playersState.primaryPlayerName, record ? record->name.c_str() : "");
  }
  StatusSetPlayerNames();
  StatusInvalidate();
  // Tested before the flag is set below: autosave is offered only if gameRunning was already 1 on
  // entry.
  if (gameState.gameRunning == 1) PostWindowMessage(WM_USER_OFFER_AUTOSAVE, 0, 0, std::string());
  gameState.gameRunning = 1;
  gameLinks.savePreferences();
  gameState.gameplayStartedF = 1;
}

// A position outside the menu table means the mode kept in displayState. With quiet set the font
// is forced to fit; otherwise the player is asked and a cancel returns 0 before anything has
// switched.
int FullScreenMode(int position, int quiet) {
  DisplayMode mode{displayState.fullScreenWidth, displayState.fullScreenHeight, displayState.fullScreenBitDepth, displayState.fullScreenRefresh};
  if (position >= 0 && position < DISPLAY_MODE_MENU_SIZE) mode = gameState.displayModeMenuModes[position];
  if (quiet)
    ForceFont(mode.width);
  else if (!FitStatusFont(mode.width))
    return 0;
  const DrawnForm before = CurrentDrawnForm();
  if (!GfxFullScreenMode(mode.width, mode.height, mode.bitsPerPixel, mode.refreshRate)) {
    // The second choice is the menu's first real mode, at index 2, or 640 x 480 x 16 if that entry
    // is empty.
    DisplayMode first = gameState.displayModeMenuModes[DISPLAY_MODE_MENU_FIRST];
    if (first.width <= 0) first = DisplayMode{kSafeWidth, kSafeHeight, kSafeBits, 0};
    ForceFont(first.width);
    if (!GfxFullScreenMode(first.width, first.height, first.bitsPerPixel, first.refreshRate)) return 0;
    PostAck(kDialogVideoMemoryMode);
    // The menu must mark the mode actually reached, not the one asked for.
    position = DISPLAY_MODE_MENU_FIRST;
  }
  RebuildForNewForm(before);
  gameState.displayModeMenuPos = position;
  PostWindowMessage(WM_USER_REBUILD_MODE_MENU, 0, 0, std::string());
  return 1;
}

// Acts only when leaving full screen, which is why RestoreOnActivate sets fullScreen before
// calling it to rebuild a window.
int DesktopWindowMode() {
  if (!displayState.fullScreen) return 0;
  bool enteredGdi = false;
  if (displayState.screenWidth < statusPanel.statusPanelMinWidth) {
    DDFlipToGDI();
    // enteredGdi records that this call turned GDI mode on, so a mode that was already on is not
    // switched off afterwards.
    if (!hostState.gdiModeF && !hostState.haltedF) {
      hostState.gdiModeF = 1;
      InputAcquire(0);
      enteredGdi = true;
    }
    int fitted = FitStatusFont(displayState.screenWidth);
    // If the game was halted while the dialog was open, input stays released and GDI mode stays
    // on.
    if (enteredGdi && !hostState.haltedF) {
      InputAcquire(1);
      hostState.gdiModeF = 0;
    }
    if (!fitted) return 0;
  }
  const DrawnForm before = CurrentDrawnForm();
  if (!GfxWindowMode()) {
    // Already in software, so there is no other renderer to fall back to.
    if (displayState.softwareOnly) return 0;
    displayState.hardware3DF = 0;
    int code = SoftwareFallback();
    if (code) return code;
    // Marks the display as full screen again, so the repeated GfxWindowMode starts as the first
    // one did.
    displayState.fullScreen = 1;
    if (!GfxWindowMode()) return 0;
    // Rebuilt without comparing formats, because the renderer itself has changed even where the
    // pixel format has not.
    InitCueModel();
    gameLinks.loadTableScene(tableState.tableKind, 1);
    SetCueMaterials(displayState.bitsPerPixel);
    SetBallDrawMode(BallDrawModeForDisplay());
    ApplyClothColor();
    PostAck(kDialogVideoMemoryWindow);
  } else {
    RebuildForNewForm(before);
  }
  gameState.displayModeMenuPos = 0;
  PostWindowMessage(WM_USER_REBUILD_MODE_MENU, 0, 0, std::string());
  LogFont current = displayState.statusLogFont;
  ApplyStatusFont(1, current);
  return 1;
}

void GamePaint(void*) {
  // The surfaces are restored last in this chain, so no restore is tried while the window is
  // minimized or the desktop is unsuitable.
  if (IsMainWindowMinimized() || !gameState.gameInitialisedF || !GfxDesktopIsHighColor() || !GfxScreenSizeUnchanged() ||
      !GfxRestoreSurfaces())
    return;
  // While a movie shows, only the background is cleared; drawing the table would cover the
  // picture.
  if (gameState.movieShowingF) {
    if (displayState.fullScreen)
      DDFillRect(GfxRect{0, 0, int16_t(displayState.screenHeight), int16_t(displayState.screenWidth)}, SURF_FRONT, 0, 0);
    else
      DDClearScreen(SURF_FRONT, 0, 1);
    return;
  }
  // Panel, chat and table are redrawn first, and the copy to the front then shows them together.
  StatusInvalidate();
  if (gameState.chatVisibleF) {
    gameLinks.chatInvalidate();
    gameLinks.chatRedraw();
  }
  StatusUpdate();
  DrawFrameNoSwap();
  GfxCopyBackToFront();
}

void SetInactivePriority(int inactive) {
  // A refusal is logged once per run, however often the window changes between active and
  // inactive.
  static bool refusalLogged = false;
  const ThreadPriorityResult result = SetThreadIdlePriority(inactive);
  if (!result.changed && !refusalLogged) {
    refusalLogged = true;
    DebugLog(1, "Game thread priority unchanged: %s", result.reason ? result.reason : "");
  }
}

void RestoreOnActivate() {
  SetInactivePriority(0);
  // In GDI mode a dialog or menu needs the mouse and keyboard, so the game leaves them released.
  InputAcquire(hostState.gdiModeF ? 0 : 1);
  if (gameState.movieShowingF) MovieNotifyActivation(hostState.fAppActive);
  if (!gameState.gameInitialisedF) return;
  // Frames asked for while inactive were not drawn: the table is drawn afresh, as the window
  // system's repaint of an uncovered window would have it.
  gameState.redrawF = 1;
  frameState.sceneDirtyF = 1;
  if (GfxRestoreSurfaces()) {
    if (!gameState.movieShowingF) DDRestorePalette();
    Unhalt();
  } else if (gameState.movieShowingF) {
    // A movie whose surfaces cannot be restored is asked to stop.
    MovieRequestStop();
  }
  // A window needs a high-colour desktop; without one the game returns to full screen, quietly, as
  // activation is no moment for a font dialog.
  if (!GfxDesktopIsHighColor()) {
    FullScreenMode(gameState.displayModeMenuPos, 1);
    return;
  }
  if (!GfxScreenSizeUnchanged() && !displayState.fullScreen) {
    // DesktopWindowMode returns at once unless fullScreen is set, so it is set to force the window
    // to be rebuilt for the new screen size.
    displayState.fullScreen = 1;
    DesktopWindowMode();
  }
}

void ApplyDisplayPreferences(bool use3DHardware) {
  static int appliedSoftwareOnly = -1;
  // The first call takes the setting in force as the applied one, before the wanted value
  // overwrites it below.
  if (appliedSoftwareOnly < 0) appliedSoftwareOnly = displayState.softwareOnly;
  uint8_t wantedSoftwareOnly = use3DHardware ? 0 : 1;
  displayState.softwareOnly = wantedSoftwareOnly;
  // Before the game is initialised only softwareOnly is recorded. appliedSoftwareOnly keeps its
  // old value, so a later call still sees the difference and restarts the renderer.
  if (wantedSoftwareOnly != appliedSoftwareOnly && gameState.gameInitialisedF) {
    appliedSoftwareOnly = wantedSoftwareOnly;
    uint8_t keptCanBlit = displayState.DDCanBlitFromFrontBufferF;
    int keptFullScreen = displayState.fullScreen;
    GfxTerm();
    DrvClose();
    displayState.hardware3DF = 1;
    bool failed = GfxInit() != 0;
    if (!SelectRenderer(0, 0, displayState.fullScreenBitDepth)) {
      GfxTerm();
      displayState.hardware3DF = 0;
      displayState.fullScreen = keptFullScreen;
      failed = GfxInit() != 0 || !SelectRenderer(0, 0, displayState.fullScreenBitDepth);
    }
    bool remeasure = false;
    // A changed ability to blit from the front buffer drops the full-screen mode to 640 x 480 x
    // 16, and the status font must then be fitted to 640.
    if (!failed && keptCanBlit != displayState.DDCanBlitFromFrontBufferF) {
      displayState.fullScreenWidth = kSafeWidth;
      displayState.fullScreenHeight = kSafeHeight;
      displayState.fullScreenBitDepth = kSafeBits;
      displayState.fullScreenRefresh = 0;
      remeasure = true;
    }
    if (!failed) {
      int code = DDSetMode(displayState.fullScreenWidth, displayState.fullScreenHeight, displayState.fullScreenBitDepth, displayState.fullScreenRefresh);
      if (code == 1 && displayState.fullScreen) {
        code = SafeModeFallback();
        remeasure = true;
      } else if (code == 1 && !displayState.softwareOnly) {
        code = SoftwareFallback();
        if (code == 0) code = DDSetMode(displayState.fullScreenWidth, displayState.fullScreenHeight, displayState.fullScreenBitDepth, displayState.fullScreenRefresh);
        if (code == 0) PostAck(kDialogVideoMemoryWindow);
      }
      failed = code != 0;
    }
    if (failed) {
      // The value -1 is DEVICE_INIT_DISPLAY negated, the same form in which GM_DEVICE_INITIALIZE
      // reports a failure.
      PostWindowMessage(WM_USER_INIT_RESULT, 0, -1, std::string());
    } else {
      DDCreatePalette(displayState.paletteRGB);
      DDSetColorTable(displayState.paletteRGB);
      StatusReloadBitmaps();
      StatusSetColors();
      GfxRecalcLayout();
      PostWindowMessage(WM_USER_REBUILD_MODE_MENU, 0, 0, std::string());
      if (remeasure) {
        ForceFont(kSafeWidth);
        StatusMeasureLayout();
        GfxRecalcLayout();
      }
      InitCueModel();
      gameLinks.loadTableScene(tableState.tableKind, 0);
      SetCueMaterials(displayState.bitsPerPixel);
    }
  }
  // Done even if the renderer stayed the same, since ball lighting or cloth colour may have
  // changed on their own.
  SetBallDrawMode(BallDrawModeForDisplay());
  ApplyClothColor();
}
