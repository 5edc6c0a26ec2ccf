#pragma once
// Public face of opponent: what other subsystems may use. Each concern header is included here.
#include "opponent/opponent_services.h"
#include "opponent/co_stack.h"
#include "opponent/simulate.h"
#include "opponent/assess.h"
#include "opponent/search.h"
#include "opponent/seating.h"
