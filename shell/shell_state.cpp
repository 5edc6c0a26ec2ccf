/*
 * Holds the storage for the state objects that shell_state.h declares.
 */
#include "shell/shell_state.h"

WindowThreadState windowThreadState;
ShellState shellState;
