// What the receiving side does with each remote message. The peer sees itself as player 0, so
// every player number, per-player pair and game-over reason is translated on the way in.
#include "remote/remote_handlers.h"

#include <cstring>
#include <memory>

#include "core/motion.h"
#include "core/physics_presets.h"
#include "core/table_kind.h"
#include "core/shot_tally.h"
#include "core/vec_math.h"
#include "display/status.h"
#include "core/game_clock.h"
#include "game/game_links.h"
#include "game/game_loop.h"
#include "game/pending_setup.h"
#include "host/game_messages.h"
#include "game/game_services.h"
#include "players/player_database.h"
#include "players/statistics.h"
#include "remote/chat.h"
#include "remote/match_wire.h"
#include "remote/remote_messages.h"
#include "remote/remote_services.h"
#include "remote/remote_session.h"
#include "remote/remote_sync.h"
#include "remote/remote_wire.h"
#include "rules/call_shot.h"
#include "rules/game_rules.h"
#include "rules/match_control.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/shot_clock.h"
#include "rules/shot_eval.h"
#include "scene/frame.h"
#include "scene/scene_services.h"
#include "host/host.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "players/players_state.h"
#include "remote/session_state.h"
#include "rules/rules_state.h"
#include "scene/scene_state.h"

namespace {

// Applies each received remote message to the local match. RemoteDispatch picks a function from
// kHandlers by message type; that function reads its payload from the shared receive buffer at
// receiveCursor, moves the cursor past what it used and writes the values into the match, rules,
// table or player state. A result of 0 lets the receive pass take the next packet, while 1 stops
// it so the caller can act on the change first. Some messages build on earlier ones: the ball
// records must be in place before the position message, and the peer's name before its player
// record.
constexpr int DIALOG_REMOTE_DISCONNECTED = 155;
// OnCallShotTerm adds this to the current clock, so the dialog's deadline falls two seconds after
// the peer finishes calling.
constexpr uint32_t CALL_SHOT_CLOSE_MS = 2000;
constexpr int CALL_SHOT_REMOTE = 2, PICK_POCKET_REMOTE = 3, NOMINATE_FREE_BALL_REMOTE = 4;
constexpr uint8_t BALL_CHANGED = 255;
constexpr uint8_t PUSH_OUT_PLAYED = 0x20;

// The peer's record, a private copy held by seat 1 (shared 0): the seat owns it and frees it
// when it is emptied; this pointer only tells that copy apart from a database record.
PlayerRecord* remoteRecord = nullptr;

// Caller holds the database lock.
bool RemoteRecordSeated() {
  // The address alone does not settle it, because the seat may have been emptied or refilled
  // since. The seat must still hold this very record, unshared, under a player id other than -1.
  return remoteRecord && playersState.seats[1].record == remoteRecord && playersState.seats[1].shared == 0 && playersState.seats[1].playerId != -1;
}

// The reader works on its own copy of the position, so reading does not move receiveCursor. Each
// handler that uses it passes the reader to Done afterwards; a second Payload before that would
// read the same bytes again.
WireReader Payload() { return WireReader{remoteSession.remoteReceiveBuffer, remoteSession.receiveCursor}; }

// The peer's bytes as text of the game's character set, printable Latin-1: read up to the first
// zero or the end of the payload, control bytes dropped, at most `room` - 1 characters kept.
void CopyPeerText(char* out, int room, const uint8_t* in, int n) {
  int k = 0;
  // The index is tested against n before the byte is read, so text without a closing zero stops at
  // the payload's end. With room 4, "ABCDE" gives "ABC" and the zero.
  for (int i = 0; i < n && in[i] != 0 && k < room - 1; ++i) {
    const uint8_t c = in[i];
    // The unsigned type matters here: as a signed char, 0xE9 would be negative and fail the second
    // test. The gap 0x7F to 0x9F is dropped along with the codes below 0x20.
    if ((c >= 0x20 && c <= 0x7E) || c >= 0xA0) out[k++] = char(c);
  }
  out[k] = 0;
}
void Done(const WireReader& r) { remoteSession.receiveCursor = r.pos; }

// Takes the place of types that need no work here. The cursor is left alone, which does no harm
// because the receive pass sets it afresh for each packet.
int Nothing() { return 0; }

// Ends the session and turns the match into a practice game with the same game type, rules, goals,
// table and shot clock. The current values are copied to the pending setup before GM_NEW_GAME is
// posted, so the request never goes out with half the fields filled.
int OnDisconnect() {
  // The dialog that shows the peer's call has no buttons: it closes with the peer's leaving.
  if (rulesState.callShotDialog.open && matchState.currentPlayer == 1) CancelCallShotDialog();
  Remote_Disconnect(1);
  gameState.resetViewDistanceF = 1;
  uint8_t extensions = 0;
  int16_t extensionLength = 0;
  GetShotClockExtensions(&extensions, &extensionLength);
  gameState.pendingSetup.pendingPlayMode = PLAY_PRACTICE;
  gameState.pendingSetup.pendingGameType = simState.gameType;
  gameState.pendingSetup.pendingEightBallRules = rulesState.eightBallRules;
  gameState.pendingSetup.pendingGamesPerMatch = matchState.scoreboard[SCORE_GAMES_PER_MATCH];
  gameState.pendingSetup.pendingPointsGoal = matchState.scoreboard[SCORE_POINTS_GOAL];
  gameState.pendingSetup.pendingTableKind = tableState.tableKind;
  gameState.pendingSetup.pendingShotClock = {int16_t(GetShotClockLimit()), extensions, extensionLength};
  PostGameMessage(GM_NEW_GAME, 0, 0);
  // The practice game that follows shows the local player on both sides, not the peer.
  const int16_t keptMode = rulesState.playMode;
  // The mode is changed only for the duration of the name update and then put back; the real
  // switch is left to the new game requested above.
  rulesState.playMode = PLAY_PRACTICE;
  StatusSetPlayerNames();
  rulesState.playMode = keptMode;
  StatusInvalidate();
  return 1;
}

int OnMessage() {
  char line[CHAT_WIRE_MAX];
  CopyPeerText(line, CHAT_WIRE_MAX, remoteSession.remoteReceiveBuffer + remoteSession.receiveCursor, remoteSession.receivedLength);
  // The cursor moves by the full received length, even when the text was cut short or had bytes
  // dropped.
  remoteSession.receiveCursor += remoteSession.receivedLength;
  ChatAddMessage(playersState.secondaryPlayerName, line);
  // Returning 0 keeps the pass running, so this flag is how the need to redraw reaches the caller
  // of Remote_Receive_Messages.
  remoteSession.remoteRedrawRequestF = 1;
  ChatInvalidate();
  return 0;
}

int OnName() {
  char name[PLAYER_NAME_SIZE];
  CopyPeerText(name, PLAYER_NAME_SIZE, remoteSession.remoteReceiveBuffer + remoteSession.receiveCursor, remoteSession.receivedLength);
  remoteSession.receiveCursor += remoteSession.receivedLength;
  {
    PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
    // Only the peer's private copy is renamed. If seat 1 holds a database record, that record
    // keeps its own name and just the displayed name changes.
    if (RemoteRecordSeated()) playersState.seats[1].record->name = name;
  }
  CopyPlayerName(playersState.secondaryPlayerName, name);
  StatusShowScores();
  return 0;
}

// Closes the sequence begun by OnPrePositionL: the ball records already lie in savedBalls, and
// this message adds the match state that belongs to them in matchStateBackup, together with the
// game type and eight-ball rules.
int OnPosition() {
  int16_t type = 0;
  int32_t rules = 0;
  WireReadPosition(remoteSession.remoteReceiveBuffer + remoteSession.receiveCursor, rulesState.matchStateBackup, &type, &rules);
  remoteSession.receiveCursor += POSITION_PAYLOAD;
  StartShotClock();
  // The type and rules are stored before LoadBallSet and SelectTableMarkings, so that the balls
  // and markings are chosen for the new game and not the previous one.
  simState.gameType = type;
  rulesState.eightBallRules = rules;
  // -1 means that no ball sequence is under way; the next one starts again with OnPrePositionL,
  // which sets the count to 0.
  remoteSession.prePositionCount = -1;
  LoadBallSet();
  SelectTableMarkings(simState.gameType);
  frameState.showMarkingsF = 1;
  UpdateCameraPoints();
  frameState.eyeMovedF = 1;
  frameState.sceneDirtyF = 1;
  gameState.redrawF = 1;
  StatusInvalidate();
  gameState.noShotToReplayF = 1;
  return 1;
}

// Takes over the peer's random state so that both machines draw the same numbers from here on. The
// sender is player 1 on this side and gets both the turn and the break.
int OnSettings() {
  WireReader r = Payload();
  simState.randomState = uint32_t(r.I32());
  Done(r);
  matchState.currentPlayer = 1;
  matchState.breakingPlayer = 1;
  CountTurn(1, simState.gameType);
  StartShotClock();
  return 1;
}

int OnStickVelMag() {
  WireReader r = Payload();
  matchState.strokeSpeed = r.F64();
  Done(r);
  return 0;
}

int OnShotAck() {
  // Only the step from sent to acknowledged is made. An acknowledgement that comes late or twice
  // finds another step and leaves it as it is.
  if (gameState.remoteShotSync == SHOT_SENT) gameState.remoteShotSync = SHOT_ACKED;
  return 0;
}

int OnQuitMatch() {
  // Clears entries 0 to 5. Entries 6 and 7, the goals set by OnStraightGoal and OnMatchGoal,
  // survive for the next match.
  for (int i = 0; i < 6; ++i) matchState.scoreboard[i] = 0;
  matchState.shotOutcome = OUTCOME_MATCH_QUIT;
  // The last argument names the winner as player + 1, so 1 credits seat 0, the local player,
  // because it is the peer that quit.
  UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, simState.gameType, 1);
  RackBalls(simState.gameType, 0);
  gameState.redrawF = 1;
  StatusInvalidate();
  Remote_Reset_Sync_State();
  return 1;
}

int OnGameSelect() {
  WireReader r = Payload();
  simState.gameType = r.I16();
  Done(r);
  // The side whose Game Setup started the new game plays first, as it has set on its own side;
  // left as it was here, both sides could hold the turn.
  matchState.currentPlayer = matchState.breakingPlayer = 1;
  Remote_Reset_Sync_State();
  // The ball set and the rack both depend on gameType, which is why the type is read first and the
  // balls are loaded before RackBalls places them.
  LoadBallSet();
  for (int i = 0; i < 6; ++i) matchState.scoreboard[i] = 0;
  matchState.shotOutcome = OUTCOME_NONE;
  StatusInvalidate();
  RackBalls(simState.gameType, 0);
  gameState.redrawF = 1;
  if (IsCaromGame(simState.gameType)) {
    SetWhiteCueBallPlayer(1);
    SetCaromCueBallColour(matchState.currentPlayer);
  }
  if (simState.gameType == GAME_BOWLLIARDS) {
    ClearBowlliardsSheets();
    matchState.shotFlags |= SHOT_FRAME_OPENING;
  }
  SelectTableMarkings(simState.gameType);
  UpdateCameraPoints();
  frameState.sceneDirtyF = 1;
  frameState.eyeMovedF = 1;
  return 1;
}

// Takes over a turn passed by the peer. Outside bowlliards the number is flipped: a 0 in the
// packet means the sender and becomes 1 here. In bowlliards it goes unflipped to
// BowlliardsChangeTurn, which handles the change of turn itself. The breaking player is flipped in
// both cases.
int OnPlayerTurn() {
  WireReader r = Payload();
  matchState.currentPlayer = r.U8();
  matchState.breakingPlayer = r.U8();
  Done(r);
  if (simState.gameType == GAME_BOWLLIARDS) {
    BowlliardsChangeTurn();
  } else {
    matchState.currentPlayer ^= 1;
    CountTurn(matchState.currentPlayer, simState.gameType);
    StartShotClock();
  }
  matchState.breakingPlayer ^= 1;
  matchState.outcomeReason = 0;
  // A turn passed after a push-out gets its own outcome, unless the break flag is also set.
  // Clearing the bit keeps the next passed turn from being reported as a push-out again.
  if ((matchState.shotFlags & PUSH_OUT_PLAYED) && !(matchState.shotFlags & SHOT_BREAK)) {
    matchState.shotOutcome = OUTCOME_PUSH_OUT_PASSED;
    matchState.shotFlags &= uint8_t(~PUSH_OUT_PLAYED);
  } else {
    matchState.shotOutcome = OUTCOME_TURN_PASSED;
  }
  if (IsCaromGame(simState.gameType)) {
    SwapCueBalls();
    SetCaromCueBallColour(matchState.currentPlayer);
  }
  StatusInvalidate();
  Remote_Reset_Sync_State();
  return 1;
}

// The scoreboard index comes from the two wrappers below and never from the packet, so a message
// can only change the goal its type stands for.
int OnGoal(int index) {
  WireReader r = Payload();
  matchState.scoreboard[index] = r.I16();
  Done(r);
  StatusInvalidate();
  return 0;
}
int OnStraightGoal() { return OnGoal(6); }
int OnMatchGoal() { return OnGoal(7); }

// Replaces the result of the last shot with the peer's corrected one. The seat statistics are
// restored first, so what the earlier result added is not counted on top of the new one.
int OnMiscall() {
  RestoreSeatStatistics();
  // Starting from a copy lets the whole structure be assigned back later: fields that the message
  // does not carry keep their present values.
  MatchState next = matchState;
  WireShotTail tail;
  WireReadMiscall(remoteSession.remoteReceiveBuffer + remoteSession.receiveCursor, simState.balls, next, tail);
  remoteSession.receiveCursor += MISCALL_PAYLOAD;
  MatchState& m = matchState;
  const uint8_t before = m.currentPlayer;
  // Only the player is changed before CountTurn, so the turn is counted for the right side while
  // the rest of the state is still the old one.
  m.currentPlayer = next.currentPlayer;
  if (m.currentPlayer != before) {
    CountTurn(m.currentPlayer, simState.gameType);
    StartShotClock();
  }
  StartShotClock();
  // Every field the turn count touched is one the message sets.
  m = next;
  if (m.shotOutcome == OUTCOME_GAME_OVER) {
    int winner = 0;
    // Reasons 1 and 4 make the local player the winner, 2 and 3 the peer. Any other reason, such
    // as a draw, leaves winner at 0 and the ratings are not updated.
    if (m.outcomeReason == 1 || m.outcomeReason == 4) winner = 1;
    if (m.outcomeReason == 2 || m.outcomeReason == 3) winner = 2;
    if (winner) UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, simState.gameType, winner);
  }
  // Both sides must go on from the same random state, or later random draws would differ between
  // the machines.
  simState.randomState = tail.randomState;
  rulesState.breakShotF = tail.breakShot;
  if (IsCaromGame(simState.gameType)) SetCaromCueBallColour(m.currentPlayer);
  // The player and the goal come from the backup and not from matchState, which by now already
  // holds the corrected result and perhaps the other player.
  if (simState.gameType == GAME_BOWLLIARDS)
    CountBallsMade(rulesState.matchStateBackup.currentPlayer, GAME_BOWLLIARDS, rulesState.matchStateBackup.scoreboard[SCORE_POINTS_GOAL]);
  // The clock was started above for every case; before a break it is stopped again, so this has to
  // come after StartShotClock.
  if (rulesState.breakShotF) {
    PlayRackSound();
    SetShotClockRunning(0);
  }
  StatusShowScores();
  DrawFrame();
  StatusInvalidate();
  Remote_Reset_Sync_State();
  return 1;
}

int OnSpotBall() {
  WireReader r = Payload();
  int ball = r.I16();
  Done(r);
  SpotBall(ball);
  remoteSession.remoteRedrawRequestF = 1;
  return 0;
}

// Reads the fields in the order WriteTableBall sends them and skips its four padding bytes. A
// change to either function needs the same change in the other.
void ReadTableBall(TableBall& b) {
  WireReader r = Payload();
  for (double& v : b.pos) v = r.F64();
  for (double& v : b.orient) v = r.F64();
  b.colour = r.U8();
  b.pattern = r.U8();
  b.phase = r.U8();
  b.changed = r.U8();
  r.Skip(4);
  Done(r);
}

// Opens a new ball sequence: the count restarts at 0 and the record goes to slot 0, whatever an
// unfinished earlier sequence had reached.
int OnPrePositionL() {
  remoteSession.prePositionCount = 0;
  ReadTableBall(rulesState.savedBalls[0]);
  return 0;
}

int OnPrePositionH() {
  ++remoteSession.prePositionCount;  // checked to stay within the 23 records before the handler runs
  // The count is raised before it is used, so the first of these records lands in slot 1 and the
  // last of 23 in slot 22. The records carry no index, so they must arrive in the order sent.
  ReadTableBall(rulesState.savedBalls[remoteSession.prePositionCount]);
  return 0;
}

// Clears points and fouls for both players but credits no game, updates no ratings and leaves the
// turn where it was.
int OnDrawnGame() {
  matchState.scoreboard[SCORE_POINTS] = matchState.scoreboard[SCORE_POINTS + 1] = 0;
  matchState.scoreboard[SCORE_FOULS] = matchState.scoreboard[SCORE_FOULS + 1] = 0;
  matchState.shotOutcome = OUTCOME_GAME_OVER;
  matchState.outcomeReason = REASON_DRAW;
  RackBalls(simState.gameType, 0);
  gameState.redrawF = 1;
  StatusInvalidate();
  Remote_Reset_Sync_State();
  return 1;
}

int OnResignedGame() {
  MatchState& m = matchState;
  m.scoreboard[SCORE_POINTS] = m.scoreboard[SCORE_POINTS + 1] = 0;
  m.scoreboard[SCORE_FOULS] = m.scoreboard[SCORE_FOULS + 1] = 0;
  // The peer resigned, so the game goes to player 0, the local side. The reason below is
  // REASON_RESIGNS + 1 because it names the resigning player, 1.
  m.scoreboard[SCORE_GAMES_WON] += 1;
  m.shotOutcome = OUTCOME_GAME_OVER;
  m.outcomeReason = REASON_RESIGNS + 1;
  UpdateRatings(playersState.seats[0].record, playersState.seats[1].record, simState.gameType, 1);
  StatusInvalidate();
  const uint8_t before = m.currentPlayer;
  // Decides who starts the next game. Eight-ball, one-pocket, snooker and the cushion games
  // alternate the break: with breaker 0, both fields become 1. Shark skins keeps the turn, and
  // other games flip the turn but leave breakingPlayer alone.
  switch (simState.gameType) {
    case GAME_EIGHT_BALL: case GAME_ONE_POCKET: case GAME_SNOOKER:
      m.currentPlayer = m.breakingPlayer = m.breakingPlayer ^ 1;
      break;
    case GAME_THREE_CUSHION: case GAME_ONE_CUSHION:
      m.currentPlayer = m.breakingPlayer = m.breakingPlayer ^ 1;
      SetCaromCueBallColour(m.currentPlayer);
      break;
    case GAME_SHARK_SKINS: break;
    default: m.currentPlayer ^= 1; break;
  }
  // Alternating the break may leave the same player at the table: breaker 0 and current player 1
  // both end as 1. No new turn is counted then.
  if (m.currentPlayer != before) {
    CountTurn(m.currentPlayer, simState.gameType);
    StartShotClock();
  }
  RackBalls(simState.gameType, 0);
  gameState.redrawF = 1;
  Remote_Reset_Sync_State();
  return 1;
}

int OnConnect() { return 1; }

int OnByteOrder() {
  remoteSession.receiveCursor += BYTE_ORDER_PROBE_SIZE;
  return 0;
}

int OnSyncAck() {
  if (gameState.remoteShotSync == SYNC_SENT) gameState.remoteShotSync = SYNC_ACKED;
  return 0;
}

int OnReplay() {
  WireReader r = Payload();
  gameState.replayRate = r.I32();
  Done(r);
  StatusShowReplayRate();
  // Called once the rate is stored. The sender makes the same call in Remote_Send_Data, so each
  // side marks its own start of the replay.
  RemoteReplayBegins();
  return 1;
}

int OnReplayInc() {
  IncreaseReplayRate();
  return 0;
}
int OnReplayDec() {
  DecreaseReplayRate();
  return 0;
}

int OnPlayerInfo() {
  // The acknowledgement goes out first. Until it arrives the peer keeps sending its player info
  // again at intervals, so a repeated message has to be handled as well; it simply replaces the
  // record.
  Remote_Send_Type(SEND_PLAYERINFO_ACK);
  auto record = std::make_unique<PlayerRecord>();
  InitPlayerRecord(*record, playersState.secondaryPlayerName, 0, 0);
  WireReader r = Payload();
  // Entries are numbered from 1. This loop and the one over the game slots must match
  // Remote_Send_Player_Info in order and count, since the payload has no labels.
  for (int e = 1; e <= PLAYERINFO_ENTRIES; ++e) *PlayerRecordEntry(*record, e) = r.I32();
  for (int g = 0; g < GAME_STATS_COUNT; ++g)
    for (int slot = 0; slot < GAME_STATS_SLOTS; ++slot) *GameStatsSlot(record->games[g], slot) = r.I32();
  Done(r);
  // The record is complete before the lock is taken, so the database is held only while the seat
  // changes hands.
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  // A copy from an earlier message or session goes with the seat; a database record stays.
  EmptySeat(1);
  // Ownership passes to the seat here. Between EmptySeat and this line the old pointer may refer
  // to a freed record, which is why both steps happen under one lock.
  remoteRecord = record.release();
  playersState.seats[1] = PlayerSeat{0, 0, remoteRecord};
  return 0;
}

int OnPushOut() {
  TogglePushOut(0);
  return 1;
}
int OnSafety() {
  ToggleSafety(0);
  return 1;
}
int OnCallShotInit() {
  ShowRemoteCallShot(CALL_SHOT_REMOTE);
  return 1;
}
int OnCallShotData() {
  WireReader r = Payload();
  int ball = r.I16();
  int pocket = r.I16();
  Done(r);
  SetCallShotSelection(ball, pocket);
  return 1;
}
// Does not close the dialog itself but sets a deadline and starts its timer, so the finished call
// stays visible for a moment. OnCallShotCancel closes it at once.
int OnCallShotTerm() {
  rulesState.callShotDeadline = ClockNow() + CALL_SHOT_CLOSE_MS;
  rulesState.callShotTimerF = 1;
  return 1;
}
int OnCallShotCancel() {
  CancelCallShotDialog();
  return 1;
}

int OnTableInfo() {
  WireReader r = Payload();
  // The values are kept in tableProps as well as applied, because OnTableType needs them again
  // after it has loaded another table.
  tableState.tableProps.preset = r.I32();
  tableState.tableProps.tableSpeedSlider = r.I32();
  tableState.tableProps.railSpeedSlider = r.I32();
  tableState.tableProps.pocketSizeSlider = r.I32();
  tableState.tableProps.pocketCutSlider = r.I32();
  Done(r);
  ApplyTableProperties(tableState.tableProps.preset, tableState.tableProps.tableSpeedSlider, tableState.tableProps.railSpeedSlider,
                       tableState.tableProps.pocketSizeSlider, tableState.tableProps.pocketCutSlider);
  return 1;
}

int OnPlayerInfoAck() {
  // Stops the repeated sending of the local player info in Remote_Receive_Messages.
  remoteSession.playerInfoAckedF = 1;
  return 0;
}

int OnRerack() {
  WireReader r = Payload();
  for (int i = 0; i < BALL_SLOTS; ++i) WireReadBall25(r, simState.balls[i]);
  matchState.shotFlags = r.U8();
  // The owner is stored as player + 1 with 0 for none, so the peer's 1 becomes 2 here and 0 stays
  // 0.
  matchState.lowGroupOwner = RemoteSwapLowGroup(r.U8());
  simState.randomState = uint32_t(r.I32());
  Done(r);
  matchState.rackSpotFlags = 0;
  matchState.strokeSpeed = 0.0;
  PlayRackSound();
  gameState.redrawF = 1;
  StatusInvalidate();
  return 1;
}

int OnBallPosition() {
  WireReader r = Payload();
  int ball = r.I32();
  TableBall& b = simState.balls[ball];
  b.pos[0] = r.F64();
  b.pos[1] = r.F64();
  b.pos[2] = r.F64();
  b.phase = r.U8();
  // The message carries only place and phase, so the ball is marked as changed here; its
  // orientation and colours stay as they were.
  b.changed = BALL_CHANGED;
  Done(r);
  gameState.redrawF = 1;
  return 1;
}

int OnGameState() {
  matchState.shotFlags = remoteSession.remoteReceiveBuffer[remoteSession.receiveCursor++];
  return 1;
}

int OnPickPocketInit() {
  ShowRemoteCallShot(PICK_POCKET_REMOTE);
  return 1;
}

int OnGameRules() {
  WireReader r = Payload();
  rulesState.eightBallRules = r.I32();
  Done(r);
  LoadBallSet();
  StatusInvalidate();
  return 0;
}

int OnBallOn() {
  matchState.ballOn = remoteSession.remoteReceiveBuffer[remoteSession.receiveCursor++];
  StatusInvalidate();
  return 0;
}
int OnFreeBall() {
  matchState.freeBall = remoteSession.remoteReceiveBuffer[remoteSession.receiveCursor++];
  StatusInvalidate();
  return 0;
}

int OnTableType() {
  WireReader r = Payload();
  int kind = r.I32();
  Done(r);
  // The scene is loaded only for a different kind of table. The properties are then applied again
  // to the new table, while ApplyTableSettings runs in either case.
  if (kind != tableState.tableKind) {
    gameLinks.loadTableScene(kind, 1);
    ApplyTableProperties(tableState.tableProps.preset, tableState.tableProps.tableSpeedSlider, tableState.tableProps.railSpeedSlider,
                         tableState.tableProps.pocketSizeSlider, tableState.tableProps.pocketCutSlider);
  }
  ApplyTableSettings();
  return 0;
}

// Brings both records up to date for one game, given as an index from 0. First come the peer's own
// figures for seat 1, then four slots about the local player as the peer has them, which overwrite
// seat 0's. The slot lists must stay the same as in Remote_Send_Game_Stats.
int OnGameStats() {
  WireReader r = Payload();
  const int g = r.I16();
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  PlayerRecord* me = playersState.seats[0].record;
  PlayerRecord* other = playersState.seats[1].record;
  // With an empty seat nothing is stored and the payload stays unread; the next packet sets its
  // own cursor.
  if (!me || !other) return 1;
  GameStatsBlock& theirs = other->games[g];
  GameStatsBlock& mine = me->games[g];
  for (int e = 3; e <= 7; ++e) *PlayerRecordEntry(*other, e) = r.I32();
  for (int slot = 0; slot <= 6; ++slot) *GameStatsSlot(theirs, slot) = r.I32();
  for (int slot = 10; slot <= 15; ++slot) *GameStatsSlot(theirs, slot) = r.I32();
  for (int slot : {0, 1, 2, 6}) *GameStatsSlot(mine, slot) = r.I32();
  Done(r);
  return 1;
}

int OnShotClock() {
  WireReader r = Payload();
  int limit = r.I16();
  int count = r.U8();
  int length = r.I16();
  Done(r);
  SetShotClockLimit(limit);
  SetShotClockExtensions(count, length);
  // The refill follows the new count and length, so that both players start with the extensions
  // just agreed on and not the earlier number.
  RefillShotClockExtensions();
  SetShotClockRunning(0);
  return 0;
}

int OnNominateFreeBallInit() {
  ShowRemoteCallShot(NOMINATE_FREE_BALL_REMOTE);
  return 1;
}

using Handler = int (*)();
// The position in this table is the message number on the wire: type 0 reaches OnDisconnect and
// type 3 OnPosition. An entry added or removed in the middle shifts all those behind it, and both
// machines must agree on the numbers.
const Handler kHandlers[REMOTE_MESSAGE_TYPES] = {
    OnDisconnect,      OnMessage,        OnName,           OnPosition,       OnSettings,
    Nothing,           Nothing,          Nothing,          Nothing,          OnStickVelMag,
    Nothing,           RemoteOnShot,     OnShotAck,        OnQuitMatch,      OnGameSelect,
    OnPlayerTurn,      OnStraightGoal,   OnMatchGoal,      OnMiscall,        OnSpotBall,
    OnPrePositionL,    OnPrePositionH,   OnDrawnGame,      OnResignedGame,   OnConnect,
    OnByteOrder,       RemoteOnSync,     OnSyncAck,        OnReplay,         OnReplayInc,
    OnReplayDec,       OnPlayerInfo,     OnPushOut,        OnSafety,         OnCallShotInit,
    OnCallShotData,    OnCallShotTerm,   OnCallShotCancel, OnTableInfo,      OnPlayerInfoAck,
    OnRerack,          OnBallPosition,   OnGameState,      OnPickPocketInit, OnGameRules,
    OnBallOn,          OnFreeBall,       OnTableType,      OnGameStats,      OnShotClock,
    OnNominateFreeBallInit, RemoteOnAim, RemoteOnAimCueBall,
};

}  // namespace

int RemoteDispatch(int type) {
  // A number outside the table counts as handled without effect, so the pass goes on to the next
  // packet.
  if (type < 0 || type >= REMOTE_MESSAGE_TYPES) return 0;
  return kHandlers[type]();
}

// The lock covers the test only. The returned pointer is good just as long as seat 1 keeps the
// record, since emptying the seat frees it.
PlayerRecord* RemoteSeatRecord() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  return RemoteRecordSeated() ? remoteRecord : nullptr;
}

void RemoteFreeSeatRecord() {
  PlayerDatabaseLock lock(playersState.playerDatabaseMutex);
  if (RemoteRecordSeated()) EmptySeat(1);
  // Cleared even when the seat no longer holds the copy: the seat freed it when it was emptied, so
  // there is only a stale address left to forget.
  remoteRecord = nullptr;
}
