#pragma once
// Statistics counters of the seated players, their backup for a miscall, ratings and handicaps.
#include <cstdint>

#include "players/player_database.h"

void CountShot(int seat, int gameType);
void CountTurn(int seat, int gameType);
void CountBallsMade(int seat, int gameType, int n);
void CountFoul(int seat, int gameType);
void CountPoints(int seat, int gameType, int n);
void CountShotAtGameBall(int seat, int gameType);
void CountGameBallMade(int seat, int gameType);
void CountCribbagesMade(int seat, int gameType, int n);
void CountCribbageChances(int seat, int gameType, int n);
void CountStrike(int seat);
void CountSpare(int seat);
void RecordBowlliardsGame(int seat, int gameType);
void CountSecondBallTurn(int seat);
void AddSecondBallPoints(int seat, int n);
// The rules' call form, with an unused middle argument.
void AddSecondBallPoints(int seat, int ignored, int n);

void BackupSeatStatistics();
void RestoreSeatStatistics();

// winner: 1 the first record won, 2 the second, anything else neither.
int UpdateRatings(PlayerRecord* first, PlayerRecord* second, int gameType, int winner);
double WinChance(int32_t a, int32_t b);
int32_t HandicapGames(int32_t a, int32_t b, int gameType, int n);
