#pragma once
// Menu commands of the main window: the WM_COMMAND case of the window procedure.

// Runs the command `id` (a menu item, a rule-choice id 103..116 posted by the game thread,
// or a display-mode id 10000..10099). Always returns 0, the window procedure's result.
int MainWndCommand(int id, long lParam);
