#pragma once
// Placeholder until game provides it: the mouse hint of the play-state machine (0..11).
extern int mouseAction;
