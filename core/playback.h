#pragma once
// The per-frame physics driver, the playback of the state ring and the collision sounds.
#include <cstdint>

#include "core/motion.h"

int StartPlayback(int mode);
void ComputeShotEvents();
void AdvancePlayback();
int ShowStateAtTime(double t);
void ShowFinalState();
int PlaybackDone();

void QueueClickSound(double x);
void QueueRailSound(double x);
void QueuePocketSound(double x);
void QueueLandingSound(double x);
