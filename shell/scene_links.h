#pragma once
// Fills the scene's table of links to the game, the remote match and the chat.
void InstallSceneLinks();
