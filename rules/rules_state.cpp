/*
 * Defines the single shared rules state, initialised at compile time so that start-up code in
 * other files can use it.
 */
#include "rules/rules_state.h"

constinit RulesState rulesState;
