// Stand-ins for the candidate generators until each is built: no level yields a candidate and
// no ball-in-hand spot is proposed.
#include "opponent/ball_in_hand.h"
#include "opponent/candidates.h"


