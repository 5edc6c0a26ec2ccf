// Services of the game thread that are not built yet. Each placeholder does nothing and
// reports nothing done; each is weak, so the real one replaces it. None is left.
#include "game/game_services.h"
