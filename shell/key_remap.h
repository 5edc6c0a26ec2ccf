#pragma once
// The key remapper's plain side: the work array's row texts, the capture dialog's state and the
// menu labels rewritten after OK. The dialogs themselves are in key_remap_dialog.cpp.
#include <string>
#include <vector>

// Dialog resources of the remapper.
enum : int {
  DIALOG_REMAP_FUNCTIONS = 178,
  DIALOG_MODIFY_KEY_MAP = 179,
  DIALOG_KEY_MAP_ERROR = 180,
};
// Controls.
enum : int {
  IDC_REMAP_DEFAULTS = 1053,
  IDC_REMAP_EDIT = 1055,
  IDC_REMAP_TITLE = 1056,
  IDC_KEYMAP_ERROR_KEY = 1057,
  IDC_KEYMAP_ERROR_LIST = 1058,
  IDC_REMAP_LIST = 1059,
  IDC_REMAP_KEYBOARD = 1060,
  IDC_REMAP_MOUSE1 = 1061,
  IDC_REMAP_MOUSE2 = 1062,
  IDC_REMAP_MOUSE3 = 1063,
};

// 1 when the action has a row in the remapper's list.
int IsRemapListed(int action);
// A list row: "%s - %s" of the action's name and the name of its key in the work array.
std::string RemapRowText(int action);
// The mouse radio (1061..1063) of a mouse-button key code, 0 for any other code.
int MouseRadioOfKey(int keyCode);
// The key code of a mouse radio, 0 for any other control.
int KeyOfMouseRadio(int controlId);
// The actions whose key in the work array equals that of `action`, in action order.
std::vector<int> ActionsSharingKey(int action);
// After OK: every action with a menu item gets "label\tkey" from the work array, listed or not;
// the menu bar is redrawn.
void RewriteRemappedMenuLabels();
// Opens the Modify Key Map state for `action`: remapAction is set, and the captured key starts
// as the action's key, so OK without a new key keeps it.
void BeginKeyEdit(int action);
// A key code received from the game thread in key-remap mode.
void ReceiveRemapKey(int keyCode);
// OK of Modify Key Map: the captured key goes into the work array.
void CommitKeyEdit();

// The dialogs (window thread). Each returns 1 for OK and 0 for Cancel.
class QWidget;
// "Remappable functions": edits the work array; OK rewrites the menu labels and posts
// GM_NEWKEYS, Cancel drops the edits.
int RemapFunctionsDlgProc(int dialogId, const std::string& text);
// "Modify Key Map" for one action, modal over `owner`.
int OpenKeyMapDialog(QWidget* owner, int action);
// "KeyMap Error": the key of `action` and every action that shares it.
int KeyMapErrorDlgProc(QWidget* owner, int action);
