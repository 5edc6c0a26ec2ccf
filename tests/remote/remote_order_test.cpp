// The session's order from a real peer: while connecting only the hand-shake's own message is
// handled, a shot, turn change or rule choice is taken only from the seat that is to play, and
// the peer's name and chat lines arrive as text of the game's character set.
#include "remote_fixture.h"

#include "rules/rules_services.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"

namespace {

int opponentDialogs = 0;

class RemoteOrder : public RemoteSessionTest {
 public:
  RulesServices keptRules;

  void SetUp() override {
    RemoteSessionTest::SetUp();
    keptRules = rulesServices;
    // The peer's call-shot, pick-pocket and nominate-free-ball windows, counted instead of shown.
    opponentDialogs = 0;
    rulesServices.appActive = [] { return 1; };
    rulesServices.enterDialogMenuMode = [] {};
    rulesServices.postOpponentDialog = [](int) { ++opponentDialogs; };
  }
  void TearDown() override {
    rulesServices = keptRules;
    RemoteSessionTest::TearDown();
  }

  // Receive passes until `type` ends one; the types of the messages that ended a pass, in order.
  std::vector<int> PassesUntil(int type) {
    std::vector<int> ended;
    for (int i = 0; i < 2000; ++i) {
      if (Remote_Receive_Messages(nullptr) == 1 || gameState.lastRemoteMessage == type) ended.push_back(gameState.lastRemoteMessage);
      if (gameState.lastRemoteMessage == type) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ended;
  }
};

std::vector<uint8_t> Le16(int v) {
  std::vector<uint8_t> p(2);
  PutLe16(p.data(), uint16_t(v));
  return p;
}

std::vector<uint8_t> Le32(uint32_t v) {
  std::vector<uint8_t> p(4);
  PutLe32(p.data(), v);
  return p;
}

std::vector<uint8_t> Text(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The newest message of the chat history.
std::string LastChatMessage() {
  int start = remoteSession.chatHistoryUsed;
  while (start > 0 && remoteSession.chatHistory[start - 1] != 0) --start;
  return std::string(remoteSession.chatHistory + start);
}

std::vector<uint8_t> Shot(double x) {
  std::vector<uint8_t> p(SHOT_PAYLOAD, 0);
  const double values[11] = {x, 0.0, -3.5, 0.0, 0.0, 1.0, 0.0, 0.0, 2.0, 0.1, 40.0};
  for (int i = 0; i < 11; ++i) PutF64(p, size_t(8 * i), values[i]);
  return p;
}

std::vector<uint8_t> AimWithCueBallAt(float x) {
  std::vector<uint8_t> p(STICKAIM_CUEBALL_PAYLOAD, 0);
  uint32_t bits;
  std::memcpy(&bits, &x, 4);
  PutLe32(p.data() + 28, bits);
  return p;
}

// What a caller that has not sent SEND_CONNECT sent a waiting host, and what the protocol expects
// only later: goals, a shot clock of 4368 s with 44 extensions, the call-shot family of windows,
// a name and record, chat, a stroke, a turn change and its leaving.
std::vector<std::vector<uint8_t>> EverythingButTheHandshake() {
  std::vector<std::vector<uint8_t>> out;
  for (int i = 0; i < 5; ++i) {
    out.push_back(Packet(SEND_CALL_SHOT_INIT));
    out.push_back(Packet(SEND_PICK_POCKET_INIT));
    out.push_back(Packet(SEND_NOMINATE_FREE_BALL_INIT));
  }
  out.push_back(Packet(SEND_MATCHGOAL, Le16(50)));
  out.push_back(Packet(SEND_STRAIGHTGOAL, Le16(125)));
  out.push_back(Packet(SEND_SHOTCLOCK, {0x10, 0x11, 44, 30, 0}));
  std::vector<uint8_t> table;
  for (uint32_t v : {uint32_t(PRESET_CHAMP), 10u, 20u, 30u, 40u})
    for (uint8_t b : Le32(v)) table.push_back(b);
  out.push_back(Packet(SEND_TABLEINFO, table));
  out.push_back(Packet(SEND_NAME, Text(std::string("Mallory") + '\0')));
  out.push_back(Packet(SEND_PLAYERINFO, std::vector<uint8_t>(PLAYERINFO_PAYLOAD, 0)));
  out.push_back(Packet(SEND_MESSAGE, Text(std::string("hello") + '\0')));
  out.push_back(Packet(SEND_SHOT, Shot(4.0)));
  out.push_back(Packet(SEND_PLAYERTURN, {1, 0}));
  out.push_back(Packet(SEND_DISCONNECT));
  return out;
}

}  // namespace

// Seen on a host showing "Waiting For Connection": about fifteen of the peer's call-shot windows
// opened, the match goal and a shot clock of 4368 s changed and stayed for the next Game Setup.
TEST_F(RemoteOrder, AWaitingHostTakesOnlyTheClientsConnect) {
  gameState.remoteState = REMOTE_HOST_WAITING;
  matchState.scoreboard[SCORE_POINTS_GOAL] = 100;
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 5;
  SetShotClockLimit(0);
  SetShotClockExtensions(0, 0);
  tableState.tableProps = TableProps{PRESET_PRO, 100, 200, 300, 400};
  simState.randomState = 0x1234u;
  CopyPlayerName(playersState.secondaryPlayerName, "");
  ChatInit();
  remoteSession.chatInnerWidth = 10000;
  for (const auto& p : EverythingButTheHandshake()) PeerSend(p);
  std::vector<uint8_t> settings = Packet(SEND_SETTINGS, Le32(0xBADu));
  PeerSend(settings);
  PeerSend(Packet(SEND_CONNECT));

  EXPECT_EQ(PassesUntil(SEND_CONNECT), std::vector<int>({SEND_CONNECT}));
  EXPECT_EQ(gameState.remoteState, REMOTE_HOST_WAITING);
  EXPECT_TRUE(DPSessionOpen());
  EXPECT_EQ(opponentDialogs, 0);
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS_GOAL], 100);
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_PER_MATCH], 5);
  EXPECT_EQ(GetShotClockLimit(), 0);
  uint8_t extensions = 9;
  int16_t seconds = 9;
  GetShotClockExtensions(&extensions, &seconds);
  EXPECT_EQ(extensions, 0);
  EXPECT_EQ(seconds, 0);
  EXPECT_EQ(tableState.tableProps.pocketSizeSlider, 300);
  EXPECT_EQ(simState.randomState, 0x1234u);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_EQ(gameState.remoteShotSync, 0);
  EXPECT_STREQ(playersState.secondaryPlayerName, "");
  EXPECT_EQ(playersState.seats[1].record, nullptr);
  EXPECT_EQ(remoteSession.chatHistoryUsed, -1);
  EXPECT_TRUE(PeerDrain(200).empty());  // nothing acknowledged, nothing answered
  ChatTerm();
}

TEST_F(RemoteOrder, AWaitingClientTakesOnlyTheHostsSettingsAndConnectedSidesNoSecondConnect) {
  gameState.remoteState = REMOTE_CLIENT_WAITING;
  matchState.scoreboard[SCORE_GAMES_PER_MATCH] = 5;
  for (const auto& p : EverythingButTheHandshake()) PeerSend(p);
  PeerSend(Packet(SEND_CONNECT));
  PeerSend(Packet(SEND_SETTINGS, Le32(0x600Du)));
  EXPECT_EQ(PassesUntil(SEND_SETTINGS), std::vector<int>({SEND_SETTINGS}));
  EXPECT_EQ(simState.randomState, 0x600Du);
  EXPECT_EQ(matchState.currentPlayer, 1);  // the host plays first
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_PER_MATCH], 5);
  EXPECT_EQ(opponentDialogs, 0);
  EXPECT_EQ(gameState.remoteState, REMOTE_CLIENT_WAITING);

  // Connected, the hand-shake's messages are over: a connect is dropped, the rest flows.
  gameState.remoteState = REMOTE_CONNECTED_STATE;
  PeerSend(Packet(SEND_CONNECT));
  PeerSend(Packet(SEND_MATCHGOAL, Le16(9)));
  EXPECT_EQ(PassesUntil(SEND_MATCHGOAL), std::vector<int>({SEND_MATCHGOAL}));
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_PER_MATCH], 9);
}

// Seen in a match: a stroke received during the local player's turn was played and charged to
// him ("FOUL - 4 BALLS DID NOT HIT RAILS") and the turn went to the peer; a turn change received
// then passed the turn.
TEST_F(RemoteOrder, ShotsTurnsAndChoicesComeOnlyFromTheSeatToPlay) {
  simState.gameType = GAME_NINE_BALL;
  matchState.currentPlayer = 0;
  matchState.shotFlags = SHOT_PUSH_OUT_ALLOWED;
  matchState.ballOn = MATCH_NO_BALL;
  matchState.scoreboard[SCORE_GAMES_WON] = 1;
  simState.balls[0].pos[0] = -1.0;
  gameState.remoteShotSync = SYNC_IDLE_LOCAL;
  std::vector<uint8_t> rerack(RERACK_PAYLOAD, 0);
  for (int i = 0; i < BALL_SLOTS; ++i) rerack[size_t(25 * i + 24)] = PHASE_REST;
  std::vector<uint8_t> cueBall(BALL_POSITION_PAYLOAD, 0);
  PutF64(cueBall, 4, 6.0);
  cueBall[28] = PHASE_REST;
  const std::vector<std::vector<uint8_t>> peerTurnOnly = {
      Packet(SEND_SHOT, Shot(4.0)),
      Packet(SEND_PLAYERTURN, {1, 0}),
      Packet(SEND_STICKAIM_CUEBALL, AimWithCueBallAt(5.0f)),
      Packet(SEND_PUSHOUT),
      Packet(SEND_RERACK, rerack),
      Packet(SEND_BALL_POSITION, cueBall),
      Packet(SEND_GAMESTATE, {SHOT_KITCHEN_IN_HAND}),
      Packet(SEND_BALL_ON, {3}),
      Packet(SEND_RESIGNED_GAME),
      Packet(SEND_CALL_SHOT_INIT),
  };
  for (const auto& p : peerTurnOnly) PeerSend(p);
  PeerSend(Packet(SEND_STRAIGHTGOAL, Le16(77)));  // not a choice: it passes
  EXPECT_EQ(PassesUntil(SEND_STRAIGHTGOAL), std::vector<int>({SEND_STRAIGHTGOAL}));
  EXPECT_EQ(matchState.scoreboard[SCORE_POINTS_GOAL], 77);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_EQ(gameState.remoteShotSync, SYNC_IDLE_LOCAL);
  EXPECT_EQ(simState.balls[0].pos[0], -1.0);
  EXPECT_EQ(matchState.shotFlags, SHOT_PUSH_OUT_ALLOWED);
  EXPECT_EQ(matchState.ballOn, MATCH_NO_BALL);
  EXPECT_EQ(matchState.scoreboard[SCORE_GAMES_WON], 1);
  EXPECT_EQ(opponentDialogs, 0);
  EXPECT_TRUE(PeerDrain(200).empty());  // no acknowledgement of the stroke

  // On the peer's turn the same stroke is its own and is played.
  matchState.currentPlayer = 1;
  gameState.remoteShotSync = SYNC_IDLE_REMOTE;
  PeerSend(Packet(SEND_SHOT, Shot(4.0)), false);
  EXPECT_EQ(PassesUntil(SEND_SHOT), std::vector<int>({SEND_SHOT}));
  EXPECT_EQ(gameState.remoteShotSync, SHOT_RECEIVED);
  EXPECT_EQ(simState.balls[0].pos[0], 4.0);
  EXPECT_EQ(PeerReceive().type, SEND_SHOT_ACK);
}

// The side whose Game Setup starts a new game within the session plays first on its side; this
// side must give it the turn, or both would hold it and each drop the other's stroke.
TEST_F(RemoteOrder, ThePeersNewGameGivesItTheFirstShot) {
  matchState.currentPlayer = 0;
  matchState.breakingPlayer = 0;
  PeerSend(Packet(SEND_GAMESELECT, Le16(GAME_NINE_BALL)));
  EXPECT_EQ(PassesUntil(SEND_GAMESELECT), std::vector<int>({SEND_GAMESELECT}));
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_EQ(matchState.breakingPlayer, 1);
  EXPECT_EQ(gameState.remoteShotSync, SYNC_IDLE_REMOTE);
}

// A peer's name and chat were shown byte for byte: escape sequences, bells and C1 controls went
// into the panel and the chat history.
TEST_F(RemoteOrder, PeerNameAndChatAreGameTextWithinTheirFields) {
  ChatInit();
  remoteSession.chatInnerWidth = 100000;
  struct Case {
    const char* what;
    std::string name, wantName;
  };
  const Case names[] = {
      {"controls dropped", std::string("\x1b[31mEv\x07" "e\x7f\x85\xe9") + '\0', "[31mEve\xe9"},
      {"read up to its zero", std::string("Bob\0Mallory", 11), "Bob"},
      {"64 bytes without a zero keep 63", std::string(64, 'N'), std::string(63, 'N')},
  };
  for (const Case& c : names) {
    PeerSend(Packet(SEND_NAME, Text(c.name)));
    PassesUntil(SEND_NAME);
    EXPECT_EQ(std::string(playersState.secondaryPlayerName), c.wantName) << c.what;
  }
  CopyPlayerName(playersState.secondaryPlayerName, "Bob");
  const Case lines[] = {
      {"controls dropped", std::string("clear\x1b[2J\r\n\x9b" "now\x07") + '\0', "<Bob>  clear[2Jnow"},
      {"254 bytes without a zero keep 253", std::string(254, 'a'), "<Bob>  " + std::string(253, 'a')},
  };
  for (const Case& c : lines) {
    PeerSend(Packet(SEND_MESSAGE, Text(c.name)));
    PassesUntil(SEND_MESSAGE);
    EXPECT_EQ(LastChatMessage(), c.wantName) << c.what;
  }
  ChatTerm();
}
