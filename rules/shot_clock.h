#pragma once
// The shot clock: seconds per shot with per-game extensions, paused while a rack waits for its
// break and around saves and dialogs.
#include <atomic>
#include <cstdint>

void SetShotClockLimit(int seconds);
int GetShotClockLimit();
void StartShotClock();
void RefillShotClockExtensions();
void SetShotClockExtensions(int count, int seconds);
void GetShotClockExtensions(uint8_t* count, int16_t* seconds);
// Per frame; 1 when the clock has just expired and the game loop is to play the expired shot.
int UpdateShotClock();
// Window thread, around its own modal dialogs: 1 pauses, 0 resumes (same bookkeeping as
// SetShotClockRunning).
void SuspendShotClock(int suspend);
int GetShotClockRemaining();
void SetShotClockRunning(int run);
int IsShotClockRunning();
int IsShotClockEnabled();
// The modal dialog that expiry cancels (null for none); cancel is run for it, on expiry, from the
// game thread and must post the cancellation to the window thread.
void RegisterShotClockDialog(void* dialog, void (*cancel)(void* dialog) = nullptr);
void CancelShotClockDialog();
