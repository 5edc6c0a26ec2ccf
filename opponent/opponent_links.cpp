// The opponent's table of outside services; the game fills it at start-up.
#include "opponent/opponent_links.h"

OpponentLinks opponentLinks;
