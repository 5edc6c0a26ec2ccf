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

SimBallRecord simBalls[SIM_BALLS];
double simPaths[SIM_BALLS][SIM_PATH_POINTS][2];
int32_t simPathCounts[SIM_BALLS];
uint32_t simPocketedMask = 0;
int8_t simPocketOfBall[SIM_BALLS];
int8_t simFirstBall = 0;
uint8_t simNextBall = 0;
uint8_t simCueBackToFirstF = 0;
uint8_t simRailAfterContactF = 0;
int simOffTableF = 0;
double simCueRailCosine = 0.0;
int simTargetPocketedF = 0;
double simTargetSpeed = 0.0;

namespace {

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

const BallState* CurrentStep() { return &stateQueue[stateRecordIndex]; }

void Bump(int8_t& counter) {
  if (counter < COUNT_MAX) ++counter;
}

void AppendPathPoint(int b, const double* pos) {
  int slot = simPathCounts[b];
  if (slot < SIM_PATH_COUNTED) {
    ++simPathCounts[b];
  } else {
    slot = SIM_PATH_COUNTED;
  }
  simPaths[b][slot][0] = pos[0];
  simPaths[b][slot][1] = pos[2];
  pathLastSlot[b] = slot;
}

// The ball's speed just before the events of the step just processed.
double SpeedBeforeEvent(int b) {
  int prev = stateRecordIndex;
  if (nextEventTime != 0.0) prev = stateRecordIndex == 0 ? LAST_STEP_RECORD : stateRecordIndex - BALL_SLOTS;
  BallState before;
  AdvanceBallCopy(&stateQueue[prev + b], &before);
  return before.speed;
}

bool PushOutRecording() {
  return (gameType == GAME_NINE_BALL || gameType == GAME_TEN_BALL) && (matchState.shotFlags & SHOT_PUSH_OUT_DECLARED);
}

// Does a pocketed ball b stand for the candidate's target? -1 clears the mark, 1 sets it.
int TargetMark(const CandidateShot* c, int b) {
  if (!c) return 0;
  switch (c->type) {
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
    case CO_KICK_HIT: return b == (c->secondBall ? c->secondBall : c->objectBall) ? 1 : 0;
    default:
      if ((c->type >= CO_POT_DRAW && c->type <= CO_POT) || (c->type >= CO_PUSH_OUT && c->type <= CO_CAROM_DRAW))
        return b == c->objectBall ? 1 : 0;
      return 0;
  }
}

void RecordStep() {
  const int pairs = eventCount / 2;
  const BallState* cur = CurrentStep();
  const bool pushOut = PushOutRecording();
  for (int p = 0; p < pairs && p < EVENT_PAIR_CNT; ++p) {
    const EventPair& pair = eventPairs[p];
    const int b = pair.ball;
    if (b < 0 || b >= SIM_BALLS) continue;
    const EventCode o = pair.code;
    const int other = SimEventOtherBall(o);
    const bool meetsBall = other != 0 && other != b + 1 && other <= SIM_BALLS;
    if (o == EVENT_OFF_TABLE) simOffTableF = 1;
    if (pushOut) {
      if (SimEventIsJaw(o)) Bump(simBalls[0].jawContacts);
      if (b == 0 && meetsBall) simBalls[0].impactSpeedSum += SpeedBeforeEvent(0);
    } else if (simFirstBall != 0) {
      RecordSimulatedEvent(pair, b);
      if (b == 0 && meetsBall) {
        if (simNextBall == 0) simNextBall = static_cast<uint8_t>(other - 1);
        if (simNextBall == static_cast<uint8_t>(simFirstBall)) simCueBackToFirstF = 1;
      } else if (b != 0 && (SimEventCushion(o) != 0 || SimEventIsJaw(o))) {
        simRailAfterContactF = 1;
      }
    }
    if (simFirstBall == 0 && b == 0 && meetsBall) {
      simFirstBall = static_cast<int8_t>(other - 1);
      for (int i = 0; i < SIM_BALLS; ++i) {
        simPathCounts[i] = 0;
        AppendPathPoint(i, cur[i].pos);
      }
    }
    const int pocket = SimEventPocket(o);
    if (pocket != 0) {
      simPocketOfBall[b] = static_cast<int8_t>(pocket - 1);
      simPocketedMask |= 1u << b;
      const int mark = TargetMark(currentCandidate, b);
      if (mark < 0) simTargetPocketedF = 0;
      if (mark > 0) simTargetPocketedF = 1;
      if (simTargetPocketedF) simTargetSpeed = cur[b].speed;
    }
  }
}

// Has the shot so far broken a rule that rejects it whatever happens next? Then the rest of the
// simulation cannot change its score (a rejected candidate scores nothing, and a rejected rail
// kick scores nothing once the cue ball dropped or a ball left the table).
bool RejectionDecided(const CandidateShot* c) {
  if ((simPocketedMask & 1u) || simOffTableF) return gameType >= GAME_STRAIGHT_POOL && gameType <= GAME_SNOOKER;
  if (c->type == CO_TWO_RAIL_KICK || c->type == CO_THREE_RAIL_KICK) return false;
  const bool wrongFirst = simFirstBall != 0 && simFirstBall != c->objectBall;
  const bool safetyPotted = IsSafetyType(c->type) && simPocketedMask != 0;
  switch (gameType) {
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
  SimBallRecord& r = simBalls[b];
  const BallState& s = CurrentStep()[b];
  if (SimEventIsJaw(o)) {
    Bump(r.jawContacts);
    simRailAfterContactF = 1;
  }
  const int other = SimEventOtherBall(o);
  if (other != 0 && other != b + 1) {
    Bump(r.ballContacts);
    r.impactSpeedSum += SpeedBeforeEvent(b);
  }
  if (o != b) AppendPathPoint(b, s.pos);
  const int k = SimEventCushion(o);
  if (k == 0) return;
  if (b == 0 && r.cushionContacts == 0 && simPathCounts[0] >= 2) {
    const int last = pathLastSlot[0];
    double seg[2] = {simPaths[0][last][0] - simPaths[0][last - 1][0], simPaths[0][last][1] - simPaths[0][last - 1][1]};
    const double len = std::sqrt(seg[0] * seg[0] + seg[1] * seg[1]);
    if (len > 0.0) {
      seg[0] /= len;
      seg[1] /= len;
      simCueRailCosine = Dot2(seg, railDirections[k - 1]);
    }
  }
  Bump(r.cushionContacts);
  simRailAfterContactF = 1;
  const TableDims& t = tableGeometry;
  const double x = s.pos[0], z = s.pos[2];
  if (k <= 4) {
    if (std::fabs(z) < t.sidePocketOpening + 1.0) Bump(r.cushionsNearPocket);
    if (z > t.tableHalfLength - t.cornerPocketOpening - 1.0) Bump(r.cushionsNearPocket);
    if (z < -t.tableHalfLength + t.cornerPocketOpening + 1.0) Bump(r.cushionsNearPocket);
  } else {
    if (x > t.tableHalfWidth - t.cornerPocketOpening - 1.0) Bump(r.cushionsNearPocket);
    if (x < -t.tableHalfWidth + t.cornerPocketOpening + 1.0) Bump(r.cushionsNearPocket);
  }
}

void RunShotSimulation(SimStop stop) {
  // The engine consults these play-state flags; they are cleared for the simulated shot only
  // and put back afterwards, so the live turn keeps them.
  uint8_t held[3] = {0, 0, 0};
  SwapShotFlags(held);
  const uint8_t finish = finishShotF;
  finishShotF = 0;

  simPocketedMask = 0;
  simFirstBall = 0;
  simRailAfterContactF = 0;
  std::memset(simBalls, 0, sizeof simBalls);
  std::memset(simPathCounts, 0, sizeof simPathCounts);
  std::memset(pathLastSlot, 0, sizeof pathLastSlot);
  std::memset(simPocketOfBall, -1, sizeof simPocketOfBall);
  simNextBall = 0;
  simCueBackToFirstF = 0;
  simCueRailCosine = 0.0;
  simOffTableF = 0;

  balls[0].pos[0] = plannedStroke.cueX;
  balls[0].pos[2] = plannedStroke.cueZ;
  balls[0].phase = PHASE_REST;  // the stroke is played from its cue-ball spot
  for (int b = 1; b < BALL_SLOTS; ++b) {
    balls[b].pos[0] = aiBallPositions[b][0];
    balls[b].pos[2] = aiBallPositions[b][1];
    balls[b].phase = aiBallPositions[b][0] == PLAN_OFF_TABLE ? PHASE_OFF_TABLE : PHASE_REST;
  }
  StartShotFromRecord(plannedStroke);

  for (int step = 0; step < SIM_EVENT_LIMIT; ++step) {
    FindNextEvent();
    if (eventCount == 0) break;
    silentSimulationF = 1;
    ProcessEvents();
    silentSimulationF = 0;
    RecordStep();
    if (stop == SIM_STOP_WHEN_REJECTED && currentCandidate && RejectionDecided(currentCandidate)) break;
  }
  AppendFinalState();

  const BallState* fin = CurrentStep();
  for (int b = 0; b < SIM_BALLS; ++b) {
    AppendPathPoint(b, fin[b].pos);
    double length = 0.0;
    for (int i = 1; i < simPathCounts[b]; ++i) {
      const double dx = simPaths[b][i][0] - simPaths[b][i - 1][0], dz = simPaths[b][i][1] - simPaths[b][i - 1][1];
      length += std::sqrt(dx * dx + dz * dz);
    }
    simBalls[b].pathLength = length;
    if (fin[b].phase & PHASE_OFF_TABLE) {
      aiBallPositions[b][0] = aiBallPositions[b][1] = PLAN_OFF_TABLE;
    } else {
      aiBallPositions[b][0] = fin[b].pos[0];
      aiBallPositions[b][1] = fin[b].pos[2];
    }
  }
  finishShotF = finish;
  SwapShotFlags(held);
}

void SimulateCandidate() {
  CandidateShot* c = currentCandidate;
  assessScore = 0.0;
  assessSecondary = NO_SECONDARY;
  makeChance = 0.0;
  if (!c) return;
  if (c->type == CO_PLAIN_HIT || c->type == CO_CLEAR_HIT) {
    ScorePlainHit(c->type);
    return;
  }
  // Without room to save the planning copy the candidate cannot be tried.
  if (!PushSearchStack(aiBallPositions, PLANNING_BYTES)) return;
  simTargetPocketedF = 0;
  RunShotSimulation(SIM_STOP_WHEN_REJECTED);
  assessScore = 0.0;
  assessSecondary = NO_SECONDARY;
  const SimOutcome outcome = CheckSimulatedOutcome();
  if (outcome == SIM_REJECTED) {
    if (c->type == CO_TWO_RAIL_KICK || c->type == CO_THREE_RAIL_KICK) ScoreFailedRailKick();
  } else if (!(simTargetPocketedF && simTargetSpeed <= SIM_SLOW_POT_SPEED)) {
    AssessShotOutcome(outcome);
  }
  PopSearchStack(aiBallPositions, PLANNING_BYTES);
}
