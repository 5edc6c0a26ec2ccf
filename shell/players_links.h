#pragma once
// Fills the players' table of outside services (players/players_services.h).
void InstallPlayersLinks();
