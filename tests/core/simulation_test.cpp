/*
 * Plays whole shots through the event loop and checks the physics as they run, rather than only
 * the final layout. RunToRest calls CheckStep along the way, and CheckStep leaves the first broken
 * rule in the shared string failure, which a test clears before the run and reads after it. Other
 * tests drive FindNextEvent and ProcessEvents by hand, to stop a shot midway or look into the
 * table of pair times. SaveShot and RestoreShot copy the records out of simState and back, so that
 * a shot can be resumed after another has overwritten them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core_fixture.h"
#include "core/core_state.h"

namespace {
// CheckStep returns nothing, so this string is its only way to report. Empty means that no rule
// has been broken since the last clear.
std::string failure;

bool Finite(const BallState& s) {
  const double* fields[] = {s.pos, s.dir, s.axis, s.orient};
  // The sizes match the fields by position: three components each for the first three and four for
  // orient. A change to one list needs the same change in the other.
  const int sizes[] = {3, 3, 3, 4};
  for (int f = 0; f < 4; ++f) {
    for (int i = 0; i < sizes[f]; ++i) {
      if (!std::isfinite(fields[f][i])) return false;
    }
  }
  return std::isfinite(s.speed) && std::isfinite(s.rate);
}

// Only the distance in the x-z plane counts, so a ball that has dropped below the cloth or flies
// above a pocket is still near it. Squares are compared, which saves the root: 8 units is four
// ball diameters.
bool NearPocket(const BallState& s) {
  for (int k = 0; k < POCKET_COUNT; ++k) {
    const double dx = s.pos[0] - tableState.cushionLines.predictPocketCentres[k][0];
    const double dz = s.pos[2] - tableState.cushionLines.predictPocketCentres[k][2];
    if (dx * dx + dz * dz < 8.0 * 8.0) return true;
  }
  return false;
}

// Every step: finite values, no ball inside another, no ball on the cloth inside a cushion.
void CheckStep() {
  // The run goes on after a failure, and later steps often break too. Keeping the first message
  // points to where the trouble began.
  if (!failure.empty()) return;
  const BallState* step = &simState.stateQueue[simState.stateRecordIndex];
  const double slack = 1e-6;
  for (int i = 0; i < BALL_SLOTS; ++i) {
    const BallState& a = step[i];
    // This check has to come first: comparisons with NaN are false, so a NaN position would pass
    // all the range and overlap tests below. It also covers balls that are off the table.
    if (!Finite(a)) {
      failure = "non-finite state of ball " + std::to_string(i);
      return;
    }
    if (a.phase == PHASE_OFF_TABLE) continue;
    // The && binds tighter than the ?:, which gives three outcomes. A ball in the air is never
    // tested here, a ball on the cloth of a carom table is always tested, and one on another table
    // is tested unless it is near a pocket, where it may rightly cross the cushion line.
    if (a.phase != PHASE_AIRBORNE && tableState.tableKind != TABLE_BILLIARDS ? !NearPocket(a) : a.phase != PHASE_AIRBORNE) {
      if (a.pos[0] < tableState.cushionLines.cushionLineNegX - slack || a.pos[0] > tableState.cushionLines.cushionLinePosX + slack ||
          a.pos[2] < tableState.cushionLines.cushionLineNegZ - slack || a.pos[2] > tableState.cushionLines.cushionLinePosZ + slack) {
        failure = "ball " + std::to_string(i) + " inside a cushion at x " + std::to_string(a.pos[0]) + " z " +
                  std::to_string(a.pos[2]);
        return;
      }
    }
    if (a.phase == PHASE_AIRBORNE && !NearPocket(a)) {
      // Over the flat rail top a ball in the air stays above it.
      const TableDims& g = tableState.tableGeometry;
      const double ax = std::fabs(a.pos[0]), az = std::fabs(a.pos[2]);
      const bool overLongRail = ax > g.tableHalfWidth + g.railWidth && ax < g.tableHalfWidth + g.railOuterWidth &&
                                az < g.tableHalfLength;
      const bool overEndRail = az > g.tableHalfLength + g.railWidth && az < g.tableHalfLength + g.railOuterWidth &&
                               ax < g.tableHalfWidth;
      // Heights are negative upwards and a ball has radius 1, so a ball touching the rail top has
      // its centre at -railTopHeight - 1. A larger y means that it has sunk into the wood, with
      // 1e-3 allowed for rounding.
      if ((overLongRail || overEndRail) && a.pos[1] > -g.railTopHeight - 1.0 + 1e-3) {
        failure = "ball " + std::to_string(i) + " inside a rail at y " + std::to_string(a.pos[1]);
        return;
      }
    }
    // Starting at i + 1 takes each pair once and never sets a ball against itself.
    for (int j = i + 1; j < BALL_SLOTS; ++j) {
      const BallState& b = step[j];
      if (b.phase == PHASE_OFF_TABLE) continue;
      const double dx = a.pos[0] - b.pos[0], dy = a.pos[1] - b.pos[1], dz = a.pos[2] - b.pos[2];
      // Touching balls have centres 2 apart, so the squared distance is 4. The allowance of 0.04
      // lets it fall to 3.96, a distance of about 1.99, or an overlap of about 0.01.
      if (dx * dx + dy * dy + dz * dz < 4.0 - 0.04) {
        failure = "balls " + std::to_string(i) + " and " + std::to_string(j) + " overlap at t " +
                  std::to_string(simState.simClock);
        return;
      }
    }
  }
}

TEST(Simulation, BreakIsDeterministicAndReachesRest) {
  SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
  StrokeInput in{0.0, 1.0, 0.0, 0.0, 0.0, 450.0};
  BallState ends[2][BALL_SLOTS];
  int events[2];
  for (int run = 0; run < 2; ++run) {
    // Both runs rack again from the start, so anything the first run leaves behind that affects
    // the second shows up as a difference.
    RackBalls(16);
    ASSERT_EQ(StrikeFromTable(in), 1);
    failure.clear();
    events[run] = RunToRest(5000, CheckStep);
    EXPECT_EQ(failure, "");
    std::memcpy(ends[run], &simState.stateQueue[simState.stateRecordIndex], sizeof ends[run]);
  }
  EXPECT_LT(events[0], 5000);
  EXPECT_EQ(events[0], events[1]);
  // Comparing bytes rather than values with a tolerance lets a difference in the last bit of any
  // field fail the test.
  EXPECT_EQ(std::memcmp(ends[0], ends[1], sizeof ends[0]), 0);
  for (const BallState& s : ends[0]) EXPECT_TRUE(s.phase == PHASE_REST || s.phase == PHASE_OFF_TABLE);
}

TEST(Simulation, RandomStrokesOnEveryTableKind) {
  // The fixed seed makes a failing shot repeatable. All tables draw from this one generator, so an
  // added or removed draw changes the shots that follow it.
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const int kinds[] = {TABLE_CHAMP_POOL, TABLE_SNOOKER, TABLE_BAR_POOL, TABLE_BILLIARDS};
  for (int kind : kinds) {
    SetupTable(kind, PRESET_AMATEUR);
    for (int shot = 0; shot < 1000; ++shot) {
      RackBalls(kind == TABLE_BILLIARDS ? 3 : (kind == TABLE_SNOOKER ? 22 : 16), unit(rng) < 0.5 ? 0.0 : 0.01);
      const double angle = unit(rng) * 6.283185307179586;
      // The root spreads the points evenly over the disc of radius 0.9 instead of crowding them in
      // the middle: a draw of 0.25 gives 0.45, so a quarter of the points fall within half the
      // radius, which is a quarter of the area.
      const double r = std::sqrt(unit(rng)) * 0.9, phi = unit(rng) * 6.283185307179586;
      // Braced initialisers are evaluated from left to right, so the draws are used in a fixed
      // order. About three strokes in ten get a fifth value above zero, up to 1.2, and the last
      // value runs from 5 to 505.
      StrokeInput in{std::sin(angle), std::cos(angle), r * std::cos(phi), r * std::sin(phi),
                     unit(rng) < 0.3 ? unit(rng) * 1.2 : 0.0, 5.0 + unit(rng) * 500.0};
      StrikeFromTable(in);
      failure.clear();
      const int events = RunToRest(4000, CheckStep);
      ASSERT_EQ(failure, "") << "kind " << kind << " shot " << shot;
      // Reaching the limit of 4000 events would mean that the shot had not come to rest, for
      // example because two balls keep meeting without parting.
      ASSERT_LT(events, 4000) << "kind " << kind << " shot " << shot;
    }
  }
}

// Positions and strokes of whole matches in which two balls came to rest inside each other.
// A cue ball that follows through catches the ball it has just struck while the two still
// overlap by the contact search's tolerance; a ball put back inside the cushion lines at a
// rebound lands a hair inside the ball it has just struck. Each pair must part or meet again,
// never sink into each other.
struct PlacedBall {
  int slot;
  double x, z;
};
// Slots that the table does not list are off the table for that case, such as 2 and 12 in the
// first one.
struct OverlapCase {
  const char* name;
  StrokeInput stroke;
  std::vector<PlacedBall> table;
};

// Hexadecimal floats give the exact bits of each value, since a rounded decimal could shift a ball
// enough to lose the overlap. The margins are tiny: in the first case balls 1, 9 and 11 stand in a
// row at x 0 with neighbours about 2.000015 apart.
const OverlapCase overlapCases[] = {
    {"follow-through catches the struck ball",
     {0x1.3831517bfacf5p-1, -0x1.95ceba2294a07p-1, 0x1.3d4f0ccccccccp-4, 0x1.9b06cp-3, 0x1.44e7b4ccccccdp-3,
      0x1.87df088p+6},
     {{0, 0x1.537d53a1ef522p+4, -0x1.5ce8e4196a35ap+2},
      {1, 0x0p+0, 0x1.c734294a914aap+4},
      {3, 0x1.5ffcc65755529p+4, -0x1.56bd2f5456a3fp+5},
      {4, -0x1.47f1fc8653d42p+4, -0x1.0c181173ae1bp+5},
      {5, 0x1.48838d3133a1fp+4, -0x1.5e8003e2a1081p+3},
      {6, 0x1.8f89de32e57b5p+3, 0x1.6a074fce1528fp+4},
      {7, 0x1.3e9a741ab3d7fp+4, -0x1.14b56d2e1f239p+5},
      {8, 0x1.3d03fdac61da4p+4, -0x1.26771da364bc2p+5},
      {9, 0x0p+0, 0x1.a734194a914aap+4},
      {10, -0x1.74ce123f85fb6p+0, 0x1.7144e5de0015ep+4},
      {11, 0x0p+0, 0x1.8734094a914aap+4},
      {13, 0x1.cfd594f0ca13p+3, -0x1.4592725f960b7p+5}}},
    {"cushion rebound next to the struck ball",
     {-0x1.4b6b50f6aa173p-2, 0x1.e471399be1fc7p-1, 0x1.83cfcccccccdp-5, 0x1.b4eaa66666668p-3, 0x1.2892a33333333p-4,
      0x1.7f35ff4p+7},
     {{0, -0x1.e8593f2f56163p+3, 0x1.3a0cf36f8466bp+5},
      {1, -0x1.4eb85f947ecbbp+4, 0x1.a402bdd32b199p+4},
      {2, 0x1.9344bf4cf5b82p+3, -0x1.326919ac65b8fp+5},
      {3, 0x1.27d15749d79cp+4, 0x1.494e7031bbbb1p+4},
      {4, -0x1.3b2dffcdf2584p+4, 0x1.f357c5ccbca36p+4},
      {5, -0x1.521ea2919d378p+4, 0x1.d296f36f4f363p+4},
      {6, -0x1.19d5c6467b0c7p+4, 0x1.4d4e0a964130dp+5},
      {7, -0x1.383909376c2b5p+4, 0x1.84b2e051327fap+4},
      {8, -0x1.4f0c9949e348ap+4, 0x1.6d003f742ecd5p+4},
      {9, -0x1.a68079ae664acp+3, -0x1.4faf5e6ca9508p+5},
      {10, -0x1.49727eac70a58p+4, 0x1.0a203add2e9e7p+5},
      {11, 0x1.67718f3deeed2p+3, 0x1.145086c350a5dp+4},
      {12, -0x1.aa807cdd548f7p+3, 0x1.7dd1ed1ba79d2p+4},
      {13, 0x1.6770531c2a11bp+3, -0x1.5199c3823451cp+5},
      {14, -0x1.971b7c7f18b7cp+3, 0x1.4a826d259e384p+4},
      {15, -0x1.5cb39dc6af0d5p+3, 0x1.ac62bad2337abp+4}}},
};

TEST(Simulation, BallsThatMeetAgainWhileOverlappingNeverSinkIntoEachOther) {
  // Balls at rest may be pressed together by a few thousandths of a radius, no more.
  const double restSlack = 5e-3;
  for (const OverlapCase& c : overlapCases) {
    SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
    BallState placed[BALL_SLOTS];
    // All slots start off the table, and the listed balls then replace theirs. The phase is set by
    // hand because RestingBall is also what makes the balls in play.
    for (int b = 0; b < BALL_SLOTS; ++b) {
      placed[b] = RestingBall(OFF_TABLE_MARK, OFF_TABLE_MARK);
      placed[b].phase = PHASE_OFF_TABLE;
    }
    for (const PlacedBall& p : c.table) placed[p.slot] = RestingBall(p.x, p.z);
    PutBallsOnTable(placed, BALL_SLOTS);
    ASSERT_EQ(StrikeFromTable(c.stroke), 1) << c.name;
    failure.clear();
    const int events = RunToRest(5000, CheckStep);
    EXPECT_EQ(failure, "") << c.name;
    EXPECT_LT(events, 5000) << c.name;
    const BallState* rest = &simState.stateQueue[simState.stateRecordIndex];
    for (int i = 0; i < BALL_SLOTS; ++i) {
      if (rest[i].phase == PHASE_OFF_TABLE) continue;
      EXPECT_EQ(rest[i].phase, PHASE_REST) << c.name << " ball " << i;
      for (int j = i + 1; j < BALL_SLOTS; ++j) {
        if (rest[j].phase == PHASE_OFF_TABLE) continue;
        // Height is left out because the balls have come to rest. The limit of 1.995 is stricter
        // than the 1.99 or so that CheckStep allows while balls are moving.
        const double d = std::hypot(rest[i].pos[0] - rest[j].pos[0], rest[i].pos[2] - rest[j].pos[2]);
        EXPECT_GE(d, 2.0 - restSlack) << c.name << ": balls " << i << " and " << j;
      }
    }
  }
}

// The opponent's search and the path preview save the physics records whole and copy them back
// later; a shot continued from such a copy goes on exactly as it would have without the break.
struct SavedShot {
  // The arrays are held by value, so sizeof in the copy functions gives their full size; as
  // pointers they would copy only a few bytes. The event list and pairRowBounds are not part of
  // the copy, so after a restore they still belong to whatever ran last, until the search for
  // events runs again.
  BallState ring[STATE_RECORD_CNT];
  double times[STATE_QUEUE_CNT];
  MotionSegment segments[BALL_SLOTS];
  BallPrediction predictions[BALL_SLOTS];
  double pairRows[BALL_SLOTS][BALL_SLOTS];
  uint8_t handled[HANDLED_PAIR_BYTES];
  int handledCount, slot, nextSlot, record, nextRecord, queued;
  double clock;
};

void SaveShot(SavedShot* s) {
  std::memcpy(s->ring, simState.stateQueue, sizeof s->ring);
  std::memcpy(s->times, simState.stateTimes, sizeof s->times);
  std::memcpy(s->segments, simState.motionSegments, sizeof s->segments);
  std::memcpy(s->predictions, simState.ballPredictions, sizeof s->predictions);
  std::memcpy(s->pairRows, simState.pairTimeRows, sizeof s->pairRows);
  std::memcpy(s->handled, simState.handledPairs, sizeof s->handled);
  s->handledCount = simState.handledPairCount;
  s->slot = simState.stateSlot;
  s->nextSlot = simState.nextStateSlot;
  s->record = simState.stateRecordIndex;
  s->nextRecord = simState.nextRecordIndex;
  s->queued = simState.queuedSteps;
  s->clock = simState.simClock;
}

// This mirrors SaveShot field by field. A field added to the record has to be added in both
// functions, or a resumed shot mixes two shots.
void RestoreShot(const SavedShot& s) {
  std::memcpy(simState.stateQueue, s.ring, sizeof s.ring);
  std::memcpy(simState.stateTimes, s.times, sizeof s.times);
  std::memcpy(simState.motionSegments, s.segments, sizeof s.segments);
  std::memcpy(simState.ballPredictions, s.predictions, sizeof s.predictions);
  std::memcpy(simState.pairTimeRows, s.pairRows, sizeof s.pairRows);
  std::memcpy(simState.handledPairs, s.handled, sizeof s.handled);
  simState.handledPairCount = s.handledCount;
  simState.stateSlot = s.slot;
  simState.nextStateSlot = s.nextSlot;
  simState.stateRecordIndex = s.record;
  simState.nextRecordIndex = s.nextRecord;
  simState.queuedSteps = s.queued;
  simState.simClock = s.clock;
}

TEST(Simulation, AShotContinuedFromASavedCopyEndsAsTheUnbrokenShot) {
  SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
  // Static storage keeps the whole ring of states off the stack.
  static SavedShot saved;
  for (int breakAt : {5, 20, 60}) {
    RackBalls(16);
    ASSERT_EQ(StrikeFromTable(StrokeInput{0.0, 1.0, 0.0, 0.0, 0.0, 450.0}), 1);
    for (int e = 0; e < breakAt; ++e) {
      FindNextEvent();
      // If the shot ended before the chosen event, there would be nothing left to continue and the
      // comparison would prove little.
      ASSERT_NE(simState.eventCount, 0);
      ProcessEvents();
    }
    SaveShot(&saved);
    // The count runs from the break point, not from the stroke, so the resumed run must return the
    // same number.
    const int rest = RunToRest(5000);
    BallState unbroken[BALL_SLOTS];
    std::memcpy(unbroken, &simState.stateQueue[simState.stateRecordIndex], sizeof unbroken);
    // Something else runs on the same records meanwhile: a whole other shot.
    RackBalls(16, 0.01);
    StrikeFromTable(StrokeInput{0.3, 0.95, 0.2, 0.1, 0.0, 200.0});
    RunToRest(5000);
    RestoreShot(saved);
    EXPECT_EQ(RunToRest(5000), rest) << breakAt;
    for (int b = 0; b < BALL_SLOTS; ++b) {
      const BallState& s = simState.stateQueue[simState.stateRecordIndex + b];
      EXPECT_EQ(s.phase, unbroken[b].phase) << breakAt << " ball " << b;
      // The positions must match bit for bit, as the resumed shot should repeat the same
      // arithmetic and not merely come close.
      EXPECT_EQ(std::memcmp(s.pos, unbroken[b].pos, sizeof s.pos), 0) << breakAt << " ball " << b;
    }
  }
}
// The selection passes over a row of the pair table by the row's kept bound alone: a bound above
// one of the row's contact times would lose that contact. Through breaks and random strokes, and
// after a saved copy of the table is put back, no contact time of a row lies below its bound.
int ContactTimes() {
  // The whole square is scanned apart from the diagonal, so a contact held in the rows of both
  // balls counts twice. Entries with either of the two marker values are not times and are left
  // out.
  int n = 0;
  for (int i = 0; i < BALL_SLOTS; ++i) {
    for (int j = 0; j < BALL_SLOTS; ++j) {
      const double v = simState.pairTimeRows[i][j];
      n += j != i && v != NO_EVENT_TIME && v != NO_CONTACT_TIME ? 1 : 0;
    }
  }
  return n;
}

std::string BoundFailure() {
  for (int i = 0; i < BALL_SLOTS; ++i) {
    const double bound = simState.pairRowBounds[i];
    // A NaN bound gives no number to compare with, so the row is passed over.
    if (std::isnan(bound)) continue;
    for (int j = 0; j < BALL_SLOTS; ++j) {
      const double v = simState.pairTimeRows[i][j];
      if (j == i || v == NO_EVENT_TIME || v == NO_CONTACT_TIME) continue;
      // Written as a negated >= so that a NaN time is reported too; v < bound would let it
      // through.
      if (!(v >= bound)) return "row " + std::to_string(i) + " column " + std::to_string(j);
    }
  }
  return "";
}

TEST(Simulation, NoContactTimeOfAPairRowLiesBelowTheRowsBound) {
  SetupTable(TABLE_CHAMP_POOL, PRESET_PRO);
  static SavedShot saved;
  int savedContacts = 0;
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int stroke = 0; stroke < 40; ++stroke) {
    // The first stroke uses the rack without the 0.01 spread, and the others use it.
    RackBalls(16, stroke == 0 ? 0.0 : 0.01);
    const double angle = unit(rng) * 6.283185307179586;
    ASSERT_EQ(StrikeFromTable(StrokeInput{std::sin(angle), std::cos(angle), unit(rng) * 0.6 - 0.3,
                                          unit(rng) * 0.6 - 0.3, 0.0, 50.0 + unit(rng) * 400.0}),
              1);
    for (int e = 0; e < 400; ++e) {
      FindNextEvent();
      // The bounds are checked both after the search and after the events are processed, since
      // either step may change times in the table.
      ASSERT_EQ(BoundFailure(), "") << "stroke " << stroke << ", event " << e;
      if (simState.eventCount == 0) break;
      // A copy taken while the most contact times are known, once the break has spread the rack.
      if (stroke > 0 && ContactTimes() > savedContacts) {
        // The copy is replaced only when more times are known than before, so it ends up as the
        // fullest table seen and gives the last check the most to compare.
        savedContacts = ContactTimes();
        SaveShot(&saved);
      }
      ProcessEvents();
      ASSERT_EQ(BoundFailure(), "") << "stroke " << stroke << ", after event " << e;
    }
  }
  // The copy, put back over the table of a later shot.
  ASSERT_GT(savedContacts, 1);
  // The restored times meet bounds left by another shot, because the copy does not hold the
  // bounds. FindNextEvent has to bring the two into line before they are compared.
  RestoreShot(saved);
  FindNextEvent();
  EXPECT_EQ(BoundFailure(), "");
}
}  // namespace
