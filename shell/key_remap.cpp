/*
 * Holds the state changes behind key remapping, without any widgets. Edits go through two stages:
 * a captured key waits in shellState.remapNewKey, and CommitKeyEdit moves it into
 * gameState.remapKeys, which the row texts, the duplicate list and the menu labels read.
 * BeginKeyEdit must come first, since it picks the action that a commit writes to.
 */
#include "shell/key_remap.h"

#include <cstdio>

#include "game/game_loop.h"
#include "game/game_services.h"
#include "platform/log/debug_log.h"
#include "shell/menus.h"
#include "game/game_state.h"
#include "shell/shell_state.h"

namespace {

bool ValidAction(int action) { return action >= 0 && action < KEY_ACTION_COUNT; }

}  // namespace

int IsRemapListed(int action) {
  return ValidAction(action) && gameState.keyActions[action].nameId != KEY_NAME_ID_UNLISTED ? 1 : 0;
}

std::string RemapRowText(int action) {
  if (!ValidAction(action)) return std::string();
  std::string text = gameState.keyActions[action].name ? gameState.keyActions[action].name : "";
  text += " - ";
  text += KeyCodeName(gameState.remapKeys[action]);
  return text;
}

int MouseRadioOfKey(int keyCode) {
  switch (keyCode) {
    case KEY_MOUSE1: return IDC_REMAP_MOUSE1;
    case KEY_MOUSE2: return IDC_REMAP_MOUSE2;
    case KEY_MOUSE3: return IDC_REMAP_MOUSE3;
    default: return 0;
  }
}

int KeyOfMouseRadio(int controlId) {
  switch (controlId) {
    case IDC_REMAP_MOUSE1: return KEY_MOUSE1;
    case IDC_REMAP_MOUSE2: return KEY_MOUSE2;
    case IDC_REMAP_MOUSE3: return KEY_MOUSE3;
    default: return 0;
  }
}

// The action itself is in the result, so a valid action gives at least one entry. With keys {30,
// 31, 30}, action 2 gives {0, 2}.
std::vector<int> ActionsSharingKey(int action) {
  std::vector<int> out;
  if (!ValidAction(action)) return out;
  for (int i = 0; i < KEY_ACTION_COUNT; ++i)
    if (gameState.remapKeys[i] == gameState.remapKeys[action]) out.push_back(i);
  return out;
}

void RewriteRemappedMenuLabels() {
  for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
    const KeyAction& a = gameState.keyActions[i];
    // Actions without a menu item, marked by id -1 or a null handle, have no label to rewrite.
    if (a.menuId == -1 || !a.menuHandle) continue;
    SetMenuLabelWithKey(a.menuHandle, a.menuId, a.menuText.c_str(), gameState.remapKeys[i]);
  }
  DrawMenuBar();
}

void BeginKeyEdit(int action) {
  // An invalid action falls back to 0, which keeps the index on the next line in range.
  shellState.remapAction = ValidAction(action) ? action : 0;
  shellState.remapNewKey = gameState.remapKeys[shellState.remapAction];
}

void ReceiveRemapKey(int keyCode) {
  shellState.remapNewKey = keyCode;
  DebugLog(2, "Remapper:  Received user keystroke, %d", keyCode);
}

void CommitKeyEdit() {
  // Key-remap mode ends even when the action is invalid and nothing is stored.
  gameState.remapModeF = 0;
  if (ValidAction(shellState.remapAction)) gameState.remapKeys[shellState.remapAction] = shellState.remapNewKey;
}
