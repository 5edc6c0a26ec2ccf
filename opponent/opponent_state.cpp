/*
 * Defines both shared state objects, constant-initialised before any dynamic initialiser runs.
 */
#include "opponent/opponent_state.h"

constinit OpponentState opponentState;
constinit PlanState planState;
