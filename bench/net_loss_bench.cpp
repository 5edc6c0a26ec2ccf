// A long remote match's traffic through a relay that drops 30 % of the datagrams each way: aim
// updates every 66 ms from the side that aims, a stroke re-sent every 2000 ms until acknowledged,
// the state after the shot re-sent the same way, and a few guaranteed messages per turn. Prints
// how long the session held, how many hand-shakes gave up after 20 s and the longest wait for
// a guaranteed message. BZ_NET_SOAK_SECONDS sets the length (240 s unless given).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/net/net_session.h"
#include "tests/platform/net/lossy_relay.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const uint8_t kApp[NET_GUID_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int RESEND_MS = 2000, GIVE_UP_MS = 20000, AIM_MS = 66, SHOT_ROLL_MS = 6000, AIM_TIME_MS = 4000;
enum Kind : uint8_t { AIM = 1, SHOT, SHOT_ACK, SYNC, SYNC_ACK, TURN };

struct Side {
  NetSession* s = nullptr;
  bool left = false;
  uint32_t expectTurn = 0;
  Clock::duration longestTurnDelay{};
};

int Send(NetSession* s, Kind kind, uint32_t value, bool guaranteed) {
  uint8_t p[13] = {kind};
  std::memcpy(p + 1, &value, 4);
  const int64_t now = Clock::now().time_since_epoch().count();
  std::memcpy(p + 5, &now, 8);
  return NetSend(s, p, sizeof p, guaranteed ? NET_SEND_GUARANTEED : 0);
}

// Takes what waits; returns a bit per message kind seen with `value`.
unsigned Poll(Side& side, uint32_t value) {
  unsigned seen = 0;
  uint8_t buf[64];
  int len = 0;
  for (;;) {
    int r = NetReceive(side.s, buf, sizeof buf, &len);
    if (r == NET_RECEIVE_NONE) return seen;
    if (r == NET_RECEIVE_PEER_LEFT) side.left = true;
    if (r != NET_RECEIVE_MESSAGE || len != 13) continue;
    uint32_t v;
    int64_t sent;
    std::memcpy(&v, buf + 1, 4);
    std::memcpy(&sent, buf + 5, 8);
    if (buf[0] == TURN) {
      side.longestTurnDelay = std::max(side.longestTurnDelay, Clock::now() - Clock::time_point(Clock::duration(sent)));
      ++side.expectTurn;
    }
    if (v == value) seen |= 1u << buf[0];
  }
}

void BM_MatchAtThirtyPercentLoss(benchmark::State& state) {
  const char* env = std::getenv("BZ_NET_SOAK_SECONDS");
  const int seconds = env ? std::atoi(env) : 240;
  const uint16_t hostPort = uint16_t(20000 + (getpid() % 600) * 20 + 16), relayPort = uint16_t(hostPort + 2);
  for (auto _ : state) {
    LossyRelay relay(relayPort, hostPort, 1234567);
    std::string error;
    Side a, b;
    a.s = NetCreateSession(kApp, "Shark", hostPort, &error);
    std::vector<NetSessionInfo> found;
    if (!a.s || NetEnumSessions(kApp, "127.0.0.1", hostPort, 300, &found) != 1) {
      state.SkipWithError("no session");
      return;
    }
    b.s = NetJoinSession(kApp, "127.0.0.1", relayPort, found[0].instance, 3000, &error);
    if (!b.s) {
      state.SkipWithError("no join");
      return;
    }
    std::this_thread::sleep_for(milliseconds(300));
    relay.SetLoss(0.30);
    const Clock::time_point start = Clock::now();
    int shots = 0, shotGiveUps = 0, syncGiveUps = 0;
    uint32_t turns = 0;
    auto elapsed = [&] { return Clock::now() - start; };
    auto pump = [&](Side& shooter, Side& watcher, uint32_t shot, unsigned& atShooter, unsigned& atWatcher) {
      atShooter |= Poll(shooter, shot);
      unsigned w = Poll(watcher, shot);
      // The watcher answers every copy of the stroke and of the state.
      if (w & (1u << SHOT)) Send(watcher.s, SHOT_ACK, shot, false);
      if (w & (1u << SYNC)) Send(watcher.s, SYNC_ACK, shot, false);
      atWatcher |= w;
      std::this_thread::sleep_for(milliseconds(2));
    };
    while (elapsed() < std::chrono::seconds(seconds) && !a.left && !b.left) {
      Side& shooter = shots % 2 ? b : a;
      Side& watcher = shots % 2 ? a : b;
      const uint32_t shot = uint32_t(++shots);
      unsigned atShooter = 0, atWatcher = 0;
      // Aiming.
      for (Clock::time_point t = Clock::now(); Clock::now() - t < milliseconds(AIM_TIME_MS);) {
        Send(shooter.s, AIM, 0, false);
        for (Clock::time_point n = Clock::now(); Clock::now() - n < milliseconds(AIM_MS);)
          pump(shooter, watcher, shot, atShooter, atWatcher);
      }
      // The stroke and its acknowledgement, the balls rolling meanwhile.
      const Clock::time_point strike = Clock::now();
      Clock::time_point lastSend = strike;
      Send(shooter.s, SHOT, shot, false);
      while (!(atShooter & (1u << SHOT_ACK)) && Clock::now() - strike < milliseconds(GIVE_UP_MS)) {
        if (Clock::now() - lastSend >= milliseconds(RESEND_MS)) {
          Send(shooter.s, SHOT, shot, false);
          lastSend = Clock::now();
        }
        pump(shooter, watcher, shot, atShooter, atWatcher);
      }
      if (!(atShooter & (1u << SHOT_ACK))) ++shotGiveUps;
      while (Clock::now() - strike < milliseconds(SHOT_ROLL_MS)) pump(shooter, watcher, shot, atShooter, atWatcher);
      // The state after the shot, then the turn's guaranteed messages.
      const Clock::time_point firstSync = Clock::now();
      lastSend = firstSync;
      Send(shooter.s, SYNC, shot, false);
      while (!(atShooter & (1u << SYNC_ACK)) && Clock::now() - firstSync < milliseconds(GIVE_UP_MS)) {
        if (Clock::now() - lastSend >= milliseconds(RESEND_MS)) {
          Send(shooter.s, SYNC, shot, false);
          lastSend = Clock::now();
        }
        pump(shooter, watcher, shot, atShooter, atWatcher);
      }
      if (!(atShooter & (1u << SYNC_ACK))) ++syncGiveUps;
      for (int i = 0; i < 3; ++i) Send(shooter.s, TURN, turns++, true);
    }
    const double held = std::chrono::duration<double>(elapsed()).count();
    state.counters["seconds_held"] = held;
    state.counters["session_dropped"] = (a.left || b.left) ? 1 : 0;
    state.counters["shots"] = shots;
    state.counters["shot_ack_give_ups"] = shotGiveUps;
    state.counters["sync_ack_give_ups"] = syncGiveUps;
    state.counters["longest_guaranteed_ms"] =
        std::chrono::duration<double, std::milli>(std::max(a.longestTurnDelay, b.longestTurnDelay)).count();
    NetCloseSession(b.s);
    NetCloseSession(a.s);
  }
}

BENCHMARK(BM_MatchAtThirtyPercentLoss)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
