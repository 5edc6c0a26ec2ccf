// Whole matches of every game type, played shot after shot through the game thread's shot
// machinery, with the table, the scores and the turn checked after every shot.
#include <gtest/gtest.h>

#include <cstdio>

#include "soak_driver.h"

namespace {

struct SoakCase {
  int type;
  uint32_t seed;
  bool computer;
  int shotCap;
  int pointsGoal;
  int rules = RULES_BCA;
  // Random pots are never honolulu shots and fouls owe balls, so that match need not end.
  bool mustEnd = true;
  bool mixed = false;  // the random player against the computer
};

void PrintTo(const SoakCase& c, std::ostream* os) {
  *os << soak::TypeName(c.type) << (c.computer ? " computer" : c.mixed ? " mixed" : " random") << " seed " << c.seed << " rules " << c.rules;
}

class SoakMatch : public ::testing::TestWithParam<SoakCase> {};

TEST_P(SoakMatch, PlaysToAnEndWithEveryInvariantHeld) {
  const SoakCase& c = GetParam();
  soak::SoakConfig cfg;
  cfg.type = c.type;
  cfg.seed = c.seed;
  cfg.computer = c.computer;
  cfg.mixed = c.mixed;
  cfg.shotCap = c.shotCap;
  cfg.pointsGoal = c.pointsGoal;
  cfg.gamesPerMatch = 1;
  cfg.rules = c.rules;
  cfg.shotClock = c.computer ? 0 : 30;
  cfg.extensions = 1;
  const soak::SoakResult r = soak::PlaySoakMatch(cfg);
  EXPECT_EQ(r.fault, "");
  EXPECT_GT(r.strokes, 0);
  if (c.mustEnd) {
    EXPECT_TRUE(r.matchOver) << "no decision after " << r.strokes << " strokes, " << r.games << " games";
  }
  std::printf("%-14s %-8s seed %u: strokes %d fouls %d choices %d push outs %d clock %d winner %d\n",
              soak::TypeName(c.type), c.computer ? "computer" : c.mixed ? "mixed" : "random", c.seed, r.strokes, r.fouls,
              r.choices, r.pushOuts, r.clockExpired, r.winner);
}

std::vector<SoakCase> Cases() {
  std::vector<SoakCase> cases;
  const int types[] = {GAME_STRAIGHT_POOL, GAME_EIGHT_BALL, GAME_NINE_BALL, GAME_ROTATION,
                       GAME_TEN_BALL, GAME_SIX_BALL, GAME_THREE_BALL, GAME_ONE_POCKET,
                       GAME_BANK_POOL, GAME_FIFTEEN_BALL, GAME_BASIC_POCKET, GAME_COWBOY,
                       GAME_HONOLULU, GAME_BOWLLIARDS, GAME_CRIBBAGE, GAME_SNOOKER,
                       GAME_THREE_CUSHION, GAME_ONE_CUSHION};
  for (int type : types) {
    // Low goals where the game has one, so that random shots decide a match in a few hundred.
    const int goal = type == GAME_STRAIGHT_POOL ? 5 : type == GAME_THREE_CUSHION ? 1 : type == GAME_ONE_CUSHION ? 2 : 0;
    cases.push_back({type, 0x5eed01u, false, 4000, goal, RULES_BCA, type != GAME_HONOLULU});
    // A computer bowlliards match runs to some three hundred searched strokes: the benchmark
    // plays it.
    if (soak::ComputerPlaysType(type) && type != GAME_BOWLLIARDS) cases.push_back({type, 0x5eed02u, true, 300, goal});
  }
  // The random player against the computer, as a player meets it.
  for (int type : {GAME_EIGHT_BALL, GAME_NINE_BALL, GAME_ROTATION, GAME_STRAIGHT_POOL, GAME_SNOOKER, GAME_CRIBBAGE})
    cases.push_back({type, 0x5eed04u, false, 600, type == GAME_STRAIGHT_POOL ? 10 : 0, RULES_BCA, true, true});
  for (int rules : {RULES_BAR, RULES_PUB, RULES_APA}) cases.push_back({GAME_EIGHT_BALL, 0x5eed03u, false, 4000, 0, rules});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Games, SoakMatch, ::testing::ValuesIn(Cases()));

}  // namespace
