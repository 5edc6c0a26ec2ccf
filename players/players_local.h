#pragma once
// What only the players folder itself calls.
#include "players/player_database.h"
#include "players/players_file.h"
#include "players/statistics.h"
#include "players/tournament.h"

PlayerRecord* FindPlayerRecord(int id, PlayerDatabase& db);
int FindPlayerIdByName(const char* name, const PlayerDatabase& db);
int DeletePlayerRecord(int id, PlayerDatabase& db);
void RefreshSeatRecords();

// Reads the file at path into db (db.path is set in any case).
PlayersReadResult ReadPlayersFile(const char* path, PlayerDatabase& db);
// Writes the file atomically; 1 on success, 0 when nothing was replaced (the errno in *error).
int WritePlayersFile(const char* path, const PlayerDatabase& db, int* error = nullptr);

// Non-zero when the statistics may count now (mode, replay and loaded-rack guard).
int StatisticsCountNow();

// The rating of a node's entrant for the tournament's game type (a new player's rating when
// the node holds nobody).
int32_t TournamentNodeRating(int node);
// Fewest roster opponents a draw of `players` entrants needs.
int TournamentRosterNeeded(int players, int handicapped);
// Draws the N - 1 computer entrants into the leaves; returns the user's leaf, -1 when the
// roster is too small.
int DrawTournamentField();
void SimulateRound();
void SimulateRemainingRounds();
void FinishTournament();
