#pragma once
// Placeholder until sound provides it: the CD music's pause reasons and its shutdown.
void CDSetPauseReason(int reason);
void CDClearPauseReason(int reason);
void CDAbort();
