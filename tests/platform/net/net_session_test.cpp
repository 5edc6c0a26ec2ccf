// Two real sessions on the loopback address in one process: hosting, discovery, joining,
// guaranteed and non-guaranteed packets, refused callers and a peer that leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/net/net_session.h"

#include <unistd.h>

namespace {

// Ports of this test process, below the range the kernel hands out to unbound sockets.
uint16_t Port(int offset) { return uint16_t(20000 + (getpid() % 600) * 20 + offset); }

// The two identifiers agree in one byte only, the ninth, so a query with the other one tests that
// discovery compares identifiers.
const uint8_t kApp[NET_GUID_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const uint8_t kOtherApp[NET_GUID_BYTES] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

// Polls until a result other than "nothing" arrives, for at most ten seconds.
int WaitReceive(NetSession* s, std::vector<uint8_t>& out) {
  // The vector is set back to the largest packet size on each call, since the previous call cut it
  // to the packet it returned.
  out.assign(NET_MAX_PACKET, 0);
  int len = 0;
  for (int i = 0; i < 2000; ++i) {
    int r = NetReceive(s, out.data(), int(out.size()), &len);
    if (r != NET_RECEIVE_NONE) {
      // Cut to the received length, so that callers can compare the whole vector with what was
      // sent.
      out.resize(size_t(len));
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Emptied on a time-out, so that the zeros of the unused buffer cannot pass for a packet.
  out.clear();
  return NET_RECEIVE_NONE;
}

// Polls for up to 2000 waits of 5 ms, about ten seconds. The state is read once more at the end,
// so a peer that arrives during the last wait still counts.
bool WaitPeer(NetSession* s) {
  for (int i = 0; i < 2000 && !NetPeerConnected(s); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return NetPeerConnected(s) != 0;
}

// Owns both sessions and closes them when a test ends, also when an ASSERT leaves it early. After
// a failed Connect one or both pointers may still be null and are passed on as they are.
struct Pair {
  NetSession* host = nullptr;
  NetSession* client = nullptr;
  NetSessionInfo info{};
  ~Pair() {
    NetCloseSession(client);
    NetCloseSession(host);
  }
};

// An ASSERT that fails here only returns from this function, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void Connect(Pair& p, uint16_t port) {
  std::string error;
  p.host = NetCreateSession(kApp, "Shark", port, &error);
  ASSERT_NE(p.host, nullptr) << error;
  std::vector<NetSessionInfo> found;
  ASSERT_EQ(NetEnumSessions(kApp, "127.0.0.1", port, 300, &found), 1);
  p.info = found[0];
  EXPECT_STREQ(p.info.name, "Shark");
  EXPECT_EQ(p.info.port, port);
  EXPECT_STREQ(p.info.address, "127.0.0.1");
  // Joins with the address, port and instance that discovery returned, which shows that its answer
  // is enough to reach the host.
  p.client = NetJoinSession(kApp, p.info.address, p.info.port, p.info.instance, 3000, &error);
  ASSERT_NE(p.client, nullptr) << error;
  // The join returning on the caller's side does not show that the host has noticed the peer yet,
  // so the host is polled too.
  ASSERT_TRUE(WaitPeer(p.host));
}

}  // namespace

TEST(NetSession, PacketsTravelBothWaysInOrderAndIntact) {
  Pair p;
  // Each test uses even port offsets of its own, so that sessions of one test cannot meet those of
  // another.
  ASSERT_NO_FATAL_FAILURE(Connect(p, Port(0)));
  EXPECT_TRUE(NetIsHost(p.host));
  EXPECT_FALSE(NetIsHost(p.client));
  // Guaranteed packets arrive in order, byte for byte, up to the largest size.
  std::vector<uint8_t> big(NET_MAX_PACKET);
  // As 7 is odd, the pattern passes through all 256 byte values before it repeats; byte 37 is 259
  // - 256 = 3. Bytes that are swapped or shifted by a few places therefore show.
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
  const uint8_t small[3] = {0, 0, 24};
  EXPECT_EQ(NetSend(p.client, small, 3, NET_SEND_GUARANTEED), NET_OK);
  EXPECT_EQ(NetSend(p.client, big.data(), int(big.size()), NET_SEND_GUARANTEED), NET_OK);
  std::vector<uint8_t> got;
  ASSERT_EQ(WaitReceive(p.host, got), NET_RECEIVE_MESSAGE);
  EXPECT_EQ(got, std::vector<uint8_t>(small, small + 3));
  ASSERT_EQ(WaitReceive(p.host, got), NET_RECEIVE_MESSAGE);
  EXPECT_EQ(got, big);
  // Not guaranteed, the other way: on loopback it arrives.
  const uint8_t shot[4] = {1, 0, 11, 0x5A};
  EXPECT_EQ(NetSend(p.host, shot, 4, 0), NET_OK);
  ASSERT_EQ(WaitReceive(p.client, got), NET_RECEIVE_MESSAGE);
  EXPECT_EQ(got, std::vector<uint8_t>(shot, shot + 4));
}

TEST(NetSession, SendsOutsideTheLimitsAreRefused) {
  Pair p;
  ASSERT_NO_FATAL_FAILURE(Connect(p, Port(2)));
  std::vector<uint8_t> tooBig(NET_MAX_PACKET + 1);
  // One byte over the limit here and zero bytes in the next call: both ends of the range give the
  // same error, while a null session has its own.
  EXPECT_EQ(NetSend(p.client, tooBig.data(), int(tooBig.size()), NET_SEND_GUARANTEED), NET_ERR_SIZE);
  EXPECT_EQ(NetSend(p.client, tooBig.data(), 0, NET_SEND_GUARANTEED), NET_ERR_SIZE);
  EXPECT_EQ(NetSend(nullptr, tooBig.data(), 3, NET_SEND_GUARANTEED), NET_ERR_NO_SESSION);
  // A packet larger than the reader's buffer is dropped and reported, not cut.
  const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(NetSend(p.client, eight, 8, NET_SEND_GUARANTEED), NET_OK);
  uint8_t buf[4];
  // Starts at -1 so that the 0 expected below must have been written by NetReceive.
  int len = -1, r = NET_RECEIVE_NONE;
  // WaitReceive does not serve here, because its buffer holds the largest packet and could not
  // provoke the refusal.
  for (int i = 0; i < 2000 && r == NET_RECEIVE_NONE; ++i) {
    r = NetReceive(p.host, buf, sizeof buf, &len);
    if (r == NET_RECEIVE_NONE) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(r, NET_RECEIVE_TOO_LARGE);
  EXPECT_EQ(len, 0);
  // The refused packet has left the queue: a second call does not offer it again.
  EXPECT_EQ(NetReceive(p.host, buf, sizeof buf, &len), NET_RECEIVE_NONE);
}

TEST(NetSession, DiscoveryFindsOnlyOwnApplicationsOpenSessions) {
  std::string error;
  NetSession* host = NetCreateSession(kApp, "A very long network game name beyond the limit", Port(4), &error);
  ASSERT_NE(host, nullptr) << error;
  std::vector<NetSessionInfo> found;
  EXPECT_EQ(NetEnumSessions(kOtherApp, "127.0.0.1", Port(4), 200, &found), 0);
  EXPECT_EQ(NetEnumSessions(kApp, "127.0.0.1", Port(6), 200, &found), 0);  // nobody there
  ASSERT_EQ(NetEnumSessions(kApp, "127.0.0.1", Port(4), 300, &found), 1);
  // The name given above is longer than the limit and is cut to exactly that many characters
  // instead of making the host fail.
  EXPECT_EQ(std::strlen(found[0].name), size_t(NET_SESSION_NAME_MAX));
  // An address that cannot be resolved gives -1, distinct from the 0 for a search that nobody
  // answered. The .invalid domain is reserved and has no hosts.
  EXPECT_EQ(NetEnumSessions(kApp, "no.such.host.invalid", Port(4), 50, &found), -1);
  NetSession* client = NetJoinSession(kApp, "127.0.0.1", Port(4), found[0].instance, 3000, &error);
  ASSERT_NE(client, nullptr) << error;
  ASSERT_TRUE(WaitPeer(host));
  std::vector<NetSessionInfo> again;
  EXPECT_EQ(NetEnumSessions(kApp, "127.0.0.1", Port(4), 200, &again), 0);  // a full session is not offered
  NetCloseSession(client);
  NetCloseSession(host);
}

TEST(NetSession, WrongInstanceAndSecondCallerAreTurnedAway) {
  Pair p;
  ASSERT_NO_FATAL_FAILURE(Connect(p, Port(8)));
  std::string error;
  uint8_t wrong[NET_GUID_BYTES];
  std::memcpy(wrong, p.info.instance, NET_GUID_BYTES);
  // Flipping the bits of one byte gives a different instance whatever value the host chose, while
  // all else in the request stays right.
  wrong[0] ^= 0xFF;
  NetSession* stranger = NetJoinSession(kApp, "127.0.0.1", Port(8), wrong, 1000, &error);
  EXPECT_EQ(stranger, nullptr);
  // This caller has the right instance, so it is turned away only because the host already has its
  // peer.
  NetSession* third = NetJoinSession(kApp, "127.0.0.1", Port(8), p.info.instance, 1000, &error);
  EXPECT_EQ(third, nullptr);
  NetCloseSession(stranger);
  NetCloseSession(third);
  // The first peer is still the one heard.
  const uint8_t hello[3] = {0, 0, 24};
  EXPECT_EQ(NetSend(p.client, hello, 3, NET_SEND_GUARANTEED), NET_OK);
  std::vector<uint8_t> got;
  EXPECT_EQ(WaitReceive(p.host, got), NET_RECEIVE_MESSAGE);
  EXPECT_TRUE(NetPeerConnected(p.host));
}

TEST(NetSession, QueuedGoodbyeArrivesThenThePeerIsReportedGoneOnce) {
  Pair p;
  ASSERT_NO_FATAL_FAILURE(Connect(p, Port(10)));
  const uint8_t bye[3] = {0, 0, 0};
  // Neither packet is guaranteed, yet closing right afterwards must not throw them away before
  // they go out.
  EXPECT_EQ(NetSend(p.client, bye, 3, 0), NET_OK);
  EXPECT_EQ(NetSend(p.client, bye, 3, 0), NET_OK);
  NetCloseSession(p.client);
  // Cleared because the session is already closed; otherwise the destructor of Pair would close it
  // a second time.
  p.client = nullptr;
  std::vector<uint8_t> got;
  int results[3];
  // The waits run in sequence, so the results also prove the order: both packets first, then the
  // departure.
  for (int& r : results) r = WaitReceive(p.host, got);
  EXPECT_EQ(results[0], NET_RECEIVE_MESSAGE);
  EXPECT_EQ(results[1], NET_RECEIVE_MESSAGE);
  EXPECT_EQ(results[2], NET_RECEIVE_PEER_LEFT);
  uint8_t buf[8];
  int len;
  EXPECT_EQ(NetReceive(p.host, buf, 8, &len), NET_RECEIVE_NONE);
  EXPECT_FALSE(NetPeerConnected(p.host));
  EXPECT_EQ(NetSend(p.host, bye, 3, NET_SEND_GUARANTEED), NET_ERR_NO_PEER);
}

TEST(NetSession, JoiningNobodyFailsWithinItsTimeLimit) {
  std::string error;
  const uint8_t inst[NET_GUID_BYTES] = {};
  EXPECT_EQ(NetJoinSession(kApp, "127.0.0.1", Port(12), inst, 300, &error), nullptr);
  EXPECT_FALSE(error.empty());
  // A name that cannot be resolved ends in the same null result as a host that does not answer.
  EXPECT_EQ(NetJoinSession(kApp, "no.such.host.invalid", Port(12), inst, 300, &error), nullptr);
}

TEST(NetSession, ASecondHostOnTheSamePortIsRefused) {
  std::string error;
  NetSession* first = NetCreateSession(kApp, "Shark", Port(14), &error);
  ASSERT_NE(first, nullptr) << error;
  // The refusal must also explain itself, so the error text is checked next.
  EXPECT_EQ(NetCreateSession(kApp, "Shark", Port(14), &error), nullptr);
  EXPECT_FALSE(error.empty());
  NetCloseSession(first);
  NetSession* again = NetCreateSession(kApp, "Shark", Port(14), &error);  // free once closed
  EXPECT_NE(again, nullptr) << error;
  NetCloseSession(again);
}
