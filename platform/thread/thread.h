#pragma once
// Threads, events, queues and the millisecond clock source: our layer in place of the kernel's
// thread messages, auto-reset events, waits and the multimedia timer.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// An auto-reset event: Set releases exactly one waiter (or the next one to wait) and clears
// itself when that waiter wakes.
class AutoResetEvent {
 public:
  void Set();
  void Wait();
  // Returns true when the event was set within `ms` milliseconds.
  bool WaitFor(int ms);
  // True when the event is set (for tests); does not consume it.
  bool IsSet();
  // Back to non-signalled (a freshly created event).
  void Reset();

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  bool signalled_ = false;
};

// A thread's message queue: a mutex-guarded deque of owned records. A queue that is not open
// refuses posts, like the queue of a thread that has not created it yet.
template <typename T>
class MessageQueue {
 public:
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    items_.clear();
  }
  bool IsOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
  }
  bool Post(T item) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!open_) return false;
      items_.push_back(std::move(item));
    }
    cond_.notify_one();
    return true;
  }
  // Takes the oldest record without waiting; false when the queue is empty.
  bool TryTake(T& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) return false;
    out = std::move(items_.front());
    items_.pop_front();
    return true;
  }
  // Waits at most `ms` milliseconds for a record to arrive; does not take it.
  bool WaitNotEmpty(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cond_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !items_.empty(); });
  }
  size_t Size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.size();
  }

 private:
  std::mutex mutex_;
  std::condition_variable cond_;
  std::deque<T> items_;
  bool open_ = false;
};

// Milliseconds on a monotonic clock, wrapping at 2^32 like the system timer it replaces.
uint32_t PlatformMillis();
void SleepMs(int ms);

// A thread that can be joined with a time limit. `Start` runs `proc` on a new thread.
// The thread and its joiner share the completion record, so a thread left to run out after a
// timed-out join keeps it alive however soon the JoinableThread itself is destroyed or reused.
struct ThreadCompletion {
  std::mutex mutex;
  std::condition_variable cond;
  bool finished = false;
};
struct JoinableThread {
  std::thread thread;
  std::shared_ptr<ThreadCompletion> completion;
};
bool StartJoinableThread(JoinableThread& t, int (*proc)());
// Waits at most `ms` for the thread to return and joins it; false on time-out (the thread is
// then left to run out on its own and is detached). `whileWaiting`, when given, runs every few
// milliseconds of the wait (the window thread serves calls the thread may still send it).
bool JoinThreadFor(JoinableThread& t, int ms, void (*whileWaiting)() = nullptr);
