/*
 * Prepares the global state that tournament code reads and collects what it sends. SetUp loads the
 * player database, resets the tournament, fixes the random state, seats the user in seat 0 and
 * puts RecordTournamentPost in place of the game thread's hook. Tests then build a roster with
 * MakeRoster or MakeFallingRoster, start a tournament and examine the bracket, the seats and the
 * recorded messages. TearDown takes the roster pointers out of the global state before the
 * fixture's vectors are destroyed.
 */
#pragma once
// A roster of computer opponents with chosen ratings, a logged-on user and a recorder of the
// messages posted to the game thread, for the tournament tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../players_fixture.h"
#include "core/vec_math.h"
#include "game/game_loop.h"
#include "host/game_messages.h"
#include "opponent/profiles.h"
#include "opponent/seating.h"
#include "rules/match_state.h"
#include "shell/table_scene.h"
#include "shell/thread_messages.h"
#include "shell/window_thread.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "host/host_state.h"
#include "opponent/opponent_state.h"
#include "players/players_state.h"

// The static inside an inline function is one object for the whole program, so the test files
// share a single list.
inline std::vector<int>& TournamentPosts() {
  static std::vector<int> posted;
  return posted;
}

// Keeps the message number and drops its parameters; true reports the post as accepted.
inline bool RecordTournamentPost(int message, uint32_t, int32_t, const std::string&) {
  TournamentPosts().push_back(message);
  return true;
}

class TournamentTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    LoadPlayerDatabase();
    InitTournament();
    keptHook_ = gamePostHook;
    gamePostHook = RecordTournamentPost;
    hostState.gameThreadRunning = true;
    TournamentPosts().clear();
    // A fixed state makes draws and simulated matches repeat from run to run.
    simState.randomState = 12345;
    simState.gameType = GAME_NINE_BALL;
    matchState = MatchState{};
    gameState.pendingSetup = PendingSetup{};
    SeatPlayer("Ann", 0, PLAYER_KIND_HUMAN);
    CopyPlayerName(playersState.primaryPlayerName, "Ann");
  }
  void TearDown() override {
    hostState.gameThreadRunning = false;
    gamePostHook = keptHook_;
    // The pointer leads into profiles_, which is destroyed with the fixture.
    opponentState.opponents = nullptr;
    opponentState.opponentCount = 0;
    tournamentState.tournamentF = 0;
    DataFolderTest::TearDown();
  }

  // Opponents "Opp01".. in roster order with these ratings for `type`.
  void MakeRoster(const std::vector<int>& ratings, int type = GAME_NINE_BALL) {
    // Both vectors get their final size first. The profiles point into the strings of names_, and
    // growing that vector later could move them.
    names_.assign(ratings.size(), std::string());
    profiles_.assign(ratings.size(), OpponentProfile{});
    for (size_t i = 0; i < ratings.size(); ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Opp%02d", static_cast<int>(i + 1));
      names_[i] = name;
      profiles_[i].name = names_[i].data();
      profiles_[i].classWord = CLASS_B;
    }
    opponentState.opponents = profiles_.data();
    opponentState.opponentCount = static_cast<int>(ratings.size());
    for (size_t i = 0; i < ratings.size(); ++i) SetRating(names_[i].c_str(), ratings[i], type);
  }
  // Ratings from `top` down in steps of `step`.
  void MakeFallingRoster(int count, int top, int step, int type = GAME_NINE_BALL) {
    std::vector<int> r;
    for (int i = 0; i < count; ++i) r.push_back(top - step * i);
    MakeRoster(r, type);
  }
  static void SetRating(const char* name, int rating, int type = GAME_NINE_BALL) {
    int id = AddPlayer(name, PLAYER_KIND_COMPUTER);
    // Game types count from 1, the blocks from 0.
    GetPlayerRecord(id)->games[type - 1].rating = rating;
  }
  static void SetUserRating(int rating, int type = GAME_NINE_BALL) {
    playersState.seats[0].record->games[type - 1].rating = rating;
  }
  static int Count(int message) {
    int n = 0;
    for (int m : TournamentPosts()) n += m == message;
    return n;
  }
  static GameStatsBlock& Stats(const char* name, int type = GAME_NINE_BALL) {
    return GetPlayerRecord(GetPlayerIdByName(name))->games[type - 1];
  }
  // Roster indexes (1-based) of the computer entrants in the leaves, in leaf order.
  static std::vector<int> LeafOpponents() {
    std::vector<int> out;
    // The leaves are nodes N to 2N - 1. The user's leaf has opponent index -1 and is left out.
    for (int i = tournamentState.tournamentPlayerCount; i < 2 * tournamentState.tournamentPlayerCount; ++i)
      if (tournamentState.tournamentBracket[i].opponentIndex >= 1) out.push_back(tournamentState.tournamentBracket[i].opponentIndex);
    return out;
  }

  std::vector<std::string> names_;
  std::vector<OpponentProfile> profiles_;
  bool (*keptHook_)(int, uint32_t, int32_t, const std::string&) = nullptr;
};
