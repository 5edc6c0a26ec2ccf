#pragma once
// The status panel: the upper band (names, ratings, scores, title, icons, banner) and the
// lower band (play-state word, mouse hint, replay rate, cue angle, shot clock) of the window.
// Game thread only, except where a comment says otherwise.

#include "players/player_database.h"

struct GfxRect;

constexpr int STATUS_TEXT_LEN = 64;       // every panel text buffer and side name
constexpr int GAME_TYPE_NAME_COUNT = 21;  // game types 0..20
constexpr int EIGHT_BALL_RULE_COUNT = 4;  // BCA, Bar, Pub, APA

// The smallest client size the panel needs with the current status font; the height is
// half the width, at least 190.
extern int statusPanelMinWidth;
extern int statusPanelMinHeight;

// The two side names the panel shows are the players' primaryPlayerName and
// secondaryPlayerName (players/player_database.h).

// Game names by game type and the 8-ball rule names, loaded by StatusLoadTexts.
extern char gameTypeNames[GAME_TYPE_NAME_COUNT][STATUS_TEXT_LEN];
extern char eightBallRuleNames[EIGHT_BALL_RULE_COUNT][STATUS_TEXT_LEN];

// Refresh requests. StatusInvalidate marks both panels while the application is active.
void StatusInvalidate();
void StatusInvalidateUpper();
void StatusInvalidateLower();

// Field updates: drawn at once inside a panel pass, else the panel is marked dirty.
void StatusShowScores();
void StatusShowGameState();
void StatusShowShotClock();
void StatusShowReplayRate();
void StatusShowCueAngle();
void StatusShowPushOutActive();
void StatusShowCalledSafety();
void StatusShowFreeShot();

// Next frame of the thinking animation; called between the computer's candidates.
void StatusAnimateThinking();

// Hooks at turn start, timer restart and after turn and score changes: they do nothing.
void StatusRedrawHook();
void StatusTimerHook();
void StatusTurnHook();

// Redraw cycle: once per game-loop pass before the 3D view, and after a frame was shown.
void StatusUpdate();
void StatusCopyToBackBuffer();
// which: 1 upper, 2 lower, 3 both.
void StatusBlitToFront(int which);

// Layout. StatusSplitClientArea takes the panels and the chat rows off rect (the 3D view).
void StatusSplitClientArea(GfxRect& rect, const GfxRect& origin);
int StatusMeasureLayout();  // returns statusPanelMinWidth
void StatusLayout();

// Start-up and life cycle.
void StatusLoadTexts();
void StatusSetColors();
void StatusSetPlayerNames();
void StatusLoadBitmaps();    // after every scene load, once the scene palette is set
void StatusReloadBitmaps();  // after every mode switch
void StatusTerm();
