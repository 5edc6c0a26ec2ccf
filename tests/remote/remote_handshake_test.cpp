// The shot hand-shake on the wire with a fake clock, and the connection hand-shake between
// this copy of the game and a peer playing the other side, host and client.
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include <atomic>

#include "../shell/test_window.h"
#include "game/turns.h"
#include "remote_fixture.h"
#include "shell/remote_links.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"

namespace {

uint32_t fakeNow = 0;
uint32_t FakeClock() { return fakeNow; }
std::vector<int> shownErrors;

class ShotHandshake : public RemoteSessionTest {
 protected:
  void SetUp() override {
    RemoteSessionTest::SetUp();
    clockTimeSource = FakeClock;
    fakeNow = 0;
    ClockReset();
    shownErrors.clear();
    turnServices = defaultTurnServices;  // the real senders
    turnServices.showError = [](int id) { shownErrors.push_back(id); };
    turnServices.evaluateShot = [] {};
    turnServices.offerPostShotChoice = [] {};
    turnServices.postGameMessage = [](int, uint32_t, int32_t) {};
    matchState.currentPlayer = 0;
    gameState.replayState = 0;
    gameState.skipRulesF = 0;
    gameState.endOfShotStep = 4;
  }
  void TearDown() override {
    turnServices = defaultTurnServices;
    clockTimeSource = PlatformMillis;
    RemoteSessionTest::TearDown();
  }
  void Advance(uint32_t t) {
    fakeNow = t;
    ClockTick();
  }
  // The stroke at 0, the balls at rest at `rest`; each 100 ms pass runs the re-send check
  // while they roll and the end of shot after. `passHook` runs first in every pass.
  void PlayShot(uint32_t rest, void (*passHook)(ShotHandshake*, uint32_t) = nullptr) {
    RemoteSendShot(1);
    gameState.shotStartTime = gameState.shotResendTime = ClockNow();
    for (uint32_t t = 100; t <= 80000; t += 100) {
      Advance(t);
      if (passHook) passHook(this, t);
      if (t < rest) {
        if (!ShotAckSettled()) CheckShotResend();
      } else if (t == rest) {
        EndOfShot(1);
      } else if (EndOfShot(0)) {
        break;
      }
    }
  }
  static int Count(const std::vector<PeerPacket>& got, int type) {
    int n = 0;
    for (const PeerPacket& p : got) n += p.type == type;
    return n;
  }
};

}  // namespace

TEST_F(ShotHandshake, SilentPeerGetsTheSameShotEveryTwoSecondsThenTheSyncUntilEachWaitGivesUp) {
  PlayShot(3000);
  std::vector<PeerPacket> got = PeerDrain(800);
  // Shots at 0 and 2000 while rolling, then from 5000 every 2000 ms to 19000; the give-up at 20000.
  EXPECT_EQ(Count(got, SEND_SHOT), 10);
  // The sync at the give-up and every 2000 ms for 20000 ms after it.
  EXPECT_EQ(Count(got, SEND_SYNC_MESSAGE), 10);
  for (const PeerPacket& p : got) {
    if (p.type != SEND_SHOT) continue;
    EXPECT_EQ(p.payload, got[0].payload);
  }
  EXPECT_EQ(shownErrors, std::vector<int>({99, 126}));
}

TEST_F(ShotHandshake, AnsweringPeerEndsBothWaitsWithoutResendsOrMessages) {
  PlayShot(3000, [](ShotHandshake* self, uint32_t t) {
    if (t == 100) {
      EXPECT_EQ(self->PeerReceive().type, SEND_SHOT);
      self->PeerSend(Packet(SEND_SHOT_ACK), false);
      self->ReceiveUntil(SEND_SHOT_ACK);
    }
    if (gameState.remoteShotSync == SYNC_SENT) {
      EXPECT_EQ(self->PeerReceive().type, SEND_SYNC_MESSAGE);
      self->PeerSend(Packet(SEND_SYNC_ACK), false);
      self->ReceiveUntil(SEND_SYNC_ACK);
    }
  });
  EXPECT_TRUE(PeerDrain(300).empty());
  EXPECT_TRUE(shownErrors.empty());
  EXPECT_EQ(gameState.remoteShotSync, SYNC_IDLE_LOCAL);  // the next turn began
}

namespace {

std::atomic<int> peerStep{0};
PeerPacket peerSettings, peerName, peerInfo;

int ChooseFirst(const ConnectionRecord*, int count) { return count > 0 ? 0 : -1; }
int ChooseCreate() { return 1; }
int ChooseConnect() { return 2; }
int KeepName(char*) { return 1; }
int JoinFirstFound(const char* player) {
  std::vector<SessionEntry> sessions;
  for (int i = 0; i < 20 && sessions.empty(); ++i) EnumSessions("127.0.0.1", &sessions);
  return !sessions.empty() && DPOpenJoin(sessions[0], player);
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

class ConnectHandshake : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDialogs_ = remoteDialogs;
    remoteDialogs = RemoteDialogs{ChooseFirst, ChooseCreate, KeepName, JoinFirstFound};
    remoteSession.remoteGamePort = TestPort(4);
    hostState.windowThreadId = std::thread::id();
    SetDialogBackend([](const DialogForm&) { return int(IDOK); });
    rulesState.playMode = PLAY_TWO_PLAYERS;
    gameState.remoteState = REMOTE_NONE;
    gameState.gameInitialisedF = 0;
    matchState = MatchState{};
    peerStep = 0;
    CopyPlayerName(playersState.primaryPlayerName, "Ann");
  }
  void TearDown() override {
    Remote_Disconnect(0);
    remoteDialogs = savedDialogs_;
    remoteSession.remoteGamePort = NET_DEFAULT_PORT;
    rulesState.playMode = PLAY_TWO_PLAYERS;
    SetDialogBackend(nullptr);
  }

  RemoteDialogs savedDialogs_;
};

}  // namespace

TEST_F(ConnectHandshake, HostWaitsForTheClientThenSendsSettingsAndItsPlayer) {
  simState.randomState = 0x0BADCAFEu;
  std::thread client([] {
    std::vector<NetSessionInfo> found;
    for (int i = 0; i < 100 && found.empty(); ++i) NetEnumSessions(applicationGuid, "127.0.0.1", remoteSession.remoteGamePort, 100, &found);
    if (found.empty()) return;
    std::string error;
    NetSession* s = NetJoinSession(applicationGuid, "127.0.0.1", found[0].port, found[0].instance, 3000, &error);
    if (!s) return;
    const auto connect = Packet(SEND_CONNECT);
    NetSend(s, connect.data(), int(connect.size()), NET_SEND_GUARANTEED);
    peerSettings = WaitPacket(s);
    peerName = WaitPacket(s);
    peerInfo = WaitPacket(s);
    peerStep = 1;
    NetCloseSession(s);
  });
  EXPECT_EQ(Remote_Connect(), 0);
  client.join();
  EXPECT_EQ(gameState.remoteState, REMOTE_CONNECTED_STATE);
  EXPECT_EQ(DPIsHost(), 1);
  EXPECT_EQ(rulesState.playMode, PLAY_TWO_PLAYERS);  // put back; the new game sets the remote mode
  EXPECT_EQ(matchState.currentPlayer, 0);
  ASSERT_EQ(peerStep.load(), 1);
  ASSERT_EQ(peerSettings.type, SEND_SETTINGS);
  EXPECT_EQ(GetLe32(peerSettings.payload.data()), 0x0BADCAFEu);
  EXPECT_EQ(peerName.type, SEND_NAME);
  EXPECT_EQ(peerInfo.type, SEND_PLAYERINFO);
}

TEST_F(ConnectHandshake, ClientSendsConnectOnceAndTheHostPlaysFirst) {
  remoteDialogs.createOrConnect = ChooseConnect;
  std::string error;
  NetSession* host = NetCreateSession(applicationGuid, "Shark", remoteSession.remoteGamePort, &error);
  ASSERT_NE(host, nullptr) << error;
  std::thread peer([host] {
    PeerPacket connect = WaitPacket(host);
    if (connect.type != SEND_CONNECT) return;
    std::vector<uint8_t> settings(4);
    PutLe32(settings.data(), 0x600DF00Du);
    const auto p = Packet(SEND_SETTINGS, settings);
    NetSend(host, p.data(), int(p.size()), NET_SEND_GUARANTEED);
    peerName = WaitPacket(host);
    peerStep = 1;
    peerSettings = WaitPacket(host);  // whatever comes next: a second SEND_CONNECT would show here
  });
  EXPECT_EQ(Remote_Connect(), 0);
  peer.join();
  EXPECT_EQ(gameState.remoteState, REMOTE_CONNECTED_STATE);
  EXPECT_EQ(DPIsHost(), 0);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(matchState.breakingPlayer, 1);
  EXPECT_EQ(simState.randomState, 0x600DF00Du);
  EXPECT_EQ(peerName.type, SEND_NAME);
  EXPECT_EQ(peerSettings.type, SEND_PLAYERINFO);
  Remote_Disconnect(0);
  NetCloseSession(host);
}

TEST_F(ConnectHandshake, CancelWhileWaitingEndsWithoutAConnection) {
  // The user presses Cancel in the Waiting For Connection box: on the window thread, inside
  // the loop that waits, as a real press would come.
  ASSERT_TRUE(EnsureTestWindow());
  QTimer::singleShot(300, qApp, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() != "WaitingForConnection" || !w->isVisible()) continue;
      if (auto* cancel = w->findChild<QAbstractButton*>("cancel")) cancel->click();
    }
  });
  EXPECT_EQ(Remote_Connect(), 1);
  EXPECT_EQ(gameState.remoteState, REMOTE_NONE);
  EXPECT_FALSE(DPSessionOpen());
  EXPECT_EQ(remoteSession.remoteActiveF, 0);
  EXPECT_EQ(rulesState.playMode, PLAY_TWO_PLAYERS);
}

TEST_F(ConnectHandshake, CancelledDialogsAndASecondInitLeaveNoSession) {
  remoteDialogs.chooseConnection = [](const ConnectionRecord*, int) { return -1; };
  EXPECT_EQ(Remote_Connect(), 1);
  EXPECT_FALSE(DPSessionOpen());
  remoteDialogs.chooseConnection = ChooseFirst;
  remoteDialogs.createOrConnect = [] { return -1; };
  EXPECT_EQ(DPInit("Shark", "Ann"), 0);
  remoteDialogs.createOrConnect = ChooseCreate;
  remoteDialogs.enterGameName = [](char*) { return 0; };
  EXPECT_EQ(DPInit("Shark", "Ann"), 0);
  EXPECT_FALSE(DPSessionOpen());
  remoteDialogs.enterGameName = KeepName;
  ASSERT_EQ(DPInit("Shark", "Ann"), 1);
  EXPECT_STREQ(remoteSession.sessionNameText, "Shark");
  EXPECT_EQ(DPInit("Shark", "Ann"), 0);  // a session exists: refused, and left alone
  EXPECT_TRUE(DPSessionOpen());
  DPClose();
  // A name longer than the session's is cut to 31 characters.
  ASSERT_EQ(DPOpenHost("A network game name longer than thirty-one", "Ann", remoteSession.remoteGamePort), 1);
  EXPECT_EQ(std::strlen(remoteSession.sessionNameText), size_t(DP_SESSION_NAME_MAX));
  DPClose();
}

// A dialog that is not installed answers Cancel at whichever step it is asked, and the session
// opening then leaves no session behind.
TEST_F(ConnectHandshake, DialogsNotInstalledAnswerCancel) {
  const RemoteDialogs full = remoteDialogs;
  for (int step = 0; step < 3; ++step) {
    remoteDialogs = full;
    if (step == 0) remoteDialogs.chooseConnection = nullptr;
    if (step == 1) remoteDialogs.createOrConnect = nullptr;
    if (step == 2) remoteDialogs.enterGameName = nullptr;
    EXPECT_EQ(DPInit("Shark", "Ann"), 0) << step;
    EXPECT_FALSE(DPSessionOpen()) << step;
  }
  remoteDialogs = full;
  remoteDialogs.createOrConnect = [] { return 2; };  // Connect, with no session chooser
  remoteDialogs.selectSession = nullptr;
  EXPECT_EQ(DPInit("Shark", "Ann"), 0);
  EXPECT_FALSE(DPSessionOpen());
  remoteDialogs = full;
  ASSERT_EQ(DPInit("Shark", "Ann"), 1);  // and a later opening with every dialog still works
  DPClose();
}

// Installing the links again (as the program's entry does after a test put its own answers in)
// fills only the dialogs left empty, with the Qt ones.
TEST_F(ConnectHandshake, InstallingTheLinksKeepsTheDialogsATestPutIn) {
  remoteDialogs = RemoteDialogs{};
  remoteDialogs.createOrConnect = ChooseCreate;
  remoteDialogs.enterGameName = KeepName;
  InstallRemoteLinks();
  EXPECT_EQ(remoteDialogs.createOrConnect, &ChooseCreate);
  EXPECT_EQ(remoteDialogs.enterGameName, &KeepName);
  EXPECT_EQ(remoteDialogs.chooseConnection, qtRemoteDialogs.chooseConnection);
  EXPECT_EQ(remoteDialogs.selectSession, qtRemoteDialogs.selectSession);
}

namespace {

// Joins the first session of this game found on the loopback address as a raw peer.
NetSession* JoinAsPeer() {
  std::vector<NetSessionInfo> found;
  for (int i = 0; i < 100 && found.empty(); ++i) NetEnumSessions(applicationGuid, "127.0.0.1", remoteSession.remoteGamePort, 100, &found);
  if (found.empty()) return nullptr;
  std::string error;
  return NetJoinSession(applicationGuid, "127.0.0.1", found[0].port, found[0].instance, 3000, &error);
}

struct HandshakeTimeout {
  explicit HandshakeTimeout(int ms) { remoteSession.remoteHandshakeTimeoutMs = ms; }
  ~HandshakeTimeout() { remoteSession.remoteHandshakeTimeoutMs = DP_HANDSHAKE_TIMEOUT_MS; }
};

}  // namespace

// Seen on a host: a peer that connected and then sent nothing held the only seat with no
// time-out; the session vanished from every search and the host waited until Cancel.
TEST_F(ConnectHandshake, ASilentCallerIsDroppedAndTheSessionIsOfferedAgain) {
  HandshakeTimeout shortened(300);
  std::atomic<int> silentDropped{0}, joinedAgain{0};
  std::thread peers([&] {
    NetSession* silent = JoinAsPeer();
    if (!silent) {
      remoteSession.connectAbortF = 1;
      return;
    }
    // While it holds the seat the session is offered to no one else.
    std::vector<NetSessionInfo> found;
    NetEnumSessions(applicationGuid, "127.0.0.1", remoteSession.remoteGamePort, 100, &found);
    const bool hiddenWhileHeld = found.empty();
    for (int i = 0; i < 1000 && NetPeerConnected(silent); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool dropped = !NetPeerConnected(silent);
    NetCloseSession(silent);
    if (!dropped || !hiddenWhileHeld) {
      remoteSession.connectAbortF = 1;  // the host would wait for good: end its wait so that the test reports
      return;
    }
    silentDropped = 1;
    NetSession* client = JoinAsPeer();
    if (!client) {
      remoteSession.connectAbortF = 1;
      return;
    }
    joinedAgain = 1;
    const auto connect = Packet(SEND_CONNECT);
    NetSend(client, connect.data(), int(connect.size()), NET_SEND_GUARANTEED);
    peerSettings = WaitPacket(client);
    NetCloseSession(client);
  });
  EXPECT_EQ(Remote_Connect(), 0);
  peers.join();
  EXPECT_EQ(silentDropped.load(), 1);
  EXPECT_EQ(joinedAgain.load(), 1);
  EXPECT_EQ(peerSettings.type, SEND_SETTINGS);
  EXPECT_EQ(gameState.remoteState, REMOTE_CONNECTED_STATE);
  EXPECT_EQ(DPIsHost(), 1);
}
