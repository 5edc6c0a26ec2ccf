// Safeties, fallback hits, kick hits and push outs.
#include "tests/opponent/candidates/candidates_fixture.h"
#include "opponent/opponent_state.h"

namespace {

using SafetyTest = CandidateTest;

TEST_F(SafetyTest, AimedSafetiesFollowTheOptionBits) {
  struct Case {
    uint32_t options;
    int full, cut;
  };
  // The two option bits add up instead of replacing each other. OPT_SAFETY alone gives one
  // full-ball record and 5 cuts, OPT_THIN_SAFETY alone gives 4 cuts, and both together give 1 and
  // 5 + 4 = 9.
  const Case cases[] = {
      {0, 0, 0},
      {OPT_SAFETY, 1, 5},
      {OPT_THIN_SAFETY, 0, 4},
      {OPT_SAFETY | OPT_THIN_SAFETY, 1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
    Place(0, 0.0, -20.0);
    Place(1, 0.0, 10.0);
    Ready();
    opponentState.coOptionWord = c.options;
    SafetyCandidates(1);
    EXPECT_EQ(CountType(CO_SAFETY_FULL), c.full);
    EXPECT_EQ(CountType(CO_SAFETY_CUT), c.cut);
    EXPECT_EQ(CountType(CO_SAFETY_RAIL_FIRST), 0);
    for (const CandidateShot& r : Candidates()) {
      EXPECT_EQ(r.pocket, -1);
      EXPECT_EQ(r.objectBall, 1);
      EXPECT_EQ(r.speedTries, 8);
      // The cue ball is at z = -20 and ball 1 at z = 10 on the same x, so the distance is 30
      // between the centres. It is the same for full, cut and thin records, however far the aim is
      // offset.
      EXPECT_NEAR(r.distance, 30.0, 1e-9);
      EXPECT_EQ(r.elevation, 0.0);
    }
  }
  // The full-ball safety is played with draw, aimed at the centre of the ball.
  ASSERT_GE(opponentState.candidateCount, 1);
  // These checks read the records left by the last case, which has both bits set. A case without
  // OPT_SAFETY must not become the last one in the table, or index 0 would no longer hold the
  // full-ball safety.
  EXPECT_EQ(opponentState.candidateShots[0].type, CO_SAFETY_FULL);
  EXPECT_DOUBLE_EQ(opponentState.candidateShots[0].tipY, 0.4);
  EXPECT_NEAR(opponentState.candidateShots[0].aim[0], 0.0, 1e-6);
  EXPECT_NEAR(opponentState.candidateShots[0].cutCosine, 1.0, 1e-6);
}

TEST_F(SafetyTest, ThinSafetiesLeaveTheBallAtAThinCut) {
  // Both balls lie on x = 0, so the sign of aim[0] alone tells to which side of ball 1 the aim is
  // offset. The tip check below relies on that.
  Place(0, 0.0, -20.0);
  Place(1, 0.0, 10.0);
  Ready();
  opponentState.coOptionWord = OPT_THIN_SAFETY;
  SafetyCandidates(1);
  ASSERT_EQ(opponentState.candidateCount, 4);
  for (const CandidateShot& r : Candidates()) {
    // A cosine below 0.6 means a cut of more than about 53 degrees.
    EXPECT_LT(r.cutCosine, 0.6);
    // The side of the tip follows the side of the offset.
    EXPECT_GT(r.tipX * r.aim[0], 0.0);
  }
}

TEST_F(SafetyTest, RailFirstSafetyUsesTheNearestCushion) {
  struct Case {
    double x, z;
    int8_t rail;
  };
  UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  // The table is set up before this line because the positions below are built from its size. The
  // this-> is needed: inside its own initializer the plain name W would already mean the new local
  // variable, not the fixture's method.
  const double W = this->W(), L = this->L();
  const Case cases[] = {
      {-W + 3.0, 0.0, RAIL_CODE_NEG_X},
      {W - 3.0, 5.0, RAIL_CODE_POS_X},
      {4.0, -L + 3.0, RAIL_CODE_HEAD},
      {-4.0, L - 3.0, RAIL_CODE_FOOT},
      {W - 4.0, L - 4.0, RAIL_CODE_POS_X},  // as near the end as the long cushion: the long one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rail);
    UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
    Place(0, 0.0, 0.0);
    Place(1, c.x, c.z);
    Ready();
    opponentState.coOptionWord = OPT_RAIL_FIRST_SAFETY;
    SafetyCandidates(1);
    ASSERT_EQ(opponentState.candidateCount, 1);
    const CandidateShot& r = opponentState.candidateShots[0];
    EXPECT_EQ(r.type, CO_SAFETY_RAIL_FIRST);
    EXPECT_EQ(r.firstRail, c.rail);
    EXPECT_EQ(r.pocket, -1);
    EXPECT_EQ(r.speedTries, 6);
    EXPECT_EQ(r.weight, 1.0);
    // The aim goes towards the cushion, away from the ball's side of the cue ball.
    const double toBall[2] = {c.x, c.z};
    // The cue ball is at the origin, so the ball's coordinates are also its direction from the cue
    // ball. A positive product means the aim has the ball's sign on the axis of the chosen
    // cushion: x for the long cushions, z for the head and foot.
    if (c.rail == RAIL_CODE_NEG_X || c.rail == RAIL_CODE_POS_X)
      EXPECT_GT(r.aim[0] * toBall[0], 0.0);
    else
      EXPECT_GT(r.aim[1] * toBall[1], 0.0);
  }
  // The cue ball's planning position is put back.
  EXPECT_EQ(opponentState.aiBallPositions[0][0], 0.0);
  EXPECT_EQ(opponentState.aiBallPositions[0][1], 0.0);
}

TEST_F(SafetyTest, FallbackKicksOnlyWhenNoBallCanBeHitDirectly) {
  // Ball 1 in the open, ball 2 hidden behind ball 3.
  Place(0, 0.0, -20.0);
  Place(1, 10.0, 0.0);
  Place(3, 0.0, -10.0);
  Place(2, 0.0, 0.0);
  Ready();
  const int32_t list[] = {1, 2};
  FallbackHits(list, 2);
  EXPECT_EQ(CountType(CO_CLEAR_HIT), 1);
  EXPECT_EQ(CountType(CO_KICK_HIT), 0);
  // Ball 3 is on the table too but not in the list, so it gets no plain hit. Two listed balls give
  // two records.
  EXPECT_EQ(CountType(CO_PLAIN_HIT), 2) << "a plain hit at every ball on the table";
  for (const CandidateShot& r : Candidates()) {
    EXPECT_GE(r.pocket, 0);
    EXPECT_LE(r.pocket, 5);
    EXPECT_EQ(r.speedTries, 1);
    EXPECT_EQ(r.weight, r.type == CO_CLEAR_HIT ? 2.0 : 1.0);
  }

  // With ball 1 gone, ball 2 can only be reached off a cushion.
  UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  Place(0, 0.0, -20.0);
  Place(3, 0.0, -10.0);
  Place(2, 0.0, 0.0);
  Ready();
  // The list still names ball 1, which is no longer on the table. The single plain hit expected
  // below shows that such an entry is passed over.
  FallbackHits(list, 2);
  EXPECT_EQ(CountType(CO_CLEAR_HIT), 0);
  EXPECT_GT(CountType(CO_KICK_HIT), 0);
  EXPECT_EQ(CountType(CO_PLAIN_HIT), 1);
  for (const CandidateShot& r : Candidates()) {
    if (r.type != CO_KICK_HIT) continue;
    EXPECT_EQ(r.objectBall, 2);
    // The pocket field of a kick hit depends on its cushion: -1 off the foot cushion, an index off
    // the others.
    if (r.firstRail == RAIL_CODE_FOOT)
      EXPECT_EQ(r.pocket, -1);
    else
      EXPECT_GE(r.pocket, 0);
  }
}

TEST_F(SafetyTest, FallbackPlainHitsIgnoreTheHeadString) {
  Place(0, 0.0, -L() + 5.0);
  Place(1, 5.0, -L() / 2.0 - 3.0);  // behind the head string
  Place(2, -5.0, 10.0);
  matchState.shotFlags = 0x02 | 0x04;
  Ready();
  const int32_t list[] = {-1, 2};
  FallbackHits(list, 2);
  for (const CandidateShot& r : Candidates()) {
    if (r.type == CO_CLEAR_HIT) {
      EXPECT_EQ(r.objectBall, 2);
    }
  }
  // Listed alone, ball 1 gets no clear hit from behind the head string but still its plain hit, so
  // the list does not come out empty.
  const int32_t hidden[] = {1};
  ResetCandidateShots();
  FallbackHits(hidden, 1);
  EXPECT_EQ(CountType(CO_CLEAR_HIT), 0);
  EXPECT_EQ(CountType(CO_PLAIN_HIT), 1);
}

TEST_F(SafetyTest, PushOutsGoInSixteenDirections) {
  Place(0, 3.0, 4.0);
  Place(1, 0.0, 20.0);
  Ready();
  PushOutCandidates();
  ASSERT_EQ(opponentState.candidateCount, PUSH_OUT_DIRECTION_COUNT);
  for (int i = 0; i < opponentState.candidateCount; ++i) {
    const CandidateShot& r = opponentState.candidateShots[i];
    EXPECT_EQ(r.type, CO_PUSH_OUT);
    EXPECT_EQ(r.speedTries, 4);
    EXPECT_EQ(r.cuePos[0], 3.0);
    EXPECT_EQ(r.cuePos[1], 4.0);
    EXPECT_NEAR(std::hypot(r.aim[0], r.aim[1]), 1.0, 1e-8);
    // Each record is compared with the ones before it, which covers every pair once. Two
    // directions may share one component but not both.
    for (int j = 0; j < i; ++j)
      EXPECT_FALSE(r.aim[0] == opponentState.candidateShots[j].aim[0] && r.aim[1] == opponentState.candidateShots[j].aim[1]);
  }
}

}  // namespace
