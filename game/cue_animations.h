#pragma once
// The computer's cue animations: the cue ball's slide to the planned spot, the cue's turn onto
// the planned aim and the practice strokes before the shot. Each takes start = 1 on its first
// pass and returns 1 once it has ended; the caller polls it once per game-loop pass.
int SlideCueBallToSpot(int start);
int TurnCueToPlan(int start);
int PlayPracticeStrokes(int start);
int ThrustCueDistance(int start, double from, double to);
