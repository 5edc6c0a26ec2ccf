#pragma once
// Fills every table through which a lower folder reaches a higher one. Called first thing in
// WinMain, and by the test programs that link the whole game.
void InstallServiceLinks();
