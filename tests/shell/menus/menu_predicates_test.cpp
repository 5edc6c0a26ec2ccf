/*
 * Checks which menu items are offered for a given MenuState. Enabled() puts a state through the
 * whole kPredicates table and joins the names of those that say yes, so one expected string covers
 * both the items offered and the ones held back. Position() builds the nine-ball state behind the
 * broad table test, and the second test changes single fields for items that depend on the game.
 * The predicates take the state as an argument, so nothing is published and no window is needed.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/table_kind.h"
#include "shell/menus.h"

namespace {

using Predicate = int (*)(const MenuState&);
struct NamedPredicate {
  const char* name;
  Predicate can;
};
// The order here is the order of the names in the expected strings, so moving an entry changes
// every string that lists it.
const NamedPredicate kPredicates[] = {
    {"NewGame", CanNewGame},           {"LoadGame", CanLoadGame},
    {"SaveGame", CanSaveGame},         {"Tournament", CanSetupTournament},
    {"Demo", CanRunDemo},              {"QuitMatch", CanQuitMatch},
    {"ChangeTurn", CanChangeTurn},     {"Kibitz", CanKibitzShot},
    {"CallShot", CanCallShot},         {"Miscall", CanMiscall},
    {"PushOut", CanPushOut},           {"Safety", CanCallSafety},
    {"DrawGame", CanDrawGame},         {"Resign", CanResignGame},
    {"SpotLowest", CanSpotLowestBall}, {"DrawSheet", CanShowDrawSheet},
    {"SpotPocket", CanSpotPocketBalls}, {"BallOn", CanDesignateBallOn},
    {"FreeBall", CanNominateFreeBall}, {"Artistic", CanSetupArtisticShot},
    {"AdversaryView", CanSetAdversaryView}, {"Videos", CanPlayVideos},
    {"ReturnToVideo", CanReturnToVideo}, {"ReturnToGame", CanReturnToGame},
};

std::string Enabled(const MenuState& s) {
  std::string out;
  for (const NamedPredicate& p : kPredicates)
    if (p.can(s)) out += std::string(out.empty() ? "" : " ") + p.name;
  return out;
}

// A nine-ball position where the rules offer a call, a push out and a safety.
MenuState Position(int playMode, int currentPlayer, int shotInMotion, int movies) {
  MenuState s{};
  s.published = 1;
  s.playMode = playMode;
  s.gameType = GAME_NINE_BALL;
  s.tableKind = TABLE_CHAMP_POOL;
  s.currentPlayer = currentPlayer;
  s.shotInProgress = shotInMotion;
  s.movieTryShot = movies;
  // These three offers are on in every row of the table test, so where CallShot, PushOut or Safety
  // is missing, it was the mode, player, shot or movie that withheld it.
  s.callShotAvailable = 1;
  s.pushOutAvailable = 1;
  s.safetyAvailable = 1;
  return s;
}

// The same input can weigh differently by mode. A running shot takes only NewGame, LoadGame and
// SaveGame from two local players, but in remote play it leaves nothing except Videos. Player 0 is
// the local side, so player 1 in a computer or remote game means that the other side is to play.
TEST(MenuPredicatesTest, ByPlayModePlayerShotAndMovies) {
  struct Case {
    int playMode, player, shot, movies;
    const char* enabled;
  } cases[] = {
      // Two players at the table, between shots.
      {PLAY_TWO_PLAYERS, 0, 0, 0,
       "NewGame LoadGame SaveGame Tournament Demo QuitMatch ChangeTurn CallShot PushOut Safety DrawGame Resign Videos"},
      // ... while the shot runs nothing that needs the table at rest.
      {PLAY_TWO_PLAYERS, 0, 1, 0, "Tournament Demo QuitMatch ChangeTurn CallShot PushOut Safety DrawGame Resign Videos"},
      // Trying a shot from a trick movie.
      {PLAY_TWO_PLAYERS, 0, 0, 1, "ReturnToVideo ReturnToGame"},
      // Practice alone keeps its own turn commands even then.
      {PLAY_PRACTICE, 0, 0, 1, "ChangeTurn Resign ReturnToVideo ReturnToGame"},
      {PLAY_PRACTICE, 0, 0, 0,
       "NewGame LoadGame SaveGame Tournament Demo QuitMatch ChangeTurn Kibitz CallShot PushOut Safety DrawGame Resign "
       "Videos"},
      // The computer to play: nothing of the local turn.
      {PLAY_COMPUTER, 1, 0, 0, "NewGame LoadGame SaveGame Tournament Demo QuitMatch Resign Videos"},
      {PLAY_COMPUTER, 0, 0, 0,
       "NewGame LoadGame SaveGame Tournament Demo QuitMatch ChangeTurn CallShot PushOut Safety DrawGame Resign Videos"},
      // Remote play: the local turn, the remote side's turn, and the local shot running.
      {PLAY_REMOTE, 0, 0, 0, "NewGame SaveGame QuitMatch ChangeTurn CallShot PushOut Safety DrawGame Resign Videos"},
      {PLAY_REMOTE, 1, 0, 0, "NewGame SaveGame Videos"},
      {PLAY_REMOTE, 0, 1, 0, "Videos"},
      // Trick and setup shots.
      {PLAY_TRICK_SHOTS, 0, 0, 0, "NewGame LoadGame SaveGame Tournament Demo CallShot PushOut Safety SpotPocket Videos"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Enabled(Position(c.playMode, c.player, c.shot, c.movies)), c.enabled)
        << "mode " << c.playMode << " player " << c.player << " shot " << c.shot << " movies " << c.movies;
}

TEST(MenuPredicatesTest, GameSpecificItems) {
  MenuState s = Position(PLAY_TWO_PLAYERS, 0, 0, 0);
  // Clears the offers that Position() turns on, so the copies made from s start without them.
  s.pushOutAvailable = s.safetyAvailable = s.callShotAvailable = 0;

  MenuState rotation = s;
  rotation.gameType = GAME_ROTATION;
  // The ball behind the head string is not enough by itself: the same position is allowed with
  // 0x04 and refused with 0x02.
  rotation.shotFlags = 0x04;
  rotation.lowestBallBehindHeadString = 1;
  EXPECT_TRUE(CanSpotLowestBall(rotation));
  rotation.shotFlags = 0x02;  // ball in hand anywhere
  EXPECT_FALSE(CanSpotLowestBall(rotation));

  MenuState snooker = s;
  snooker.gameType = GAME_SNOOKER;
  // The pending choice alone allows designating a ball, but nominating a free ball also needs
  // freeBallOffered.
  snooker.ballOnChoicePending = 1;
  EXPECT_TRUE(CanDesignateBallOn(snooker));
  EXPECT_FALSE(CanNominateFreeBall(snooker));
  snooker.freeBallOffered = 1;
  EXPECT_TRUE(CanNominateFreeBall(snooker));
  // The offer stays set and only the side to play changes: player 1 in a computer game has no
  // local turn, so the item is refused.
  snooker.playMode = PLAY_COMPUTER;
  snooker.currentPlayer = 1;
  EXPECT_FALSE(CanNominateFreeBall(snooker));

  // Trick shot mode offers SpotPocket for nine-ball in the table above; with a carom game on a
  // billiard table it is refused, and the artistic shot is offered.
  MenuState carom = Position(PLAY_TRICK_SHOTS, 0, 0, 0);
  carom.gameType = GAME_THREE_CUSHION;
  carom.tableKind = TABLE_BILLIARDS;
  EXPECT_TRUE(CanSetupArtisticShot(carom));
  EXPECT_FALSE(CanSpotPocketBalls(carom));

  MenuState practice = Position(PLAY_PRACTICE, 0, 0, 0);
  // Practice between shots offers Kibitz for nine-ball, so each refusal here comes from the game
  // type alone.
  for (int t : {GAME_ONE_POCKET, GAME_COWBOY, GAME_THREE_CUSHION, GAME_ONE_CUSHION}) {
    practice.gameType = t;
    EXPECT_FALSE(CanKibitzShot(practice)) << t;
  }

  MenuState pushOut = Position(PLAY_TWO_PLAYERS, 0, 0, 0);
  pushOut.shotFlags = 0x10;  // a push out in force: the turn cannot be handed over
  EXPECT_FALSE(CanChangeTurn(pushOut));

  MenuState tournament = Position(PLAY_TWO_PLAYERS, 0, 0, 0);
  // Without this flag the same position offers DrawGame and no DrawSheet, so the flag swaps the
  // two.
  tournament.tournament = 1;
  EXPECT_FALSE(CanDrawGame(tournament));
  EXPECT_TRUE(CanShowDrawSheet(tournament));

  // Refused with adversaryView as Position() leaves it, allowed once it is 2.
  MenuState view = s;
  EXPECT_FALSE(CanSetAdversaryView(view));
  view.adversaryView = 2;
  EXPECT_TRUE(CanSetAdversaryView(view));
}

}  // namespace
