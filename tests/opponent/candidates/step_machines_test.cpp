// The per-game step machines: which kinds each level produces, in which order, and that every
// machine runs from level 0 to its end on racked and hand-made positions.
#include <set>

#include "tests/opponent/candidates/candidates_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

// The level is the one that was asked for, not the one the machine moved on to. The shots are
// copies, because the next RunLevel call fills the same candidate array again.
struct LevelRun {
  int level;
  std::vector<CandidateShot> shots;
};

class MachineTest : public CandidateTest {
 protected:
  // Every level of the current position, as the search asks for them.
  std::vector<LevelRun> Sweep(int start = 0) {
    std::vector<LevelRun> out;
    int level = start;
    // The limit of 80 calls stops a machine that goes round in circles from hanging the test. The
    // check after the loop then fails, because the level has not reached CO_LEVEL_DONE.
    for (int calls = 0; calls < 80 && level != CO_LEVEL_DONE; ++calls) {
      const uint32_t word = opponentState.coOptionWord;
      // RunLevel overwrites the level through the pointer, so the level asked for has to be saved
      // before the call.
      const int asked = level;
      RunLevel(&level);
      EXPECT_EQ(opponentState.coOptionWord, word) << "the option word is put back";
      EXPECT_LE(opponentState.candidateCount, CANDIDATE_CAPACITY);
      EXPECT_NE(level, asked) << "a machine always moves on";
      out.push_back({asked, Candidates()});
    }
    EXPECT_EQ(level, CO_LEVEL_DONE);
    return out;
  }

  static std::vector<CandidateShot> All(const std::vector<LevelRun>& runs) {
    std::vector<CandidateShot> out;
    for (const LevelRun& r : runs) out.insert(out.end(), r.shots.begin(), r.shots.end());
    return out;
  }

  // The standard rack with the cue ball at the head string.
  void Racked(int game, int kind = TABLE_CHAMP_POOL) {
    UseTable(kind, game);
    // The order matters: UseTable comes first because simState.ballCount is read here, and the
    // planning positions are loaded only once the balls are racked.
    RackBalls(simState.ballCount);
    LoadPlanningPositions();
    Ready();
  }

  // A scattered position of the balls 1..n, the cue ball near the head end.
  void Scattered(int n) {
    // Ball b takes spots[b - 1], so n must not exceed 15. The spots are fixed: Scattered(9) is the
    // same layout as Scattered(12) without the balls 10 to 12.
    const double spots[15][2] = {{-6, 10},  {8, 20},   {-14, 30}, {12, -5},  {0, 25},
                                 {-10, -8}, {16, 36},  {5, 5},    {-17, 18}, {3, 38},
                                 {-4, -14}, {14, 12},  {-8, 38},  {10, 30},  {-15, 2}};
    Place(0, 0.0, -L() / 2.0 - 4.0);
    for (int b = 1; b <= n; ++b) Place(b, spots[b - 1][0], spots[b - 1][1]);
    Ready();
  }
};

TEST_F(MachineTest, GamesWithoutAMachineAppendNothingAndKeepTheLevel) {
  const int games[] = {GAME_PRACTICE, GAME_ONE_POCKET, GAME_COWBOY, GAME_THREE_CUSHION, GAME_ONE_CUSHION,
                       GAME_FOUR_BALL_DEMO, GAME_SHARK_SKINS};
  for (int game : games) {
    Racked(game);
    UseProfile(CLASS_CHAMPION);
    // Three different start levels show that the level is left as it was, neither set back to 0
    // nor moved to the end. Sweep does not fit these games, since it expects each call to change
    // the level.
    for (int start : {0, 5, 17}) {
      int level = start;
      EXPECT_EQ(RunLevel(&level), 0);
      EXPECT_EQ(level, start) << game;
      EXPECT_EQ(opponentState.candidateCount, 0) << game;
    }
  }
}

TEST_F(MachineTest, EveryMachineRunsToItsEndOnARack) {
  struct Case {
    int game, kind;
  };
  const Case cases[] = {
      {GAME_STRAIGHT_POOL, TABLE_CHAMP_POOL}, {GAME_BASIC_POCKET, TABLE_CHAMP_POOL},
      {GAME_BOWLLIARDS, TABLE_CHAMP_POOL},    {GAME_EIGHT_BALL, TABLE_BAR_POOL},
      {GAME_NINE_BALL, TABLE_CHAMP_POOL},     {GAME_ROTATION, TABLE_CHAMP_POOL},
      {GAME_TEN_BALL, TABLE_CHAMP_POOL},      {GAME_SIX_BALL, TABLE_CHAMP_POOL},
      {GAME_THREE_BALL, TABLE_CHAMP_POOL},    {GAME_BANK_POOL, TABLE_CHAMP_POOL},
      {GAME_FIFTEEN_BALL, TABLE_CHAMP_POOL},  {GAME_HONOLULU, TABLE_CHAMP_POOL},
      {GAME_CRIBBAGE, TABLE_CHAMP_POOL},      {GAME_SNOOKER, TABLE_SNOOKER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.game);
    Racked(c.game, c.kind);
    UseProfile(CLASS_CHAMPION);
    auto runs = Sweep();
    ASSERT_FALSE(runs.empty());
    // The levels asked for only ever increase.
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_GT(runs[i].level, runs[i - 1].level);
    // The last level always offers a shot: a hit at least.
    ASSERT_FALSE(runs.back().shots.empty());
    for (const CandidateShot& s : All(runs)) {
      EXPECT_GE(s.type, CO_PLAIN_HIT);
      // The kinds are compared by their order in the enum. CO_BREAK is the excluded upper end, so
      // even on a full rack a machine must not offer a break.
      EXPECT_LT(s.type, CO_BREAK);
      EXPECT_GE(s.speedTries, 1);
      EXPECT_TRUE(s.pocket >= -1 && s.pocket <= 5);
      EXPECT_TRUE(s.objectBall >= 0 && s.objectBall < simState.ballCount);
    }
  }
}

TEST_F(MachineTest, FallbackLevelHitsEveryBallOnTheTable) {
  UseTable(TABLE_CHAMP_POOL, GAME_STRAIGHT_POOL);
  Scattered(9);
  UseProfile(0);
  // Level 26 is entered directly, without running level 0 first, and it ends the straight pool
  // machine.
  int level = 26;
  RunLevel(&level);
  EXPECT_EQ(level, CO_LEVEL_DONE);
  // The set counts a ball once however many plain hits it gets, so a size of 9 means that nine
  // different balls were hit, as many as Scattered placed.
  std::set<int> plain;
  for (const CandidateShot& s : Candidates())
    if (s.type == CO_PLAIN_HIT) plain.insert(s.objectBall);
  EXPECT_EQ(plain.size(), 9u);
}

TEST_F(MachineTest, CueBallInHandMasksStrongSpinKicksJumpsAndMasses) {
  const int games[] = {GAME_NINE_BALL, GAME_STRAIGHT_POOL, GAME_EIGHT_BALL};
  for (int game : games) {
    SCOPED_TRACE(game);
    UseTable(TABLE_CHAMP_POOL, game);
    Scattered(9);
    matchState.shotFlags = 0x02;
    // A strong profile is needed here. With a weaker one the kinds below could be missing for want
    // of an option bit, and their absence would say nothing about ball in hand.
    UseProfile(CLASS_CHAMPION);
    for (const CandidateShot& s : All(Sweep())) {
      EXPECT_NE(s.type, CO_JUMP_POT);
      EXPECT_NE(s.type, CO_MASSE_POT);
      EXPECT_NE(s.type, CO_KICK_POT);
      EXPECT_NE(s.type, CO_SAFETY_RAIL_FIRST);
      if (s.type == CO_POT || s.type == CO_POT_FOLLOW || s.type == CO_POT_DRAW) {
        // The tips of a normal pot batch go up to 0.3 to the side and 0.3 for follow or draw. The
        // bound of 0.35 lets these through and leaves out stronger spin.
        EXPECT_LT(std::fabs(s.tipX), 0.35);
        EXPECT_LT(std::fabs(s.tipY), 0.35);
      }
      if (s.type == CO_SAFETY_CUT) {
        // The side tip tells the two sorts of cut safety apart, as they share one type. Up to 0.1
        // counts as an ordinary cut, and the small margin only absorbs rounding.
        EXPECT_LE(std::fabs(s.tipX), 0.1 + 1e-12) << "no thin safety";
      }
    }
  }
}

TEST_F(MachineTest, InHandEachBallIsRankedIntoOnePocketOnly) {
  const int games[] = {GAME_STRAIGHT_POOL, GAME_EIGHT_BALL, GAME_CRIBBAGE};
  for (int game : games) {
    SCOPED_TRACE(game);
    UseTable(TABLE_CHAMP_POOL, game);
    Scattered(12);
    UseProfile(CLASS_A);
    int level = 0;
    RunLevel(&level);
    // Without ball in hand a ball may be ranked twice, once for its best pocket and once for a
    // comparable second one. The count is saved because the next run rebuilds the list, while the
    // set below reduces it to the balls.
    const int outOfHand = opponentState.ballPocketChoiceCount;
    std::set<int> ranked;
    for (int i = 0; i < opponentState.ballPocketChoiceCount; ++i) ranked.insert(opponentState.ballPocketChoices[i].ball);

    // Only this flag changes between the two runs. The position and the profile stay as they were,
    // so a difference in the list comes from ball in hand.
    matchState.shotFlags = 0x02;
    level = 0;
    RunLevel(&level);
    // insert returns false in its second member when the ball is already in the set, so a second
    // entry for the same ball fails the check.
    std::set<int> once;
    for (int i = 0; i < opponentState.ballPocketChoiceCount; ++i)
      EXPECT_TRUE(once.insert(opponentState.ballPocketChoices[i].ball).second) << opponentState.ballPocketChoices[i].ball;
    EXPECT_EQ(once, ranked) << "the same balls, each into its best pocket";
    // Only straight pool has to show a longer list out of hand. For the other games the test asks
    // no more than the same set of balls.
    if (game == GAME_STRAIGHT_POOL) {
      EXPECT_GT(outOfHand, opponentState.ballPocketChoiceCount) << "second pockets without ball in hand";
    }
  }
}

TEST_F(MachineTest, SamePositionSameCandidatesBitForBit) {
  UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  Scattered(9);
  UseProfile(CLASS_CHAMPION);
  // Two runs, each with one byte string per level, so a mismatch can be traced to the level where
  // the runs part.
  std::vector<std::vector<uint8_t>> runs[2];
  for (auto& run : runs) {
    // Both sweeps must start from the same random state. Otherwise any number drawn during the
    // first sweep would shift the sequence for the second.
    simState.randomState = RANDOM_INITIAL_STATE;
    for (const LevelRun& r : Sweep()) {
      // Comparing raw bytes is stricter than comparing fields: 0.0 and -0.0 count as different,
      // and any padding in the record counts too. The records must therefore be filled the same
      // way down to the last byte.
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(r.shots.data());
      run.emplace_back(bytes, bytes + r.shots.size() * sizeof(CandidateShot));
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(MachineTest, SnookerInHandKeepsThinAndRailFirstSafeties) {
  UseTable(TABLE_SNOOKER, GAME_SNOOKER);
  Place(0, 0.0, -L() / 2.0 - 6.0);
  Place(7, 6.0, 10.0);
  Place(8, -10.0, 20.0);
  Ready();
  matchState.shotFlags = 0x02;
  UseProfile(CLASS_CHAMPION);
  int level = 0;
  RunLevel(&level);
  ASSERT_EQ(level, 7);
  // The test jumps from the 7 that level 0 returned straight to level 15, the level that holds the
  // safeties checked here.
  level = 15;
  RunLevel(&level);
  EXPECT_EQ(level, 16);
  EXPECT_GT(CountType(CO_SAFETY_RAIL_FIRST), 0);
  bool thin = false;
  // Thin cuts are recognised by a side tip of at least 0.2, well clear of the 0.1 that the
  // ball-in-hand test above allows for ordinary cuts.
  for (const CandidateShot& s : Candidates()) thin = thin || (s.type == CO_SAFETY_CUT && std::fabs(s.tipX) >= 0.2);
  EXPECT_TRUE(thin);
}

TEST_F(MachineTest, NineBallPotsTheTargetIntoEachPocketInTurn) {
  Place(0, -4.0, -12.0);
  Place(1, 0.0, 0.0);
  Place(9, 10.0, 30.0);
  Ready();
  // The mask is saved before any level has run, so that the last check can compare it with the
  // state the position started from.
  const uint8_t builtMask = planState.pocketBlockMask[1];
  UseProfile(0);
  int level = 0;
  RunLevel(&level);
  ASSERT_EQ(level, 1);
  PotGeometry best{}, second{};
  // The ranking is taken while no pocket has been used yet. Its best and second pockets are the
  // ones that levels 1 and 2 are expected to choose.
  RankBallPockets(1, &best, &second);
  std::set<int> pockets;
  int firstPocket = -1, secondPocket = -1;
  while (level >= 1 && level <= 6) {
    const int asked = level;
    const int report = RunLevel(&level);
    EXPECT_TRUE(report == 0 || report == 1);
    // A level that finds no open pocket left appends nothing and goes straight to 7. That is a
    // proper end of the pot levels, so the loop stops before the check for an empty level.
    if (level == 7 && opponentState.candidateCount == 0) break;
    ASSERT_GT(opponentState.candidateCount, 0) << asked;
    // One level serves one pocket, so the pocket of the first record must hold for all the records
    // of that level.
    const int pocket = opponentState.candidateShots[0].pocket;
    for (const CandidateShot& s : Candidates()) {
      EXPECT_EQ(s.objectBall, 1);
      EXPECT_EQ(s.pocket, pocket);
    }
    EXPECT_TRUE(pockets.insert(pocket).second) << "a pocket is used once per position";
    if (asked == 1) firstPocket = pocket;
    if (asked == 2) secondPocket = pocket;
  }
  EXPECT_EQ(level, 7);
  EXPECT_EQ(firstPocket, best.pocket);
  // The value stays -1 when level 2 gave no shots, and then there is nothing to compare with the
  // second pocket.
  if (secondPocket >= 0) {
    EXPECT_EQ(secondPocket, second.pocket) << "with the best closed, the second";
  }
  EXPECT_GE(pockets.size(), 2u);
  // The mask belongs to the position and is read by the pot generators too. If a level left its
  // used pockets closed in it, later pots of ball 1 into them would be lost.
  EXPECT_EQ(planState.pocketBlockMask[1], builtMask) << "used pockets are closed only while ranking";
}

TEST_F(MachineTest, NineBallMoneyBallCombinationAndComboSpots) {
  // The 1 straight in line with the 9 and the foot-right corner.
  const double* p = opponentState.pocketCentres[POCKET_CORNER_POS_X_POS_Z];
  // u is the unit vector from the table centre to the pocket, and all three balls are placed along
  // it. The 9 is 10 from the pocket centre, the 1 is 15 from it, and the cue ball is 14 beyond the
  // table centre on the far side. The combination is dead straight, with 5 between the centres of
  // the 1 and the 9.
  const double n = std::hypot(p[0], p[1]);
  const double u[2] = {p[0] / n, p[1] / n};
  Place(0, -4.0 * u[0] - 10.0 * u[0], -4.0 * u[1] - 10.0 * u[1]);
  Place(9, p[0] - 10.0 * u[0], p[1] - 10.0 * u[1]);
  Place(1, p[0] - 15.0 * u[0], p[1] - 15.0 * u[1]);
  Ready();
  opponentState.coOptionWord = 0;  // the money-ball combination needs no option bit
  int level = 0;
  RunLevel(&level);
  EXPECT_EQ(level, 1);
  ASSERT_GT(CountType(CO_COMBO), 0);
  EXPECT_EQ(opponentState.candidateShots[0].objectBall, 1);
  EXPECT_EQ(opponentState.candidateShots[0].secondBall, 9);

  // A position made for that combination is searched at level 0 only.
  planState.comboSpotCount = 3;
  // With a count of 3 the spots 0 to 2 belong to the combination. Index 2 is the last of them and
  // ends the search after level 0, while index 3 is the first ordinary spot and goes on to level
  // 1. The two values test both sides of the boundary.
  opponentState.candidateSpotIndex = 2;
  level = 0;
  RunLevel(&level);
  EXPECT_EQ(level, CO_LEVEL_DONE);
  opponentState.candidateSpotIndex = 3;
  level = 0;
  RunLevel(&level);
  EXPECT_EQ(level, 1);

  // Level 9 combines the target only onto the balls 1 to 8 of 9-ball, and only with the bit.
  for (uint32_t word : {0u, static_cast<uint32_t>(OPT_COMBO)}) {
    // Only the 1 and the 9 are on the table, so there is no partner among the 2 to 8. Level 9
    // therefore stays empty even with the combination bit set, and the 9 is left to level 0.
    opponentState.coOptionWord = word;
    level = 9;
    RunLevel(&level);
    EXPECT_EQ(level, 10);
    EXPECT_EQ(CountType(CO_COMBO), 0) << word;
  }

  // The push outs have a level of their own, entered here directly. One call gives all sixteen and
  // ends the machine.
  level = CO_LEVEL_PUSH_OUT;
  RunLevel(&level);
  EXPECT_EQ(level, CO_LEVEL_DONE);
  EXPECT_EQ(CountType(CO_PUSH_OUT), 16);
}

TEST_F(MachineTest, NineBallWithNoPotOffersSafeties) {
  Place(0, 0.0, -20.0);
  Place(1, 4.0, 10.0);
  Place(2, -6.0, 18.0);
  Ready();
  // 63 is binary 111111, one bit for each of the pockets 0 to 5. It is written after Ready, so
  // that the set-up cannot replace it with the mask built from the position.
  for (int b = 1; b < 23; ++b) planState.pocketBlockMask[b] = 63;  // nothing can be potted directly
  UseProfile(CLASS_B);
  std::set<int> levelsWithShots;
  for (const LevelRun& r : Sweep()) {
    if (r.shots.empty()) continue;
    levelsWithShots.insert(r.level);
    for (const CandidateShot& c : r.shots) {
      // Only the three direct pot kinds are ruled out. Other kinds may still appear, because the
      // mask is used here to close the direct pots.
      EXPECT_NE(c.type, CO_POT);
      EXPECT_NE(c.type, CO_POT_DRAW);
      EXPECT_NE(c.type, CO_POT_FOLLOW);
    }
  }
  EXPECT_TRUE(levelsWithShots.count(12)) << "the safety level";
  EXPECT_TRUE(levelsWithShots.count(15)) << "the target's hit";
  for (int l = 1; l <= 6; ++l) EXPECT_FALSE(levelsWithShots.count(l));
}

TEST_F(MachineTest, NineBallLastLevelHitsTheTargetClearOrOffACushion) {
  Place(0, 0.0, -20.0);
  Place(1, 0.0, 20.0);
  Place(5, 12.0, 0.0);
  Ready();
  int level = 0;
  RunLevel(&level);
  level = 15;
  RunLevel(&level);
  EXPECT_EQ(level, CO_LEVEL_DONE);
  // The 5 at x = 12 is well off the line x = 0 between the cue ball and the 1, so the way is clear
  // and one record is enough. The clear hit carries weight 2, against 1 for the plain hit in the
  // second half.
  ASSERT_EQ(opponentState.candidateCount, 1);
  EXPECT_EQ(opponentState.candidateShots[0].type, CO_CLEAR_HIT);
  EXPECT_EQ(opponentState.candidateShots[0].objectBall, 1);
  EXPECT_EQ(opponentState.candidateShots[0].weight, 2.0);
  EXPECT_NEAR(opponentState.candidateShots[0].aim[1], 1.0, 1e-9);

  // The 5 moved in the way: a plain hit, then the kick hits at the 1.
  Place(5, 0.0, 0.0);
  Ready();
  // The position has changed, so the machine is started again from level 0 before level 15 is
  // asked for.
  level = 0;
  RunLevel(&level);
  level = 15;
  RunLevel(&level);
  ASSERT_GT(opponentState.candidateCount, 1);
  // The order is part of the check: the plain hit comes first and the kick hits follow it, which
  // is why the loop below starts at index 1.
  EXPECT_EQ(opponentState.candidateShots[0].type, CO_PLAIN_HIT);
  EXPECT_EQ(opponentState.candidateShots[0].weight, 1.0);
  for (int i = 1; i < opponentState.candidateCount; ++i) {
    EXPECT_EQ(opponentState.candidateShots[i].type, CO_KICK_HIT);
    EXPECT_EQ(opponentState.candidateShots[i].objectBall, 1);
  }
}

TEST_F(MachineTest, EightBallWithTheGroupClearedAimsOnlyAtTheEight) {
  UseTable(TABLE_CHAMP_POOL, GAME_EIGHT_BALL);
  // An owner value of 1 means the player with index 0 here. None of the balls 1 to 7 is on the
  // table, so that player is on the 8. If the high group were his, the 10 and the 13 would be
  // targets as well.
  matchState.lowGroupOwner = 1;
  matchState.currentPlayer = 0;
  Place(0, 0.0, -10.0);
  Place(8, 4.0, 12.0);
  Place(10, -8.0, 20.0);
  Place(13, 10.0, -4.0);
  Ready();
  UseProfile(CLASS_A);
  auto all = All(Sweep());
  ASSERT_FALSE(all.empty());
  for (const CandidateShot& s : all) {
    // A push out is not aimed at a ball, so its object ball is not checked.
    if (s.type == CO_PUSH_OUT) continue;
    EXPECT_EQ(s.objectBall, 8) << static_cast<int>(s.type);
  }
}

TEST_F(MachineTest, EightBallOpenTableTakesTheGroupNearerTheCorners) {
  UseTable(TABLE_CHAMP_POOL, GAME_EIGHT_BALL);
  Place(0, 0.0, -10.0);
  // The 2 and the 5 lie within 5 of both cushions at the foot corners, while the 11 and the 14 are
  // near the middle of the table. This makes the low group the nearer one.
  Place(2, W() - 4.0, L() - 4.0);
  Place(5, -W() + 4.0, L() - 5.0);
  Place(11, 0.0, 8.0);
  Place(14, 3.0, 16.0);
  Ready();
  UseProfile(CLASS_A);
  int level = 0;
  RunLevel(&level);
  // Bit b stands for ball b, so 0xFE has the bits 1 to 7 set: the low group without the 8.
  EXPECT_EQ(opponentState.eightBallGroupMask, 0x00FEu);
  for (int i = 0; i < opponentState.ballPocketChoiceCount; ++i) EXPECT_LT(opponentState.ballPocketChoices[i].ball, 8);
  // Ranked easiest first, and the first pot level takes the head of the list.
  for (int i = 1; i < opponentState.ballPocketChoiceCount; ++i)
    EXPECT_LE(opponentState.ballPocketChoices[i - 1].score, opponentState.ballPocketChoices[i].score);
  ASSERT_GT(opponentState.ballPocketChoiceCount, 0);
  // The head is copied by value, because the following RunLevel call could change the list it is
  // compared with.
  const BallPocketChoice head = opponentState.ballPocketChoices[0];
  RunLevel(&level);
  ASSERT_GT(opponentState.candidateCount, 0);
  EXPECT_EQ(opponentState.candidateShots[0].objectBall, head.ball);
  EXPECT_EQ(opponentState.candidateShots[0].pocket, head.pocket);
}

TEST_F(MachineTest, StraightPoolHoldsBackTheLoneBallBesideTheRack) {
  UseTable(TABLE_CHAMP_POOL, GAME_STRAIGHT_POOL);
  Place(0, 0.0, -10.0);
  const double besideX = 9.0, besideZ = L() / 2.0 + 1.0;
  Place(4, besideX, besideZ);
  const double others[6][2] = {{-6, 0}, {8, -20}, {-12, 15}, {10, 5}, {-3, -25}, {14, -12}};
  const int numbers[6] = {1, 2, 3, 5, 6, 7};
  for (int i = 0; i < 6; ++i) Place(numbers[i], others[i][0], others[i][1]);
  Ready();
  // This guards the premise. If the ball were not in the area beside the rack, the checks below
  // would not test the holding back at all.
  ASSERT_TRUE(BesideRackArea(opponentState.aiBallPositions[4]));
  UseProfile(CLASS_A);
  int level = 0;
  RunLevel(&level);
  for (int i = 0; i < opponentState.ballPocketChoiceCount; ++i) EXPECT_NE(opponentState.ballPocketChoices[i].ball, 4);
  // Level 21 is where the ball held back by level 0 gets its turn, and it must offer that ball
  // alone.
  level = 21;
  RunLevel(&level);
  EXPECT_EQ(level, 22);
  ASSERT_GT(opponentState.candidateCount, 0);
  for (const CandidateShot& s : Candidates()) EXPECT_EQ(s.objectBall, 4);

  // In basic pocket billiards the same ball is ranked at once.
  simState.gameType = GAME_BASIC_POCKET;
  level = 0;
  RunLevel(&level);
  bool ranked = false;
  for (int i = 0; i < opponentState.ballPocketChoiceCount; ++i) ranked = ranked || opponentState.ballPocketChoices[i].ball == 4;
  EXPECT_TRUE(ranked);
  // Since ball 4 was ranked with the others this time, no ball is held back and level 21 has
  // nothing to add.
  level = 21;
  RunLevel(&level);
  EXPECT_EQ(opponentState.candidateCount, 0);
}

TEST_F(MachineTest, CribbagePotsEntriesSixToFourteenInOneLevel) {
  UseTable(TABLE_CHAMP_POOL, GAME_CRIBBAGE);
  Scattered(14);
  UseProfile(CLASS_A);
  int level = 0;
  RunLevel(&level);
  // The level numbers follow the list: 0 leads to 3, 3 to 6, and 6 to 15. The third call thus
  // covers the entries 6 to 14 in one go.
  EXPECT_EQ(level, 3);
  const int entries = opponentState.ballPocketChoiceCount;
  ASSERT_GT(entries, 7) << "enough pots for the third batch level";
  // The list is copied now, so that the pots of the third call can be compared with the ranking as
  // level 0 left it.
  std::vector<BallPocketChoice> list(opponentState.ballPocketChoices, opponentState.ballPocketChoices + entries);
  RunLevel(&level);
  EXPECT_EQ(level, 6);
  RunLevel(&level);
  EXPECT_EQ(level, 15);
  // The centre-ball pots of this level follow the list from entry 6 on.
  std::vector<int> potted;
  // A pot batch holds one record with the tip at the centre, so this filter leaves one ball per
  // entry, in the order in which the entries were played.
  for (const CandidateShot& s : Candidates())
    if (s.type == CO_POT && s.tipX == 0.0 && s.tipY == 0.0) potted.push_back(s.objectBall);
  ASSERT_FALSE(potted.empty());
  // The loop checks that the potted balls appear in list order, while entries that gave no pot may
  // be skipped. With the balls 5, 9, 2 from entry 6 on and 5, 2 potted, k goes to 1 at the 5,
  // stays at the 9 and reaches 2 at the 2, which equals the size.
  size_t k = 0;
  for (int e = 6; e < entries && e <= 14 && k < potted.size(); ++e)
    if (list[e].ball == potted[k]) ++k;
  EXPECT_EQ(k, potted.size());
}

TEST_F(MachineTest, SnookerNeverJumpsAndCombinesOnlyOnTheReds) {
  UseTable(TABLE_SNOOKER, GAME_SNOOKER);
  Place(0, 0.0, -L() / 2.0 - 5.0);
  Place(7, 0.0, 10.0);
  Place(8, 3.0, 16.0);
  Place(9, -10.0, 20.0);
  Place(3, 12.0, 6.0);
  Place(10, 6.0, 4.0);  // in the way of some pots
  Ready();
  UseProfile(CLASS_CHAMPION);
  // The blocking ball gives this check its meaning, since a jump pot needs a ball in the way in
  // the first place.
  for (const CandidateShot& s : All(Sweep())) EXPECT_NE(s.type, CO_JUMP_POT);

  // A colour to be played: no combination level.
  matchState.shotFlags = 0x08;
  int level = 0;
  RunLevel(&level);
  EXPECT_EQ(level, 7);
  // Level 11 is the combination level. With a colour to be played it must only pass on to 12,
  // without a record.
  level = 11;
  RunLevel(&level);
  EXPECT_EQ(level, 12);
  EXPECT_EQ(opponentState.candidateCount, 0);

  // The colours stage plays the lowest colour alone.
  UseTable(TABLE_SNOOKER, GAME_SNOOKER);
  matchState.shotFlags = 0x10;
  Place(0, 0.0, -L() / 2.0 - 5.0);
  Place(3, 5.0, 10.0);
  Place(5, -8.0, 20.0);
  Ready();
  UseProfile(CLASS_CHAMPION);
  level = 0;
  // In this stage level 0 leads to 1, not to 7 as it did above. The sweep then starts from 1, and
  // each of its shots must be at the 3, the lower of the two colours left.
  RunLevel(&level);
  EXPECT_EQ(level, 1);
  for (const CandidateShot& s : All(Sweep(1))) EXPECT_EQ(s.objectBall, 3) << static_cast<int>(s.type);
}

}  // namespace
