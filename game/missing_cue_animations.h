#pragma once
// Placeholder until the computer cue animations provide them: the cue ball's slide to the
// planned spot, the cue's turn onto the planned aim and the practice strokes. Each returns 1
// once done.
int SlideCueBallToSpot(int start);
int TurnCueToPlan(int start);
int PlayPracticeStrokes(int start);
