// The movie session on the game thread: a menu id becomes a playlist and a movie file, the
// Video Controller's commands drive the movie library, the interrupted game waits in the
// snapshot and the CD music pauses until the session ends.
#include <cstdio>
#include <cstdlib>

#include "display/ddraw.h"
#include "display/gfx.h"
#include "display/status.h"
#include "game/game_loop.h"
#include "host/game_messages.h"
#include "game/game_links.h"
#include "game/game_services.h"
#include "game/movie_front.h"
#include "media/cd_audio.h"
#include "media/movie_player.h"
#include "media/movies.h"
#include "media/sound_objects.h"
#include "platform/log/debug_log.h"
#include "host/host.h"
#include "display/display_state.h"
#include "game/game_state.h"
#include "media/media_state.h"
#include "game/game_local.h"

namespace {

constexpr int kLog = 1;
// Values of gameState.moviePlayerCommand, written by MovieControl and consumed by Play. There is a
// single slot, so a new command replaces one that has not been carried out yet.
constexpr int kCommandNone = 0, kCommandNext = 1, kCommandHold = 2, kCommandPrevious = 3, kCommandRestart = 4,
              kCommandResume = 5, kCommandTryShot = 6;
constexpr uint32_t kLoadFromSnapshot = 2;
constexpr int kMovieDamagedString = 58300;

int movieSessionId = 0;
// Keeps pointing at the last list used after a session ends; MOVIE_ID_RETURN_TO_VIDEO relies on it
// when the remembered index is a playlist position.
const int* moviePlaylist = nullptr;
// Index of the final entry, not the number of entries, so loops and wrap tests include it.
int moviePlaylistLast = 0;
int movieSingleF = 0;
// Set while PlayMovies shuts down a running session, so that Play does not post the message that
// closes the Video Controller.
int movieQuietStopF = 0;
int lastMovieCommand = MOVIE_CMD_PLAY;
int holdCompleteF = 0;   // the first hold has been done
int holdStepsLeft = 0;   // single steps of a further hold command
int fileDoneF = 0;
int movieEndedF = 0;     // the movie showed its last frame (or failed) and waits for the user
int damageReportedF = 0;
FILE* movieFile = nullptr;

void* MovieAlloc(size_t size) { return std::malloc(size); }
void MovieFree(void* block) { std::free(block); }

// A file whose header, chunks or opcodes do not hold together (a bad header, a file cut short,
// damaged opcode data) cannot be played: the player is told once per opening of the file.
bool FileFault(int r) { return r == MVE_ERR_READ || r == MVE_ERR_VERSION || r == MVE_ERR_DAMAGED; }

void ReportDamage(int r) {
  if (!FileFault(r) || damageReportedF) return;
  damageReportedF = 1;
  DebugLog(kLog, "Movie file damaged: %s", mediaState.moviePath.c_str());
  ShowWarning(kMovieDamagedString);
}

// A short read counts as failure: the result is 1 only when the whole block arrived.
int MovieReadFile(void* file, void* buffer, uint32_t size) {
  return std::fread(buffer, 1, size, static_cast<FILE*>(file)) == size ? 1 : 0;
}

void MovieShowFrame(DDSurface* surface, int rowBytes, int frameHeight, int x, int y, int width, int height, int,
                    int) {
  if (!surface || width <= 0 || height <= 0) return;
  if (displayState.bitsPerPixel == 8) {
    DDRect src{x, y, x + width, y + height};
    // The blit is retried for as long as the surface is busy; any other result, error or success,
    // ends the loop.
    while (DDBlitCentered(surface, src, 0, 0) == DDERR_WASSTILLDRAWING) {
    }
    return;
  }
  if (DDSurfIsLost(surface)) DDSurfRestore(surface);
  DDSurfaceDesc desc;
  int r = DDSurfLock(surface, &desc, DDLOCK_WAIT);
  // A surface can be lost between the test above and the lock, so it is restored and locked once
  // more before the frame is given up.
  if (r == DDERR_SURFACELOST) {
    if (!DDSurfIsLost(surface)) DebugLog(kLog, "Movie buffer lock returned DDERR_SURFACELOST, but IsLost did not");
    if (DDSurfRestore(surface) != DD_OK) {
      DebugLog(kLog, "Restore failed");
      return;
    }
    r = DDSurfLock(surface, &desc, DDLOCK_WAIT);
  }
  if (r != DD_OK) {
    DebugLog(kLog, "DDGetSurface - Lock movie buffer failed, %s", DDResultName(r));
    return;
  }
  // The frame goes to the back buffer where it will stand on the screen (centred in the
  // client area), so that the panels' part of the back buffer keeps its own pixels.
  int cw = 0, ch = 0;
  if (displayState.fullScreen) {
    cw = displayState.modeWidth;
    ch = displayState.modeHeight;
  } else {
    DDClientSize(&cw, &ch);
  }
  // rowBytes serves as the frame width, one byte per pixel. A 640x480 frame in an 800x600 area
  // starts at 80, 60; a frame larger than the area starts at 0.
  int dx = (cw - rowBytes) / 2, dy = (ch - frameHeight) / 2;
  if (dx < 0) dx = 0;
  if (dy < 0) dy = 0;
  // Clips the changed rectangle to the frame so no pixels outside it are read: with rowBytes 640,
  // x 600 and width 64, the width becomes 40.
  if (x + width > rowBytes) width = rowBytes - x;
  if (y + height > frameHeight) height = frameHeight - y;
  if (GfxGetSurface(SURF_BACK, 0)) {
    const uint8_t* pixels = static_cast<const uint8_t*>(desc.surface);
    for (int row = 0; row < height; ++row)
      DDDrawPixels(pixels + static_cast<ptrdiff_t>(y + row) * desc.pitch + x, dx + x, dy + y + row, width, 1,
                   displayState.colorTable);
    GfxReleaseSurfaceNoShow();
  }
  // The pixels are read straight from the locked memory, so the unlock has to wait until the rows
  // are drawn, and it must come before the early return below.
  DDSurfUnlock(surface);
  if (width <= 0 || height <= 0) return;
  // The initialiser takes height before width.
  GfxRect rect{static_cast<int16_t>(dx + x), static_cast<int16_t>(dy + y), static_cast<int16_t>(height),
               static_cast<int16_t>(width)};
  DDCopyBackToFrontAt(rect, 0, 0);
}

// The movie's palette in 8-bit components. It is kept between calls because a movie may change
// just part of the range.
uint8_t movieRGB[256][3];

// rgb is indexed from colour 0, not from first. A range that leaves the 256 entries is dropped
// whole.
void MovieSetPalette(const uint8_t* rgb, int first, int count) {
  if (count <= 0 || first < 0 || first + count > 256) return;
  for (int i = first; i < first + count; ++i)
    for (int c = 0; c < 3; ++c) {
      uint8_t v = rgb[3 * i + c] & 63;
      // Widens 6 bits to 8 by repeating the top bits below, so full brightness stays full: 63
      // becomes 252 + 3 = 255, and 32 becomes 128 + 2 = 130.
      movieRGB[i][c] = static_cast<uint8_t>(v << 2 | v >> 4);
    }
  if (displayState.bitsPerPixel == 8)
    DDSetPaletteEntries(first, count, movieRGB);
  else
    DDSetColorTable(movieRGB);
}

void ClearScreen() { DDClearScreen(SURF_FRONT, 0, 0); }

int PlaylistIndexOf(const int* list, int last, int id) {
  for (int i = 0; i <= last; ++i)
    if (list[i] == id) return i;
  return -1;
}

// State 0 of the player: turns the menu id into movieIndex and prepares the movie library. It
// returns 2 before touching the player state if there is nothing to play.
int SetUp(int menuId) {
  if (menuId == MOVIE_ID_RETURN_TO_VIDEO) {
    // -1 means that no movie is remembered; EndMovies sets it.
    if (gameState.lastMovieIndex == -1) return 2;
    gameState.movieIndex = gameState.lastMovieIndex;
    movieSingleF = gameState.movieIndex < 0 ? 1 : 0;
  } else if (menuId == MOVIE_ID_SINGLE || menuId == 101 || menuId == 102) {
    // A negative index marks a movie outside the playlists: 101 is stored as -101, and OpenNext
    // negates it again to get the id.
    gameState.movieIndex = -menuId;
    movieSingleF = 1;
  } else {
    int i = PlaylistIndexOf(trickPlaylist, TRICK_PLAYLIST_LAST, menuId);
    if (i >= 0) {
      moviePlaylist = trickPlaylist;
      moviePlaylistLast = TRICK_PLAYLIST_LAST;
    } else if ((i = PlaylistIndexOf(instructionPlaylist, INSTRUCTION_PLAYLIST_LAST, menuId)) >= 0) {
      moviePlaylist = instructionPlaylist;
      moviePlaylistLast = INSTRUCTION_PLAYLIST_LAST;
    } else {
      DebugLog(kLog, "Invalid Movie ID");
      return 2;
    }
    gameState.movieIndex = i;
    movieSingleF = 0;
  }
  MveSetMemoryCallbacks(MovieAlloc, MovieFree);
  MveSetReadCallback(MovieReadFile);
  MveSetShowFrameCallback(MovieShowFrame);
  MveSetPaletteCallback(MovieSetPalette);
  MveSetScreenGeometry(640, 480, 480, nullptr, 0, 0, nullptr, 0, 0);
  MveSetSoundDevice(mediaState.directSound);
  MveSetDrawDevice(dd);
  ClearScreen();
  gameState.moviePlayerCommand = kCommandNone;
  gameState.movieStopF = 0;
  gameState.movieTryShotF = 0;
  gameState.movieShowingF = 1;
  gameState.moviePlayerState = 1;
  return 0;
}

// State 1: opens the file for movieIndex and moves on to state 2. On failure it returns the player
// to state 0 and reports 2.
int OpenNext() {
  gameState.lastMovieIndex = gameState.movieIndex;
  int id = gameState.movieIndex < 0 ? -gameState.movieIndex : moviePlaylist[gameState.movieIndex];
  if (BuildMoviePath(id) != 0) {
    gameState.movieShowingF = 0;
    MveClose();
    gameState.moviePlayerState = 0;
    return 2;
  }
  PostWindowMessage(WM_USER_ENABLE_TRY_SHOT, static_cast<uintptr_t>(mediaState.movieHasPositionF));
  // The open is tried again each time the dialog returns 1; any other answer ends the session.
  while ((movieFile = std::fopen(mediaState.moviePath.c_str(), "rb")) == nullptr) {
    if (AskAckDialog(DIALOG_MOVIE_FILE_FAILURE) != 1) {
      gameState.movieShowingF = 0;
      MveClose();
      gameState.moviePlayerState = 0;
      return 2;
    }
  }
  int r = MveOpen(movieFile, -1, -1, 0);
  if (r != MVE_OK) DebugLog(kLog, "Movie open failed: %d", r);
  // A failed open still enters state 2 with the movie marked as ended, so the user can move to
  // another movie or close.
  movieEndedF = r != MVE_OK;
  MveSetVolume(mediaState.movieVolume);
  gameState.moviePausedF = 0;
  holdCompleteF = 0;
  holdStepsLeft = 0;
  fileDoneF = 0;
  // Must be cleared before ReportDamage, or a warning given for the previous file would silence
  // this one.
  damageReportedF = 0;
  ReportDamage(r);
  gameState.moviePlayerState = 2;
  return 0;
}

// Any result but MVE_OK ends the movie. A single movie then requests its own stop, which Play
// carries out on its next call; a playlist movie waits for a command.
void StepOnce() {
  if (movieEndedF) return;
  int r = MvePlayStep();
  if (r == MVE_OK) return;
  movieEndedF = 1;
  ReportDamage(r);
  if (movieSingleF) {
    MveStop();
    gameState.movieStopF = 1;
  }
}

// State 2: each call handles a stop request or one command, or else plays one step. Once fileDoneF
// is set it closes the file and picks the next state: 3 after a stop, 1 to open a file again.
void Play() {
  if (gameState.movieStopF) {
    if (!movieQuietStopF) PostWindowMessage(WM_USER_CLOSE_VIDEO_CONTROLLER);
    MveStop();
    fileDoneF = 1;
  } else {
    switch (gameState.moviePlayerCommand) {
      case kCommandNone:
        if (!holdCompleteF) StepOnce();
        break;
      case kCommandNext:
      case kCommandPrevious:
        if (!movieSingleF) {
          gameState.movieIndex += gameState.moviePlayerCommand == kCommandNext ? 1 : -1;
          MveStop();
          fileDoneF = 1;
        }
        break;
      // movieIndex is left alone, so state 1 opens the same file from its beginning.
      case kCommandRestart:
        MveStop();
        fileDoneF = 1;
        break;
      case kCommandHold:
        if (!holdCompleteF) {
          MveHold();
          holdCompleteF = 1;
          gameState.moviePlayerCommand = kCommandNone;
        } else {
          // A further hold while held: two single steps, holding after each.
          if (holdStepsLeft == 0) holdStepsLeft = 2;
          StepOnce();
          MveHold();
          if (--holdStepsLeft == 0) gameState.moviePlayerCommand = kCommandNone;
        }
        break;
      case kCommandResume:
        holdCompleteF = 0;
        holdStepsLeft = 0;
        StepOnce();
        break;
      case kCommandTryShot:
        MveStop();
        gameState.movieTryShotF = 1;
        gameState.movieStopF = 1;
        break;
      default: break;
    }
    // Commands last for one call, except a further hold, which stays pending so that its second
    // step runs on the next call.
    if (gameState.moviePlayerCommand != kCommandHold) gameState.moviePlayerCommand = kCommandNone;
  }
  if (!fileDoneF) return;
  if (movieFile) std::fclose(movieFile);
  movieFile = nullptr;
  if (gameState.movieStopF) {
    gameState.moviePlayerState = 3;
    return;
  }
  if (!movieSingleF) {
    // Wraps at both ends: Previous on entry 0 gives -1, which becomes the last entry. This must
    // happen before OpenNext, which would read a negative index as a single movie.
    if (gameState.movieIndex < 0) gameState.movieIndex = moviePlaylistLast;
    if (gameState.movieIndex > moviePlaylistLast) gameState.movieIndex = 0;
  }
  gameState.moviePlayerState = 1;
}

}  // namespace

// Runs one state per call. Returns 0 while the session goes on, 1 when it has closed normally and
// 2 when it failed; MovieFrame keeps this in movieSessionResult.
int RunMoviePlayer(int menuId) {
  switch (gameState.moviePlayerState) {
    case 0: return SetUp(menuId);
    case 1: return OpenNext();
    case 2:
      Play();
      return 0;
    case 3:
      gameState.movieShowingF = 0;
      MveClose();
      MveSetVolume(0);
      gameState.moviePlayerState = 0;
      return 1;
    default:
      gameState.moviePlayerState = 0;
      return 2;
  }
}

int PlayMovies(int menuId) {
  if (gameState.movieSessionResult != 1 && gameState.moviePlayerState != 0) {
    gameState.movieStopF = 1;
    movieQuietStopF = 1;
    // With a file playing, the first call stops and closes it and the second shuts the library
    // down, leaving state 0 for the new session.
    RunMoviePlayer(movieSessionId);
    RunMoviePlayer(movieSessionId);
    movieQuietStopF = 0;
  }
  if (menuId == MOVIE_ID_RETURN_TO_GAME) {
    EndMovies();
    StatusInvalidate();
    return 0;
  }
  // After a tried shot the snapshot still holds the interrupted game, so it must not be
  // overwritten with the trial position.
  if (!gameState.movieTryShotF) gameLinks.saveGameSnapshot();
  CDSetPauseReason(CD_REASON_MOVIES);
  gameState.movieSessionResult = 0;
  movieSessionId = menuId;
  gameLinks.enableMenuBar(1);
  return 1;
}

// Records the request for the next player step. Play resumes only directly after Pause; after
// Stop, or a second Play in a row, it restarts the file.
void MovieControl(int command) {
  switch (command) {
    case MOVIE_CMD_STOP:
    case MOVIE_CMD_PAUSE:
      gameState.moviePlayerCommand = kCommandHold;
      gameState.moviePausedF = 1;
      break;
    case MOVIE_CMD_PLAY:
      if (lastMovieCommand == MOVIE_CMD_PAUSE) {
        gameState.moviePlayerCommand = kCommandResume;
        gameState.moviePausedF = 0;
      } else {
        gameState.moviePlayerCommand = kCommandRestart;
      }
      break;
    case MOVIE_CMD_PREVIOUS: gameState.moviePlayerCommand = kCommandPrevious; break;
    case MOVIE_CMD_NEXT: gameState.moviePlayerCommand = kCommandNext; break;
    case MOVIE_CMD_CLOSE: gameState.movieStopF = 1; break;
    case MOVIE_CMD_TRY_SHOT: gameState.moviePlayerCommand = kCommandTryShot; break;
    default: break;
  }
  lastMovieCommand = command;
}

int MovieFrame(int) {
  if (gameState.movieSessionResult == 0) {
    gameState.movieSessionResult = RunMoviePlayer(movieSessionId);
    return 1;
  }
  if (gameState.movieSessionResult == 1) {
    ClearScreen();
    gameLinks.enableMenuBar(0);
    DDSetColorTable(displayState.paletteRGB);
    if (displayState.bitsPerPixel == 8) DDSetPaletteEntries(0, 256, displayState.paletteRGB);
    // EndMovies is skipped for a tried shot, so the snapshot, the remembered movie and the CD
    // pause survive until the player returns to the video or the game.
    if (gameState.movieTryShotF) {
      gameLinks.postLoadGame(mediaState.positionFilePath);
      PostWindowMessage(WM_KEYDOWN, VK_ESCAPE);
    } else {
      EndMovies();
      StatusInvalidate();
    }
    RefreshMouseButtons();
    PostWindowMessage(WM_PAINT);  // the game comes back on the screen at once
    return 0;
  }
  // The session failed: the game is restored directly from the snapshot, and the result becomes 1
  // to mark the session as over.
  ClearScreen();
  DDSetColorTable(displayState.paletteRGB);
  if (displayState.bitsPerPixel == 8) DDSetPaletteEntries(0, 256, displayState.paletteRGB);
  if (gameState.gameInitialisedF) gameLinks.restoreGameSnapshot();
  gameLinks.enableMenuBar(0);
  CDClearPauseReason(CD_REASON_MOVIES);
  gameState.movieSessionResult = 1;
  PostWindowMessage(WM_USER_CLOSE_VIDEO_CONTROLLER);
  PostWindowMessage(WM_PAINT);
  return 0;
}

void EndMovies() {
  if (gameState.gameInitialisedF) PostGameMessage(GM_LOAD_GAME, kLoadFromSnapshot);
  gameState.movieTryShotF = 0;
  CDClearPauseReason(CD_REASON_MOVIES);
  gameState.lastMovieIndex = -1;
}

// Finishes within the call instead of waiting for later frames: with a file playing, the first
// step closes it and the second shuts the library down.
void StopMovies() {
  if (!gameState.movieShowingF) return;
  MovieRequestStop();
  RunMoviePlayer(movieSessionId);
  RunMoviePlayer(movieSessionId);
}

void MovieRequestStop() { gameState.movieStopF = 1; }

// Losing activation asks for a pause; regaining it does nothing here, so the movie is not resumed
// from this function.
void MovieNotifyActivation(int active) {
  if (!active) PostWindowMessage(WM_USER_VIDEO_PAUSE);
}
