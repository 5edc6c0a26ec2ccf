/*
 * Defines the one shared media state, initialised at compile time.
 */
#include "media/media_state.h"

constinit MediaState mediaState;
