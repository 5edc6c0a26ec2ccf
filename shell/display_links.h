#pragma once
// Fills the display's table (display/display_links.h) with the scene, game and chat panel.
void InstallDisplayLinks();
