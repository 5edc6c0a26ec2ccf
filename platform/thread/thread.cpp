/*
 * Provides an auto-reset event, a millisecond clock and threads that can be joined with a time
 * limit. The event is a flag under a mutex, which a successful wait clears before it returns. A
 * joinable thread reports its end through a completion record, which JoinThreadFor watches because
 * std::thread has no timed join.
 */
#include "platform/thread/thread.h"

#include <algorithm>
#include <chrono>

void AutoResetEvent::Set() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The flag stays set when nobody waits, and several sets before a wait release only one
    // waiter.
    signalled_ = true;
  }
  cond_.notify_one();
}

void AutoResetEvent::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  cond_.wait(lock, [this] { return signalled_; });
  signalled_ = false;
}

bool AutoResetEvent::WaitFor(int ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!cond_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return signalled_; }))
    return false;
  signalled_ = false;
  return true;
}

bool AutoResetEvent::IsSet() {
  std::lock_guard<std::mutex> lock(mutex_);
  return signalled_;
}

void AutoResetEvent::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  signalled_ = false;
}

uint32_t PlatformMillis() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Keeps the low 32 bits; unsigned differences stay right across the wrap, as 5 - 0xFFFFFFFB
  // gives 10.
  return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// `t` must not hold a thread still to be joined, since assigning over one terminates the process.
bool StartJoinableThread(JoinableThread& t, int (*proc)()) {
  // The thread holds only its own reference to the completion record, never `t`.
  auto completion = std::make_shared<ThreadCompletion>();
  try {
    t.thread = std::thread([completion, proc] {
      proc();
      std::lock_guard<std::mutex> lock(completion->mutex);
      completion->finished = true;
      completion->cond.notify_all();
    });
  } catch (...) {
    return false;
  }
  t.completion = std::move(completion);
  return true;
}

bool JoinThreadFor(JoinableThread& t, int ms, void (*whileWaiting)()) {
  if (!t.thread.joinable()) return true;
  constexpr int SLICE_MS = 5;
  const std::shared_ptr<ThreadCompletion> completion = t.completion;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  bool done = false;
  while (!done) {
    auto now = std::chrono::steady_clock::now();
    if (now >= end) break;
    auto slice = std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(SLICE_MS));
    {
      // The lock ends with this block, so whileWaiting runs without it and the thread can still
      // report its end.
      std::unique_lock<std::mutex> lock(completion->mutex);
      done = completion->cond.wait_for(lock, slice, [&completion] { return completion->finished; });
    }
    if (!done && whileWaiting) whileWaiting();
  }
  if (done) {
    t.thread.join();
    t.completion.reset();
    return true;
  }
  t.thread.detach();
  t.completion.reset();
  return false;
}
