#include "shell/key_remap.h"

#include <cstdio>

#include "game/game_loop.h"
#include "game/game_services.h"
#include "platform/log/debug_log.h"
#include "shell/menus.h"

int remapAction = 0;
int remapNewKey = 0;

namespace {

bool ValidAction(int action) { return action >= 0 && action < KEY_ACTION_COUNT; }

}  // namespace

int IsRemapListed(int action) {
  return ValidAction(action) && keyActions[action].nameId != KEY_NAME_ID_UNLISTED ? 1 : 0;
}

std::string RemapRowText(int action) {
  if (!ValidAction(action)) return std::string();
  std::string text = keyActions[action].name ? keyActions[action].name : "";
  text += " - ";
  text += KeyCodeName(remapKeys[action]);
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

std::vector<int> ActionsSharingKey(int action) {
  std::vector<int> out;
  if (!ValidAction(action)) return out;
  for (int i = 0; i < KEY_ACTION_COUNT; ++i)
    if (remapKeys[i] == remapKeys[action]) out.push_back(i);
  return out;
}

void RewriteRemappedMenuLabels() {
  for (int i = 0; i < KEY_ACTION_COUNT; ++i) {
    const KeyAction& a = keyActions[i];
    if (a.menuId == -1 || !a.menuHandle) continue;
    SetMenuLabelWithKey(a.menuHandle, a.menuId, a.menuText.c_str(), remapKeys[i]);
  }
  DrawMenuBar();
}

void BeginKeyEdit(int action) {
  remapAction = ValidAction(action) ? action : 0;
  remapNewKey = remapKeys[remapAction];
}

void ReceiveRemapKey(int keyCode) {
  remapNewKey = keyCode;
  DebugLog(2, "Remapper:  Received user keystroke, %d", keyCode);
}

void CommitKeyEdit() {
  remapModeF = 0;
  if (ValidAction(remapAction)) remapKeys[remapAction] = remapNewKey;
}
