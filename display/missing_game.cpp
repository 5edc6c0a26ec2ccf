// Placeholder until game provides it
#include "display/missing_game.h"

int mouseAction = 0;
