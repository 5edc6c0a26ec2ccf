#pragma once
// Fills the rules' table of outside services with the game's real ones.
void InstallRulesLinks();
