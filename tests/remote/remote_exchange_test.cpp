// Messages between this copy of the game and a real peer on the loopback address: names and
// player info, settings, the shot with its acknowledgement, the sync with the players
// translated, a chat line, malformed packets dropped and the end of the session.
#include "remote_fixture.h"

#include "display/status_local.h"
#include "remote/remote_handlers.h"
#include "rules/call_shot.h"
#include "shell/window_proc.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"

namespace {

using RemoteExchange = RemoteSessionTest;

std::vector<uint8_t> ShotPayload(double x, double speed) {
  std::vector<uint8_t> p(SHOT_PAYLOAD, 0);
  const double values[11] = {x, 0.0, -3.5, 0.0, 0.0, 1.0, 0.25, -0.125, 2.0, 0.1, speed};
  for (int i = 0; i < 11; ++i) PutF64(p, size_t(8 * i), values[i]);
  p[88] = 1;
  return p;
}

}  // namespace

TEST_F(RemoteExchange, PlayerInfoGoesOutAsNameThenRecordAndIsResentUntilAcknowledged) {
  CopyPlayerName(playersState.primaryPlayerName, "Ann");
  PlayerRecord record;
  InitPlayerRecord(record, "Ann", 1, 7);
  record.games[GAME_NINE_BALL - 1].gamesWon = 12;
  playersState.seats[0] = PlayerSeat{0, 7, &record};
  Remote_Send_Player_Info(&record);
  PeerPacket name = PeerReceive();
  ASSERT_EQ(name.type, SEND_NAME);
  EXPECT_EQ(name.payload, std::vector<uint8_t>({'A', 'n', 'n', 0}));
  PeerPacket info = PeerReceive();
  ASSERT_EQ(info.type, SEND_PLAYERINFO);
  ASSERT_EQ(info.payload.size(), size_t(PLAYERINFO_PAYLOAD));
  EXPECT_EQ(GetLe32(info.payload.data()), 1u);      // kind
  EXPECT_EQ(GetLe32(info.payload.data() + 4), 7u);  // id
  EXPECT_EQ(GetLe32(info.payload.data() + 28 + 64 * (GAME_NINE_BALL - 1) + 8), 12u);

  // Not acknowledged: the receive pass sends both again once 2000 ms have passed.
  remoteSession.playerInfoAckedF = 0;
  remoteSession.playerInfoSentTime = ClockNow() - PLAYER_INFO_RESEND_MS;
  int redraw = 0;
  Remote_Receive_Messages(&redraw);
  EXPECT_EQ(PeerReceive().type, SEND_NAME);
  EXPECT_EQ(PeerReceive().type, SEND_PLAYERINFO);
  PeerSend(Packet(SEND_PLAYERINFO_ACK));
  ReceiveUntil(SEND_PLAYERINFO_ACK);
  EXPECT_EQ(remoteSession.playerInfoAckedF, 1);
  playersState.seats[0] = PlayerSeat{0, -1, nullptr};
}

TEST_F(RemoteExchange, PeerNameAndRecordTakeSeatOneAndAreAcknowledged) {
  const char name[] = "Bob";
  PeerSend(Packet(SEND_NAME, std::vector<uint8_t>(name, name + 4)));
  std::vector<uint8_t> info(PLAYERINFO_PAYLOAD, 0);
  PutLe32(info.data() + 4, 99);
  PutLe32(info.data() + 28 + 64 * (GAME_EIGHT_BALL - 1), 1234);  // rating
  PeerSend(Packet(SEND_PLAYERINFO, info));
  ReceiveUntil(SEND_PLAYERINFO);
  EXPECT_STREQ(playersState.secondaryPlayerName, "Bob");
  ASSERT_NE(playersState.seats[1].record, nullptr);
  EXPECT_EQ(playersState.seats[1].record->name, "Bob");
  EXPECT_EQ(playersState.seats[1].record->id, 99);
  EXPECT_EQ(playersState.seats[1].record->games[GAME_EIGHT_BALL - 1].rating, 1234);
  EXPECT_EQ(playersState.seats[1].playerId, 0);
  EXPECT_EQ(PeerReceive().type, SEND_PLAYERINFO_ACK);
}

// The peer's record is a private copy held by seat 1: the seat's owner may empty it (a new game
// seating someone else), and a later session's record must neither free it a second time nor
// leave the seat pointing at freed memory. Seen as a crash on the host's second session.
TEST_F(RemoteExchange, PeerRecordBelongsToTheSeatAcrossSessions) {
  std::vector<uint8_t> info(PLAYERINFO_PAYLOAD, 0);
  for (int session = 0; session < 3; ++session) {
    PutLe32(info.data() + 4, 40 + session);
    PeerSend(Packet(SEND_PLAYERINFO, info));
    ReceiveUntil(SEND_PLAYERINFO);
    ASSERT_NE(playersState.seats[1].record, nullptr);
    EXPECT_EQ(playersState.seats[1].shared, 0);
    EXPECT_EQ(playersState.seats[1].record->id, 40 + session);
    EXPECT_EQ(RemoteSeatRecord(), playersState.seats[1].record);
    if (session == 1) EmptySeat(1);  // the seat frees its private copy itself
  }
  // A record from the database in seat 1 is neither renamed nor freed by the peer's messages.
  PlayerRecord local;
  local.name = "Cy";
  EmptySeat(1);
  playersState.seats[1] = PlayerSeat{1, 7, &local};
  EXPECT_EQ(RemoteSeatRecord(), nullptr);
  const std::string bob = "Bob";
  PeerSend(Packet(SEND_NAME, std::vector<uint8_t>(bob.begin(), bob.end())));
  ReceiveUntil(SEND_NAME);
  EXPECT_EQ(local.name, "Cy");
  RemoteFreeSeatRecord();
  EXPECT_EQ(playersState.seats[1].record, &local);
  playersState.seats[1] = PlayerSeat{1, -1, nullptr};
}

TEST_F(RemoteExchange, SettingsMakeTheSenderFirstToPlayWithItsRandomState) {
  std::vector<uint8_t> settings(4);
  PutLe32(settings.data(), 0xCAFEF00Du);
  PeerSend(Packet(SEND_SETTINGS, settings));
  EXPECT_EQ(ReceiveUntil(SEND_SETTINGS), 1);
  EXPECT_EQ(simState.randomState, 0xCAFEF00Du);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(matchState.breakingPlayer, 1);
  // And the other way: the host's settings carry its state.
  simState.randomState = 0x12345678u;
  Remote_Send_Settings();
  PeerPacket p = PeerReceive();
  ASSERT_EQ(p.type, SEND_SETTINGS);
  EXPECT_EQ(GetLe32(p.payload.data()), 0x12345678u);
}

TEST_F(RemoteExchange, LocalShotIsSentKeptForResendingAndAcknowledged) {
  simState.balls[0].pos[0] = 1.5;
  simState.balls[0].pos[1] = 0.0;
  simState.balls[0].pos[2] = -20.25;
  matchState.aimDirection[2] = 1.0;
  matchState.strokeSpeed = 42.0;
  matchState.currentPlayer = 0;
  RemoteSendShot(1);
  EXPECT_EQ(gameState.remoteShotSync, SHOT_SENT);
  PeerPacket shot = PeerReceive();
  ASSERT_EQ(shot.type, SEND_SHOT);
  ASSERT_EQ(shot.payload.size(), size_t(SHOT_PAYLOAD));
  EXPECT_EQ(GetLeDouble(shot.payload.data()), 1.5);
  EXPECT_EQ(GetLeDouble(shot.payload.data() + 16), -20.25);
  EXPECT_EQ(GetLeDouble(shot.payload.data() + 40), 1.0);
  EXPECT_EQ(GetLeDouble(shot.payload.data() + 80), 42.0);
  RemoteSendShot(0);
  PeerPacket again = PeerReceive();
  EXPECT_EQ(again.type, SEND_SHOT);
  EXPECT_EQ(again.payload, shot.payload);

  PeerSend(Packet(SEND_SHOT_ACK), false);
  ReceiveUntil(SEND_SHOT_ACK);
  EXPECT_EQ(gameState.remoteShotSync, SHOT_ACKED);
  // A late acknowledgement after the state has moved on changes nothing.
  gameState.remoteShotSync = SYNC_SENT;
  PeerSend(Packet(SEND_SHOT_ACK), false);
  ReceiveUntil(SEND_SHOT_ACK);
  EXPECT_EQ(gameState.remoteShotSync, SYNC_SENT);
}

TEST_F(RemoteExchange, PeerShotIsAcknowledgedTakenAndRepeatsAreSkippedOrDropped) {
  matchState.currentPlayer = 1;  // the peer is to play
  PeerSend(Packet(SEND_SHOT, ShotPayload(2.0, 30.0)), false);
  EXPECT_EQ(ReceiveUntil(SEND_SHOT), 1);
  EXPECT_EQ(gameState.remoteShotSync, SHOT_RECEIVED);
  EXPECT_EQ(simState.balls[0].pos[0], 2.0);
  EXPECT_EQ(matchState.tipOffsetX, 0.25);
  EXPECT_EQ(matchState.strokeSpeed, 30.0);
  EXPECT_EQ(PeerReceive().type, SEND_SHOT_ACK);

  // The same shot again straight behind it is skipped; the pass goes on to the next packet.
  PeerSend(Packet(SEND_SHOT, ShotPayload(9.0, 1.0)), false);
  PeerSend(Packet(SEND_STRAIGHTGOAL, {0x10, 0x00}));
  ReceiveUntil(SEND_STRAIGHTGOAL);
  EXPECT_EQ(simState.balls[0].pos[0], 2.0);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS_GOAL], 16);

  // While the received shot is replayed, another shot ends the pass unhandled.
  gameState.remoteShotReceivedF = 1;
  PeerSend(Packet(SEND_SHOT, ShotPayload(7.0, 1.0)), false);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  int redraw = 7;
  EXPECT_EQ(Remote_Receive_Messages(&redraw), 0);
  EXPECT_EQ(gameState.lastRemoteMessage, REMOTE_NO_MESSAGE);
  EXPECT_EQ(simState.balls[0].pos[0], 2.0);
  gameState.remoteShotReceivedF = 0;
}

TEST_F(RemoteExchange, SyncIsStoredOnlyAfterTheShotAndAppliedWithPlayersTranslated) {
  simState.gameType = GAME_EIGHT_BALL;
  const int n = POOL_SYNC_BALLS;
  std::vector<uint8_t> sync(size_t(SYNC_BALL_BYTES * n + SYNC_TAIL_BYTES), 0);
  for (int i = 0; i < n; ++i) {
    PutF64(sync, size_t(17 * i), 10.0 + i);
    PutF64(sync, size_t(17 * i + 8), -5.0 - i);
    sync[size_t(17 * i + 16)] = PHASE_REST;
  }
  const size_t t = size_t(17 * n);
  sync[t] = 0;      // the shooter keeps the table: player 0 on its side
  sync[t + 1] = 1;  // breaking player
  PutLe16(sync.data() + t + 2, 5);   // its score
  PutLe16(sync.data() + t + 4, 3);   // ours
  sync[t + 16] = OUTCOME_GAME_OVER;
  sync[t + 17] = 1;                  // player 1 (the shooter) wins
  sync[t + 19] = 2;                  // low group owned by its player 1
  PutLe16(sync.data() + t + 24, 0x00F0);
  PutLe16(sync.data() + t + 26, 0x0F00);
  PutLe32(sync.data() + t + 32, 0xABCD0123u);

  // Before the shot arrived: acknowledged and dropped.
  gameState.remoteShotSync = SYNC_IDLE_REMOTE;
  PeerSend(Packet(SEND_SYNC_MESSAGE, sync), false);
  ReceiveUntil(SEND_SYNC_MESSAGE);
  EXPECT_EQ(gameState.remoteShotSync, SYNC_IDLE_REMOTE);
  EXPECT_EQ(PeerReceive().type, SEND_SYNC_ACK);

  gameState.remoteShotSync = SHOT_RECEIVED;
  PeerSend(Packet(SEND_SYNC_MESSAGE, sync), false);
  ReceiveUntil(SEND_SYNC_MESSAGE);
  EXPECT_EQ(gameState.remoteShotSync, SYNC_BUFFERED);
  EXPECT_EQ(PeerReceive().type, SEND_SYNC_ACK);
  // A second copy is acknowledged again but not stored over the first.
  PeerSend(Packet(SEND_SYNC_MESSAGE, sync), false);
  ReceiveUntil(SEND_SYNC_MESSAGE);
  EXPECT_EQ(PeerReceive().type, SEND_SYNC_ACK);

  Remote_Apply_Sync();
  EXPECT_EQ(simState.balls[3].pos[0], 13.0);
  EXPECT_EQ(simState.balls[3].pos[1], 0.0);
  EXPECT_EQ(simState.balls[3].pos[2], -8.0);
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(matchState.breakingPlayer, 0);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS], 3);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS + 1], 5);
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS + 1);  // the remote side wins
  EXPECT_EQ(matchState.lowGroupOwner, 1);
  EXPECT_EQ(matchState.creditedBalls[0], 0x0F00);
  EXPECT_EQ(matchState.creditedBalls[1], 0x00F0);
  EXPECT_EQ(simState.randomState, 0xABCD0123u);
}

TEST_F(RemoteExchange, OwnSyncCarriesElevenBallsAndSheetsInBowlliardsOnly) {
  struct Case {
    int game;
    size_t size;
  };
  for (Case c : {Case{GAME_NINE_BALL, 17 * 22 + 43}, Case{GAME_BOWLLIARDS, 17 * 11 + 43 + 208}}) {
    simState.gameType = int16_t(c.game);
    Remote_Send_Sync();
    EXPECT_EQ(gameState.remoteShotSync, SYNC_SENT);
    PeerPacket p = PeerReceive();
    ASSERT_EQ(p.type, SEND_SYNC_MESSAGE);
    EXPECT_EQ(p.payload.size(), c.size) << c.game;
  }
}

TEST_F(RemoteExchange, ChatLineArrivesUnderThePeersName) {
  ChatInit();
  remoteSession.chatInnerWidth = 10000;
  CopyPlayerName(playersState.secondaryPlayerName, "Bob");
  const char line[] = "nice shot";
  PeerSend(Packet(SEND_MESSAGE, std::vector<uint8_t>(line, line + sizeof line)));
  int redraw = 0;
  ReceiveUntil(SEND_MESSAGE, &redraw);
  EXPECT_EQ(redraw, 1);
  EXPECT_STREQ(remoteSession.chatHistory, "<Bob>  nice shot");
  EXPECT_STREQ(remoteSession.chatRing[remoteSession.chatRingNewest].text, "<Bob>  nice shot");
  ChatTerm();
}

TEST_F(RemoteExchange, MalformedPacketsAreDroppedAndTheNextGoodOneIsHandled) {
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 3;
  PeerSend(std::vector<uint8_t>{0x05});                                  // shorter than a header
  PeerSend(Packet(SEND_MATCHGOAL, {9, 0, 0}));                          // too long for its type
  PeerSend(Packet(60, {}));                                             // unknown type
  PeerSend(Packet(SEND_PLAYERTURN, {2, 0}));                            // no such player
  std::vector<uint8_t> nan = ShotPayload(std::nan(""), 1.0);
  PeerSend(Packet(SEND_SHOT, nan), false);                              // not a number
  PeerSend(Packet(SEND_MATCHGOAL, {7, 0}));
  ReceiveUntil(SEND_MATCHGOAL);
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_PER_MATCH], 7);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_EQ(gameState.remoteShotSync, 0);
}

TEST_F(RemoteExchange, DisconnectTwiceEndsTheSessionOnceAndSetsUpPractice) {
  simState.gameType = GAME_EIGHT_BALL;
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 5;
  PeerSend(Packet(SEND_DISCONNECT), false);
  PeerSend(Packet(SEND_DISCONNECT), false);
  EXPECT_EQ(ReceiveUntil(SEND_DISCONNECT), 1);
  EXPECT_EQ(gameState.remoteState, REMOTE_NONE);
  EXPECT_EQ(remoteSession.remoteActiveF, 0);
  EXPECT_FALSE(DPSessionOpen());
  EXPECT_EQ(gameState.pendingSetup.pendingPlayMode, PLAY_PRACTICE);
  EXPECT_EQ(gameState.pendingSetup.pendingGameType, GAME_EIGHT_BALL);
  EXPECT_EQ(gameState.pendingSetup.pendingGamesPerMatch, 5);
  int redraw = 0;
  EXPECT_EQ(Remote_Receive_Messages(&redraw), 0);  // nothing more is received
}

namespace {
std::vector<int> callShotCommands;
void RecordCallShotCommand(int command) { callShotCommands.push_back(command); }
}  // namespace

// Seen in a match: the peer's call-shot dialog, which has no buttons, stayed over the practice
// game after the peer left. A call-shot dialog of this side's own turn stays open.
TEST_F(RemoteExchange, PeerLeavingClosesTheDialogShowingItsCallOnly) {
  struct Case {
    uint8_t currentPlayer;
    bool closed;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(int(c.currentPlayer));
    callShotCommands.clear();
    rulesState.callShotDialog.open = 1;
    callShotDialogCommand = RecordCallShotCommand;
    matchState.currentPlayer = c.currentPlayer;
    EXPECT_EQ(RemoteDispatch(SEND_DISCONNECT), 1);
    EXPECT_EQ(callShotCommands, c.closed ? std::vector<int>{CALL_SHOT_COMMAND_CANCEL} : std::vector<int>{});
  }
  rulesState.callShotDialog.open = 0;
  callShotDialogCommand = nullptr;
}

// Seen in a match: after the peer left, the practice game's panel still showed the peer's name
// and the last shot's banner, because the window was inactive under the disconnect message.
TEST_F(RemoteExchange, PeerLeavingWhileInactiveLeavesThePanelNamingTheLocalPlayerOnly) {
  PlayerRecord local;
  local.name = "Ann";
  playersState.seats[0] = PlayerSeat{0, 3, &local};
  CopyPlayerName(playersState.primaryPlayerName, "Ann");
  CopyPlayerName(playersState.secondaryPlayerName, "Remote Side");
  const std::string bob = "Bob";
  PeerSend(Packet(SEND_NAME, std::vector<uint8_t>(bob.begin(), bob.end())));
  ReceiveUntil(SEND_NAME);
  EXPECT_STREQ(playersState.secondaryPlayerName, "Bob");

  hostState.fAppActive = 0;
  upperPanelDirtyF = lowerPanelDirtyF = 0;
  PeerSend(Packet(SEND_DISCONNECT), false);
  EXPECT_EQ(ReceiveUntil(SEND_DISCONNECT), 1);
  EXPECT_STREQ(playersState.primaryPlayerName, "Ann");
  EXPECT_STREQ(playersState.secondaryPlayerName, "Ann");
  EXPECT_EQ(rulesState.playMode, PLAY_REMOTE);  // the practice game itself is set up by the new-game message
  EXPECT_EQ(upperPanelDirtyF, 1);     // redrawn as soon as the window is active again
  playersState.seats[0] = PlayerSeat{0, -1, nullptr};
}

TEST_F(RemoteExchange, LeavingRemotePlayForAnotherModeNamesTheSidesOfThatMode) {
  PlayerRecord local;
  local.name = "Ann";
  playersState.seats[0] = PlayerSeat{0, 3, &local};
  CopyPlayerName(playersState.primaryPlayerName, "Ann");
  CopyPlayerName(playersState.secondaryPlayerName, "Bob");
  rulesState.playMode = PLAY_COMPUTER;  // the new game's mode is in force when the session is closed
  Remote_Send_Type_Twice(SEND_DISCONNECT);
  Remote_Disconnect(0);
  EXPECT_STRNE(playersState.secondaryPlayerName, "Bob");
  EXPECT_STREQ(playersState.secondaryPlayerName, statusLabels.computerSide);
  playersState.seats[0] = PlayerSeat{0, -1, nullptr};
}

TEST_F(RemoteExchange, PeerThatVanishesEndsTheSessionAsIfItHadSaidGoodbye) {
  NetCloseSession(peer);
  peer = nullptr;
  EXPECT_EQ(ReceiveUntil(SEND_DISCONNECT), 1);
  EXPECT_EQ(gameState.remoteState, REMOTE_NONE);
  EXPECT_FALSE(DPSessionOpen());
}

TEST_F(RemoteExchange, OwnDisconnectGoesOutTwiceAndClosesTheSession) {
  Remote_Send_Type_Twice(SEND_DISCONNECT);
  Remote_Disconnect(0);
  EXPECT_EQ(gameState.remoteState, REMOTE_NONE);
  std::vector<PeerPacket> got = PeerDrain(500);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, SEND_DISCONNECT);
  EXPECT_TRUE(got[0].payload.empty());
  EXPECT_EQ(got[1].type, SEND_DISCONNECT);
}

TEST_F(RemoteExchange, SendersAreSilentOutsideRemotePlay) {
  rulesState.playMode = PLAY_TWO_PLAYERS;
  Remote_Send_Type(SEND_QUIT_MATCH);
  Remote_Send_Settings();
  RemoteSendShot(1);
  rulesState.playMode = PLAY_REMOTE;
  Remote_Send_Type(SEND_SAFETY);
  PeerPacket p = PeerReceive();
  EXPECT_EQ(p.type, SEND_SAFETY);  // the first and only packet sent
}

TEST_F(RemoteExchange, AimUpdatesAreLimitedAndTheCueBallMoveWins) {
  matchState.aimDirection[0] = 0.5;
  matchState.cueElevation = 0.25;
  simState.balls[0].pos[0] = 3.0;
  remoteSession.lastAimUpdateTime = ClockNow();
  Remote_Request_Aim_Update(AIM_REQUEST_CUE);
  Remote_Send_Aim_Update(0);  // within 66 ms of the last: waits
  Remote_Request_Aim_Update(AIM_REQUEST_CUE_BALL);
  Remote_Send_Aim_Update(1);
  EXPECT_EQ(gameState.aimUpdateRequest, 0);
  PeerPacket p = PeerReceive();
  ASSERT_EQ(p.type, SEND_STICKAIM_CUEBALL);
  ASSERT_EQ(p.payload.size(), size_t(STICKAIM_CUEBALL_PAYLOAD));
  float f;
  uint32_t bits = GetLe32(p.payload.data());
  std::memcpy(&f, &bits, 4);
  EXPECT_EQ(f, 0.5f);
  bits = GetLe32(p.payload.data() + 28);
  std::memcpy(&f, &bits, 4);
  EXPECT_EQ(f, 3.0f);
  EXPECT_TRUE(PeerDrain(100).empty());  // several requests, one message
}
