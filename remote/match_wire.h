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
