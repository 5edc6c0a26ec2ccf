#pragma once
// Fills the core's table with the sound queue, the match state, the rules and the game thread.
void InstallCoreLinks();
