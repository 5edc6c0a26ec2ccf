#pragma once
// Fills the game thread's table of calls into remote play and the window thread's side
// (game/game_links.h).
void InstallGameLinks();
