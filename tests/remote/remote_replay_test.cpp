// A replay of the last shot in remote play: the shooter's rules run again at its end and must
// come out as they did the first time, and what the peer sends while the local replay runs
// waits until it is over.
#include "remote_fixture.h"

#include "remote/chat.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"

namespace {

class RemoteReplay : public RemoteSessionTest {
 public:
  void TearDown() override {
    gameState.replayState = 0;
    gameState.replayOfRemoteShotF = 0;
    RemoteSessionTest::TearDown();
  }
};

std::vector<uint8_t> Rate(int32_t rate) {
  std::vector<uint8_t> p(4);
  PutLe32(p.data(), uint32_t(rate));
  return p;
}

// What the rules of a shot draw from the generator (a re-rack, a toss).
std::vector<uint16_t> Draws() { return {RandomWord(), RandomWord(), RandomWord()}; }

std::vector<uint8_t> AimWithCueBallAt(double x) {
  std::vector<uint8_t> p(STICKAIM_CUEBALL_PAYLOAD, 0);
  float f = float(x);
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  PutLe32(p.data() + 28, bits);
  return p;
}

}  // namespace

// Seen as a straight-pool re-rack or a snooker toss that came out differently on the shooter
// once the shot had been replayed: the two machines then held different tables and turns.
TEST_F(RemoteReplay, ShootersRulesDrawInTheReplayWhatTheyDrewAtTheShot) {
  simState.randomState = 0x2468ACEu;
  matchState.strokeSpeed = 20.0;
  Remote_Send_Shot();
  const std::vector<uint16_t> judged = Draws();  // the judgement whose state the sync carried
  const uint32_t afterShot = simState.randomState;
  PeerDrain(50);

  // The peer replays the shot: this side, the shooter, judges it again.
  PeerSend(Packet(SEND_REPLAY, Rate(-1)));
  EXPECT_EQ(ReceiveUntil(SEND_REPLAY), 1);
  EXPECT_EQ(gameState.replayRate, -1);
  EXPECT_EQ(Draws(), judged);
  EXPECT_EQ(simState.randomState, afterShot);

  // This side replays it: the same again.
  int32_t rate = 0;
  Draws();
  Remote_Send_Data(SEND_REPLAY, &rate, 4);
  EXPECT_EQ(PeerReceive().type, SEND_REPLAY);
  EXPECT_EQ(Draws(), judged);

  // Once the peer has played a shot, its sync holds the state and a replay leaves it alone.
  matchState.currentPlayer = 1;
  PeerSend(Packet(SEND_SHOT, std::vector<uint8_t>(SHOT_PAYLOAD, 0)), false);
  ReceiveUntil(SEND_SHOT);
  simState.randomState = 0x13579BDu;
  Remote_Send_Data(SEND_REPLAY, &rate, 4);
  EXPECT_EQ(simState.randomState, 0x13579BDu);
  PeerSend(Packet(SEND_REPLAY, Rate(0)));
  ReceiveUntil(SEND_REPLAY);
  EXPECT_EQ(simState.randomState, 0x13579BDu);
}

// The peer ends its replay first and answers the choice it is offered again, or aims its next
// shot; taken while this side still replays, the answer was overwritten by the replay's end and
// the cue ball moved under the stroke being replayed.
TEST_F(RemoteReplay, PeerPacketsWaitUntilTheLocalReplayIsOverAndKeepTheirOrder) {
  ChatInit();
  remoteSession.chatInnerWidth = 10000;
  CopyPlayerName(playersState.secondaryPlayerName, "Bob");
  matchState.currentPlayer = 1;  // the peer is to play next
  simState.balls[0].pos[0] = 1.0;
  matchState.scoreboard[SCORE_POINTS_GOAL] = 50;
  int32_t rate = 0;
  Remote_Send_Data(SEND_REPLAY, &rate, 4);
  gameState.replayState = 2;  // as the play state sets it when the replay starts

  const char early[] = "watch this", late[] = "your shot";
  PeerSend(Packet(SEND_MESSAGE, std::vector<uint8_t>(early, early + sizeof early)));
  PeerSend(Packet(SEND_STICKAIM_CUEBALL, AimWithCueBallAt(5.0)), false);
  PeerSend(Packet(SEND_MESSAGE, std::vector<uint8_t>(late, late + sizeof late)));
  PeerSend(Packet(SEND_STRAIGHTGOAL, {75, 0}));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (uint8_t stage : {2, 1}) {  // the rewind, then the shot played again
    gameState.replayState = stage;
    for (int i = 0; i < 20; ++i) Remote_Receive_Messages(nullptr);
    EXPECT_STREQ(remoteSession.chatRing[remoteSession.chatRingNewest].text, "<Bob>  watch this");  // chat still passes
    EXPECT_EQ(simState.balls[0].pos[0], 1.0);
    EXPECT_EQ(matchState.scoreboard[SCORE_POINTS_GOAL], 50);
  }
  // The replay of a shot the peer played ends with its kept sync: held until then as well.
  gameState.replayState = 0;
  gameState.replayOfRemoteShotF = 1;
  for (int i = 0; i < 20; ++i) Remote_Receive_Messages(nullptr);
  EXPECT_EQ(simState.balls[0].pos[0], 1.0);

  gameState.replayOfRemoteShotF = 0;
  ReceiveUntil(SEND_STRAIGHTGOAL);
  EXPECT_EQ(simState.balls[0].pos[0], 5.0);
  EXPECT_STREQ(remoteSession.chatRing[remoteSession.chatRingNewest].text, "<Bob>  your shot");
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS_GOAL], 75);
  EXPECT_EQ(remoteSession.heldPacketSize, 0);
  ChatTerm();
}

// A replay that never reports its end must not silence the peer for good.
TEST_F(RemoteReplay, HeldPacketsFlowAgainAfterTheLongestReplay) {
  matchState.scoreboard[SCORE_POINTS_GOAL] = 50;
  int32_t rate = 0;
  Remote_Send_Data(SEND_REPLAY, &rate, 4);
  gameState.replayState = 1;
  PeerSend(Packet(SEND_STRAIGHTGOAL, {60, 0}));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 10; ++i) Remote_Receive_Messages(nullptr);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS_GOAL], 50);
  remoteSession.replayBeganTime = ClockNow() - REPLAY_HOLD_LIMIT_MS;
  ReceiveUntil(SEND_STRAIGHTGOAL);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS_GOAL], 60);
  gameState.replayState = 0;

  // A session that ends drops what it held.
  Remote_Send_Data(SEND_REPLAY, &rate, 4);
  gameState.replayState = 2;
  PeerSend(Packet(SEND_STRAIGHTGOAL, {70, 0}));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (int i = 0; i < 10; ++i) Remote_Receive_Messages(nullptr);
  EXPECT_GT(remoteSession.heldPacketSize, 0);
  Remote_Free_Buffers();
  EXPECT_EQ(remoteSession.heldPacketSize, 0);
  gameState.replayState = 0;
}

// The connection is made from the menus, possibly over a replay of a practice shot: the host's
// wait for the client must not hold the client's first message back.
TEST_F(RemoteReplay, AReplayFromBeforeTheSessionHoldsNothing) {
  int32_t rate = 0;
  Remote_Send_Data(SEND_REPLAY, &rate, 4);
  Remote_Alloc_Buffers();  // the next session
  gameState.remoteState = REMOTE_HOST_WAITING;
  gameState.replayState = 2;
  PeerSend(Packet(SEND_CONNECT));
  EXPECT_EQ(ReceiveUntil(SEND_CONNECT), 1);
  EXPECT_EQ(remoteSession.heldPacketSize, 0);
}
