/*
 * Defines the display's two shared state objects, initialised at compile time.
 */
#include "display/display_state.h"

constinit DisplayState displayState;
constinit StatusPanelState statusPanel;
