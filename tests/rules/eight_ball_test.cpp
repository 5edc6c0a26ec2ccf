/*
 * Checks how a judged eight-ball shot changes the match under four rule sets: the outcome, its
 * reason, the next shooter, the shot flags and the choices offered. A test stages a table, adjusts
 * matchState, and hands PlayShot a written-out account of what the balls did. The verdict is then
 * read from matchState and from fakeLog, which records deferred commands and statistics. Staging
 * resets the shared world, so owners, flags and calls have to be set after it. Where a test plays
 * a second shot without staging again, the state left by the first shot is part of what is tested.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/core.h"
#include "rules/rules.h"
#include "rules_fake.h"
#include "core/core_state.h"
#include "rules/rules_state.h"

namespace {

// The two arrays run in parallel and the loops use one index for both. FoulKindsByRuleSet also
// indexes kRuleNames with the rule constant itself, so the names must stay in the order of the
// constants' values, counted from 0.
const int kRuleSets[] = {RULES_BCA, RULES_BAR, RULES_PUB, RULES_APA};
const char* kRuleNames[] = {"BCA", "Bar", "Pub", "APA"};

// Resets the world first, so anything set before this call is lost. Balls 1 to 15 stand in a row
// at z 12, 2.4 apart: ball 1 at x -15.6, ball 15 at x 18. Balls listed in off get a position too,
// then are marked as gone.
void StageEightBall(int rules, const std::vector<int>& off = {}) {
  ResetRulesWorld(GAME_EIGHT_BALL, PLAY_TWO_PLAYERS);
  rulesState.eightBallRules = rules;
  PlaceBalls({{0, 0.0, -30.0}});
  for (int b = 1; b <= 15; ++b) {
    simState.balls[b].pos[0] = -18.0 + 2.4 * b;
    simState.balls[b].pos[2] = 12.0;
    simState.balls[b].phase = PHASE_REST;
  }
  for (int b : off) simState.balls[b].phase = PHASE_OFF_TABLE;
}

// Player 0 owns 1..7 and has cleared them: he is on the 8.
void StageOnTheEight(int rules) {
  StageEightBall(rules, {1, 2, 3, 4, 5, 6, 7});
  // The owner is stored as seat plus one: 1 gives balls 1 to 7 to player 0, 2 gives them to player
  // 1, and 0 is an open table.
  matchState.lowGroupOwner = 1;
}

bool On(int b) { return simState.balls[b].phase != PHASE_OFF_TABLE; }

// The computer's chosen shot: a plain pot of `ball` into `pocket`.
void ChooseComputerShot(int ball, int pocket) {
  rulesState.chosenShot[0] = 1;
  // The pocket comes before the ball here, the reverse of SetCalledShot(ball, pocket).
  rulesState.chosenShot[1] = static_cast<uint8_t>(pocket);
  rulesState.chosenShot[2] = static_cast<uint8_t>(ball);
  rulesState.chosenShot[3] = 0;
}

TEST(EightBall, EightOnTheBreakUnderEachRuleSet) {
  struct Expect {
    int outcome;
    int reason;
    int shooterAfter;
    bool flag10;
  };
  // Rows follow the order of kRuleSets. The win and lose reasons are bases to which a seat is
  // added, so REASON_WINS + 0 means that player 0 wins.
  const Expect expect[] = {
      {OUTCOME_NONE, 0, 0, true},                 // BCA: play on, offer re-rack or spot
      {OUTCOME_GAME_OVER, REASON_WINS + 0, 0, false},  // Bar: wins
      {OUTCOME_NONE, 0, 0, false},                // Pub: re-racked, same breaker
      {OUTCOME_GAME_OVER, REASON_WINS + 0, 0, false},  // APA: wins
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kRuleNames[i]);
    StageEightBall(kRuleSets[i]);
    matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
    // Four balls reach a cushion, enough for a legal BCA break; three with nothing pocketed are
    // too few, as a later test shows. firstHitZ matters under APA, which judges how deep in the
    // rack the cue ball struck. Designated initializers must name the fields in their declared
    // order.
    PlayShot({.firstBallHit = 1, .pocketed = {8}, .cushions = {1, 2, 3, 4}, .firstHitZ = 22.0});
    EXPECT_EQ(matchState.shotOutcome, expect[i].outcome);
    EXPECT_EQ(matchState.outcomeReason, expect[i].reason);
    EXPECT_EQ(matchState.currentPlayer, expect[i].shooterAfter);
    EXPECT_EQ((matchState.shotFlags & SHOT_EIGHT_ON_BREAK) != 0, expect[i].flag10);
    if (kRuleSets[i] == RULES_BCA) {
      // ASSERT leaves the test here if the list is empty, before element 0 is read. The 8 stays
      // off the table because the choice between re-rack and spot is still open.
      ASSERT_EQ(fakeLog.deferred.size(), 1u);
      EXPECT_EQ(fakeLog.deferred[0], CMD_EIGHT_ON_BREAK);
      EXPECT_FALSE(On(8));
    } else {
      EXPECT_TRUE(On(8));  // racked anew
    }
  }
}

TEST(EightBall, EightOnTheBreakWithAScratch) {
  // Bar and APA: the breaker loses.
  for (int rules : {RULES_BAR, RULES_APA}) {
    StageEightBall(rules);
    matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
    PlayShot({.firstBallHit = 1, .pocketed = {8}, .cushions = {1, 2, 3, 4}, .scratch = true, .firstHitZ = 22.0});
    EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
    EXPECT_EQ(matchState.outcomeReason, REASON_LOSES + 0);
    // The loser's opponent gets the game. Staging again in each pass keeps the count at 1.
    EXPECT_EQ(matchState.gamesWon(1), 1);
  }
  // BCA: a foul, and the re-rack-or-spot choice survives the ball in hand.
  StageEightBall(RULES_BCA);
  matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
  PlayShot({.firstBallHit = 1, .pocketed = {8}, .cushions = {1, 2, 3, 4}, .scratch = true});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
  EXPECT_EQ(matchState.currentPlayer, 1);
  // Both bits must be set together: one keeps the choice pending, the other gives player 1 the
  // ball in hand. The mask leaves other flags out of the comparison.
  EXPECT_EQ(matchState.shotFlags & (SHOT_EIGHT_ON_BREAK | SHOT_KITCHEN_IN_HAND),
            SHOT_EIGHT_ON_BREAK | SHOT_KITCHEN_IN_HAND);
  ASSERT_EQ(fakeLog.deferred.size(), 1u);
  EXPECT_EQ(fakeLog.deferred[0], CMD_EIGHT_ON_BREAK);
}

TEST(EightBall, UncalledEightLosesExceptUnderPub) {
  const int expectReason[] = {REASON_LOSES + 0, REASON_LOSES + 0, REASON_WINS + 0, REASON_LOSES + 0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kRuleNames[i]);
    StageOnTheEight(kRuleSets[i]);
    // No SetCalledShot comes before this shot, so the verdict rests on whether the rule set
    // demands a call for the 8.
    PlayShot({.firstBallHit = 8, .pocketed = {8}});
    EXPECT_EQ(matchState.shotOutcome, OUTCOME_GAME_OVER);
    EXPECT_EQ(matchState.outcomeReason, expectReason[i]);
  }
}

TEST(EightBall, CalledEightIntoTheCalledPocketWins) {
  StageOnTheEight(RULES_BCA);
  // PlayShot drops pocketed balls into pocket 0. A call of pocket 0 therefore matches, and the
  // call of pocket 3 further down does not.
  SetCalledShot(8, 0);
  PlayShot({.firstBallHit = 8, .pocketed = {8}});
  EXPECT_EQ(matchState.outcomeReason, REASON_WINS + 0);
  EXPECT_EQ(fakeLog.gameBallMade[0], 1);
  // BCA: the other player breaks next (player 0 broke this rack).
  EXPECT_EQ(matchState.currentPlayer, 1);

  StageOnTheEight(RULES_BCA);
  SetCalledShot(8, 3);  // called the wrong pocket
  PlayShot({.firstBallHit = 8, .pocketed = {8}});
  EXPECT_EQ(matchState.outcomeReason, REASON_LOSES + 0);
}

TEST(EightBall, NextBreakerByRuleSet) {
  // Player 0 broke this rack and wins it: Bar and APA give the winner the break, BCA and Pub
  // alternate the breakers.
  const int expectBreaker[] = {1, 0, 1, 0};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kRuleNames[i]);
    StageOnTheEight(kRuleSets[i]);
    // Alternating the break depends on who broke this rack, not on who made the last shot, so the
    // breaker is fixed here.
    matchState.breakingPlayer = 0;
    SetCalledShot(8, 0);
    PlayShot({.firstBallHit = 8, .pocketed = {8}});
    ASSERT_EQ(matchState.outcomeReason, REASON_WINS + 0);
    EXPECT_EQ(matchState.currentPlayer, expectBreaker[i]);
    // The next rack starts as an open table, so the old groups must be gone.
    EXPECT_EQ(matchState.lowGroupOwner, 0);
  }
  // Against the computer, a won match gives the human the next break.
  StageOnTheEight(RULES_BAR);
  rulesState.playMode = PLAY_COMPUTER;
  matchState.currentPlayer = 1;
  matchState.lowGroupOwner = 2;  // the computer owns 1..7
  matchState.gamesPerMatch() = 3;
  // With two of three games won, the computer's next win takes the match. Bar rules alone would
  // give the break to the winner, seat 1, so the expected 0 shows that the end of the match takes
  // precedence.
  matchState.gamesWon(1) = 2;
  ChooseComputerShot(8, 0);
  PlayShot({.firstBallHit = 8, .pocketed = {8}});
  ASSERT_EQ(matchState.outcomeReason, REASON_WINS + 1);
  EXPECT_EQ(matchState.currentPlayer, 0);
}

TEST(EightBall, ScratchWhileOnTheEight) {
  struct Expect {
    int outcome;
    int reason;
    // A value of -1 skips the flag check, because after a lost game the flags already belong to
    // the next rack.
    int flags;
  };
  const Expect expect[] = {
      {OUTCOME_FOUL, REASON_SCRATCH, SHOT_BALL_IN_HAND},
      {OUTCOME_GAME_OVER, REASON_LOSES + 0, -1},
      {OUTCOME_FOUL, REASON_SCRATCH, SHOT_KITCHEN_IN_HAND | SHOT_FREE_SHOT},
      {OUTCOME_GAME_OVER, REASON_LOSES + 0, -1},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kRuleNames[i]);
    StageOnTheEight(kRuleSets[i]);
    // The 8 reaches a cushion, so a missing rail cannot supply the reason and the scratch is
    // judged alone.
    PlayShot({.firstBallHit = 8, .cushions = {8}, .scratch = true});
    EXPECT_EQ(matchState.shotOutcome, expect[i].outcome);
    EXPECT_EQ(matchState.outcomeReason, expect[i].reason);
    if (expect[i].flags >= 0) {
      EXPECT_EQ(matchState.shotFlags, expect[i].flags);
    }
    if (expect[i].outcome == OUTCOME_FOUL) {
      EXPECT_EQ(matchState.currentPlayer, 1);
    }
  }
}

TEST(EightBall, CompleteMissUnderBarRulesIsNoFoulForEitherGroup) {
  for (int owner : {1, 2}) {
    SCOPED_TRACE(owner);
    StageEightBall(RULES_BAR);
    matchState.lowGroupOwner = static_cast<uint8_t>(owner);
    // An empty shot touches no ball. Under Bar rules it just passes the turn, whichever group the
    // shooter owns; the BCA run below judges the same shot a foul.
    PlayShot({});
    EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
    EXPECT_EQ(matchState.outcomeReason, REASON_NONE);
    EXPECT_EQ(matchState.currentPlayer, 1);
    EXPECT_EQ(fakeLog.countFoul[0], 0);
  }
  StageEightBall(RULES_BCA);
  matchState.lowGroupOwner = 2;
  PlayShot({});
  EXPECT_EQ(matchState.outcomeReason, REASON_BALL_NOT_HIT);
}

TEST(EightBall, FoulKindsByRuleSet) {
  struct Case {
    int rules;
    FakeShot shot;
    int outcome;
    int reason;
    int flags;
  };
  // Player 0 owns 1 to 7 in these rows, so 9, 10 and 12 are the opponent's balls. The rows that
  // hit the 9 first also list a cushion, which keeps the rail rule from claiming the reason. The 2
  // struck with neither cushion nor pot breaks the rail rule alone. In the APA row the 12 leaves
  // the table without a foul.
  const Case cases[] = {
      {RULES_BCA, {.firstBallHit = 9, .cushions = {9}}, OUTCOME_FOUL, REASON_OWN_BALL_NOT_HIT_FIRST,
       SHOT_BALL_IN_HAND},
      {RULES_BAR, {.firstBallHit = 9, .cushions = {9}}, OUTCOME_ILLEGAL_SHOT, REASON_OWN_BALL_NOT_HIT_FIRST, 0},
      {RULES_PUB, {.firstBallHit = 9, .cushions = {9}}, OUTCOME_FOUL, REASON_OWN_BALL_NOT_HIT_FIRST,
       SHOT_FREE_SHOT},
      {RULES_BCA, {.firstBallHit = 2}, OUTCOME_FOUL, REASON_RAIL_NOT_HIT, SHOT_BALL_IN_HAND},
      {RULES_PUB, {.firstBallHit = 2, .pocketed = {2, 10}}, OUTCOME_FOUL, REASON_OPPONENTS_BALL_POTTED,
       SHOT_FREE_SHOT},
      {RULES_APA, {.firstBallHit = 2, .offTable = {12}, .cushions = {2}}, OUTCOME_NONE, REASON_NONE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(kRuleNames[c.rules]);
    StageEightBall(c.rules);
    matchState.lowGroupOwner = 1;  // player 0 owns 1..7
    PlayShot(c.shot);
    EXPECT_EQ(matchState.shotOutcome, c.outcome);
    EXPECT_EQ(matchState.outcomeReason, c.reason);
    // The flags are compared whole, not masked, so a stray extra flag fails as well.
    EXPECT_EQ(matchState.shotFlags, c.flags);
    // Player 1 is next even in the row without a foul, since nothing was pocketed there.
    EXPECT_EQ(matchState.currentPlayer, 1);
  }
}

TEST(EightBall, PubFreeShotForgivesAllButScratchAndMiss) {
  StageEightBall(RULES_PUB);
  matchState.lowGroupOwner = 1;
  matchState.currentPlayer = 1;  // owns 9..15 and has the free shot
  matchState.shotFlags = SHOT_FREE_SHOT;
  PlayShot({.firstBallHit = 3, .cushions = {3}});  // wrong group first: forgiven
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
  EXPECT_EQ(matchState.currentPlayer, 1);         // and he shoots again
  EXPECT_EQ(matchState.shotFlags & SHOT_FREE_SHOT, 0);

  // The table is not staged again: player 1 is still the shooter, and the free shot he has used up
  // must be granted anew.
  matchState.shotFlags = SHOT_FREE_SHOT;
  PlayShot({});  // a complete miss stays a foul
  EXPECT_EQ(matchState.outcomeReason, REASON_BALL_NOT_HIT);
  EXPECT_EQ(matchState.currentPlayer, 0);
  // Calling back() on an empty vector is undefined, so the list is checked first.
  ASSERT_FALSE(fakeLog.deferred.empty());
  EXPECT_EQ(fakeLog.deferred.back(), CMD_FREE_SHOT_FOUL);  // "Play From D" offered without a scratch
}

TEST(EightBall, GroupsAreAssignedByTheFirstPocketing) {
  // Player 0 shoots at an open table in the three parts. Potting the 3 stores owner 1, and potting
  // the 11 stores 2 because the low balls then fall to the opponent.
  StageEightBall(RULES_BAR);
  PlayShot({.firstBallHit = 3, .pocketed = {3}});
  EXPECT_EQ(matchState.lowGroupOwner, 1);
  EXPECT_EQ(matchState.currentPlayer, 0);

  StageEightBall(RULES_BAR);
  PlayShot({.firstBallHit = 11, .pocketed = {11}});
  EXPECT_EQ(matchState.lowGroupOwner, 2);  // the opponent owns 1..7

  StageEightBall(RULES_BAR);
  PlayShot({.firstBallHit = 11, .pocketed = {11, 2}});
  EXPECT_EQ(matchState.lowGroupOwner, 0);  // both groups: the table stays open
  EXPECT_EQ(matchState.currentPlayer, 0);
}

TEST(EightBall, ApaHoldsGroupBallsThatJumpedOffUntilTheTurnEnds) {
  StageEightBall(RULES_APA);
  matchState.lowGroupOwner = 1;
  // The potted 2 keeps the turn going, so the 5 is not returned yet. It is remembered as bit 5 of
  // ruleBallMask, value 32, which must last into the next shot.
  PlayShot({.firstBallHit = 2, .pocketed = {2}, .offTable = {5}});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_NONE);
  EXPECT_EQ(matchState.currentPlayer, 0);
  EXPECT_FALSE(On(5));
  EXPECT_EQ(matchState.ruleBallMask, 1u << 5);

  PlayShot({.firstBallHit = 3, .cushions = {3}});  // a miss ends the turn: the 5 comes back
  EXPECT_EQ(matchState.currentPlayer, 1);
  EXPECT_TRUE(On(5));
  EXPECT_EQ(matchState.ruleBallMask, 0u);
}

TEST(EightBall, BcaIllegalBreakAndBallOffOnTheBreakOfferTheirChoices) {
  StageEightBall(RULES_BCA);
  matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
  // Three balls at a cushion and none pocketed: one short of the four that the break needs.
  PlayShot({.firstBallHit = 1, .cushions = {1, 2, 3}});
  EXPECT_EQ(matchState.outcomeReason, REASON_4_BALLS_NO_RAILS);
  EXPECT_EQ(matchState.shotFlags & SHOT_ILLEGAL_BREAK, SHOT_ILLEGAL_BREAK);
  EXPECT_EQ(fakeLog.deferred.back(), CMD_ILLEGAL_BREAK_OPTIONS);

  StageEightBall(RULES_BCA);
  matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
  // Five cushion balls and the potted 4 satisfy the break itself, which leaves the jumped 12 to
  // decide the reason.
  PlayShot({.firstBallHit = 1, .pocketed = {4}, .offTable = {12}, .cushions = {1, 2, 3, 5, 6}});
  EXPECT_EQ(matchState.outcomeReason, REASON_BALL_OFF_TABLE);
  EXPECT_EQ(matchState.shotFlags & SHOT_BALL_OFF_ON_BREAK, SHOT_BALL_OFF_ON_BREAK);
  EXPECT_EQ(fakeLog.deferred.back(), CMD_BALL_OFF_ON_BREAK);
}

TEST(EightBall, BreakThatPocketsABallAndScratchesIsAScratchNotAnIllegalBreak) {
  // Only the pocketed 3 reached a cushion: few cushion balls, but the break pocketed a ball.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kRuleNames[i]);
    StageEightBall(kRuleSets[i]);
    matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
    PlayShot({.firstBallHit = 1, .pocketed = {3}, .scratch = true, .headStringBall = true, .firstHitZ = 22.0});
    EXPECT_EQ(matchState.shotOutcome, OUTCOME_FOUL);
    EXPECT_EQ(matchState.outcomeReason, REASON_SCRATCH);
    EXPECT_EQ(matchState.currentPlayer, 1);
    // SHOT_BREAK is in the mask but not in the expected value: the break is over, and player 1
    // must not inherit it.
    EXPECT_EQ(matchState.shotFlags & (SHOT_KITCHEN_IN_HAND | SHOT_ILLEGAL_BREAK | SHOT_BREAK),
              SHOT_KITCHEN_IN_HAND);
    EXPECT_FALSE(On(3));  // not racked anew
    EXPECT_TRUE(fakeLog.deferred.empty());
  }
}

TEST(EightBall, ApaBreakMustHitTheHeadOrSecondRow) {
  StageEightBall(RULES_APA);
  matchState.shotFlags = SHOT_BREAK | SHOT_KITCHEN_IN_HAND;
  // The limit lies around half of the table's half length. With a half length of 50 this gives 25
  // + 3 = 28, while the breaks at z 22 elsewhere stay short of it. The potted 3 and four cushion
  // balls leave the contact point as the one fault.
  const double beyond = tableState.tableGeometry.tableHalfLength / 2 + 3.0;
  PlayShot({.firstBallHit = 5, .pocketed = {3}, .cushions = {1, 2, 4, 5}, .firstHitZ = beyond});
  EXPECT_EQ(matchState.shotOutcome, OUTCOME_ILLEGAL_SHOT);
  EXPECT_EQ(matchState.outcomeReason, REASON_HEAD_OR_2ND_NOT_HIT);
  EXPECT_EQ(matchState.currentPlayer, 0);  // re-racked, he breaks again
  EXPECT_EQ(matchState.shotFlags & SHOT_BREAK, SHOT_BREAK);
}

}  // namespace
