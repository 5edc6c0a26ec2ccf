#pragma once
// Public face of rules: what other subsystems may use. Each concern header is included here.
#include "rules/match_state.h"
#include "rules/shot_eval.h"
#include "rules/racks.h"
#include "rules/shot_clock.h"
#include "rules/match_control.h"
#include "rules/game_rules.h"
#include "rules/call_shot.h"
#include "rules/artistic_setup.h"
