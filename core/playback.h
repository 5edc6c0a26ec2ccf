#pragma once
// The per-frame physics driver, the playback of the state ring and the collision sounds.
#include <cstdint>

#include "core/motion.h"

extern int playbackMode;  // 0 none, 1 forward, 2 rewind
extern uint8_t shotComputedF;
extern int EventBufSize;
extern uint8_t rewindUnavailableF;
extern int loopLimit;
extern int framesShown;
extern int playbackStartTick, frameStartTick;
extern double lastShownTime;
extern int lastShownSlot;
extern uint8_t playedF;
extern int rewindFrom, rewindRate, rewindStartTick;
extern int framesPerSecond;
extern int liveShotEvents;  // events of the running live shot, against LIVE_SHOT_EVENT_CAP
extern uint8_t cueBallScratchedF;  // the cue ball ended the shot off the table

int StartPlayback(int mode);
void ComputeShotEvents();
void AdvancePlayback();
int ShowStateAtTime(double t);
void ShowFinalState();
void CopyStepToBallTable(const BallState* step);
void CopyBallIfMoved(const BallState* state, int ball);
int PlaybackDone();
void UpdatePlaybackRate();

void QueueClickSound(double x);
void QueueRailSound(double x);
void QueuePocketSound(double x);
void QueueLandingSound(double x);
void QueueStrikeImpactSound(double x);
void QueueStrikeSound(double x);
