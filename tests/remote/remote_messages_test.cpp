// Structured messages from a real peer: each arrives with the players translated, and a pass
// stops at the first handler that ends it.
#include "remote_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "rules/rules_state.h"

namespace {

using RemoteMessages = RemoteSessionTest;

// The table as the peer sends it: 23 records of 25 bytes, each three little-endian doubles for x,
// y and z and then a phase byte, 575 bytes in all. Each ball gets its own x, base + i, so a record
// read at the wrong offset or stored under the wrong ball shows up; with base 30.0, ball 22 starts
// at byte 550 and has x 52.0.
std::vector<uint8_t> Balls25(double base) {
  std::vector<uint8_t> p(25 * 23, 0);
  for (int i = 0; i < 23; ++i) {
    PutF64(p, size_t(25 * i), base + i);
    PutF64(p, size_t(25 * i + 8), 0.0);
    PutF64(p, size_t(25 * i + 16), -base - i);
    p[size_t(25 * i + 24)] = PHASE_REST;
  }
  return p;
}

}  // namespace

// The goal handler lets the pass go on, while the settings handler ends it with 1. The games goal
// still at 0 after the first pass shows that the third packet stayed queued, and the second pass
// then takes it and returns 0 because no handler ended it.
TEST_F(RemoteMessages, APassEndsAtTheFirstHandlerThatAsksAndTheRestWaits) {
  std::vector<uint8_t> settings(4);
  PutLe32(settings.data(), 7);
  PeerSend(Packet(SEND_STRAIGHTGOAL, {50, 0}));
  PeerSend(Packet(SEND_SETTINGS, settings));
  PeerSend(Packet(SEND_MATCHGOAL, {9, 0}));
  // Without this wait the first pass could run out of packets before the settings arrive and
  // return 0.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all three are waiting
  int redraw = 0;
  EXPECT_EQ(Remote_Receive_Messages(&redraw), 1);
  EXPECT_EQ(gameState.lastRemoteMessage, SEND_SETTINGS);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS_GOAL], 50);
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_PER_MATCH], 0);
  EXPECT_EQ(Remote_Receive_Messages(&redraw), 0);
  EXPECT_EQ(gameState.lastRemoteMessage, SEND_MATCHGOAL);
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_PER_MATCH], 9);
}

// Each machine counts itself as player 0, so a player number from the wire is flipped: 1 from the
// peer means 0 here. The sync state must follow the translated player, idle remote when the peer
// is to shoot and idle local when we are.
TEST_F(RemoteMessages, TurnChangeIsTranslatedToThisSide) {
  struct Case {
    // Only current and breaking travel in the packet; flags is what this side holds before it
    // arrives, and the outcome is worked out from it.
    uint8_t current, breaking, flags;
    uint8_t wantCurrent, wantBreaking, wantOutcome, wantFlags;
  };
  const Case cases[] = {
      {1, 0, 0x00, 0, 1, OUTCOME_TURN_PASSED, 0x00},       // the peer passes to its player 1: us
      {0, 1, 0x00, 1, 0, OUTCOME_TURN_PASSED, 0x00},
      {1, 1, 0x20, 0, 0, OUTCOME_PUSH_OUT_PASSED, 0x00},   // a push out passed clears its flag
      {1, 1, 0x21, 0, 0, OUTCOME_TURN_PASSED, 0x21},       // not on a break
  };
  for (const Case& c : cases) {
    matchState.currentPlayer = 1;  // the peer holds the turn it changes
    matchState.shotFlags = c.flags;
    // A stale reason, so that the check for REASON_NONE proves the handler clears it.
    matchState.outcomeReason = 9;
    PeerSend(Packet(SEND_PLAYERTURN, {c.current, c.breaking}));
    EXPECT_EQ(ReceiveUntil(SEND_PLAYERTURN), 1);
    EXPECT_EQ(matchState.currentPlayer, c.wantCurrent);
    EXPECT_EQ(matchState.breakingPlayer, c.wantBreaking);
    EXPECT_EQ(matchState.shotOutcome, c.wantOutcome);
    EXPECT_EQ(matchState.shotFlags, c.wantFlags);
    EXPECT_EQ(matchState.outcomeReason, REASON_NONE);
    EXPECT_EQ(gameState.remoteShotSync, c.wantCurrent == 1 ? SYNC_IDLE_REMOTE : SYNC_IDLE_LOCAL);
  }
}

// Both messages come without a payload, so this side works out the result from its own match
// state. A resignation clears our points and fouls and adds one to our games, 1 to 2; a quit
// clears the games won, 3 to 0.
TEST_F(RemoteMessages, ResignationAndQuitCreditThisSide) {
  matchState.currentPlayer = 1;  // the peer resigns and quits on its own turn
  matchState.scoreboard[SCORE_POINTS] = 4;
  matchState.scoreboard[SCORE_GAMES_WON] = 1;
  matchState.scoreboard[SCORE_FOULS] = 2;
  PeerSend(Packet(SEND_RESIGNED_GAME));
  EXPECT_EQ(ReceiveUntil(SEND_RESIGNED_GAME), 1);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS], 0);
  EXPECT_EQ(matchState.scoreboard[SCORE_FOULS], 0);
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_WON], 2);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
  EXPECT_EQ(matchState.outcomeReason, REASON_RESIGNS + 1);  // player 1, the peer, resigns

  matchState.scoreboard[SCORE_GAMES_WON] = 3;
  // Set again so that the quit too arrives on the peer's turn, whatever the resignation left here.
  matchState.currentPlayer = 1;
  PeerSend(Packet(SEND_QUIT_MATCH));
  EXPECT_EQ(ReceiveUntil(SEND_QUIT_MATCH), 1);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_MATCH_QUIT);
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_WON], 0);
}

TEST_F(RemoteMessages, BallPositionAndRerackTakeTheBallsAndTranslateTheGroup) {
  matchState.currentPlayer = 1;  // the peer chooses
  // Layout of a single ball: its index in 4 bytes, x, y and z as doubles at 4, 12 and 20, and the
  // phase at 28.
  std::vector<uint8_t> one(BALL_POSITION_PAYLOAD, 0);
  PutLe32(one.data(), 5);
  PutF64(one, 4, 12.5);
  PutF64(one, 12, 0.0);
  PutF64(one, 20, -7.25);
  one[28] = PHASE_REST;
  simState.balls[5].changed = 0;
  PeerSend(Packet(SEND_BALL_POSITION, one));
  EXPECT_EQ(ReceiveUntil(SEND_BALL_POSITION), 1);
  EXPECT_EQ(simState.balls[5].pos[0], 12.5);
  EXPECT_EQ(simState.balls[5].pos[2], -7.25);
  EXPECT_EQ(simState.balls[5].changed, 255);

  // The 575 bytes of balls put the flags at 575, the group owner at 576 and the random state at
  // 577. The resize has to come before that last write, which would otherwise run past the end of
  // the vector.
  std::vector<uint8_t> rerack = Balls25(30.0);
  rerack.push_back(SHOT_BREAK);  // flags
  rerack.push_back(1);           // the peer's player 0 owns the low group
  rerack.resize(RERACK_PAYLOAD);
  PutLe32(rerack.data() + 577, 0x5EED5EEDu);
  matchState.strokeSpeed = 3.0;
  PeerSend(Packet(SEND_RERACK, rerack));
  EXPECT_EQ(ReceiveUntil(SEND_RERACK), 1);
  EXPECT_EQ(simState.balls[22].pos[0], 52.0);
  // Owners are numbered from 1 here, so the translation swaps 1 and 2 instead of 0 and 1.
  EXPECT_EQ(matchState.lowGroupOwner, 2);
  EXPECT_EQ(matchState.shotFlags, SHOT_BREAK);
  EXPECT_EQ(simState.randomState, 0x5EED5EEDu);
  EXPECT_EQ(matchState.strokeSpeed, 0.0);
}

// The first ball record goes out under its own type and the other 22 under a second one. The
// closing position message lands in the saved balls and the match backup, not in the live match
// state.
TEST_F(RemoteMessages, PositionArrivesAsBallRecordsThenTheTranslatedStartOfShot) {
  for (int i = 0; i < 23; ++i) {
    std::vector<uint8_t> piece(PRE_POSITION_PAYLOAD, 0);
    PutF64(piece, 0, 1.0 + i);
    PutF64(piece, 24, 1.0);  // orientation scalar
    piece[56] = uint8_t(i);  // colour
    piece[58] = PHASE_REST;
    PeerSend(Packet(i == 0 ? SEND_PRE_POSITION_L : SEND_PRE_POSITION_H, piece));
  }
  std::vector<uint8_t> pos(POSITION_PAYLOAD, 0);
  pos[0] = 0;                      // the peer's player 0 is to shoot
  pos[1] = 1;
  PutLe16(pos.data() + 2, 11);     // its score
  PutLe16(pos.data() + 4, 22);     // ours
  pos[18] = OUTCOME_GAME_OVER;
  pos[19] = 3;                     // its player 1 loses
  PutLe16(pos.data() + 242, GAME_EIGHT_BALL);
  PutLe32(pos.data() + 244, RULES_BAR);
  PeerSend(Packet(SEND_POSITION, pos));
  EXPECT_EQ(ReceiveUntil(SEND_POSITION), 1);
  EXPECT_EQ(rulesState.savedBalls[22].pos[0], 23.0);
  EXPECT_EQ(rulesState.savedBalls[22].colour, 22);
  EXPECT_EQ(rulesState.matchStateBackup.currentPlayer, 1);
  EXPECT_EQ(rulesState.matchStateBackup.breakingPlayer, 0);
  EXPECT_EQ(rulesState.matchStateBackup.scoreboard[SCORE_POINTS], 22);
  EXPECT_EQ(rulesState.matchStateBackup.scoreboard[SCORE_POINTS + 1], 11);
  // With a game over the reason names a player, so it is translated as well, from 3 to 4.
  EXPECT_EQ(rulesState.matchStateBackup.outcomeReason, 4);
  EXPECT_EQ(simState.gameType, GAME_EIGHT_BALL);
  EXPECT_EQ(rulesState.eightBallRules, RULES_BAR);
  // A second position without fresh ball records is refused.
  PeerSend(Packet(SEND_POSITION, pos));
  // Sent behind the refused position so that ReceiveUntil has something to stop on, and to show
  // that later messages are still handled.
  PeerSend(Packet(SEND_MATCHGOAL, {3, 0}));
  ReceiveUntil(SEND_MATCHGOAL);
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_PER_MATCH], 3);
}

TEST_F(RemoteMessages, GameStatsGiveBothMachinesTheShootersFigures) {
  PlayerRecord mine, theirs;
  InitPlayerRecord(mine, "Ann", 1, 1);
  InitPlayerRecord(theirs, "Bob", 0, 0);
  playersState.seats[0] = PlayerSeat{0, 1, &mine};
  playersState.seats[1] = PlayerSeat{0, 0, &theirs};
  // The game index comes first; the sender's own block starts at 22 and its block for us at 74.
  // Its own figures must therefore end up in seat 1 and the others in seat 0.
  std::vector<uint8_t> stats(GAMESTATS_PAYLOAD, 0);
  PutLe16(stats.data(), GAME_NINE_BALL - 1);
  PutLe32(stats.data() + 2, 5);          // its entry [3]
  PutLe32(stats.data() + 22, 1111);      // its rating
  PutLe32(stats.data() + 22 + 24, 40);   // its turns
  PutLe32(stats.data() + 74, 999);       // our rating as it counts it
  PutLe32(stats.data() + 74 + 12, 17);   // our turns
  PeerSend(Packet(SEND_GAMESTATS, stats));
  EXPECT_EQ(ReceiveUntil(SEND_GAMESTATS), 1);
  const GameStatsBlock& t = theirs.games[GAME_NINE_BALL - 1];
  const GameStatsBlock& m = mine.games[GAME_NINE_BALL - 1];
  EXPECT_EQ(theirs.bowlliardsStrikes, 5);
  EXPECT_EQ(t.rating, 1111);
  EXPECT_EQ(t.turns, 40);
  EXPECT_EQ(m.rating, 999);
  EXPECT_EQ(m.turns, 17);
  // The seats point at records local to this test, so they are emptied before those go out of
  // scope.
  playersState.seats[0] = PlayerSeat{0, -1, nullptr};
  playersState.seats[1] = PlayerSeat{0, -1, nullptr};
}

TEST_F(RemoteMessages, MiscallTakesThePeersTableAndMatchWithThePlayersTranslated) {
  std::vector<uint8_t> m = Balls25(40.0);
  // The match fields follow the 575 bytes of balls, and those not set below stay zero.
  m.resize(MISCALL_PAYLOAD, 0);
  m[575] = 1;                       // its player 1 (us) is to shoot
  m[576] = 0;
  PutLe16(m.data() + 577, 6);       // its score
  PutLe16(m.data() + 579, 2);       // ours
  PutLe16(m.data() + 589, 75);      // points goal, as is
  m[591] = OUTCOME_MISCALL;
  m[592] = 1;                       // not a game over: the reason stays
  m[594] = 2;                       // low group: its player 1
  PutLe16(m.data() + 599, 0x0003);  // its credited balls
  m[603] = 4;                       // balls it owes
  m[605] = 9;                       // first byte of its frame sheet
  PutLe32(m.data() + 815, 0xFACEFEEDu);
  m[819] = 0;
  matchState.currentPlayer = 1;  // the peer declares the miscall on its turn
  PeerSend(Packet(SEND_MISCALL, m));
  EXPECT_EQ(ReceiveUntil(SEND_MISCALL), 1);
  EXPECT_EQ(simState.balls[10].pos[0], 50.0);
  EXPECT_EQ(simState.balls[10].changed, 255);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_EQ(matchState.breakingPlayer, 1);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS], 2);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS + 1], 6);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS_GOAL], 75);
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_MISCALL);
  // Compare the position test, where a game over has its reason translated.
  EXPECT_EQ(matchState.outcomeReason, 1);
  EXPECT_EQ(matchState.lowGroupOwner, 1);
  // Per-player tables swap sides too: what the peer holds for its player 0 is stored here under
  // index 1.
  EXPECT_EQ(matchState.creditedBalls[1], 0x0003);
  EXPECT_EQ(matchState.ballsOwed[1], 4);
  EXPECT_EQ(matchState.bowlliardsFrames[1][0].score, 9);
  EXPECT_EQ(simState.randomState, 0xFACEFEEDu);
  EXPECT_EQ(gameState.remoteShotSync, SYNC_IDLE_LOCAL);
}
