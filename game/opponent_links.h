#pragma once
// Fills the opponent's table of outside services (opponent/opponent_links.h).
void InstallOpponentLinks();
