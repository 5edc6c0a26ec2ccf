#pragma once
// The widget-free steps of the snooker foul, ball-on and artistic-placement dialogs.
#include <cstdint>

#include "rules/artistic_setup.h"

// Which optional lines the snooker foul dialog shows for the shot flags.
struct SnookerFoulLines {
  bool freeBall;     // "You have the option of selecting a FREE BALL"
  bool angledBall;   // "ANGLED BALL"
};
SnookerFoulLines SnookerFoulDialogLines(uint8_t flags);

// The OK step of the artistic placement: stores and parses the three texts, checks the gap
// (0..99 mm) when a line mode is chosen, lines up and separates the balls. 0 on success (the
// positions are stored), else the id of the error string to show.
int AcceptArtisticPlacement(const char* const texts[ARTISTIC_BALLS], int lineMode, const char* gapText);
