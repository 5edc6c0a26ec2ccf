// A session through a relay that loses datagrams: a link that goes dark for a while, a match's
// traffic at 30 % loss each way, and a peer behind a link that never comes back.
//
// Why a short run shows that a whole match holds at 30 % loss each way: a try (a datagram and
// its acknowledgement) then fails 1 - 0.7 * 0.7 = 51 % of the time. The session ends only when
// nothing sent has been acknowledged for the peer time-out (10 s). Each side pings every 100 ms
// whatever else is outstanding, and no lost command waits more than half a second for its next
// try, so such a stretch needs about a hundred tries in a row to fail: 0.51^100 is about 1e-29,
// nothing over any number of matches. Without the cap on ENet's doubling time-out, the expected
// wait for a command that keeps failing grows without bound (0.51 * 2 > 1), and one command that
// fails a dozen times in a row (0.51^12, about 3e-4 per command) reaches the peer time-out by
// itself: minutes at a ping each half second. The dark-link test below sees that doubling
// directly; bench/net_loss_bench.cpp plays a long match at 30 % loss.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "lossy_relay.h"
#include "platform/net/net_session.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The ports of this test process, below the range the kernel hands out (as in the other net
// tests, which use offsets 0 to 15).
uint16_t Port(int offset) { return uint16_t(20000 + (getpid() % 600) * 20 + offset); }
const uint16_t kHostPort = Port(16);  // and its discovery port, 17
const uint16_t kRelayPort = Port(18);

const uint8_t kApp[NET_GUID_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// A test packet: kind, sequence number, send time in microseconds.
constexpr uint8_t KIND_GUARANTEED = 1, KIND_AIM = 2;
constexpr int PACKET_SIZE = 1 + 4 + 8;

int64_t Micros(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}

int SendStamped(NetSession* s, uint8_t kind, uint32_t seq) {
  uint8_t p[PACKET_SIZE];
  p[0] = kind;
  std::memcpy(p + 1, &seq, 4);
  const int64_t now = Micros(Clock::now());
  std::memcpy(p + 5, &now, 8);
  return NetSend(s, p, PACKET_SIZE, kind == KIND_GUARANTEED ? NET_SEND_GUARANTEED : 0);
}

// What one side received.
struct Heard {
  uint32_t nextGuaranteed = 0;  // the sequence number expected next
  bool outOfOrder = false;
  bool peerLeft = false;
  int aims = 0;
  Clock::duration longestGuaranteedDelay{};
};

void Drain(NetSession* s, Heard& h) {
  uint8_t buf[NET_MAX_PACKET];
  int len = 0;
  for (;;) {
    const int r = NetReceive(s, buf, sizeof buf, &len);
    if (r == NET_RECEIVE_NONE) return;
    if (r == NET_RECEIVE_PEER_LEFT) h.peerLeft = true;
    if (r != NET_RECEIVE_MESSAGE || len != PACKET_SIZE) continue;
    uint32_t seq;
    int64_t sent;
    std::memcpy(&seq, buf + 1, 4);
    std::memcpy(&sent, buf + 5, 8);
    if (buf[0] == KIND_AIM) ++h.aims;
    if (buf[0] != KIND_GUARANTEED) continue;
    if (seq != h.nextGuaranteed) h.outOfOrder = true;
    h.nextGuaranteed = seq + 1;
    h.longestGuaranteedDelay = std::max(h.longestGuaranteedDelay, Clock::duration(std::chrono::microseconds(Micros(Clock::now()) - sent)));
  }
}

// A host on kHostPort and a caller that reaches it only through the relay; the link is clean
// until the test makes it lossy.
struct RelayedPair {
  LossyRelay relay;
  NetSession* host = nullptr;
  NetSession* client = nullptr;
  explicit RelayedPair(uint32_t seed) : relay(kRelayPort, kHostPort, seed) {}
  ~RelayedPair() {
    relay.SetDark(false);
    relay.SetLoss(0);
    NetCloseSession(client);
    NetCloseSession(host);
  }
  void Connect() {
    ASSERT_TRUE(relay.Running());
    std::string error;
    host = NetCreateSession(kApp, "Shark", kHostPort, &error);
    ASSERT_NE(host, nullptr) << error;
    std::vector<NetSessionInfo> found;
    ASSERT_EQ(NetEnumSessions(kApp, "127.0.0.1", kHostPort, 300, &found), 1);
    client = NetJoinSession(kApp, "127.0.0.1", kRelayPort, found[0].instance, 3000, &error);
    ASSERT_NE(client, nullptr) << error;
    for (int i = 0; i < 400 && !NetPeerConnected(host); ++i) std::this_thread::sleep_for(milliseconds(5));
    ASSERT_TRUE(NetPeerConnected(host));
    std::this_thread::sleep_for(milliseconds(300));  // a few round trips measured
  }
};

}  // namespace

TEST(NetSessionLoss, ALinkThatGoesDarkIsTriedAtASteadyPaceAndRecoversAtOnce) {
  RelayedPair p(7);
  ASSERT_NO_FATAL_FAILURE(p.Connect());
  p.relay.SetDark(true);
  p.relay.ResetStats();
  ASSERT_EQ(SendStamped(p.client, KIND_GUARANTEED, 0), NET_OK);
  std::this_thread::sleep_for(milliseconds(3000));
  const LossyRelay::Stats dark = p.relay.TakeStats();
  p.relay.SetDark(false);
  const Clock::time_point back = Clock::now();
  // Both sides kept trying throughout, instead of waiting ever longer between tries.
  for (int d : {LossyRelay::TO_HOST, LossyRelay::TO_CALLER})
    EXPECT_LE(dark.longestQuiet[d], milliseconds(600)) << "direction " << d << ", " << dark.seen[d] << " datagrams";
  // The packet sent into the dark arrives soon after the link is back.
  Heard h;
  while (h.nextGuaranteed == 0 && Clock::now() - back < milliseconds(5000)) {
    Drain(p.host, h);
    std::this_thread::sleep_for(milliseconds(2));
  }
  EXPECT_EQ(h.nextGuaranteed, 1u);
  EXPECT_LE(Clock::now() - back, milliseconds(800));
  EXPECT_TRUE(NetPeerConnected(p.host));
  EXPECT_TRUE(NetPeerConnected(p.client));
}

// Aim updates every 66 ms one way, guaranteed messages every 250 ms both ways, for eight
// seconds at 30 % loss each way, then three more seconds to deliver what is outstanding.
TEST(NetSessionLoss, AMatchExchangeAtThirtyPercentLossEachWayKeepsTheSession) {
  RelayedPair p(20251227);
  ASSERT_NO_FATAL_FAILURE(p.Connect());
  p.relay.SetLoss(0.30);
  Heard atHost, atClient;
  uint32_t sentGuaranteed = 0, sentAims = 0;
  const Clock::time_point start = Clock::now();
  Clock::time_point nextAim = start, nextGuaranteed = start;
  while (Clock::now() - start < milliseconds(8000)) {
    const Clock::time_point now = Clock::now();
    if (now >= nextAim) {
      ASSERT_EQ(SendStamped(p.client, KIND_AIM, sentAims++), NET_OK);
      nextAim += milliseconds(66);
    }
    if (now >= nextGuaranteed) {
      ASSERT_EQ(SendStamped(p.client, KIND_GUARANTEED, sentGuaranteed), NET_OK);
      ASSERT_EQ(SendStamped(p.host, KIND_GUARANTEED, sentGuaranteed), NET_OK);
      ++sentGuaranteed;
      nextGuaranteed += milliseconds(250);
    }
    Drain(p.host, atHost);
    Drain(p.client, atClient);
    std::this_thread::sleep_for(milliseconds(2));
  }
  const Clock::time_point drainEnd = Clock::now() + milliseconds(3000);
  while (Clock::now() < drainEnd && (atHost.nextGuaranteed < sentGuaranteed || atClient.nextGuaranteed < sentGuaranteed)) {
    Drain(p.host, atHost);
    Drain(p.client, atClient);
    std::this_thread::sleep_for(milliseconds(2));
  }
  for (const Heard* h : {&atHost, &atClient}) {
    EXPECT_FALSE(h->peerLeft);
    EXPECT_FALSE(h->outOfOrder);
    EXPECT_EQ(h->nextGuaranteed, sentGuaranteed);
    EXPECT_LT(h->longestGuaranteedDelay, milliseconds(5000));
  }
  EXPECT_TRUE(NetPeerConnected(p.host));
  EXPECT_TRUE(NetPeerConnected(p.client));
  // The path keeps 70 % of the aim updates; ENet itself discards none of them on top of that.
  const LossyRelay::Stats seen = p.relay.TakeStats();
  EXPECT_GT(seen.seen[LossyRelay::TO_HOST], int(sentAims));
  EXPECT_GE(atHost.aims, int(sentAims * 0.58)) << atHost.aims << " of " << sentAims;
  EXPECT_LE(atHost.aims, int(sentAims * 0.82)) << atHost.aims << " of " << sentAims;
}

TEST(NetSessionLoss, APeerBehindALinkThatNeverComesBackIsReportedGone) {
  RelayedPair p(3);
  ASSERT_NO_FATAL_FAILURE(p.Connect());
  p.relay.SetDark(true);
  const Clock::time_point dark = Clock::now();
  Heard atHost, atClient;
  while ((!atHost.peerLeft || !atClient.peerLeft) && Clock::now() - dark < milliseconds(16000)) {
    Drain(p.host, atHost);
    Drain(p.client, atClient);
    std::this_thread::sleep_for(milliseconds(10));
  }
  const Clock::duration took = Clock::now() - dark;
  EXPECT_TRUE(atHost.peerLeft);
  EXPECT_TRUE(atClient.peerLeft);
  EXPECT_GE(took, milliseconds(8000));
  EXPECT_LE(took, milliseconds(13000));
}
