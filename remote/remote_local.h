#pragma once
// What only remote play (and its tests) uses: the shot hand-shake's steps and the aim mirror,
// the chat panel's history and display lines, the handlers and the wire codes of the payloads.
#include "remote/chat.h"
#include "remote/match_wire.h"
#include "remote/remote_handlers.h"
#include "remote/remote_sync.h"
#include "remote/remote_wire.h"
