#pragma once
// Game control: input devices, key actions, the play-state machine, cameras and views, aiming
// and ball placement, and turns.
#include "game/input_devices.h"
#include "game/key_actions.h"
#include "game/play_state.h"
#include "game/camera.h"
#include "game/camera_views.h"
#include "game/aiming.h"
#include "game/turns.h"
