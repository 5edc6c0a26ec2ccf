// Shared match-state fields of the remote messages.
#include "remote/match_wire.h"

#include <utility>

#include "core/motion.h"
#include "remote/remote_messages.h"
#include "rules/match_state.h"

namespace {
// Moves match state between the wire and MatchState, with the writers sending it as this side
// holds it and the readers exchanging everything that belongs to a player. Small field-group
// readers are chained by the three whole-message readers, all advancing one WireReader, so the
// order of calls is the message layout. These readers take no length: RemoteCheckPacket compares
// the payload size with the type's before they are tried on copies.
constexpr uint8_t BALL_CHANGED = 255;

// Exclusive-or with 1 turns the peer's player 0 into our 1 and back.
void ReadPlayersSwapped(WireReader& r, MatchState& m) {
  m.currentPlayer = r.U8() ^ 1;
  m.breakingPlayer = r.U8() ^ 1;
}
void ReadExtensionsSwapped(WireReader& r, MatchState& m) {
  m.extensionsLeft[1] = r.U8();
  m.extensionsLeft[0] = r.U8();
}
}  // namespace

void WireWriteBall25(WireWriter& w, const TableBall& b) {
  w.F64(b.pos[0]);
  w.F64(b.pos[1]);
  w.F64(b.pos[2]);
  w.U8(b.phase);
}

void WireReadBall25(WireReader& r, TableBall& b) {
  b.pos[0] = r.F64();
  b.pos[1] = r.F64();
  b.pos[2] = r.F64();
  b.phase = r.U8();
  b.changed = BALL_CHANGED;
}

void WireWriteScoreboard(WireWriter& w, const MatchState& m, int count) {
  for (int i = 0; i < count; ++i) w.I16(m.scoreboard[i]);
}

// The three pairs are exchanged whatever `count` is, so it has to cover them; a pair beyond it
// would have its old values swapped.
void WireReadScoreboardSwapped(WireReader& r, MatchState& m, int count) {
  for (int i = 0; i < count; ++i) m.scoreboard[i] = r.I16();
  std::swap(m.scoreboard[SCORE_POINTS], m.scoreboard[SCORE_POINTS + 1]);
  std::swap(m.scoreboard[SCORE_GAMES_WON], m.scoreboard[SCORE_GAMES_WON + 1]);
  std::swap(m.scoreboard[SCORE_FOULS], m.scoreboard[SCORE_FOULS + 1]);
}

// Six bytes, three 16-bit masks and two bytes; the reader must take them in this order.
void WireWriteOutcome(WireWriter& w, const MatchState& m) {
  w.U8(m.shotOutcome);
  w.U8(m.outcomeReason);
  w.U8(m.shotFlags);
  w.U8(m.lowGroupOwner);
  w.U8(m.ballOn);
  w.U8(m.freeBall);
  w.I16(int16_t(m.ruleBallMask));
  w.I16(int16_t(m.creditedBalls[0]));
  w.I16(int16_t(m.creditedBalls[1]));
  w.U8(m.ballsOwed[0]);
  w.U8(m.ballsOwed[1]);
}

void WireReadOutcomeSwapped(WireReader& r, MatchState& m) {
  m.shotOutcome = r.U8();
  // The reason is translated with the help of the outcome, which therefore has to be read first.
  m.outcomeReason = RemoteSwapReason(m.shotOutcome, r.U8());
  m.shotFlags = r.U8();
  m.lowGroupOwner = RemoteSwapLowGroup(r.U8());
  m.ballOn = r.U8();
  m.freeBall = r.U8();
  m.ruleBallMask = uint16_t(r.I16());
  m.creditedBalls[1] = uint16_t(r.I16());
  m.creditedBalls[0] = uint16_t(r.I16());
  m.ballsOwed[1] = r.U8();
  m.ballsOwed[0] = r.U8();
}

void WireWriteSheets(WireWriter& w, const MatchState& m) {
  for (const auto& player : m.bowlliardsFrames) {
    for (const BowlliardsFrame& f : player) {
      w.I16(f.score);
      w.Bytes(f.rolls, 3);
      w.U8(f.marks);
      w.U8(uint8_t(f.bonusOwed));
      w.U8(f.spare);
    }
  }
}

void WireReadSheetsSwapped(WireReader& r, MatchState& m) {
  // The sender's sheet 0 comes first and belongs in our slot 1, so the players are filled in
  // reverse. Each frame takes 8 bytes.
  for (int player = 1; player >= 0; --player) {
    for (BowlliardsFrame& f : m.bowlliardsFrames[player]) {
      f.score = r.I16();
      f.rolls[0] = r.U8();
      f.rolls[1] = r.U8();
      f.rolls[2] = r.U8();
      f.marks = r.U8();
      f.bonusOwed = int8_t(r.U8());
      f.spare = r.U8();
    }
  }
}

// Sets only randomState and breakShot in `t`; the other tail values are not in this message.
void WireReadMiscall(const uint8_t* payload, TableBall* b, MatchState& m, WireShotTail& t) {
  WireReader r{payload, 0};
  for (int i = 0; i < BALL_SLOTS; ++i) WireReadBall25(r, b[i]);
  ReadPlayersSwapped(r, m);
  WireReadScoreboardSwapped(r, m, 7);
  WireReadOutcomeSwapped(r, m);
  WireReadSheetsSwapped(r, m);
  ReadExtensionsSwapped(r, m);
  t.randomState = uint32_t(r.I32());
  t.breakShot = r.U8();
}

void WireReadPosition(const uint8_t* payload, MatchState& m, int16_t* type, int32_t* rules) {
  WireReader r{payload, 0};
  ReadPlayersSwapped(r, m);
  WireReadScoreboardSwapped(r, m, 8);
  WireReadOutcomeSwapped(r, m);
  WireReadSheetsSwapped(r, m);
  ReadExtensionsSwapped(r, m);
  *type = r.I16();
  *rules = r.I32();
  // The game type arrives after the outcome, so the carom free ball can be translated only here.
  if (IsCaromGame(*type)) m.freeBall ^= 1;
}

void WireReadSync(const uint8_t* payload, int type, TableBall* b, MatchState& m, WireShotTail& t) {
  WireReader r{payload, 0};
  // `type` fixes both the ball count and whether sheets follow, so a type other than the sender's
  // would misplace every field after the balls.
  const int n = type == GAME_BOWLLIARDS ? BOWLLIARDS_SYNC_BALLS : POOL_SYNC_BALLS;
  for (int i = 0; i < n; ++i) {
    b[i].pos[0] = r.F64();
    // The height is not sent, which makes a ball 17 bytes instead of 25; it is set to zero here.
    b[i].pos[1] = 0.0;
    b[i].pos[2] = r.F64();
    b[i].phase = r.U8();
    b[i].changed = BALL_CHANGED;
  }
  ReadPlayersSwapped(r, m);
  WireReadScoreboardSwapped(r, m, 7);
  WireReadOutcomeSwapped(r, m);
  if (IsCaromGame(type)) m.freeBall ^= 1;
  ReadExtensionsSwapped(r, m);
  t.randomState = uint32_t(r.I32());
  t.firstBallHit = r.U8();
  t.secondBallHit = r.U8();
  t.railsBeforeSecondBall = r.I32();
  t.breakShot = r.U8();
  if (type == GAME_BOWLLIARDS) WireReadSheetsSwapped(r, m);
}
