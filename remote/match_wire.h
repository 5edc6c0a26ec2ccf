#pragma once
// The match-state fields that several remote messages carry in the same order, written as this
// side holds them and read back translated to this side (the peer's player 0 is our player 1).
#include "remote/remote_wire.h"

struct MatchState;
struct TableBall;

// x, y, z and the phase: 25 bytes.
void WireWriteBall25(WireWriter& w, const TableBall& b);
void WireReadBall25(WireReader& r, TableBall& b);
// Scoreboard entries 0..count-1; read back with the three per-player pairs exchanged.
void WireWriteScoreboard(WireWriter& w, const MatchState& m, int count);
void WireReadScoreboardSwapped(WireReader& r, MatchState& m, int count);
// Outcome, reason, flags, low-group owner, ball on, free ball, rule-ball mask, credited balls
// and balls owed: 13 bytes. The free ball is read as sent.
void WireWriteOutcome(WireWriter& w, const MatchState& m);
void WireReadOutcomeSwapped(WireReader& r, MatchState& m);
// The two bowlliards frame sheets, 104 bytes each; read back with the sheets exchanged.
void WireWriteSheets(WireWriter& w, const MatchState& m);
void WireReadSheetsSwapped(WireReader& r, MatchState& m);

// The values of the shot behind a whole-state message that are not match-state fields.
struct WireShotTail {
  uint32_t randomState = 0;
  uint8_t firstBallHit = 0;
  uint8_t secondBallHit = 0;
  int32_t railsBeforeSecondBall = 0;
  uint8_t breakShot = 0;
};
// The three messages that carry a whole match state, read translated into `m`, the ball slots
// `b` and `t` as far as the message holds them; everything else of them is left as it was. They
// only read, so that a received payload can be tried on copies before anything of it is applied.
void WireReadMiscall(const uint8_t* payload, TableBall* b, MatchState& m, WireShotTail& t);
// SEND_POSITION also carries the game type and the 8-ball rules, which decide the carom free ball.
void WireReadPosition(const uint8_t* payload, MatchState& m, int16_t* type, int32_t* rules);
// SEND_SYNC_MESSAGE as laid out for game type `type`.
void WireReadSync(const uint8_t* payload, int type, TableBall* b, MatchState& m, WireShotTail& t);
