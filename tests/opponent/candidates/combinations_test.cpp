// Combinations, caroms, billiards and banks: which pairs are kept, which records and variants
// are appended.
#include <algorithm>
#include <utility>

#include "tests/opponent/candidates/candidates_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"

namespace {

class PairTest : public CandidateTest {
 protected:
  // Three combinations lined up on the corner pockets 1, 2 and 3 from a cue ball at the centre:
  // ball `a` of each pair drives ball `b` straight in, with the gaps given.
  void ThreeCombinations(const int (&balls)[6], const double (&near)[3]) {
    Place(0, 0.0, 0.0);
    const int pockets[3] = {POCKET_CORNER_POS_X_POS_Z, POCKET_CORNER_NEG_X_POS_Z, POCKET_CORNER_POS_X_NEG_Z};
    for (int i = 0; i < 3; ++i) {
      const double* p = opponentState.pocketCentres[pockets[i]];
      const double n = std::hypot(p[0], p[1]);
      // Unit vector from the table centre to the pocket. The cue ball is at the centre, so it,
      // both balls and the pocket share one line.
      const double u[2] = {p[0] / n, p[1] / n};
      // With a gap of 3 the second ball is 3 from the pocket centre and the first is 8.
      Place(balls[2 * i + 1], p[0] - near[i] * u[0], p[1] - near[i] * u[1]);
      Place(balls[2 * i], p[0] - (near[i] + 5.0) * u[0], p[1] - (near[i] + 5.0) * u[1]);
    }
    // The pocket windows are built from the positions, so this has to follow the last Place.
    Ready();
  }

  // Every pair's combination score, best first.
  std::vector<std::pair<double, std::pair<int, int>>> AllCombinations() {
    // A brute-force reference for the generator. Pairs are tried in both orders, since driving i
    // into j is a different shot from driving j into i.
    std::vector<std::pair<double, std::pair<int, int>>> out;
    for (int i = 1; i < simState.ballCount; ++i) {
      for (int j = 1; j < simState.ballCount; ++j) {
        if (i == j || !BallOnTable(i) || !BallOnTable(j)) continue;
        PotGeometry plan{};
        double s = CombinationGeometry(i, j, &plan);
        // A score of 1000 or more counts as no shot; below that, lower is better.
        if (s < 1000.0) out.push_back({s, {i, j}});
      }
    }
    // The stable sort leaves pairs with equal scores in the order they were evaluated.
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
    return out;
  }

  // Variants have types of their own, so this finds just the base records, and the distance
  // between two indices shows how many variants follow the first.
  std::vector<int> BaseIndices(int8_t baseType) const {
    std::vector<int> out;
    for (int i = 0; i < opponentState.candidateCount; ++i)
      if (opponentState.candidateShots[i].type == baseType) out.push_back(i);
    return out;
  }

  const int32_t fixed[15] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
};

TEST_F(PairTest, KeepBestEmitsTheTwoBestPairsWhateverTheEvaluationOrder) {
  // The same layout numbered two ways: the best pair is evaluated first, then last.
  const int numberings[2][6] = {{1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}};
  // The gaps go with the pairs in the order listed: the pair 3 from its pocket is balls 1 and 2 in
  // the first numbering, 5 and 6 in the second.
  const double gaps[3] = {3.0, 8.0, 14.0};
  for (const auto& numbering : numberings) {
    UseTable(TABLE_CHAMP_POOL, GAME_STRAIGHT_POOL);
    ThreeCombinations(numbering, gaps);
    auto all = AllCombinations();
    ASSERT_GE(all.size(), 3u);
    // Set after UseTable, which clears the option word.
    opponentState.coOptionWord = OPT_COMBO;
    // At least three pairs score, but the last argument lets only two through.
    CombinationCandidates(fixed, 15, 2);
    ASSERT_EQ(opponentState.candidateCount, 2);
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(opponentState.candidateShots[k].type, CO_COMBO);
      // Records must also come out best first: record k is the k-th entry of the sorted reference.
      EXPECT_EQ(opponentState.candidateShots[k].objectBall, all[k].second.first);
      EXPECT_EQ(opponentState.candidateShots[k].secondBall, all[k].second.second);
    }
  }
}

TEST_F(PairTest, CombinationRecordsCarryVariantsAndWeight) {
  const int balls[6] = {1, 2, 3, 4, 5, 6};
  const double gaps[3] = {3.0, 8.0, 14.0};
  ThreeCombinations(balls, gaps);
  // With OPT_COMBO alone the test above gets bare base records; the added bits bring the variants.
  opponentState.coOptionWord = OPT_COMBO | OPT_ENGLISH | OPT_FOLLOW | OPT_DRAW;
  CombinationCandidates(fixed, 15, 2);
  ASSERT_EQ(opponentState.candidateCount, 14) << "two pairs, each with three follow and three draw variants";
  const auto bases = BaseIndices(CO_COMBO);
  ASSERT_EQ(bases.size(), 2u);
  // Each pair takes 1 + 3 + 3 = 7 records, so the second base is at index 7 and the total is 14.
  EXPECT_EQ(bases[1], 7);
  // Half the table's diagonal, as W and L are half sizes. A pair that far apart weighs 0.5, and
  // closer pairs weigh more, up to 1.
  const double diag = std::hypot(W(), L());
  for (int base : bases) {
    const CandidateShot& c = opponentState.candidateShots[base];
    EXPECT_EQ(c.speedTries, 8);
    EXPECT_NEAR(c.weight, 1.0 - 0.5 * BallDistance(c.objectBall, c.secondBall) / diag, 1e-12);
    EXPECT_NEAR(std::hypot(c.objectDir[0], c.objectDir[1]), 1.0, 1e-9);
    // Lined up straight: the second ball leaves for the pocket, and both legs are near full, as
    // the combination's aim reads them.
    double toPocket[2] = {opponentState.pocketCentres[c.pocket][0] - opponentState.aiBallPositions[c.secondBall][0],
                          opponentState.pocketCentres[c.pocket][1] - opponentState.aiBallPositions[c.secondBall][1]};
    // With both vectors of unit length the dot product is the cosine of the angle between them:
    // 0.97 allows about 14 degrees, and the 0.9 for the cuts about 26.
    Normalize2(toPocket);
    EXPECT_GT(c.objectDir[0] * toPocket[0] + c.objectDir[1] * toPocket[1], 0.97);
    EXPECT_GT(c.cutCosine, 0.9);
    EXPECT_GT(c.secondCutCosine, 0.9);
    for (int v = 1; v <= 6; ++v) {
      const CandidateShot& r = opponentState.candidateShots[base + v];
      EXPECT_EQ(r.type, v <= 3 ? CO_COMBO_FOLLOW : CO_COMBO_DRAW);
      EXPECT_EQ(r.objectBall, c.objectBall);
      EXPECT_EQ(r.secondBall, c.secondBall);
      EXPECT_EQ(r.aim[0], c.aim[0]);
    }
    EXPECT_EQ(opponentState.candidateShots[base + 4].tipX, 0.0) << "the first draw variant is played without side";
  }
  // Without the combination bit the list form makes nothing.
  ResetCandidateShots();
  // The variant bits stay set, to show that they yield nothing without a combination to vary.
  opponentState.coOptionWord = OPT_ENGLISH | OPT_FOLLOW | OPT_DRAW;
  CombinationCandidates(fixed, 15, 2);
  EXPECT_EQ(opponentState.candidateCount, 0);
}

TEST_F(PairTest, SnookerCombinationsStartWithARedAndEightBallWithTheGroup) {
  UseTable(TABLE_SNOOKER, GAME_SNOOKER);
  // Listed as first ball, second ball: 7 drives 3, 2 drives 8 and 9 drives 10. The pair led by the
  // 2 must not appear, since reds are numbered from 7.
  const int snookerBalls[6] = {7, 3, 2, 8, 9, 10};  // red-colour, colour-red, red-red
  const double gaps[3] = {3.0, 6.0, 10.0};
  ThreeCombinations(snookerBalls, gaps);
  int32_t everything[21];
  for (int i = 0; i < 21; ++i) everything[i] = i + 1;
  opponentState.coOptionWord = OPT_COMBO;
  CombinationCandidates(everything, 21, 8);
  ASSERT_GT(opponentState.candidateCount, 0);
  for (const CandidateShot& c : Candidates()) EXPECT_GE(c.objectBall, 7);

  UseTable(TABLE_CHAMP_POOL, GAME_EIGHT_BALL);
  const int eightBalls[6] = {2, 12, 11, 3, 4, 5};
  ThreeCombinations(eightBalls, gaps);
  // Bit n stands for ball n, so 0xFE is balls 1 to 7. The mask binds the ball struck first: 2 into
  // 12 may stand, 11 into 3 may not.
  opponentState.eightBallGroupMask = 0x00FE;
  // UseTable cleared the word for the new table, so it is set again.
  opponentState.coOptionWord = OPT_COMBO;
  CombinationCandidates(fixed, 15, 8);
  ASSERT_GT(opponentState.candidateCount, 0);
  for (const CandidateShot& c : Candidates()) {
    EXPECT_GE(c.objectBall, 1);
    EXPECT_LE(c.objectBall, 7);
  }
}

TEST_F(PairTest, TargetCombinationNeedsBothLegsAtLeastATenthFull) {
  // The second ball swept round a half circle on the foot side of the first.
  int made = 0;
  for (int step = 0; step <= 36; ++step) {
    UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
    // Steps of 5 degrees, with the balls 6 apart: step 0 puts the 9 beside the 1 at (6, 10), and
    // step 18 puts it straight behind at (0, 16) as seen from the cue ball.
    const double angle = 3.14159265358979 * step / 36.0;
    Place(0, 0.0, -10.0);
    Place(1, 0.0, 10.0);
    Place(9, 6.0 * std::cos(angle), 10.0 + 6.0 * std::sin(angle));
    Ready();
    PotGeometry plan{};
    const double score = CombinationGeometry(1, 9, &plan);
    TargetCombination(1, 9);
    // The expected answer comes from the same geometry call, so the test pins the added limit on
    // both legs: a cosine of 0.1 is a cut of about 84 degrees.
    const bool want = score < 1000.0 && plan.cutCosine >= 0.1 && plan.secondCosine >= 0.1;
    EXPECT_EQ(opponentState.candidateCount > 0, want) << step;
    if (opponentState.candidateCount > 0) {
      ++made;
      EXPECT_DOUBLE_EQ(opponentState.candidateShots[0].cutCosine, plan.cutCosine);
      EXPECT_DOUBLE_EQ(opponentState.candidateShots[0].secondCutCosine, plan.secondCosine);
    }
  }
  // Without this the sweep would also pass if no step ever gave a combination.
  EXPECT_GT(made, 0);
  // The target form needs no option bit of its own; its follow and draw variants do.
  for (const CandidateShot& c : Candidates()) EXPECT_EQ(c.type, CO_COMBO);
}

TEST_F(PairTest, TargetBanksNeedAClearPathAndAlwaysCarryFollowAndDraw) {
  Place(0, -10.0, 18.0);
  Place(1, 5.0, 15.0);
  Ready();
  opponentState.coOptionWord = OPT_BANK;
  TargetBanks(1);
  const auto bases = BaseIndices(CO_BANK);
  ASSERT_GT(bases.size(), 0u);
  // Only OPT_BANK is set, yet each bank takes three records: the base, then follow, then draw.
  EXPECT_EQ(opponentState.candidateCount, 3 * static_cast<int>(bases.size()));
  for (int base : bases) {
    const CandidateShot& c = opponentState.candidateShots[base];
    EXPECT_EQ(c.objectBall, 1);
    EXPECT_EQ(c.speedTries, 6);
    EXPECT_TRUE(c.firstRail == 0 || c.firstRail == 1 || c.firstRail == 4 || c.firstRail == 5);
    EXPECT_EQ(opponentState.candidateShots[base + 1].type, CO_BANK_FOLLOW);
    // Follow has a negative tipY and draw a positive one.
    EXPECT_DOUBLE_EQ(opponentState.candidateShots[base + 1].tipY, -0.55);
    EXPECT_EQ(opponentState.candidateShots[base + 2].type, CO_BANK_DRAW);
    EXPECT_DOUBLE_EQ(opponentState.candidateShots[base + 2].tipY, 0.4);
  }
  // A ball between the cue ball and the target: no bank at all.
  Place(2, -2.5, 16.5);
  // Rebuilds the pocket windows with the new ball and drops the earlier banks, so the zero below
  // speaks for the second call alone. The option word stays set.
  Ready();
  TargetBanks(1);
  EXPECT_EQ(opponentState.candidateCount, 0);
}

}  // namespace
