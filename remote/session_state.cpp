/*
 * Defines the one shared session object, constant-initialised before dynamic initialisation
 * starts.
 */
#include "remote/session_state.h"

constinit RemoteSessionState remoteSession;
