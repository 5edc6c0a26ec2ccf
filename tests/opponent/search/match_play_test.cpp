// Whole racks computer against computer, every game type, the way the game runs a turn: the
// search to its answer, the stroke played on the physics engine with the shot tally kept, the
// rules judging the shot and handing the table to the next shooter.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/shot_tally.h"
#include "game/turns.h"
#include "search_fixture.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace {

// Lets two computer players play racks against each other and checks that the strokes are playable
// and that play does not get stuck. PlayRack runs the turns: it asks the search for an answer,
// checks the stroke, plays it on the physics engine, has the rules judge it and collects counts in
// a RackLog. The tests vary game, table, rule set, player errors and ball in hand, then judge the
// log. Match, rules and table state are global, so a rack begins with a full setup, and the order
// of steps within a turn matters.
constexpr int SHOT_CAP = 60;            // strokes per rack before the harness stops it
constexpr int PASS_RUN_LIMIT = 3;       // turns passed in a row without a stroke
constexpr int EVENT_CAP = 20000;        // physics events per stroke
constexpr int BREAK_RUN_LIMIT = 3;      // breaks in a row (an illegal break is played again)
// Some stored breaks stand the cue ball a few thousandths of a radius over the head string.
constexpr double PLACEMENT_SLACK = 0.01;

// Global because opponentState.opponents points at them during a rack. A test that swaps one in
// puts the steady player back afterwards.
OpponentProfile matchProfiles[2] = {MakeSteadyProfile(), MakeSteadyProfile()};

// A weaker player whose strokes carry every kind of error the error model applies.
OpponentProfile MakeErringProfile() {
  // Starts from the steady player, so fields not named below keep that player's values.
  OpponentProfile p = MakeSteadyProfile();
  p.classWord = CLASS_C;
  // Above 1 is worse than average, so each kind of shot is judged somewhat harder for this player.
  for (double& g : p.grades) g = 1.3;
  p.aimError[0] = 0.002;
  p.aimError[1] = 0.02;
  p.tipXError[0] = 0.02;
  p.tipXError[1] = 0.2;
  p.drawError[0] = 0.02;
  p.drawError[1] = 0.2;
  p.tipYError[0] = 0.02;
  p.tipYError[1] = 0.2;
  p.elevationError[1] = 0.05;
  p.speedError = 0.15;
  p.currentState = 0.3;
  p.choke = 0.5;
  p.distraction = 0.5;
  return p;
}

// Counts for one rack, filled in by PlayRack. passes counts the steps the searches needed and has
// nothing to do with passedTurns, the turns given up without a stroke.
struct RackLog {
  int strokes = 0;
  int searches = 0;
  int passedTurns = 0;
  int fouls = 0;
  int foulRun = 0;        // longest run of fouls in a row
  int breakRun = 0;       // longest run of breaks in a row
  int potted = 0;
  int ballInHand = 0;
  long passes = 0;
  int maxPasses = 0;
  double millis = 0.0;
  double maxMillis = 0.0;
  bool finished = false;  // the rules ended the rack
};

// A single NaN or infinity in a stroke would spread through the physics, so it is caught before
// the stroke is played.
bool Finite(const PlannedStroke& s) {
  const double v[] = {s.speed, s.elevation, s.aimX, s.aimZ, s.tipX, s.tipY, s.cueX, s.cueZ};
  for (double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

// Why the cue ball may not stand at (x, z) with ball in hand, or nullptr when it may.
const char* PlacementFault(double x, double z, uint8_t flags) {
  // Lengths are in ball radii, so the centre of a ball must stay 1 inside the edge of the bed.
  const double hw = tableState.tableGeometry.tableHalfWidth - 1.0 + PLACEMENT_SLACK;
  const double hl = tableState.tableGeometry.tableHalfLength - 1.0 + PLACEMENT_SLACK;
  if (std::fabs(x) > hw || std::fabs(z) > hl) return "off the bed";
  // Starts at 1, since the cue ball cannot be in its own way.
  for (int b = 1; b < simState.ballCount; ++b) {
    if (simState.balls[b].phase == PHASE_OFF_TABLE) continue;
    const double dx = simState.balls[b].pos[0] - x, dz = simState.balls[b].pos[2] - z;
    // Two balls touch when their centres are 2 apart, 4 when squared. The small margin lets
    // touching balls through: 1.9999 apart gives 3.9996 and is a fault.
    if (dx * dx + dz * dz < 4.0 - 1e-6) return "on another ball";
  }
  if ((flags & SHOT_BEHIND_HEAD_STRING) && !IsCaromGame(simState.gameType)) {
    if (simState.gameType == GAME_SNOOKER) {
      // The snooker area has its own shape, so the straight head-string test below is not used for
      // it.
      if (!IsPointInD(x, z)) return "outside the D";
    } else if (z > -tableState.tableGeometry.tableHalfLength / 2.0 + PLACEMENT_SLACK) {
      return "in front of the head string";
    }
  }
  return nullptr;
}

// Leaves out the cue ball, so a scratch does not count as a ball made.
int BallsOnTable() {
  int n = 0;
  for (int b = 1; b < simState.ballCount; ++b) n += simState.balls[b].phase != PHASE_OFF_TABLE;
  return n;
}

// Sets up a demo match of the type and plays one rack (or SHOT_CAP strokes) of it. With
// inHandEvery n > 0, every n-th turn hands the shooter the cue ball as a foul would (in the D
// at snooker, anywhere in the other pocket games).
void PlayRack(int type, uint32_t seed, RackLog* log, int inHandEvery = 0, int rules = RULES_BCA, int table = -1) {
  // The parameters after log have defaults: no extra ball in hand, the standard rule set and, with
  // table at -1, the table the setup chose for the game. ASSERT failures in here end this function
  // alone, so callers have to check HasFatalFailure afterwards.
  SetupComputerGame(type, seed);
  // Done after the setup, which builds the game's own table and would otherwise replace this one,
  // and before the balls are racked.
  if (table >= 0 && table != tableState.tableKind) BuildGameTable(table);
  rulesState.eightBallRules = rules;
  opponentState.opponents = matchProfiles;
  opponentState.opponentCount = 2;
  rulesState.currentOpponent = 1;
  rulesState.demoOpponent2 = 2;
  rulesState.demoModeF = 1;
  StartNewGame();
  RackBalls(simState.gameType, 0);
  int passRun = 0, foulRun = 0, breakRun = 0;
  // Strokes and turns are limited separately, because a passed turn adds no stroke and could
  // otherwise keep the loop running.
  for (int turn = 0; log->strokes < SHOT_CAP && turn < 3 * SHOT_CAP; ++turn) {
    // With inHandEvery 3 this picks turns 2, 5, 8 and so on. Breaks are skipped, as they have
    // placement rules of their own.
    if (inHandEvery > 0 && turn % inHandEvery == inHandEvery - 1 && !(matchState.shotFlags & SHOT_BREAK)) {
      matchState.shotFlags |= type == GAME_SNOOKER ? SHOT_KITCHEN_IN_HAND : SHOT_BALL_IN_HAND;
      // The backup gets the added flag as well, so both copies of the match state agree.
      rulesState.matchStateBackup = matchState;
    }
    // Kept now, because judging the stroke replaces the flags with those of the next turn.
    const uint8_t flags = matchState.shotFlags;
    const bool inHand = (flags & SHOT_BALL_IN_HAND) && !IsCaromGame(type);
    // Makes RunSearch begin a new search for this turn instead of finding the finished state of
    // the last one.
    opponentState.coSearchState = CO_SEARCH_IDLE;
    int passes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    const int r = RunSearch(&passes);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    ++log->searches;
    log->passes += passes;
    log->maxPasses = passes > log->maxPasses ? passes : log->maxPasses;
    log->millis += ms;
    log->maxMillis = ms > log->maxMillis ? ms : log->maxMillis;
    ASSERT_NE(r, PLAN_SEARCHING) << "turn " << turn << ": the search never answered";
    ASSERT_EQ(opponentState.coSearchRunningF, 0);
    // A resignation counts as a proper end of the rack, though no stroke was played.
    if (r == PLAN_RESIGN) {
      log->finished = true;
      return;
    }
    if (r == PLAN_PASS_TURN || r == PLAN_NO_SHOT) {
      ++log->passedTurns;
      // The third pass in a row fails, since 3 is not below PASS_RUN_LIMIT. A stroke sets the run
      // back to 0.
      ASSERT_LT(++passRun, PASS_RUN_LIMIT) << "turn " << turn << ": turns pass back and forth without a stroke";
      // Nothing was played, so the turn changes hands without going through the rules' judgement.
      ChangeTurn();
      continue;
    }
    passRun = 0;
    ASSERT_EQ(r, PLAN_STROKE_READY);
    const PlannedStroke stroke = opponentState.plannedStroke;
    // Fatal, unlike the range checks below, because such a stroke must not reach the physics.
    ASSERT_TRUE(Finite(stroke)) << "turn " << turn;
    EXPECT_GT(stroke.speed, 0.0) << "turn " << turn;
    EXPECT_LE(stroke.speed, MAX_STROKE_SPEED) << "turn " << turn;
    // The aim is a direction and has to have length 1.
    EXPECT_NEAR(stroke.aimX * stroke.aimX + stroke.aimZ * stroke.aimZ, 1.0, 1e-6) << "turn " << turn;
    // Tip offsets are fractions of the ball's radius, so a distance of 1 or more from the centre
    // would be past its edge.
    EXPECT_LT(std::hypot(stroke.tipX, stroke.tipY), 1.0) << "turn " << turn << ": the tip misses the ball";
    EXPECT_GE(stroke.elevation, 0.0) << "turn " << turn;
    EXPECT_LT(stroke.elevation, M_PI / 2.0) << "turn " << turn << ": the butt past vertical";
    if (inHand) {
      ++log->ballInHand;
      // Checked before the cue ball is moved, with the flags the shooter was given.
      const char* fault = PlacementFault(stroke.cueX, stroke.cueZ, flags);
      EXPECT_EQ(fault, nullptr) << "turn " << turn << ": cue ball placed " << (fault ? fault : "") << " at ("
                                << stroke.cueX << ", " << stroke.cueZ << ") flags " << int(flags) << " half length " << tableState.tableGeometry.tableHalfLength;
      // The search answers with a position as part of the stroke, and it is up to the caller to
      // put the ball there. Without ball in hand the cue ball stays where it lies.
      simState.balls[0].pos[0] = stroke.cueX;
      simState.balls[0].pos[2] = stroke.cueZ;
    }
    // Starts again from 0 at any other stroke. Carom games are left out, so their run stays at 0.
    breakRun = (flags & SHOT_BREAK) && !IsCaromGame(type) ? breakRun + 1 : 0;
    log->breakRun = breakRun > log->breakRun ? breakRun : log->breakRun;
    // The chosen shot, the backup, the cleared outcome and the empty tally all have to be ready
    // before the stroke, because EvaluateShot judges the stroke against them.
    ChosenShotBytes(rulesState.chosenShot);
    BackupMatchState();
    matchState.shotOutcome = OUTCOME_NONE;
    const int before = BallsOnTable();
    ResetShotTally();
    PlayJudgedStroke(stroke, EVENT_CAP);
    ++log->strokes;
    // Counted before the rules judge the shot, so balls they put back on the table do not hide a
    // pot. Nine before and seven after adds 2, even when the stroke is a foul.
    const int after = BallsOnTable();
    if (after < before) log->potted += before - after;
    EvaluateShot();
    // Prints one line per stroke when the variable is set, whatever its value; useful for
    // following a rack that fails.
    if (std::getenv("BZ_MATCH_TRACE"))
      std::printf("t%d p%d flags %02x r%d kind %d pk %d obj %d sec %d spd %.1f aim(%.3f %.3f) tip(%.2f %.2f) el %.2f cue(%.2f %.2f) -> out %d why %d flags %02x made %d first %d\n",
                  turn, matchState.currentPlayer, flags, r, rulesState.chosenShot[0], rulesState.chosenShot[1], rulesState.chosenShot[2], rulesState.chosenShot[3], stroke.speed,
                  stroke.aimX, stroke.aimZ, stroke.tipX, stroke.tipY, stroke.elevation, stroke.cueX, stroke.cueZ,
                  matchState.shotOutcome, matchState.outcomeReason, matchState.shotFlags, before - after, simState.shotTally.firstBallHit);
    if (matchState.shotOutcome == OUTCOME_FOUL) {
      ++log->fouls;
      // Runs across both players, so fouls answered by fouls add up. A stroke without a foul ends
      // the run, while a passed turn leaves it as it is.
      ++foulRun;
      log->foulRun = foulRun > log->foulRun ? foulRun : log->foulRun;
    } else {
      foulRun = 0;
    }
    if (matchState.shotOutcome == OUTCOME_GAME_OVER) {
      log->finished = true;
      return;
    }
  }
}

// Tells the tests in which games a long rack without a single ball made is a failure.
bool HasShotList(int type) {
  return type != GAME_ONE_POCKET && type != GAME_COWBOY && !IsCaromGame(type);
}

// Rotation: after a foul with the cue ball in the kitchen and the lowest ball behind the head
// string the computer hands the table back; the fouler, a computer too, must then play rather
// than hand it back again.
TEST(ComputerMatchPass, AHandedBackTableIsPlayedByTheOtherComputer) {
  // Sets up the position directly instead of waiting for it to arise in play.
  SetupComputerGame(GAME_ROTATION, 0x13579BDu);
  opponentState.opponents = matchProfiles;
  opponentState.opponentCount = 2;
  rulesState.currentOpponent = 1;
  rulesState.demoOpponent2 = 2;
  rulesState.demoModeF = 1;
  for (int b = 1; b < 16; ++b) simState.balls[b].phase = PHASE_OFF_TABLE;
  // Three quarters of the way to the end, so well behind the head string at one half.
  const double behind = -tableState.tableGeometry.tableHalfLength * 0.75;
  // The first entry becomes ball 1, the lowest on the table, and it cannot be played straight from
  // the kitchen.
  const double spots[][2] = {{3.0, behind}, {-6.0, tableState.tableGeometry.tableHalfLength * 0.5}, {8.0, 10.0}};
  for (int i = 0; i < 3; ++i) {
    TableBall& b = simState.balls[i + 1];
    b.phase = PHASE_REST;
    b.pos[0] = spots[i][0];
    b.pos[1] = 0.0;
    b.pos[2] = spots[i][1];
  }
  PutCueBallInKitchen();
  // Player 1 is the one coming to the table after the other's foul. ChangeTurn then gives it back
  // to player 0, the fouler.
  matchState.currentPlayer = 1;
  matchState.shotOutcome = OUTCOME_FOUL;
  matchState.shotFlags = SHOT_KITCHEN_IN_HAND;
  rulesState.matchStateBackup = matchState;
  ASSERT_EQ(RunSearch(), PLAN_PASS_TURN);
  ChangeTurn();
  EXPECT_EQ(matchState.currentPlayer, 0);
  // The first search has finished, so the state is set back before the second one is asked for.
  opponentState.coSearchState = CO_SEARCH_IDLE;
  int passes = 0;
  EXPECT_EQ(RunSearch(&passes), PLAN_STROKE_READY) << "the table goes back and forth";
  EXPECT_EQ(opponentState.coSearchRunningF, 0);
  // The flag is global and would carry over into later tests.
  rulesState.demoModeF = 0;
}

// The names are listed in the order of the game type constants, so a new type needs its name at
// the same position. Values outside the range give a question mark.
const char* TypeName(int type) {
  static const char* const names[GAME_TYPE_COUNT] = {
      "practice", "straight pool", "8-ball", "9-ball", "rotation", "10-ball", "6-ball",
      "3-ball", "one pocket", "bank pool", "15-ball", "basic pocket", "cowboy", "honolulu",
      "bowlliards", "cribbage", "snooker", "three cushion", "one cushion", "four ball", "shark skins"};
  return type >= 0 && type < GAME_TYPE_COUNT ? names[type] : "?";
}

// The parameter is the game type.
class ComputerMatch : public ::testing::TestWithParam<int> {};

// Two fixed seeds give different racks that can be repeated. The limits on runs catch play that
// goes in circles, and reaching the stroke cap is no failure by itself.
TEST_P(ComputerMatch, RacksPlayOutWithLegalPlacementsAndNoPassOrFoulLoops) {
  const int type = GetParam();
  const uint32_t seeds[] = {0x13579BDu, 0x2468ACEu};
  RackLog total;
  int finished = 0;
  for (uint32_t seed : seeds) {
    RackLog log;
    PlayRack(type, seed, &log);
    // An ASSERT inside PlayRack leaves that function alone, and its log would then be incomplete.
    if (HasFatalFailure()) return;
    EXPECT_GT(log.strokes, 0) << "seed " << seed;
    EXPECT_LT(log.foulRun, 6) << "seed " << seed << ": fouls one after another";
    EXPECT_LT(log.breakRun, BREAK_RUN_LIMIT) << "seed " << seed << ": the break is played over and over";
    // Games the computer has no shot list for play plain hits: they need not make anything.
    if (!log.finished && HasShotList(type)) {
      EXPECT_GT(log.potted, 0) << "seed " << seed << ": the cap was reached with nothing made";
    }
    finished += log.finished;
    total.strokes += log.strokes;
    total.searches += log.searches;
    total.passedTurns += log.passedTurns;
    total.fouls += log.fouls;
    total.potted += log.potted;
    total.ballInHand += log.ballInHand;
    total.passes += log.passes;
    total.maxPasses = log.maxPasses > total.maxPasses ? log.maxPasses : total.maxPasses;
    total.millis += log.millis;
    total.maxMillis = log.maxMillis > total.maxMillis ? log.maxMillis : total.maxMillis;
  }
  // For information, not judged. The averages guard against a division by 0 searches.
  std::printf("%-14s racks %d/2 strokes %3d fouls %3d passed %d made %3d in-hand %3d | passes/search %6.1f max %6d | ms/search %7.2f max %8.2f\n",
              TypeName(type), finished, total.strokes, total.fouls, total.passedTurns, total.potted, total.ballInHand,
              total.searches ? double(total.passes) / total.searches : 0.0, total.maxPasses,
              total.searches ? total.millis / total.searches : 0.0, total.maxMillis);
}

class ErringComputerMatch : public ::testing::TestWithParam<int> {};

// One steady player meets one with errors, so the errors have to stay within what the stroke
// checks allow.
TEST_P(ErringComputerMatch, StrokesWithErrorsStayPlayableAndRacksStillEnd) {
  const int type = GetParam();
  matchProfiles[1] = MakeErringProfile();
  RackLog log;
  PlayRack(type, 0x5EEDu, &log);
  // Put back before the early return, so that a failed rack does not leave the erring player for
  // the next test.
  matchProfiles[1] = MakeSteadyProfile();
  if (HasFatalFailure()) return;
  EXPECT_GT(log.strokes, 0);
  EXPECT_LT(log.foulRun, 6) << "fouls one after another";
  EXPECT_LT(log.breakRun, BREAK_RUN_LIMIT) << "the break is played over and over";
  std::printf("%-14s with errors: rack %s strokes %3d fouls %3d made %3d\n", TypeName(type),
              log.finished ? "ended" : "capped", log.strokes, log.fouls, log.potted);
}

class EightBallRuleSets : public ::testing::TestWithParam<int> {};

// Each rule set is played with both seeds, once as it comes and once with ball in hand on every
// third turn, which brings its placement rules into play.
TEST_P(EightBallRuleSets, EveryRuleSetPlaysOutWithoutLoops) {
  const int rules = GetParam();
  const uint32_t seeds[] = {0x13579BDu, 0x2468ACEu};
  for (uint32_t seed : seeds) {
    for (int inHandEvery : {0, 3}) {
      RackLog log;
      PlayRack(GAME_EIGHT_BALL, seed, &log, inHandEvery, rules);
      if (HasFatalFailure()) return;
      EXPECT_GT(log.strokes, 0);
      EXPECT_LT(log.foulRun, 6) << "seed " << seed << ": fouls one after another";
      EXPECT_LT(log.breakRun, BREAK_RUN_LIMIT) << "seed " << seed << ": the break is played over and over";
      if (!log.finished) {
        EXPECT_GT(log.potted, 0) << "seed " << seed;
      }
      std::printf("8-ball rules %d in hand every %d: rack %s strokes %3d fouls %3d made %3d in hand %d\n", rules,
                  inHandEvery, log.finished ? "ended" : "capped", log.strokes, log.fouls, log.potted, log.ballInHand);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, EightBallRuleSets, ::testing::Values(RULES_BCA, RULES_BAR, RULES_PUB, RULES_APA));

// A game paired with a table other than the one it is usually played on.
struct TableCase {
  int type;
  int table;
};

// 15-ball on the snooker table is left out: its borrowed break, at the top stroke speed, seldom
// sends the cue ball and three balls to the cushions that far from the rack.
class OtherTables : public ::testing::TestWithParam<TableCase> {};

// Ball in hand comes every third turn here too, so the placement limits are tried at other table
// sizes.
TEST_P(OtherTables, PoolGamesPlayOutOnTheBarAndSnookerTables) {
  const TableCase tc = GetParam();
  RackLog log;
  PlayRack(tc.type, 0x2468ACEu, &log, 3, RULES_BCA, tc.table);
  if (HasFatalFailure()) return;
  EXPECT_GT(log.strokes, 0);
  EXPECT_LT(log.foulRun, 6) << "fouls one after another";
  EXPECT_LT(log.breakRun, BREAK_RUN_LIMIT) << "the break is played over and over";
  if (!log.finished) {
    EXPECT_GT(log.potted, 0);
  }
  std::printf("%-14s table %d: rack %s strokes %3d fouls %3d made %3d in hand %d\n", TypeName(tc.type), tc.table,
              log.finished ? "ended" : "capped", log.strokes, log.fouls, log.potted, log.ballInHand);
}

INSTANTIATE_TEST_SUITE_P(Tables, OtherTables,
                         ::testing::Values(TableCase{GAME_NINE_BALL, TABLE_BAR_POOL}, TableCase{GAME_EIGHT_BALL, TABLE_BAR_POOL},
                                           TableCase{GAME_STRAIGHT_POOL, TABLE_BAR_POOL}, TableCase{GAME_ROTATION, TABLE_BAR_POOL},
                                           TableCase{GAME_CRIBBAGE, TABLE_BAR_POOL}, TableCase{GAME_HONOLULU, TABLE_BAR_POOL},
                                           TableCase{GAME_BANK_POOL, TABLE_BAR_POOL}, TableCase{GAME_SNOOKER, TABLE_CHAMP_POOL},
                                           TableCase{GAME_NINE_BALL, TABLE_SNOOKER}, TableCase{GAME_EIGHT_BALL, TABLE_SNOOKER},
                                           TableCase{GAME_BOWLLIARDS, TABLE_SNOOKER},
                                           TableCase{GAME_ROTATION, TABLE_SNOOKER}, TableCase{GAME_CRIBBAGE, TABLE_SNOOKER},
                                           TableCase{GAME_BANK_POOL, TABLE_SNOOKER}, TableCase{GAME_STRAIGHT_POOL, TABLE_SNOOKER},
                                           TableCase{GAME_TEN_BALL, TABLE_SNOOKER}, TableCase{GAME_SIX_BALL, TABLE_SNOOKER},
                                           TableCase{GAME_THREE_BALL, TABLE_SNOOKER}, TableCase{GAME_HONOLULU, TABLE_SNOOKER},
                                           TableCase{GAME_BASIC_POCKET, TABLE_SNOOKER}, TableCase{GAME_TEN_BALL, TABLE_BAR_POOL},
                                           TableCase{GAME_SIX_BALL, TABLE_BAR_POOL}, TableCase{GAME_THREE_BALL, TABLE_BAR_POOL},
                                           TableCase{GAME_FIFTEEN_BALL, TABLE_BAR_POOL}, TableCase{GAME_BOWLLIARDS, TABLE_BAR_POOL},
                                           TableCase{GAME_BASIC_POCKET, TABLE_BAR_POOL}),
                         [](const ::testing::TestParamInfo<TableCase>& p) {
                           // Test names may hold letters, digits and underscores, so the numbers
                           // are joined as in type3_table1.
                           return "type" + std::to_string(p.param.type) + "_table" + std::to_string(p.param.table);
                         });

class ComputerMatchInHand : public ::testing::TestWithParam<int> {};

// Hands over the cue ball every second turn and leaves the position checks to PlayRack, which
// tests each placement as it is made.
TEST_P(ComputerMatchInHand, EveryBallInHandPlacementIsOnTheBedClearOfBallsAndInItsArea) {
  const int type = GetParam();
  RackLog log;
  PlayRack(type, 0x0BADF00Du, &log, 2);
  if (HasFatalFailure()) return;
  // Makes sure enough placements were tried. A rack that ended early may have few, while one that
  // ran to the cap has had time for at least ten.
  EXPECT_GE(log.ballInHand, log.finished ? 2 : 10);
  std::printf("%-14s in hand %3d of %3d strokes\n", TypeName(type), log.ballInHand, log.strokes);
}

// The carom games are missing because PlayRack does not count or check ball in hand for them.
INSTANTIATE_TEST_SUITE_P(PocketGames, ComputerMatchInHand,
                         ::testing::Values(GAME_STRAIGHT_POOL, GAME_EIGHT_BALL, GAME_NINE_BALL, GAME_ROTATION,
                                           GAME_TEN_BALL, GAME_SIX_BALL, GAME_THREE_BALL, GAME_ONE_POCKET,
                                           GAME_BANK_POOL, GAME_FIFTEEN_BALL, GAME_BASIC_POCKET, GAME_COWBOY,
                                           GAME_HONOLULU, GAME_BOWLLIARDS, GAME_CRIBBAGE, GAME_SNOOKER),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string("type") + std::to_string(p.param); });

// Includes two carom games, which the ball-in-hand suite leaves out.
INSTANTIATE_TEST_SUITE_P(EveryGame, ErringComputerMatch,
                         ::testing::Values(GAME_STRAIGHT_POOL, GAME_EIGHT_BALL, GAME_NINE_BALL, GAME_ROTATION,
                                           GAME_TEN_BALL, GAME_SIX_BALL, GAME_THREE_BALL, GAME_ONE_POCKET,
                                           GAME_BANK_POOL, GAME_FIFTEEN_BALL, GAME_BASIC_POCKET, GAME_COWBOY,
                                           GAME_HONOLULU, GAME_BOWLLIARDS, GAME_CRIBBAGE, GAME_SNOOKER,
                                           GAME_THREE_CUSHION, GAME_ONE_CUSHION),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string("type") + std::to_string(p.param); });

INSTANTIATE_TEST_SUITE_P(EveryGame, ComputerMatch,
                         ::testing::Values(GAME_STRAIGHT_POOL, GAME_EIGHT_BALL, GAME_NINE_BALL, GAME_ROTATION,
                                           GAME_TEN_BALL, GAME_SIX_BALL, GAME_THREE_BALL, GAME_ONE_POCKET,
                                           GAME_BANK_POOL, GAME_FIFTEEN_BALL, GAME_BASIC_POCKET, GAME_COWBOY,
                                           GAME_HONOLULU, GAME_BOWLLIARDS, GAME_CRIBBAGE, GAME_SNOOKER,
                                           GAME_THREE_CUSHION, GAME_ONE_CUSHION),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string("type") + std::to_string(p.param); });

}  // namespace
