#pragma once
// A UDP relay on the loopback address that stands between a session's caller and its host and
// drops datagrams: a seeded share of each direction, or everything while the link is dark. It
// notes when each datagram reached it, so that a test can see how the two sides kept trying.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

class LossyRelay {
 public:
  using Clock = std::chrono::steady_clock;
  enum Direction { TO_HOST = 0, TO_CALLER = 1 };

  struct Stats {
    int seen[2] = {0, 0};       // datagrams that reached the relay
    int forwarded[2] = {0, 0};  // of those, passed on
    // The longest wait between two datagrams reaching the relay, counting the wait from the
    // last one to the moment the stats were taken, since the last ResetStats.
    Clock::duration longestQuiet[2] = {};
  };

  // Listens on 127.0.0.1:listenPort and forwards to the host at 127.0.0.1:hostPort.
  LossyRelay(uint16_t listenPort, uint16_t hostPort, uint32_t seed)
      : dropRandom_{std::mt19937(seed), std::mt19937(seed ^ 0x9E3779B9u)} {
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr = Loopback(listenPort);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    host_ = Loopback(hostPort);
    ResetStats();
    thread_ = std::thread([this] { Run(); });
  }
  ~LossyRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
  }
  LossyRelay(const LossyRelay&) = delete;
  LossyRelay& operator=(const LossyRelay&) = delete;

  bool Running() const { return thread_.joinable(); }
  // The share of datagrams dropped in each direction, 0 to 1.
  void SetLoss(double share) { lossPerMillion_ = int(share * 1e6); }
  void SetDark(bool dark) { dark_ = dark; }

  void ResetStats() {
    std::lock_guard<std::mutex> lock(mutex_);
    stats_ = Stats{};
    last_[0] = last_[1] = Clock::now();
  }
  Stats TakeStats() {
    std::lock_guard<std::mutex> lock(mutex_);
    Stats out = stats_;
    const Clock::time_point now = Clock::now();
    for (int d = 0; d < 2; ++d) out.longestQuiet[d] = std::max(out.longestQuiet[d], now - last_[d]);
    return out;
  }

 private:
  static sockaddr_in Loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
  }

  void Run() {
    uint8_t buf[65536];
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 2) <= 0) continue;
      sockaddr_in from{};
      socklen_t fromLen = sizeof from;
      ssize_t got = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
      if (got < 0) continue;
      const bool fromHost = from.sin_port == host_.sin_port && from.sin_addr.s_addr == host_.sin_addr.s_addr;
      if (!fromHost) {
        caller_ = from;
        haveCaller_ = true;
      }
      if (fromHost && !haveCaller_) continue;
      const int d = fromHost ? TO_CALLER : TO_HOST;
      const bool drop =
          dark_ || int(std::uniform_int_distribution<int>(0, 999999)(dropRandom_[d])) < lossPerMillion_.load();
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const Clock::time_point now = Clock::now();
        stats_.longestQuiet[d] = std::max(stats_.longestQuiet[d], now - last_[d]);
        last_[d] = now;
        ++stats_.seen[d];
        if (!drop) ++stats_.forwarded[d];
      }
      if (drop) continue;
      const sockaddr_in& to = fromHost ? caller_ : host_;
      sendto(fd_, buf, size_t(got), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
  }

  int fd_ = -1;
  sockaddr_in host_{}, caller_{};
  bool haveCaller_ = false;
  std::mt19937 dropRandom_[2];  // one seeded sequence per direction
  std::atomic<int> lossPerMillion_{0};
  std::atomic<bool> dark_{false}, stop_{false};
  std::mutex mutex_;
  Stats stats_;
  Clock::time_point last_[2];
  std::thread thread_;
};
