#pragma once
// Cue-ball spots for ball in hand: a short list of positions from which some pot is straight or
// nearly straight; the search tries each in turn. Without ball in hand the list is the cue
// ball's own position.

constexpr int BALL_IN_HAND_SPOT_CAPACITY = 64;

constexpr int PRESET_CUE_SPOT_COUNT = 11;

// Builds the list for the current game type at the start of a search.
void GenerateBallInHandSpots();
// Recomputed whenever the table's dimensions are set.
void ComputePresetCueSpots();

void TryInHandSpot(int ball, const double direction[2]);
