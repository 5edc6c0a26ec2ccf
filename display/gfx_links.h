#pragma once
// Services of other subsystems that the display device, the graphics layer and the device
// start-up call.
#include "game/game_loop.h"
#include "game/game_services.h"
#include "opponent/opponent_services.h"
#include "platform/window/window.h"
#include "remote/remote_services.h"
#include "platform/log/debug_log.h"
#include "host/host.h"
#include "shell/window_proc.h"
