// The event scheduler: selection of the earliest events, the step loop and its closing.
#include "core/events.h"

#include <bit>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/airborne.h"
#include "core/ball_collision.h"
#include "core/cloth_predict.h"
#include "core/pair_table.h"
#include "core/playback.h"
#include "core/table_kind.h"
#include "core/table_mesh.h"
#include "core/table_response.h"
#include "core/snooker_mesh.h"
#include "core/vec_math.h"
#include "core/core_state.h"
#include "core/core_local.h"

namespace {

// Unit direction from a mesh element (as the predictions see it) to a ball centre; false when
// the centre lies on the element.
bool MeshAwayDirection(const TablePiece& tp, int kind, int element, const double* P, double* away) {
  // A face gives its stored normal whatever P is; only edges and vertices measure from the nearest
  // point of the element.
  if (kind == MESH_KIND_FACE) {
    for (int i = 0; i < 3; ++i) away[i] = tp.faces[element].normal[i];
    return true;
  }
  double foot[3];
  if (kind == MESH_KIND_VERTEX) {
    for (int i = 0; i < 3; ++i) foot[i] = tp.vertices[element][i];
  } else {
    const double* A = tp.edges[element].ends[0];
    const double* B = tp.edges[element].ends[1];
    double u[3] = {B[0] - A[0], B[1] - A[1], B[2] - A[2]};
    const double len2 = Dot3(u, u);
    // t is the projection of P on the edge as a fraction of its length, clamped on the next line
    // so that the foot never leaves the segment. A zero-length edge uses its first end.
    double t = len2 > 0.0 ? ((P[0] - A[0]) * u[0] + (P[1] - A[1]) * u[1] + (P[2] - A[2]) * u[2]) / len2 : 0.0;
    t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    for (int i = 0; i < 3; ++i) foot[i] = A[i] + t * u[i];
  }
  for (int i = 0; i < 3; ++i) away[i] = P[i] - foot[i];
  return Normalize3(away) > 0.0;
}

// Tolerance for treating two times as one instant. It decides both when a handled pair may be
// skipped and when the handled list is dropped.
constexpr double SAME_INSTANT = 1e-6;
constexpr double NEAR_PAIR_WINDOW = 0.0625;
constexpr double SLOW_SPEED = 0.125;
// eventCount counts two per pair, so a group can still grow at 44 and is closed at 46, which is 23
// pairs.
constexpr int PAIR_JOIN_LIMIT = 45;
constexpr int ZERO_STEP_NEAR_LIMIT = 46;

bool Rolls(MotionPhase p) { return p == PHASE_ROLLING || p == PHASE_SLIDING; }

// Adds one pair and raises eventCount by two. When the list is full the pair is dropped silently.
void Append(int ball, EventCode code) {
  if (simState.eventCount + 2 > EVENT_PAIR_CNT * 2) return;
  simState.eventPairs[simState.eventCount / 2].ball = ball;
  simState.eventPairs[simState.eventCount / 2].code = code;
  simState.eventCount += 2;
}

// The match is ordered: a stored (3, 7) does not answer for (7, 3).
bool IsHandledPair(int i, int j) {
  for (int k = 0; k + 1 < simState.handledPairCount; k += 2) {
    if (simState.handledPairs[k] == i && simState.handledPairs[k + 1] == j) return true;
  }
  return false;
}

// Ends the current motion phase of each ball whose code is its own slot, then reloads its segment
// from the new state. Pairs with other codes are passed over.
void OwnMotionEvents(BallState* next) {
  for (int p = 0; p < simState.eventCount / 2; ++p) {
    const int b = simState.eventPairs[p].ball;
    if (simState.eventPairs[p].code != b || b < 0 || b >= BALL_SLOTS) continue;
    BallState* s = &next[b];
    MotionSegment* seg = &simState.motionSegments[b];
    seg->startTime = simState.simClock;
    switch (s->phase) {
      case PHASE_SPINNING:
        StopBall(s);
        break;
      case PHASE_ROLLING:
        // A ball that has finished rolling may still carry spin: a rate of 0.5 leaves it spinning
        // in place, while 0.1 is at or below SLOW_SPEED and brings it to rest.
        if (s->rate > SLOW_SPEED) {
          SpinInPlace(s);
        } else {
          StopBall(s);
        }
        break;
      case PHASE_SLIDING:
        // The end of sliding normally starts rolling. Only a ball too slow to roll is checked for
        // remaining spin, and without that it stops.
        if (s->speed > SLOW_SPEED) {
          s->phase = PHASE_ROLLING;
        } else if (s->rate > SLOW_SPEED) {
          SpinInPlace(s);
        } else {
          StopBall(s);
        }
        break;
      default:
        break;
    }
    LoadMotionSegment(s, seg);
  }
}

int OtherBallOf(EventCode code) {
  // Mesh codes use the bits from EVENT_KIND_SHIFT upward and may be negative, so they are turned
  // away before the ball field is read.
  if (code < EVENT_LANDING || code >= (1 << EVENT_KIND_SHIFT)) return -1;
  // The field holds slot + 1, so an empty field gives -1. For slot 5 the code carries 6 << 11 =
  // 12288, which decodes to 6 - 1 = 5.
  const int other = ((code & EVENT_BALL_MASK) >> EVENT_BALL_SHIFT) - 1;
  return other >= 0 && other < BALL_SLOTS ? other : -1;
}
}  // namespace

// Sorts the slots of one step into masks. The masks are a snapshot: once a phase in that step
// changes they must be built again.
StepPhases PhasesOfStep(const BallState* step) {
  // The phase bytes side by side, then one comparison per phase over all of them; a byte that
  // is not a single phase bit falls in no class.
  alignas(16) uint8_t phases[32] = {};
  for (int j = 0; j < BALL_SLOTS; ++j) phases[j] = step[j].phase;
#if defined(__SSE2__)
  const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(phases));
  const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(phases + 16));
  const auto of = [&](MotionPhase phase) {
    const __m128i p = _mm_set1_epi8(static_cast<char>(phase));
    // Each half yields 16 bits, and the upper half is shifted by 16 to keep bit b equal to slot b:
    // slot 20 is byte 4 of the upper half and lands on bit 20.
    return static_cast<BallMask>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, p))) |
           static_cast<BallMask>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, p))) << 16;
  };
#else
  const auto of = [&](MotionPhase phase) {
    BallMask m = 0;
    for (int j = 0; j < BALL_SLOTS; ++j) m |= static_cast<BallMask>(phases[j] == phase) << j;
    return m;
  };
#endif
  const BallMask rest = of(PHASE_REST);
  return StepPhases{of(PHASE_OFF_TABLE), rest, rest | of(PHASE_SPINNING), of(PHASE_ROLLING) | of(PHASE_SLIDING),
                    of(PHASE_AIRBORNE)};
}

void ReloadSegment(const BallState* state, MotionSegment* segment) {
  LoadMotionSegment(state, segment);
  segment->startTime = simState.simClock;
  if (segment->phase == PHASE_SLIDING) UpdateSlipVector(segment);
}

// Fills only the first step of the queue. Every ball still on the table starts at rest with its
// position and orientation kept, and with unit vectors for direction and spin axis although both
// magnitudes are zero.
void CopyTableToQueue(double) {
  simState.handledPairCount = 0;
  simState.rewindUnavailableF = 1;
  simState.simClock = 0.0;
  simState.stateTimes[0] = 0.0;
  for (int b = 0; b < BALL_SLOTS; ++b) {
    BallState& s = simState.stateQueue[b];
    const TableBall& t = simState.balls[b];
    s.phase = t.phase == PHASE_OFF_TABLE ? PHASE_OFF_TABLE : PHASE_REST;
    std::memcpy(s.pos, t.pos, sizeof s.pos);
    std::memcpy(s.orient, t.orient, sizeof s.orient);
    s.speed = 0.0;
    s.rate = 0.0;
    s.dir[0] = 0.0;
    s.dir[1] = 0.0;
    s.dir[2] = 1.0;
    s.axis[0] = 1.0;
    s.axis[1] = 0.0;
    s.axis[2] = 0.0;
  }
}

// Loads the segments from the first queue step, so that step must be filled beforehand, as
// CopyTableToQueue does. All predictions are marked for recomputation and the pair table is reset.
void ResetEventPredictions() {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    simState.ballPredictions[b].time = NO_EVENT_TIME;
    simState.ballPredictions[b].valid = 0;
    simState.ballPredictions[b].code = b;
    MotionSegment* seg = &simState.motionSegments[b];
    LoadMotionSegment(&simState.stateQueue[b], seg);
    seg->startTime = 0.0;
    seg->skid[0] = seg->skid[1] = seg->skid[2] = 0.0;
    seg->skidSpeed = 0.0;
    if (seg->phase == PHASE_SLIDING) UpdateSlipVector(seg);
  }
  ResetPairTable();
  // Slots count steps while record indices count balls, so step 1 starts at record BALL_SLOTS. The
  // two must move together.
  simState.stateSlot = 0;
  simState.nextStateSlot = 1;
  simState.stateRecordIndex = 0;
  simState.nextRecordIndex = BALL_SLOTS;
  simState.queuedSteps = 1;
}

void SelectEarliestEvents() { SelectEarliestEventsOf(PhasesOfStep(&simState.stateQueue[simState.stateRecordIndex])); }

// Builds eventPairs for the next step in three stages: own motion changes and table contacts, then
// ball pairs that come strictly earlier, then near contacts of the same lead ball. nextEventTime
// is measured from simClock, whereas the cached times are absolute.
void SelectEarliestEventsOf(const StepPhases& phases) {
  simState.nextEventTime = NO_EVENT_TIME;
  simState.eventCount = 0;
  // Stays -1 unless a ball pair wins; then it holds the count before near contacts are appended,
  // which separates exact from near ones.
  simState.exactEventCount = -1;
  const BallState* cur = &simState.stateQueue[simState.stateRecordIndex];
  // Balls neither at rest nor off the table, in slot order.
  const BallMask active = ((BallMask{1} << BALL_SLOTS) - 1) & ~(phases.rest | phases.offTable);
  // The own motion changes and the table contacts in one pass, each family offered as on its
  // own from 2000.0: the table contacts replace the own changes only when strictly earlier, as
  // one at exactly the time of an own motion change waits for the next step.
  double ownTime = NO_EVENT_TIME, tableTime = NO_EVENT_TIME;
  int owns = 0, tables = 0;
  EventPair tableEvents[EVENT_PAIR_CNT];
  for (BallMask m = active; m != 0; m &= m - 1) {
    const int b = std::countr_zero(m);
    const BallPrediction& p = simState.ballPredictions[b];
    // The marker must be tested before the clock is subtracted: at simClock 5 it would become 1995
    // and pass for a real event time.
    if (p.time == NO_EVENT_TIME) continue;
    const double t = p.time - simState.simClock;
    if (p.code == b) {
      if (t > ownTime) continue;
      // A strictly earlier time restarts the list and an equal one joins it: 0.4, 0.3, 0.3 leaves
      // the last two.
      if (t < ownTime) {
        ownTime = t;
        owns = 0;
      }
      simState.eventPairs[owns++] = EventPair{b, b};
    } else {
      if (t > tableTime) continue;
      if (t < tableTime) {
        tableTime = t;
        tables = 0;
      }
      tableEvents[tables++] = EventPair{b, p.code};
    }
  }
  if (tableTime < ownTime) {
    std::memcpy(simState.eventPairs, tableEvents, tables * sizeof(EventPair));
    simState.nextEventTime = tableTime;
    simState.eventCount = 2 * tables;
  } else {
    simState.nextEventTime = ownTime;
    simState.eventCount = 2 * owns;
  }

  // 255 names no slot, so a pair that merely ties with an own change or table contact fails the
  // lead test below and waits.
  simState.pairLeadBall = 255;
  const int before = simState.eventCount;
  const double earlier = simState.nextEventTime;
  // Only the entries that hold a contact time are offered; the rest would be passed over.
  CheckPairTable();
  for (BallMask leads = phases.moving | phases.airborne; leads != 0; leads &= leads - 1) {
    const int i = std::countr_zero(leads);
    // A row whose every contact time comes later than the best so far, and not within the
    // instant of a handled pair, offers nothing and changes nothing.
    const double bound = simState.pairRowBounds[i] - simState.simClock;
    if (bound > simState.nextEventTime && bound >= SAME_INSTANT) continue;
    // Still balls are offered from any slot, but other partners only from slots above i, so a pair
    // of two moving balls is weighed once: rolling balls 3 and 5 meet in row 3 only.
    BallMask offered = simState.pairTimedColumns[i] & ~phases.offTable & (phases.still | BallsAbove(i)) & ~(BallMask{1} << i);
    for (; offered != 0; offered &= offered - 1) {
      const int j = std::countr_zero(offered);
      const MotionPhase pj = cur[j].phase;
      const double entry = simState.pairTimeRows[i][j];
      // A pair already resolved at this instant would otherwise be chosen again with a step of
      // zero length. Its entry is cleared instead, and a later prediction has to supply a new
      // time.
      if (std::fabs(entry - simState.simClock) < SAME_INSTANT && IsHandledPair(i, j)) {
        SetPairEntry(i, j, NO_EVENT_TIME);
        RestampPairTable();
        continue;
      }
      const double t = entry - simState.simClock;
      if (t > simState.nextEventTime) continue;
      // A strictly earlier contact discards everything collected so far, including own changes and
      // table contacts, and makes i the lead ball.
      if (t < simState.nextEventTime) {
        simState.eventCount = 0;
        simState.nextEventTime = t;
        Append(i, j);
        simState.pairLeadBall = static_cast<uint8_t>(i);
        simState.pairMovingF = Rolls(pj) ? 1 : 0;
        continue;
      }
      // At an equal time only a contact of the same lead may join, and only while no moving
      // partner has been taken.
      if (i != simState.pairLeadBall || simState.pairMovingF || simState.eventCount > PAIR_JOIN_LIMIT) continue;
      if (!Rolls(pj)) {
        Append(i, j);
      } else {
        // A moving partner at the same time replaces the still ones gathered so far and stands
        // alone, since pairMovingF then closes the group.
        simState.eventCount = 0;
        Append(i, j);
        simState.pairMovingF = 1;
      }
    }
  }
  // No pair was strictly earlier, so the list from the first stage stands.
  if (simState.nextEventTime == earlier) {
    simState.eventCount = before;
  } else {
    simState.exactEventCount = simState.eventCount;
    // A lead that meets still balls also takes those it would reach shortly afterwards, so that a
    // tight cluster can be handled in one event.
    if (!simState.pairMovingF) {
      const int lead = simState.pairLeadBall;
      // The lead's timed entries against balls that neither roll, slide nor have left the table.
      BallMask near = simState.pairTimedColumns[lead] & ~(phases.moving | phases.offTable) & ~(BallMask{1} << lead);
      for (; near != 0; near &= near - 1) {
        const int j = std::countr_zero(near);
        const double entry = simState.pairTimeRows[lead][j];
        const double late = (entry - simState.simClock) - simState.nextEventTime;
        // Zero lateness is excluded because those pairs are already listed. With the first contact
        // at 0.50, one at 0.54 joins, being 0.04 late, and one at 0.57 does not.
        if (!(late > 0.0 && late <= NEAR_PAIR_WINDOW)) continue;
        if (simState.nextEventTime == 0.0 && simState.eventCount >= ZERO_STEP_NEAR_LIMIT) continue;
        Append(lead, j);
      }
    }
  }
  // Handled pairs matter only within one instant, so they survive zero or tiny steps and are
  // forgotten once time really moves on.
  if (simState.nextEventTime > SAME_INSTANT) simState.handledPairCount = 0;
}

// Refreshes the predictions, picks the earliest event, then lets airborne balls compete. The
// selection reads the prediction caches, so it must come after both predictors.
void FindNextEvent() {
  // The predictions leave the phases of the current step alone: one look at them serves all.
  const StepPhases phases = PhasesOfStep(&simState.stateQueue[simState.stateRecordIndex]);
  PredictBallEventsOf(phases);
  PredictPairEventsOf(phases);
  SelectEarliestEventsOf(phases);
  int ball = 0;
  EventCode code = 0;
  const double t = PredictAirborneEvents(&simState.stateQueue[simState.stateRecordIndex], simState.nextEventTime, &ball, &code);
  // An airborne event wins ties as well, and it replaces the whole list with a single pair.
  if (t <= simState.nextEventTime) {
    simState.eventCount = 0;
    Append(ball, code);
    simState.nextEventTime = t;
  }
}

// Makes both the ball's own prediction and its pair entries stale, for use when its motion changes
// outside an event. A slot out of range is ignored.
void InvalidateBallPredictions(int ball) {
  if (ball < 0 || ball >= BALL_SLOTS) return;
  ClearPairEntries(ball);
  simState.ballPredictions[ball].valid = 0;
}

void InvalidateEventBalls() {
  // A ball named by several pairs (the lead ball of a group) is cleared once.
  BallMask named = 0;
  for (int p = 0; p < simState.eventCount / 2; ++p) {
    EventPair& e = simState.eventPairs[p];
    const int other = OtherBallOf(e.code);
    // Rewrites an airborne ball contact in the list to the plain slot of the other ball, so the
    // test two lines down counts that ball too and later readers see an ordinary ball code.
    if (e.code > EVENT_LANDING && other >= 0) e.code = other;
    if (e.ball >= 0 && e.ball < BALL_SLOTS) named |= BallMask{1} << e.ball;
    if (e.code >= 0 && e.code < EVENT_CUSHION_NEG_X) named |= BallMask{1} << e.code;
  }
  ClearPairEntriesOf(named);
  for (BallMask m = named; m != 0; m &= m - 1) simState.ballPredictions[std::countr_zero(m)].valid = 0;
}

// A ball that takes part in a new event moves differently afterwards: contacts resolved
// earlier at this instant that involve it no longer stand for its present motion, and a
// pair pushed together again must be resolved again rather than pass through each other.
void ForgetHandledPairsOfEventBalls() {
  bool involved[BALL_SLOTS] = {};
  for (int p = 0; p < simState.eventCount / 2; ++p) {
    const int b = simState.eventPairs[p].ball;
    if (b >= 0 && b < BALL_SLOTS) involved[b] = true;
    const EventCode c = simState.eventPairs[p].code;
    if (c >= 0 && c < BALL_SLOTS) involved[c] = true;
    const int other = OtherBallOf(c);
    if (other >= 0) involved[other] = true;
  }
  // Compacts the list in place. kept never runs ahead of k, so no unread pair is overwritten.
  int kept = 0;
  for (int k = 0; k + 1 < simState.handledPairCount; k += 2) {
    const int a = simState.handledPairs[k], b = simState.handledPairs[k + 1];
    if ((a < BALL_SLOTS && involved[a]) || (b < BALL_SLOTS && involved[b])) continue;
    simState.handledPairs[kept] = simState.handledPairs[k];
    simState.handledPairs[kept + 1] = simState.handledPairs[k + 1];
    kept += 2;
  }
  simState.handledPairCount = kept;
}

// Carries out the events chosen by FindNextEvent: moves the balls to the event time, applies the
// responses to the next step, invalidates the balls involved and then makes that step current.
void ProcessEvents() {
  AdvanceAllBalls();
  ForgetHandledPairsOfEventBalls();
  BallState* next = &simState.stateQueue[simState.nextRecordIndex];
  // The first code decides the family for the whole list. This relies on the selection not mixing
  // own changes, ball pairs and table contacts in one list.
  const EventCode c = simState.eventPairs[0].code;
  if (c >= 0 && c < EVENT_CUSHION_NEG_X) {
    if (c == simState.eventPairs[0].ball) {
      OwnMotionEvents(next);
    } else {
      BallContactEvents();
    }
  } else if (c >= EVENT_LANDING || c < 0) {
    // Negative codes belong here too: a mesh code whose piece field is 8 or more sets the top bit
    // of the 32-bit value. Only the first pair is dispatched.
    DispatchTableEvent(next, simState.motionSegments, simState.eventPairs[0]);
  } else {
    // Contacts at the same time may be of different kinds, such as one ball at a cushion and
    // another at a pocket, so all four handlers run.
    PocketEvents();
    CushionEvents();
    JawSegmentEvents();
    JawPointEvents();
  }
  InvalidateEventBalls();
  if (simState.nextEventTime != 0.0) {
    simState.stateRecordIndex = simState.nextRecordIndex;
    simState.nextRecordIndex = NextRecordIndexOf(simState.nextRecordIndex);
    simState.stateSlot = simState.nextStateSlot;
    // The mask wraps the slot correctly only while STATE_QUEUE_CNT is a power of two.
    simState.nextStateSlot = (simState.nextStateSlot + 1) & (STATE_QUEUE_CNT - 1);
    ++simState.queuedSteps;
  } else {
    // A step of zero length changes the current step in place.
    std::memcpy(&simState.stateQueue[simState.stateRecordIndex], next, BALL_SLOTS * sizeof(BallState));
  }
}

// Appends a copy of the current step as the closing one and returns the new number of queued
// steps. Its time is NO_EVENT_TIME instead of a clock value.
int AppendFinalState() {
  std::memcpy(&simState.stateQueue[simState.nextRecordIndex], &simState.stateQueue[simState.stateRecordIndex], BALL_SLOTS * sizeof(BallState));
  simState.stateTimes[simState.nextStateSlot] = NO_EVENT_TIME;
  simState.stateRecordIndex = simState.nextRecordIndex;
  simState.nextRecordIndex = NextRecordIndexOf(simState.nextRecordIndex);
  simState.stateSlot = simState.nextStateSlot;
  simState.nextStateSlot = (simState.nextStateSlot + 1) & (STATE_QUEUE_CNT - 1);
  ++simState.queuedSteps;
  return simState.queuedSteps;
}

// State and segment are changed together so they do not disagree about the ball. The height is
// left as it was, and unlike DropIntoPocket this clears the speed.
void DropOffTable(BallState* state, MotionSegment* segment) {
  state->phase = segment->phase = PHASE_OFF_TABLE;
  state->speed = segment->speed = 0.0;
  state->pos[0] = segment->pos[0] = OFF_TABLE_MARK;
  state->pos[2] = segment->pos[2] = OFF_TABLE_MARK;
}

double DropIntoPocket(BallState* state, MotionSegment* segment) {
  // Speed times the vertical part of the direction: 40 with dir[1] = -0.5 gives 20.
  const double impact = std::fabs(state->speed * state->dir[1]);
  state->phase = segment->phase = PHASE_OFF_TABLE;
  segment->speed = state->speed;
  state->pos[0] = segment->pos[0] = OFF_TABLE_MARK;
  state->pos[2] = segment->pos[2] = OFF_TABLE_MARK;
  return impact;
}

// Applies one landing, mesh, airborne ball or pocket event to a step already advanced to simClock.
// Exact codes are tested first, then the mesh kind, then the ball and pocket fields. An index out
// of range returns without a response.
void DispatchTableEvent(BallState* nextStep, MotionSegment* segments, const EventPair& pair) {
  const int b = pair.ball;
  if (b < 0 || b >= BALL_SLOTS) return;
  BallState* s = &nextStep[b];
  MotionSegment* seg = &segments[b];
  seg->startTime = simState.simClock;
  const EventCode code = pair.code;
  if (code == EVENT_OFF_TABLE) {
    DropOffTable(s, seg);
    return;
  }
  if (code == EVENT_LANDING) {
    const double impact = BounceOnSlate(s);
    ReloadSegment(s, seg);
    QueueLandingSound(impact);
    return;
  }
  const int kind = EventMeshKind(code);
  if (kind != 0) {
    // Both fields are stored plus one, so an empty field becomes -1 and is refused:
    // MakeMeshCode(2, 5, 1) means piece 1, element 4, an edge.
    const int piece = EventMeshPiece(code) - 1, element = EventMeshElement(code) - 1;
    if (piece < 0 || piece >= tableState.tablePieceCount || element < 0 || !tableState.tablePieces) return;
    const TablePiece& tp = tableState.tablePieces[piece];
    double impact = 0.0;
    if (kind == MESH_KIND_VERTEX) {
      if (element >= tp.vertexCount) return;
      impact = MeshVertexResponse(s, tp.vertices[element], code);
    } else if (kind == MESH_KIND_EDGE) {
      if (element >= tp.edgeCount) return;
      double roundNormal[3];
      // Edge 2 of pieces with a templateIndex below 2 gets the cushion response, so the edge order
      // of those pieces must not change.
      if (tp.templateIndex < 2 && element == 2) {
        impact = CushionNoseResponse(s, &tp.edges[element].ends[0][0]);
      } else if (tableState.tableKind == TABLE_SNOOKER && RoundJawEdgeNormal(s, roundNormal, code)) {
        // When a rounded jaw supplies a normal, the edge contact is answered like a face with that
        // normal.
        impact = MeshFaceResponse(s, roundNormal, code);
      } else {
        impact = MeshEdgeResponse(s, &tp.edges[element].ends[0][0], code);
      }
    } else {
      if (element >= tp.faceCount) return;
      impact = MeshFaceResponse(s, tp.faces[element].normal, code);
    }
    double away[3];
    // Must come before ReloadSegment, or the segment would miss the correction. A centre lying on
    // the element has no direction, and the step is skipped.
    if (MeshAwayDirection(tp, kind, element, s->pos, away)) KeepLeavingMesh(s, away);
    ReloadSegment(s, seg);
    QueueRailSound(impact);
    return;
  }
  const int other = OtherBallOf(code);
  if (other >= 0) {
    const double impact = AirborneBallCollision(s, &nextStep[other]);
    // The collision is given both balls, so both segments are reloaded; the start time set at the
    // top covers only the first.
    ReloadSegment(s, seg);
    ReloadSegment(&nextStep[other], &segments[other]);
    QueueClickSound(impact);
    return;
  }
  // The field holds pocket + 1, so any set bit means a pocket: 0x300 is pocket 2.
  if (code & EVENT_POCKET_MASK) QueuePocketSound(DropIntoPocket(s, seg));
}
