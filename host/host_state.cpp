/*
 * Holds the single instance of the state both threads share.
 */
#include "host/host_state.h"

HostState hostState;
