#pragma once
// Dialog templates compiled into the program, looked up by resource id: the caption, the
// message text and the buttons of every acknowledge, confirmation and rule-choice dialog.

struct DialogTemplateButton {
  int id;             // 1 OK, 2 Cancel, 1037 and 1038 the two choices; 0 ends the list
  const char* label;  // "&" marks the mnemonic
};

struct DialogTemplate {
  int id;
  const char* caption;
  const char* text;  // the text of control 1180; a caller's text replaces it
  DialogTemplateButton buttons[4];
};

// The template of dialog `id`, or null when the table has none.
const DialogTemplate* FindDialogTemplate(int id);
