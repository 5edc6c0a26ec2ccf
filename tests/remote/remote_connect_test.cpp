// The host's wait for its client: a caller that takes the session's only seat and never completes
// the hand-shake is dropped after the time-out, and the session is found and joined again.
#include <atomic>

#include "remote_fixture.h"

namespace {

int ChooseFirst(const ConnectionRecord*, int count) { return count > 0 ? 0 : -1; }
int ChooseCreate() { return 1; }
int KeepName(char*) { return 1; }
int JoinNone(const char*) { return 0; }

// Joins the first session of this game found on the loopback address; null when none answers.
NetSession* JoinFound() {
  std::vector<NetSessionInfo> found;
  for (int i = 0; i < 100 && found.empty(); ++i)
    NetEnumSessions(applicationGuid, "127.0.0.1", remoteGamePort, 100, &found);
  if (found.empty()) return nullptr;
  std::string error;
  return NetJoinSession(applicationGuid, "127.0.0.1", found[0].port, found[0].instance, 3000, &error);
}

PeerPacket WaitPacket(NetSession* s) {
  std::vector<uint8_t> buf(NET_MAX_PACKET);
  for (int i = 0; i < 2000; ++i) {
    int len = 0;
    if (NetReceive(s, buf.data(), int(buf.size()), &len) == NET_RECEIVE_MESSAGE && len >= 3) {
      PeerPacket p;
      p.type = buf[2];
      p.payload.assign(buf.begin() + 3, buf.begin() + len);
      return p;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return PeerPacket{};
}

class HostWait : public ::testing::Test {
 protected:
  void SetUp() override {
    remoteDialogs = RemoteDialogs{ChooseFirst, ChooseCreate, KeepName, JoinNone};
    remoteGamePort = TestPort(8);
    remoteHandshakeTimeoutMs = 300;
    windowThreadId = std::thread::id();
    SetDialogBackend([](const DialogForm&) { return int(IDOK); });
    playMode = PLAY_TWO_PLAYERS;
    remoteState = REMOTE_NONE;
    gameInitialisedF = 0;
    matchState = MatchState{};
    CopyPlayerName(primaryPlayerName, "Ann");
  }
  void TearDown() override {
    Remote_Disconnect(0);
    remoteDialogs = qtRemoteDialogs;
    remoteGamePort = NET_DEFAULT_PORT;
    remoteHandshakeTimeoutMs = DP_HANDSHAKE_TIMEOUT_MS;
    playMode = PLAY_TWO_PLAYERS;
    SetDialogBackend(nullptr);
  }
};

}  // namespace

// Seen on a host: a peer that connected and then sent nothing held the only seat with no time-out;
// the session vanished from every search and the host waited until Cancel.
TEST_F(HostWait, ASilentCallerIsDroppedAndTheSessionIsOfferedAgain) {
  std::atomic<int> silentDropped{0}, joinedAgain{0};
  PeerPacket settings;
  std::thread peers([&] {
    NetSession* silent = JoinFound();
    if (!silent) {
      connectAbortF = 1;
      return;
    }
    // While it holds the seat the session is not offered to anyone else.
    std::vector<NetSessionInfo> found;
    NetEnumSessions(applicationGuid, "127.0.0.1", remoteGamePort, 100, &found);
    const bool hiddenWhileHeld = found.empty();
    for (int i = 0; i < 1000 && NetPeerConnected(silent); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool dropped = !NetPeerConnected(silent);
    NetCloseSession(silent);
    if (!dropped || !hiddenWhileHeld) {
      connectAbortF = 1;  // the host would wait for good: end its wait so the test can report
      return;
    }
    silentDropped = 1;
    NetSession* client = JoinFound();
    if (!client) {
      connectAbortF = 1;
      return;
    }
    joinedAgain = 1;
    const auto connect = Packet(SEND_CONNECT);
    NetSend(client, connect.data(), int(connect.size()), NET_SEND_GUARANTEED);
    settings = WaitPacket(client);
    NetCloseSession(client);
  });
  EXPECT_EQ(Remote_Connect(), 0);
  peers.join();
  EXPECT_EQ(silentDropped.load(), 1);
  EXPECT_EQ(joinedAgain.load(), 1);
  EXPECT_EQ(settings.type, SEND_SETTINGS);
  EXPECT_EQ(remoteState, REMOTE_CONNECTED_STATE);
  EXPECT_EQ(DPIsHost(), 1);
}
