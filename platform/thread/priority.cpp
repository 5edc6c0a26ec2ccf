// Idle scheduling through the kernel's SCHED_IDLE class, per thread.
#include "platform/thread/priority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int CAP_SYS_NICE_BIT = 23;

// Per-thread state: each thread that goes idle remembers what it had.
thread_local bool idleTaken = false;
thread_local int savedPolicy = SCHED_OTHER;
thread_local sched_param savedParam{};

bool HasCapSysNice() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  unsigned long long caps = 0;
  bool found = false;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "CapEff: %llx", &caps) == 1) {
      found = true;
      break;
    }
  }
  std::fclose(f);
  return found && (caps >> CAP_SYS_NICE_BIT) & 1;
}

}  // namespace

bool IdlePriorityReversible(int nice, unsigned long rlimitNice, bool unlimited, bool capSysNice) {
  if (capSysNice || unlimited) return true;
  // The kernel counts the idle class as nice 20; leaving it needs the limit to allow the
  // thread's own nice value, whose limit equivalent is 20 - nice.
  return static_cast<long>(rlimitNice) >= 20L - nice;
}

ThreadPriorityResult SetThreadIdlePriority(int idle) {
  if (idle) {
    if (idleTaken) return {true, nullptr};
    const int tid = static_cast<int>(syscall(SYS_gettid));
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (nice == -1 && errno != 0) return {false, std::strerror(errno)};
    rlimit limit{};
    if (getrlimit(RLIMIT_NICE, &limit) != 0) return {false, std::strerror(errno)};
    if (!IdlePriorityReversible(nice, static_cast<unsigned long>(limit.rlim_cur),
                                limit.rlim_cur == RLIM_INFINITY, HasCapSysNice())) {
      return {false, "the thread could not return from idle priority (RLIMIT_NICE too low)"};
    }
    const int policy = sched_getscheduler(0);
    if (policy < 0 || sched_getparam(0, &savedParam) != 0) return {false, std::strerror(errno)};
    if (policy == SCHED_IDLE) return {true, nullptr};
    sched_param param{};
    if (sched_setscheduler(0, SCHED_IDLE, &param) != 0) return {false, std::strerror(errno)};
    savedPolicy = policy;
    idleTaken = true;
    return {true, nullptr};
  }
  if (!idleTaken) return {true, nullptr};
  if (sched_setscheduler(0, savedPolicy, &savedParam) != 0) return {false, std::strerror(errno)};
  idleTaken = false;
  return {true, nullptr};
}
