// Services declared for other subsystems whose real versions are not built yet. Each one does
// nothing and reports failure or absence.
#include "players/players.h"

int AdvanceTournament(int userLost) { return 0; }
void RecomputeTournamentHandicaps() {}
