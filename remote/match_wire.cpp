// Shared match-state fields of the remote messages.
#include "remote/match_wire.h"

#include <utility>

#include "core/motion.h"
#include "remote/remote_messages.h"
#include "rules/match_state.h"

namespace {
constexpr uint8_t BALL_CHANGED = 255;
}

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

void WireReadScoreboardSwapped(WireReader& r, MatchState& m, int count) {
  for (int i = 0; i < count; ++i) m.scoreboard[i] = r.I16();
  std::swap(m.scoreboard[0], m.scoreboard[1]);
  std::swap(m.scoreboard[2], m.scoreboard[3]);
  std::swap(m.scoreboard[4], m.scoreboard[5]);
}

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
