// The scene's links: the shot path preview and the redraw request of the game, the cue's
// collision flag and the game's scene arena, and the chat copy of the remote match.
#include "shell/scene_links.h"

#include <cstdint>

#include "game/device_startup.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "game/shot_preview.h"
#include "remote/remote_services.h"
#include "scene/scene_links.h"
#include "game/game_state.h"

void InstallSceneLinks() {
  sceneLinks.drawShotPathPreview = DrawShotPathPreview;
  sceneLinks.chatCopyAfterFlip = ChatCopyAfterFlip;
  sceneLinks.requestRedraw = [] { gameState.redrawF = 1; };
  sceneLinks.cueBlocked = []() -> int { return gameState.cueBlockedF; };
  sceneLinks.sceneArena = []() -> uint8_t* { return gameState.sceneArena; };
}
