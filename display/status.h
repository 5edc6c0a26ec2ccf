#pragma once
// The status panel: the upper band (names, ratings, scores, title, icons, banner) and the
// lower band (play-state word, mouse hint, replay rate, cue angle, shot clock) of the window.
// Game thread only, except where a comment says otherwise.

#include "players/player_database.h"

struct GfxRect;

// The two side names the panel shows are the players' primaryPlayerName and
// secondaryPlayerName (players/player_database.h).

// Refresh requests. StatusInvalidate marks both panels while the application is active.
void StatusInvalidate();
void StatusInvalidateUpper();

// Field updates: drawn at once inside a panel pass, else the panel is marked dirty.
void StatusShowScores();
void StatusShowGameState();
void StatusShowShotClock();
void StatusShowReplayRate();
void StatusShowCueAngle();

// Next frame of the thinking animation; called between the computer's candidates.
void StatusAnimateThinking();

// Hook after turn and score changes: it does nothing.
void StatusTurnHook();

// Redraw cycle: once per game-loop pass before the 3D view, and after a frame was shown.
void StatusUpdate();
void StatusCopyToBackBuffer();

// Layout.
int StatusMeasureLayout();  // returns statusPanelMinWidth

// Start-up and life cycle.
void StatusLoadTexts();
void StatusSetColors();
void StatusSetPlayerNames();
void StatusLoadBitmaps();    // after every scene load, once the scene palette is set
void StatusReloadBitmaps();  // after every mode switch
void StatusTerm();
