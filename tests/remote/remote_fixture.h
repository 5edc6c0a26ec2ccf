#pragma once
// A connected remote game in one process: this copy of the game hosts a real session on the
// loopback address, and a raw network peer plays the other machine, building and reading
// packets byte by byte.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/core.h"
#include "game/game.h"
#include "platform/bytes/byte_order.h"
#include "platform/dialog/dialog.h"
#include "platform/net/net_session.h"
#include "players/player_database.h"
#include "remote/remote.h"
#include "remote/remote_local.h"
#include "rules/rules.h"
#include "shell/table_scene.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"

// Ports of this test process, below the range the kernel hands out to unbound sockets.
inline uint16_t TestPort(int offset = 0) { return uint16_t(20000 + (getpid() % 600) * 20 + offset); }

struct PeerPacket {
  int type = -1;
  std::vector<uint8_t> payload;
};

inline std::vector<uint8_t> Packet(int type, const std::vector<uint8_t>& payload = {}) {
  std::vector<uint8_t> p(3 + payload.size());
  PutLe16(p.data(), uint16_t(payload.size()));
  p[2] = uint8_t(type);
  if (!payload.empty()) std::memcpy(p.data() + 3, payload.data(), payload.size());
  return p;
}

inline void PutF64(std::vector<uint8_t>& v, size_t at, double d) { PutLeDouble(v.data() + at, d); }

class RemoteSessionTest : public ::testing::Test {
 public:
  const uint16_t kPort = TestPort();
  NetSession* peer = nullptr;

  void SetUp() override {
    gameState.gameInitialisedF = 0;
    hostState.windowThreadId = std::thread::id();  // the handlers run as on the game thread
    SetDialogBackend([](const DialogForm&) { return int(IDOK); });  // messages answer at once
    ASSERT_EQ(DPOpenHost("Shark", "Ann", kPort), 1);
    std::vector<NetSessionInfo> found;
    ASSERT_EQ(NetEnumSessions(applicationGuid, "127.0.0.1", kPort, 300, &found), 1);
    std::string error;
    peer = NetJoinSession(applicationGuid, "127.0.0.1", kPort, found[0].instance, 3000, &error);
    ASSERT_NE(peer, nullptr) << error;
    Remote_Alloc_Buffers();
    rulesState.playMode = PLAY_REMOTE;
    gameState.remoteState = REMOTE_CONNECTED_STATE;
    remoteSession.playerInfoAckedF = 1;  // no player-info re-sends unless a test wants them
    remoteSession.previousRemoteType = 0xFF;
    gameState.remoteShotReceivedF = 0;
    gameState.remoteShotSync = 0;
    matchState = MatchState{};
    simState.gameType = GAME_NINE_BALL;
  }

  void TearDown() override {
    NetCloseSession(peer);
    peer = nullptr;
    DPClose();
    Remote_Free_Buffers();
    gameState.remoteState = REMOTE_NONE;
    rulesState.playMode = PLAY_TWO_PLAYERS;
    SetDialogBackend(nullptr);
  }

  void PeerSend(const std::vector<uint8_t>& packet, bool guaranteed = true) {
    ASSERT_EQ(NetSend(peer, packet.data(), int(packet.size()), guaranteed ? NET_SEND_GUARANTEED : 0), NET_OK);
  }

  // The next packet the peer receives, waiting up to ten seconds.
  PeerPacket PeerReceive() {
    std::vector<uint8_t> buf(NET_MAX_PACKET);
    int len = 0;
    for (int i = 0; i < 2000; ++i) {
      if (NetReceive(peer, buf.data(), int(buf.size()), &len) == NET_RECEIVE_MESSAGE) {
        PeerPacket p;
        EXPECT_GE(len, 3);
        EXPECT_EQ(GetLe16(buf.data()), len - 3);
        p.type = buf[2];
        p.payload.assign(buf.begin() + 3, buf.begin() + len);
        return p;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return PeerPacket{};
  }

  // Packets that reach the peer within `ms`, without waiting for any in particular.
  std::vector<PeerPacket> PeerDrain(int ms) {
    std::vector<PeerPacket> out;
    std::vector<uint8_t> buf(NET_MAX_PACKET);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      int len = 0;
      if (NetReceive(peer, buf.data(), int(buf.size()), &len) == NET_RECEIVE_MESSAGE) {
        PeerPacket p;
        p.type = buf[2];
        p.payload.assign(buf.begin() + 3, buf.begin() + len);
        out.push_back(p);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    return out;
  }

  // Runs receive passes until one ends on a handler's 1 or `type` was handled last.
  int ReceiveUntil(int type, int* redraw = nullptr) {
    int r = 0, rd = 0;
    for (int i = 0; i < 2000; ++i) {
      r = Remote_Receive_Messages(&rd);
      if (gameState.lastRemoteMessage == type) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (redraw) *redraw = rd;
    return r;
  }
};
