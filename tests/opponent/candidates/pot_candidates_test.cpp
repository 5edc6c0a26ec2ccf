// Pot candidates: the variant family each option word gives, the cuts and closed pockets that
// give nothing, and the jump and masse pots that need a ball in the way.
#include "tests/opponent/candidates/candidates_fixture.h"
#include "opponent/opponent_state.h"

namespace {

class PotTest : public CandidateTest {
 protected:
  // Ball 1 straight in line between the cue ball and the +x side pocket.
  void StraightSidePot() {
    Place(0, 0.0, 0.0);
    Place(1, W() - 8.0, 0.0);
    Ready();
  }
  // The same pot with ball 2 sitting on the line between the cue ball and ball 1.
  void BlockedSidePot(double objectZ = 0.0) {
    Place(0, -W() + 6.0, 0.0);
    Place(2, 0.0, objectZ / 2.0);
    Place(1, W() - 8.0, objectZ);
    Ready();
  }
};

TEST_F(PotTest, OptionWordDecidesTheVariantFamily) {
  struct Case {
    uint32_t options;
    int records;
  };
  const Case cases[] = {
      {0, 1},                                       // the centre-ball pot alone
      {CO_POT_BATCH_OPTIONS, 15},                   // a pot batch
      {CO_STRONG_SPIN_OPTIONS, 9},                  // the strong-spin level
      {OPT_HALF_DRAW, 2},
      {0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x800, 28},
  };
  StraightSidePot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    ResetCandidateShots();
    opponentState.coOptionWord = c.options;
    PotCandidates(1, POCKET_SIDE_POS_X);
    ASSERT_EQ(opponentState.candidateCount, c.records);
    const CandidateShot& base = opponentState.candidateShots[0];
    EXPECT_EQ(base.type, CO_POT);
    EXPECT_EQ(base.speedTries, 10);
    EXPECT_EQ(base.tipX, 0.0);
    EXPECT_EQ(base.tipY, 0.0);
    for (const CandidateShot& r : Candidates()) {
      EXPECT_EQ(r.pocket, POCKET_SIDE_POS_X);
      EXPECT_EQ(r.objectBall, 1);
      EXPECT_EQ(r.elevation, 0.0);
      // Every variant is the same pot: only the type, tip and speed tries differ.
      EXPECT_EQ(r.aim[0], base.aim[0]);
      EXPECT_EQ(r.aim[1], base.aim[1]);
      EXPECT_EQ(r.cutCosine, base.cutCosine);
    }
  }
}

TEST_F(PotTest, PotBatchOrderIsCentreSideFollowDraw) {
  StraightSidePot();
  opponentState.coOptionWord = CO_POT_BATCH_OPTIONS;
  PotCandidates(1, POCKET_SIDE_POS_X);
  ASSERT_EQ(opponentState.candidateCount, 15);
  struct Want {
    int8_t type;
    double tipX, tipY;
  };
  const Want want[15] = {
      {CO_POT, 0, 0},
      {CO_POT, 0.3, 0},           {CO_POT, -0.3, 0},
      {CO_POT_FOLLOW, 0, -0.15},  {CO_POT_FOLLOW, 0, -0.3},
      {CO_POT_FOLLOW, 0.3, -0.15}, {CO_POT_FOLLOW, -0.3, -0.15},
      {CO_POT_FOLLOW, 0.3, -0.3}, {CO_POT_FOLLOW, -0.3, -0.3},
      {CO_POT_DRAW, 0, 0.15},     {CO_POT_DRAW, 0, 0.3},
      {CO_POT_DRAW, 0.3, 0.15},   {CO_POT_DRAW, -0.3, 0.15},
      {CO_POT_DRAW, 0.3, 0.3},    {CO_POT_DRAW, -0.3, 0.3},
  };
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(opponentState.candidateShots[i].type, want[i].type);
    EXPECT_DOUBLE_EQ(opponentState.candidateShots[i].tipX, want[i].tipX);
    EXPECT_DOUBLE_EQ(opponentState.candidateShots[i].tipY, want[i].tipY);
    EXPECT_EQ(opponentState.candidateShots[i].speedTries, i == 0 ? 10 : 8);
  }
}

TEST_F(PotTest, StraightPotRecordPointsAtTheBallAndThePocket) {
  StraightSidePot();
  PotCandidates(1, POCKET_SIDE_POS_X);
  ASSERT_EQ(opponentState.candidateCount, 1);
  const CandidateShot& c = opponentState.candidateShots[0];
  EXPECT_NEAR(c.aim[0], 1.0, 1e-9);
  EXPECT_NEAR(c.aim[1], 0.0, 1e-9);
  EXPECT_NEAR(c.objectDir[0], 1.0, 1e-9);
  EXPECT_NEAR(c.cutCosine, 1.0, 0.02) << "measured against the mean of the pocket window's edges";
  EXPECT_NEAR(c.distance, W() - 8.0, 1e-9);
  EXPECT_EQ(c.cuePos[0], 0.0);
  EXPECT_EQ(c.cuePos[1], 0.0);
  // The aim lies inside the window of the record.
  const double crossA = c.edgeA[0] * c.aim[1] - c.edgeA[1] * c.aim[0];
  const double crossB = c.aim[0] * c.edgeB[1] - c.aim[1] * c.edgeB[0];
  EXPECT_GE(crossA * crossB, 0.0);
}

TEST_F(PotTest, ThinCutsAndClosedPocketsGiveNothing) {
  // Cue ball straight below the ball: the side pot would be a cut of ninety degrees.
  Place(0, W() - 8.0, -20.0);
  Place(1, W() - 8.0, 0.0);
  Ready();
  opponentState.coOptionWord = 0x1FFFF;
  PotCandidates(1, POCKET_SIDE_POS_X);
  EXPECT_EQ(opponentState.candidateCount, 0);

  UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  StraightSidePot();
  planState.pocketBlockMask[1] |= 1u << POCKET_SIDE_POS_X;
  opponentState.coOptionWord = 0xFFFFF;
  PotCandidates(1, POCKET_SIDE_POS_X);
  JumpPotCandidates(1);
  EXPECT_EQ(opponentState.candidateCount, 0);
}

TEST_F(PotTest, JumpPotOnlyOverABlockingBallOnAFullishCut) {
  opponentState.coOptionWord = OPT_JUMP;
  StraightSidePot();
  JumpPotCandidates(1);
  EXPECT_EQ(CountType(CO_JUMP_POT), 0) << "nothing in the way";

  UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
  opponentState.coOptionWord = OPT_JUMP;
  BlockedSidePot();
  JumpPotCandidates(1);
  ASSERT_EQ(CountType(CO_JUMP_POT), 1);
  const CandidateShot& c = opponentState.candidateShots[0];
  EXPECT_EQ(c.pocket, POCKET_SIDE_POS_X);
  EXPECT_DOUBLE_EQ(c.elevation, 0.5);
  EXPECT_DOUBLE_EQ(c.tipY, 0.375);
  EXPECT_EQ(c.speedTries, 8);
  EXPECT_GT(c.cutCosine, 0.7);

  // Without the jump bit nothing, whatever else the word allows.
  ResetCandidateShots();
  opponentState.coOptionWord = 0xFFFFF & ~OPT_JUMP;
  JumpPotCandidates(1);
  EXPECT_EQ(CountType(CO_JUMP_POT, POCKET_SIDE_POS_X), 0) << "the side pot is a cut of about 60 degrees";
}

TEST_F(PotTest, JumpPotRefusesACutOfSeventyDegreesOrMore) {
  // The cue ball sent at ball 1 from well below the pocket line, a ball in the way.
  Place(0, 0.0, -26.0);
  Place(2, (W() - 8.0) / 2.0, -13.0);
  Place(1, W() - 8.0, 0.0);
  Ready();
  opponentState.coOptionWord = OPT_JUMP | OPT_MASSE;
  JumpPotCandidates(1);
  MassePotCandidates(1);
  for (const CandidateShot& c : Candidates()) {
    if (c.type == CO_JUMP_POT) {
      EXPECT_GT(c.cutCosine, 0.7);
    }
    if (c.type == CO_MASSE_POT) {
      EXPECT_GT(c.cutCosine, 0.1);
    }
  }
  EXPECT_EQ(CountType(CO_JUMP_POT, POCKET_SIDE_POS_X), 0) << "the side pot is a cut of about 60 degrees";
}

TEST_F(PotTest, MassePotLevelsFollowTheStrongMasseBit) {
  struct Case {
    uint32_t options;
    int records;
  };
  for (const Case& c : {Case{OPT_MASSE, 4}, Case{OPT_MASSE | OPT_STRONG_MASSE, 8}, Case{OPT_STRONG_MASSE, 0}}) {
    SCOPED_TRACE(c.options);
    UseTable(TABLE_CHAMP_POOL, GAME_NINE_BALL);
    BlockedSidePot();
    opponentState.coOptionWord = c.options;
    MassePotCandidates(1);
    ASSERT_EQ(CountType(CO_MASSE_POT, POCKET_SIDE_POS_X), c.records);
    for (const CandidateShot& r : Candidates()) {
      EXPECT_EQ(r.speedTries, 6);
      const double want[3] = {0.34906, 0.6981, 1.13446};
      ASSERT_GE(r.secondBall, 0);
      ASSERT_LE(r.secondBall, 2);
      EXPECT_DOUBLE_EQ(r.elevation, want[r.secondBall]);
    }
  }
}

TEST_F(PotTest, FullArrayStopsAppending) {
  StraightSidePot();
  opponentState.coOptionWord = CO_POT_BATCH_OPTIONS;
  for (int i = 0; i < 20; ++i) PotCandidates(1, POCKET_SIDE_POS_X);
  EXPECT_EQ(opponentState.candidateCount, CANDIDATE_CAPACITY);
  EXPECT_EQ(opponentState.nextCandidate, opponentState.candidateShots + CANDIDATE_CAPACITY);
  EXPECT_EQ(BeginCandidate(), nullptr);
}

TEST_F(PotTest, ContactCutCosineMeasuresTheCutAlongTheAim) {
  Place(1, 0.0, 10.0);
  CandidateShot c{};
  c.objectBall = 1;
  struct Case {
    double aimX, aimZ, want;
  };
  // Straight on; grazing (aim offset by the full two radii); an aim that misses.
  const double s = std::sqrt(0.96);  // sin of the angle whose offset is 2 at distance 10
  for (const Case& k : {Case{0.0, 1.0, 1.0}, Case{0.2, s, 0.0}, Case{1.0, 0.0, 0.0}}) {
    c.aim[0] = k.aimX;
    c.aim[1] = k.aimZ;
    EXPECT_NEAR(ContactCutCosine(&c), k.want, 1e-6) << k.aimX;
  }
}

}  // namespace
