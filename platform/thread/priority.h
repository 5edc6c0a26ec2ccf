#pragma once
// Idle scheduling for the calling thread while the application is inactive, so that a game left
// in the background yields the processor to whatever the user is doing instead.

// Outcome of a priority change. Refused means the thread's scheduling was left as it was.
struct ThreadPriorityResult {
  bool changed;
  const char* reason;  // why a change was refused; nullptr when it was made or not needed
};

// idle != 0: the calling thread takes the idle scheduling class, but only where it may return
// from it afterwards (an unprivileged thread may lower its priority yet not raise it again).
// idle == 0: the calling thread returns to the scheduling it had before.
ThreadPriorityResult SetThreadIdlePriority(int idle);

// Whether a thread of nice value `nice` may return to it from the idle class, given its
// RLIMIT_NICE soft limit (`unlimited` for RLIM_INFINITY) and whether it holds CAP_SYS_NICE.
bool IdlePriorityReversible(int nice, unsigned long rlimitNice, bool unlimited, bool capSysNice);
