// Candidate simulation: the planned stroke played silently on the physics engine from the
// planning positions, with a record of what each ball met and where it went.
#include "opponent/simulate.h"

#include <cmath>
#include <cstring>

#include "core/core.h"
#include "opponent/assess.h"
#include "opponent/candidates.h"
#include "opponent/co_stack.h"
#include "opponent/opponent_links.h"
#include "opponent/planning_table.h"
#include "rules/match_state.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "opponent/opponent_local.h"

namespace {

// Plays a planned stroke through the physics engine and keeps a summary of it in planState for the
// scoring code. SimulateCandidate saves the planning positions, runs RunShotSimulation, has the
// outcome checked and assessed, then restores the positions. During the run each engine step goes
// through RecordStep, which decodes the event codes and, outside push outs, passes what follows
// the first ball contact to RecordSimulatedEvent. The record is shared state, so one simulation
// must be finished and scored before the next begins.
constexpr EventCode JAW_FIRST = 35;
constexpr EventCode JAW_LAST = 63;
constexpr uint32_t POCKET_PIECE_CODES = 0x70000000u;  // table pieces 7 and up
constexpr uint32_t MESH_FACE_KIND = 1;
constexpr uint32_t CUSHION_FACE_ELEMENT = 3;
constexpr int CUSHION_COUNT = 6;
constexpr int8_t COUNT_MAX = 127;
constexpr int PLANNING_BYTES = static_cast<int>(sizeof(double) * BALL_SLOTS * 2);

// Where each path was last written (the slot after 31 counted points is rewritten).
int pathLastSlot[SIM_BALLS];

const BallState* CurrentStep() { return &simState.stateQueue[simState.stateRecordIndex]; }

void Bump(int8_t& counter) {
  if (counter < COUNT_MAX) ++counter;
}

// Slots 0 to 30 are filled and counted in turn. Once the count is 31, each further point lands in
// slot 31 and the count stays put, so pathLastSlot is needed to tell where the latest point went.
void AppendPathPoint(int b, const double* pos) {
  int slot = planState.simPathCounts[b];
  if (slot < SIM_PATH_COUNTED) {
    ++planState.simPathCounts[b];
  } else {
    slot = SIM_PATH_COUNTED;
  }
  planState.simPaths[b][slot][0] = pos[0];
  planState.simPaths[b][slot][1] = pos[2];
  pathLastSlot[b] = slot;
}

// The ball's speed just before the events of the step just processed.
double SpeedBeforeEvent(int b) {
  int prev = simState.stateRecordIndex;
  // State records lie BALL_SLOTS entries apart in a ring, so stepping back from index 0 wraps to
  // LAST_STEP_RECORD. When nextEventTime is zero, the current record is used instead.
  if (simState.nextEventTime != 0.0) prev = simState.stateRecordIndex == 0 ? LAST_STEP_RECORD : simState.stateRecordIndex - BALL_SLOTS;
  BallState before;
  AdvanceBallCopy(&simState.stateQueue[prev + b], &before);
  return before.speed;
}

bool PushOutRecording() {
  return (simState.gameType == GAME_NINE_BALL || simState.gameType == GAME_TEN_BALL) && (matchState.shotFlags & SHOT_PUSH_OUT_DECLARED);
}

// Does a pocketed ball b stand for the candidate's target? -1 clears the mark, 1 sets it.
int TargetMark(const CandidateShot* c, int b) {
  if (!c) return 0;
  switch (c->type) {
    // For safeties and rail kicks any pocketed ball clears the mark, so simTargetPocketedF ends at
    // 0 for them.
    case CO_SAFETY_CUT:
    case CO_SAFETY_RAIL_FIRST:
    case CO_SAFETY_FULL:
    case CO_TWO_RAIL_KICK:
    case CO_THREE_RAIL_KICK: return -1;
    case CO_COMBO:
    case CO_COMBO_FOLLOW:
    case CO_COMBO_DRAW:
    case CO_BILLIARD:
    case CO_BILLIARD_FOLLOW:
    case CO_BILLIARD_DRAW: return b == c->secondBall ? 1 : 0;
    case CO_KICK_POT:
    // A secondBall of 0 means none, and the object ball is then the target.
    case CO_KICK_HIT: return b == (c->secondBall ? c->secondBall : c->objectBall) ? 1 : 0;
    default:
      if ((c->type >= CO_POT_DRAW && c->type <= CO_POT) || (c->type >= CO_PUSH_OUT && c->type <= CO_CAROM_DRAW))
        return b == c->objectBall ? 1 : 0;
      return 0;
  }
}

// eventCount counts two per pair, so it is halved. Each pair is tallied before the first-contact
// test below, so outside push outs the pair that sets simFirstBall is not tallied itself and the
// counters hold what comes after it.
void RecordStep() {
  const int pairs = simState.eventCount / 2;
  const BallState* cur = CurrentStep();
  const bool pushOut = PushOutRecording();
  for (int p = 0; p < pairs && p < EVENT_PAIR_CNT; ++p) {
    const EventPair& pair = simState.eventPairs[p];
    const int b = pair.ball;
    if (b < 0 || b >= SIM_BALLS) continue;
    const EventCode o = pair.code;
    const int other = SimEventOtherBall(o);
    const bool meetsBall = other != 0 && other != b + 1 && other <= SIM_BALLS;
    if (o == EVENT_OFF_TABLE) planState.simOffTableF = 1;
    if (pushOut) {
      // In a push out the jaw contacts of every recorded ball go into the cue ball's record,
      // including those before the first contact.
      if (SimEventIsJaw(o)) Bump(planState.simBalls[0].jawContacts);
      if (b == 0 && meetsBall) planState.simBalls[0].impactSpeedSum += SpeedBeforeEvent(0);
    } else if (planState.simFirstBall != 0) {
      RecordSimulatedEvent(pair, b);
      if (b == 0 && meetsBall) {
        // simNextBall is set once, by the cue ball's next contact after the first. Meeting 3, then
        // 7, then 3 again leaves 7 and does not count as a return to the first ball.
        if (planState.simNextBall == 0) planState.simNextBall = static_cast<uint8_t>(other - 1);
        if (planState.simNextBall == static_cast<uint8_t>(planState.simFirstBall)) planState.simCueBackToFirstF = 1;
      } else if (b != 0 && (SimEventCushion(o) != 0 || SimEventIsJaw(o))) {
        planState.simRailAfterContactF = 1;
      }
    }
    if (planState.simFirstBall == 0 && b == 0 && meetsBall) {
      // Index 0 is the cue ball, so 0 can stand for no contact yet. All paths restart here, which
      // makes pathLength measure travel since the first contact.
      planState.simFirstBall = static_cast<int8_t>(other - 1);
      for (int i = 0; i < SIM_BALLS; ++i) {
        planState.simPathCounts[i] = 0;
        AppendPathPoint(i, cur[i].pos);
      }
    }
    const int pocket = SimEventPocket(o);
    if (pocket != 0) {
      planState.simPocketOfBall[b] = static_cast<int8_t>(pocket - 1);
      planState.simPocketedMask |= 1u << b;
      const int mark = TargetMark(opponentState.currentCandidate, b);
      if (mark < 0) planState.simTargetPocketedF = 0;
      if (mark > 0) planState.simTargetPocketedF = 1;
      if (planState.simTargetPocketedF) planState.simTargetSpeed = cur[b].speed;
    }
  }
}

// Has the shot so far broken a rule that rejects it whatever happens next? Then the rest of the
// simulation cannot change its score (a rejected candidate scores nothing, and a rejected rail
// kick scores nothing once the cue ball dropped or a ball left the table).
bool RejectionDecided(const CandidateShot* c) {
  if ((planState.simPocketedMask & 1u) || planState.simOffTableF) return simState.gameType >= GAME_STRAIGHT_POOL && simState.gameType <= GAME_SNOOKER;
  if (c->type == CO_TWO_RAIL_KICK || c->type == CO_THREE_RAIL_KICK) return false;
  // No contact yet is not a wrong contact, because the cue ball may still reach the object ball.
  // The cases below must not be stricter than CheckSimulatedOutcome, or a shot it would accept is
  // cut short.
  const bool wrongFirst = planState.simFirstBall != 0 && planState.simFirstBall != c->objectBall;
  const bool safetyPotted = IsSafetyType(c->type) && planState.simPocketedMask != 0;
  switch (simState.gameType) {
    case GAME_STRAIGHT_POOL:
    case GAME_FIFTEEN_BALL:
    case GAME_BASIC_POCKET:
    case GAME_BOWLLIARDS:
    case GAME_ROTATION:
    case GAME_SNOOKER: return wrongFirst || safetyPotted;
    case GAME_EIGHT_BALL:
    case GAME_BANK_POOL:
    case GAME_HONOLULU: return wrongFirst;
    case GAME_NINE_BALL:
    case GAME_TEN_BALL:
    case GAME_SIX_BALL:
    case GAME_THREE_BALL:
      if (matchState.shotFlags & SHOT_PUSH_OUT_DECLARED) return false;
      return wrongFirst || safetyPotted;
    case GAME_CRIBBAGE: {
      const bool anyFirst = c->type == CO_PLAIN_HIT || c->type == CO_CLEAR_HIT || c->type == CO_KICK_HIT;
      return (wrongFirst && !anyFirst) || safetyPotted;
    }
    default: return false;
  }
}

}  // namespace

int SimEventOtherBall(EventCode code) {
  const uint32_t o = static_cast<uint32_t>(code);
  // Small codes are the ball index itself, so code 4 gives 5. Other codes already hold the ball
  // number raised by one in their masked field.
  if (o < BALL_SLOTS) return static_cast<int>(o) + 1;
  return static_cast<int>((o & static_cast<uint32_t>(EVENT_BALL_MASK)) >> EVENT_BALL_SHIFT);
}

bool SimEventIsJaw(EventCode code) {
  const uint32_t o = static_cast<uint32_t>(code);
  return (code >= JAW_FIRST && code <= JAW_LAST) || o >= POCKET_PIECE_CODES;
}

int SimEventCushion(EventCode code) {
  if (code >= EVENT_CUSHION_NEG_X && code <= EVENT_CUSHION_POS_Z) return code - (EVENT_CUSHION_NEG_X - 1);
  const uint32_t o = static_cast<uint32_t>(code);
  const uint32_t piece = o >> EVENT_PIECE_SHIFT;
  const uint32_t kind = (o >> EVENT_KIND_SHIFT) & 3u;
  const uint32_t element = (o >> EVENT_ELEMENT_SHIFT) & 0x3FFu;
  // Only one face element makes a mesh contact a cushion contact: piece 2, kind 1, element 3 gives
  // 2, while another element of the same piece gives 0.
  if (piece >= 1 && piece <= CUSHION_COUNT && kind == MESH_FACE_KIND && element == CUSHION_FACE_ELEMENT)
    return static_cast<int>(piece);
  return 0;
}

int SimEventPocket(EventCode code) {
  if (code >= EVENT_POCKET_FIRST && code < EVENT_POCKET_FIRST + 6) return code - (EVENT_POCKET_FIRST - 1);
  const uint32_t o = static_cast<uint32_t>(code);
  if (o >> EVENT_KIND_SHIFT) return 0;  // mesh contacts carry no pocket
  return static_cast<int>((o & static_cast<uint32_t>(EVENT_POCKET_MASK)) >> EVENT_POCKET_SHIFT);
}

void RecordSimulatedEvent(const EventPair& pair, int b) {
  if (b < 0 || b >= SIM_BALLS) return;
  const EventCode o = pair.code;
  SimBallRecord& r = planState.simBalls[b];
  const BallState& s = CurrentStep()[b];
  if (SimEventIsJaw(o)) {
    Bump(r.jawContacts);
    planState.simRailAfterContactF = 1;
  }
  const int other = SimEventOtherBall(o);
  if (other != 0 && other != b + 1) {
    Bump(r.ballContacts);
    r.impactSpeedSum += SpeedBeforeEvent(b);
  }
  if (o != b) AppendPathPoint(b, s.pos);
  const int k = SimEventCushion(o);
  if (k == 0) return;
  // cushionContacts is raised further down, so it is still 0 at the cue ball's first cushion. The
  // cushion point has just been appended, and two counted points guarantee one before it. A last
  // leg of (3, 4) has length 5 and becomes (0.6, 0.8); against a rail direction of (0, 1) the
  // result is 0.8.
  if (b == 0 && r.cushionContacts == 0 && planState.simPathCounts[0] >= 2) {
    const int last = pathLastSlot[0];
    double seg[2] = {planState.simPaths[0][last][0] - planState.simPaths[0][last - 1][0], planState.simPaths[0][last][1] - planState.simPaths[0][last - 1][1]};
    const double len = std::sqrt(seg[0] * seg[0] + seg[1] * seg[1]);
    if (len > 0.0) {
      seg[0] /= len;
      seg[1] /= len;
      planState.simCueRailCosine = Dot2(seg, planState.railDirections[k - 1]);
    }
  }
  Bump(r.cushionContacts);
  planState.simRailAfterContactF = 1;
  const TableDims& t = tableState.tableGeometry;
  const double x = s.pos[0], z = s.pos[2];
  // Cushions 1 to 4 run along z and are tested near the side pockets and at both corners; the
  // other two run along x and have corners only. With a half length of 50 and a corner opening of
  // 5, a contact at z = 45 counts, because it exceeds 50 - 5 - 1 = 44.
  if (k <= 4) {
    if (std::fabs(z) < t.sidePocketOpening + 1.0) Bump(r.cushionsNearPocket);
    if (z > t.tableHalfLength - t.cornerPocketOpening - 1.0) Bump(r.cushionsNearPocket);
    if (z < -t.tableHalfLength + t.cornerPocketOpening + 1.0) Bump(r.cushionsNearPocket);
  } else {
    if (x > t.tableHalfWidth - t.cornerPocketOpening - 1.0) Bump(r.cushionsNearPocket);
    if (x < -t.tableHalfWidth + t.cornerPocketOpening + 1.0) Bump(r.cushionsNearPocket);
  }
}

// Replaces aiBallPositions with where the balls end up, so a caller that still needs the planning
// positions must save them first, as SimulateCandidate does. An early stop leaves the positions of
// that moment, not those at rest.
void RunShotSimulation(SimStop stop) {
  // The engine consults these play-state flags; they are cleared for the simulated shot only
  // and put back afterwards, so the live turn keeps them.
  uint8_t held[3] = {0, 0, 0};
  SwapShotFlags(held);
  const uint8_t finish = simState.finishShotF;
  simState.finishShotF = 0;

  planState.simPocketedMask = 0;
  planState.simFirstBall = 0;
  planState.simRailAfterContactF = 0;
  std::memset(planState.simBalls, 0, sizeof planState.simBalls);
  std::memset(planState.simPathCounts, 0, sizeof planState.simPathCounts);
  std::memset(pathLastSlot, 0, sizeof pathLastSlot);
  // A value of -1 marks a ball that was not pocketed, because 0 is already the first pocket.
  std::memset(planState.simPocketOfBall, -1, sizeof planState.simPocketOfBall);
  planState.simNextBall = 0;
  planState.simCueBackToFirstF = 0;
  planState.simCueRailCosine = 0.0;
  planState.simOffTableF = 0;

  simState.balls[0].pos[0] = opponentState.plannedStroke.cueX;
  simState.balls[0].pos[2] = opponentState.plannedStroke.cueZ;
  simState.balls[0].phase = PHASE_REST;  // the stroke is played from its cue-ball spot
  for (int b = 1; b < BALL_SLOTS; ++b) {
    simState.balls[b].pos[0] = opponentState.aiBallPositions[b][0];
    simState.balls[b].pos[2] = opponentState.aiBallPositions[b][1];
    simState.balls[b].phase = opponentState.aiBallPositions[b][0] == PLAN_OFF_TABLE ? PHASE_OFF_TABLE : PHASE_REST;
  }
  StartShotFromRecord(opponentState.plannedStroke);

  for (int step = 0; step < SIM_EVENT_LIMIT; ++step) {
    FindNextEvent();
    if (simState.eventCount == 0) break;
    simState.silentSimulationF = 1;
    ProcessEvents();
    simState.silentSimulationF = 0;
    RecordStep();
    if (stop == SIM_STOP_WHEN_REJECTED && opponentState.currentCandidate && RejectionDecided(opponentState.currentCandidate)) break;
  }
  AppendFinalState();

  const BallState* fin = CurrentStep();
  for (int b = 0; b < SIM_BALLS; ++b) {
    AppendPathPoint(b, fin[b].pos);
    double length = 0.0;
    // Only counted points enter the length, so a path that has filled up leaves out slot 31.
    for (int i = 1; i < planState.simPathCounts[b]; ++i) {
      const double dx = planState.simPaths[b][i][0] - planState.simPaths[b][i - 1][0], dz = planState.simPaths[b][i][1] - planState.simPaths[b][i - 1][1];
      length += std::sqrt(dx * dx + dz * dz);
    }
    planState.simBalls[b].pathLength = length;
    if (fin[b].phase & PHASE_OFF_TABLE) {
      opponentState.aiBallPositions[b][0] = opponentState.aiBallPositions[b][1] = PLAN_OFF_TABLE;
    } else {
      opponentState.aiBallPositions[b][0] = fin[b].pos[0];
      opponentState.aiBallPositions[b][1] = fin[b].pos[2];
    }
  }
  simState.finishShotF = finish;
  SwapShotFlags(held);
}

void SimulateCandidate() {
  CandidateShot* c = opponentState.currentCandidate;
  // Neutral values are set before the first return, so a missing candidate or a full stack leaves
  // a score of 0 and not the previous candidate's.
  opponentState.assessScore = 0.0;
  opponentState.assessSecondary = NO_SECONDARY;
  opponentState.makeChance = 0.0;
  if (!c) return;
  if (c->type == CO_PLAIN_HIT || c->type == CO_CLEAR_HIT) {
    ScorePlainHit(c->type);
    return;
  }
  // Without room to save the planning copy the candidate cannot be tried.
  if (!PushSearchStack(opponentState.aiBallPositions, PLANNING_BYTES)) return;
  // RunShotSimulation does not reset this flag, so without this line a target potted by an earlier
  // candidate would still count.
  planState.simTargetPocketedF = 0;
  RunShotSimulation(SIM_STOP_WHEN_REJECTED);
  opponentState.assessScore = 0.0;
  opponentState.assessSecondary = NO_SECONDARY;
  const SimOutcome outcome = CheckSimulatedOutcome();
  // A rejected shot keeps the score of 0 unless it is a rail kick, which ScoreFailedRailKick
  // handles. An accepted shot also stays at 0 when its target is marked as pocketed and the
  // recorded speed is 5.0 or less.
  if (outcome == SIM_REJECTED) {
    if (c->type == CO_TWO_RAIL_KICK || c->type == CO_THREE_RAIL_KICK) ScoreFailedRailKick();
  } else if (!(planState.simTargetPocketedF && planState.simTargetSpeed <= SIM_SLOW_POT_SPEED)) {
    AssessShotOutcome(outcome);
  }
  // The restore comes last because the assessment runs while aiBallPositions still holds the
  // simulated end positions. Push and pop must use the same byte count, and a return added between
  // them would leave the stack unbalanced.
  PopSearchStack(opponentState.aiBallPositions, PLANNING_BYTES);
}
