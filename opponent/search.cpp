// The shot search: PlanComputerShot starts, advances and aborts it one unit of work per
// game-loop pass; every simulation's damage to the ball table and the physics engine is saved
// on the C.O. stack and put back when the search ends.
#include "opponent/search.h"

#include <cmath>
#include <cstring>

#include "core/core.h"
#include "opponent/assess.h"
#include "opponent/aim_solver.h"
#include "opponent/ball_in_hand.h"
#include "opponent/candidates.h"
#include "opponent/co_stack.h"
#include "opponent/opponent_links.h"
#include "opponent/planning_table.h"
#include "opponent/pocketability.h"
#include "opponent/profiles.h"
#include "opponent/simulate.h"
#include "rules/call_shot.h"
#include "rules/game_rules.h"
#include "rules/match_control.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "rules/shot_eval.h"
#include "platform/log/debug_log.h"
#include "core/core_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"
#include "opponent/opponent_local.h"

// Works as a state machine spread over game-loop passes: StartSearch saves the physics state and
// ball table, AdvanceSearch does one unit of work per call, and EndSearch restores what was saved
// and hands on the decision. The walk goes from cue-ball spot to candidate level to candidate, and
// EvaluateCandidate simulates the speed tries of each one and keeps the best. This pointer marks
// the stack top just after the two saves, so the stack must be back at it before they are popped.
// Pocket block tables go above the mark, one pair per level. The walk's state is shared by the
// functions here, so one search runs at a time.
const uint8_t* preSearchBalls = nullptr;

namespace {

// Marks bestCandidate as empty. StartSearch sets it, and the finish step plays the fallback stroke
// if it is still there.
constexpr int8_t NO_CANDIDATE_TYPE = static_cast<int8_t>(0xFF);
// Push and pop of the ball table must use this same size, or the stack top ends up in the wrong
// place.
constexpr int BALL_TABLE_BYTES = static_cast<int>(sizeof(TableBall) * BALL_SLOTS);
constexpr int BLOCK_MASK_BYTES = static_cast<int>(sizeof planState.pocketBlockMask);
constexpr int BLOCK_WINDOW_BYTES = static_cast<int>(sizeof planState.ballPocketWindows);
constexpr double CLEAR_STEP = 20.0;
constexpr int CLEAR_BALLS = 1;
constexpr double PUSH_OUT_BELOW = 0.1;
constexpr double PASS_CHANCE_BELOW = 0.005;
constexpr double CRIBBAGE_RESTART_BELOW = 1.0;
constexpr double FREE_BALL_PASS_BELOW = 0.2;
constexpr int SNOOKER_FIRST_RED = 7;
constexpr int SNOOKER_LAST_RED = 21;
constexpr double FALLBACK_SPEED = 200.0;
constexpr int COWBOY_BREAK_BALL = 3;  // the cowboy break must strike the 3 ball first

// The cue fields of matchState that a simulated strike overwrites.
struct CueFields {
  double side[3], up[3], back[3], aim[3];
  double tipX, tipY, distance, elevation, wanted, depth, speed;
};

// Keep this list in step with RestoreCueFields: a field missing from either would carry a
// simulated strike's value into the real cue.
void SaveCueFields(CueFields& c) {
  const MatchState& m = matchState;
  std::memcpy(c.side, m.cueSide, sizeof c.side);
  std::memcpy(c.up, m.cueUp, sizeof c.up);
  std::memcpy(c.back, m.cueBack, sizeof c.back);
  std::memcpy(c.aim, m.aimDirection, sizeof c.aim);
  c.tipX = m.tipOffsetX;
  c.tipY = m.tipOffsetY;
  c.distance = m.cueDistance;
  c.elevation = m.cueElevation;
  c.wanted = m.wantedElevation;
  c.depth = m.tipDepth;
  c.speed = m.strokeSpeed;
}

void RestoreCueFields(const CueFields& c) {
  MatchState& m = matchState;
  std::memcpy(m.cueSide, c.side, sizeof c.side);
  std::memcpy(m.cueUp, c.up, sizeof c.up);
  std::memcpy(m.cueBack, c.back, sizeof c.back);
  std::memcpy(m.aimDirection, c.aim, sizeof c.aim);
  m.tipOffsetX = c.tipX;
  m.tipOffsetY = c.tipY;
  m.cueDistance = c.distance;
  m.cueElevation = c.elevation;
  m.wantedElevation = c.wanted;
  m.tipDepth = c.depth;
  m.strokeSpeed = c.speed;
}

// The walk through positions, levels and candidates.
double spots[BALL_IN_HAND_SPOT_CAPACITY][2];
int spotCount = 0;
int spotIndex = 0;
int cursor = 0;
// Zero means the next pass generates a level; above zero, each pass evaluates one candidate.
int pendingCount = 0;
int levelReport = 0;
// The level to go to next. It is held back from coLevel until the present level's candidates have
// been judged, because AcceptShotLevel needs the level they came from.
int advancedLevel = 0;
// Tells a level whose candidates have all been evaluated from one that produced none; both leave
// pendingCount at 0, but only the first is put to AcceptShotLevel.
bool levelHasCandidates = false;
bool blocksPushed = false;
bool shownPreSearchF = false;
bool breakFallbackF = false;  // a break without a stored stroke is searched like any shot

// An opening shot of a Bowlliards frame counts as a break even without SHOT_BREAK.
bool IsBreakShot() {
  return (matchState.shotFlags & SHOT_BREAK) ||
         (simState.gameType == GAME_BOWLLIARDS && (matchState.shotFlags & SHOT_FRAME_OPENING));
}

// Saves both tables or neither: if the second does not fit, the first is popped again, so
// blocksPushed is true only when PopBlocks has two entries to take off.
void PushBlocks() {
  blocksPushed = PushSearchStack(planState.ballPocketWindows, BLOCK_WINDOW_BYTES) != 0;
  if (blocksPushed && !PushSearchStack(planState.pocketBlockMask, BLOCK_MASK_BYTES)) {
    PopSearchStack(planState.ballPocketWindows, BLOCK_WINDOW_BYTES);
    blocksPushed = false;
  }
}

// Pops in the reverse of the push order. Without a matching push it does nothing.
void PopBlocks() {
  if (!blocksPushed) return;
  PopSearchStack(planState.pocketBlockMask, BLOCK_MASK_BYTES);
  PopSearchStack(planState.ballPocketWindows, BLOCK_WINDOW_BYTES);
  ForgetPocketMasks();
  blocksPushed = false;
}

// Opponent numbers start at 1: with three opponents, 3 gives the last array entry, while 0 and 4
// give null.
OpponentProfile* ProfileOf(int opponent) {
  if (!opponentState.opponents || opponent < 1 || opponent > opponentState.opponentCount) return nullptr;
  return &opponentState.opponents[opponent - 1];
}

// Steps 2 to 4 of a start, undone.
void PutBackStartState() {
  rulesState.currentOpponent = static_cast<int16_t>(opponentState.savedOpponent);
  simState.skipRotationF = 0;
  // Matches the save in StartSearch, which is also made for remote play only. Putting the
  // generator back cancels the random draws made during the search.
  if (rulesState.playMode == PLAY_REMOTE) simState.randomState = opponentState.savedRandomState;
}

// Copies the saved ball table back and pops it and the physics state.
void RestoreTableAndPhysics() {
  if (opponentState.coStackTop != preSearchBalls) {
    DebugLog(0, "Error C.O. stack wrong before restore of display state orig = %x, current = %x",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(preSearchBalls)),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(opponentState.coStackTop)));
    // The saved table and the physics state lie at preSearchBalls whatever went wrong above it.
    opponentState.coStackTop = const_cast<uint8_t*>(preSearchBalls);
  }
  // The ball table was pushed last, so it comes off first; swapping these two pops would load each
  // state from the other's bytes.
  PopSearchStack(simState.balls, BALL_TABLE_BYTES);
  PopPhysicsState();
  if (opponentState.coStackTop != opponentState.coStackBase)
    DebugLog(0, "Error C.O. stack wrong after shot finished, orig = %x, current = %x",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(opponentState.coStackBase)),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(opponentState.coStackTop)));
  preSearchBalls = nullptr;
  // Blocks above the mark are gone once the stack top is moved, so a later PopBlocks must not try
  // to take them off.
  blocksPushed = false;
  shownPreSearchF = false;
}

// The lowest ball the shooter may legally hit on the planning positions, 0 when none.
int FallbackTarget() {
  if (simState.gameType == GAME_EIGHT_BALL) {
    // Bit b stands for ball b, so with bits 3 and 5 left in the mask the loop returns 3.
    const uint32_t mask = EightBallGroupMask() & PlanningOnTableMask();
    for (int b = 1; b < simState.ballCount && b < BALL_SLOTS; ++b)
      if (mask & (1u << b)) return b;
    // With the group cleared the 8 is the target; if that is off the table too, 0 tells
    // FallbackStroke there is nothing to aim at.
    return PlanningBallOffTable(8) ? 0 : 8;
  }
  if (simState.gameType == GAME_COWBOY && (matchState.shotFlags & SHOT_BREAK) && !PlanningBallOffTable(COWBOY_BREAK_BALL))
    return COWBOY_BREAK_BALL;
  // Reds come first unless the flags call for a colour. With no red left, control falls through to
  // the lowest ball on the table.
  if (simState.gameType == GAME_SNOOKER && !(matchState.shotFlags & (SHOT_COLOURS_STAGE | SHOT_DESIGNATE_COLOUR))) {
    for (int b = SNOOKER_FIRST_RED; b <= SNOOKER_LAST_RED && b < simState.ballCount; ++b)
      if (!PlanningBallOffTable(b)) return b;
  }
  return LowestPlanningBall();
}

// When no candidate was kept: a plain hit straight at the lowest legal ball from the first
// cue-ball position, so the computer always plays something it may play.
void FallbackStroke() {
  opponentState.aiBallPositions[0][0] = spots[0][0];
  opponentState.aiBallPositions[0][1] = spots[0][1];
  CandidateShot& c = opponentState.bestCandidate;
  std::memset(&c, 0, sizeof c);
  c.type = CO_PLAIN_HIT;
  c.pocket = -1;
  c.speedTries = 1;
  c.cuePos[0] = spots[0][0];
  c.cuePos[1] = spots[0][1];
  const int target = FallbackTarget();
  c.objectBall = static_cast<int8_t>(target);
  // This direction stands when there is no target, or when the target lies exactly on the cue ball
  // and dividing by the length would fail. Otherwise the aim is the unit vector between centres:
  // from (0, 0) to (30, 40) the length is 50 and the aim (0.6, 0.8).
  double aim[2] = {0.0, 1.0};
  if (target > 0) {
    aim[0] = opponentState.aiBallPositions[target][0] - spots[0][0];
    aim[1] = opponentState.aiBallPositions[target][1] - spots[0][1];
    const double len = std::sqrt(aim[0] * aim[0] + aim[1] * aim[1]);
    if (len > 0.0) {
      aim[0] /= len;
      aim[1] /= len;
    } else {
      aim[0] = 0.0;
      aim[1] = 1.0;
    }
  }
  c.aim[0] = aim[0];
  c.aim[1] = aim[1];
  PlannedStroke s = {};
  s.speed = FALLBACK_SPEED;
  s.aimX = aim[0];
  s.aimZ = aim[1];
  s.cueX = spots[0][0];
  s.cueZ = spots[0][1];
  ClearCueForStroke(&s, CLEAR_STEP, CLEAR_BALLS);
  opponentState.bestStroke = s;
  // bestScore is left alone, so EndSearch still judges what the search found and may choose a push
  // out or a pass instead of this stroke.
  opponentState.bestMakeChance = 0.0;
}

// Aims a speed try and clears the cue; false when it cannot be aimed or the elevation does not
// settle within five aims.
bool AimAndClear(CandidateShot* c) {
  // Aiming and clearing affect each other: clearing the cue can raise the elevation, and the
  // raised cue then needs a new aim. The loop repeats until clearing changes nothing.
  for (int aims = 0; aims < AIM_SETTLE_TRIES; ++aims) {
    if (!AimCandidateShot(c, &opponentState.plannedStroke)) return false;
    const double before = opponentState.plannedStroke.elevation;
    ClearCueForStroke(&opponentState.plannedStroke, CLEAR_STEP, CLEAR_BALLS);
    // Exact comparison is meant here: an equal value shows that clearing left the elevation just
    // as the aim was computed for it.
    if (opponentState.plannedStroke.elevation == before) return true;
    opponentState.plannedStroke.elevation = RaiseClearedElevation(opponentState.plannedStroke.elevation);
  }
  return false;
}

// The step grows as well as the speed: from 100 with step 20 and growth 5, the tries run at 100,
// 120 and 145. The elevation goes back to its value before clearing, so a raise needed at one
// speed is not carried into the next.
void NextSpeed(double elevation) {
  opponentState.plannedStroke.speed += opponentState.plannedStroke.speedStep;
  opponentState.plannedStroke.speedStep += opponentState.plannedStroke.speedStepGrowth;
  opponentState.plannedStroke.elevation = elevation;
}

void EvaluateCandidate(CandidateShot* c) {
  // Must be set before the simulation, because KeepBestShot copies the candidate through this
  // pointer.
  opponentState.currentCandidate = c;
  // A nonzero result rejects the candidate before any simulation is spent on it.
  if (EstimateStroke(c)) return;
  opponentState.coSpeedTriesLeft = CountSpeedTries(c);
  while (opponentState.coSpeedTriesLeft > 0) {
    const double elevation = opponentState.plannedStroke.elevation;
    // A failed aim skips only this speed; the next one is still tried.
    if (AimAndClear(c)) {
      SimulateCandidate();
      if (IsBetterShot(opponentState.assessScore, opponentState.assessSecondary)) KeepBestShot(opponentState.assessScore, opponentState.assessSecondary);
    }
    NextSpeed(elevation);
    --opponentState.coSpeedTriesLeft;
  }
}

}  // namespace

// Copies the stroke and candidate by value, since the buffer behind currentCandidate is reset for
// the next level. The make chance is read from the shared state, so call this before another
// simulation replaces it.
void KeepBestShot(double score, double secondary) {
  opponentState.bestScore = score;
  opponentState.bestSecondary = secondary;
  opponentState.bestStroke = opponentState.plannedStroke;
  if (opponentState.currentCandidate) opponentState.bestCandidate = *opponentState.currentCandidate;
  opponentState.bestMakeChance = opponentState.makeChance;
}

bool IsBetterShot(double score, double secondary) {
  // Written as a negated test so that a NaN score is refused along with zero and negative ones.
  if (!(score > 0.0)) return false;
  // On equal scores the lower secondary value wins: against a best of 3.0 with secondary 5.0, a
  // 3.0 with 4.0 replaces it and a 3.0 with 6.0 does not. A full tie keeps the earlier shot.
  return score > opponentState.bestScore || (score == opponentState.bestScore && secondary < opponentState.bestSecondary);
}

// Returns 0 while there is work left and 1 once the chosen stroke is in plannedStroke. The caller
// keeps the step between passes.
int StepShotSearch(int* step) {
  switch (*step) {
    case SEARCH_STEP_START: {
      BuildPocketMasks();
      spotCount = 0;
      if (matchState.shotFlags & SHOT_BALL_IN_HAND) {
        GenerateBallInHandSpots();
        // The count is checked against the capacity of spots before the copy; a count outside the
        // range leaves spotCount at 0, and the cue ball's present position is used instead.
        if (planState.ballInHandSpotCount >= 1 && planState.ballInHandSpotCount <= BALL_IN_HAND_SPOT_CAPACITY) {
          spotCount = planState.ballInHandSpotCount;
          std::memcpy(spots, planState.ballInHandSpots, sizeof(spots[0]) * spotCount);
        }
      }
      if (spotCount == 0) {
        spots[0][0] = opponentState.aiBallPositions[0][0];
        spots[0][1] = opponentState.aiBallPositions[0][1];
        spotCount = 1;
      }
      opponentState.bestScore = 0.0;
      opponentState.bestSecondary = NO_SECONDARY;
      opponentState.coPositionsLeft = spotCount;
      // Spots are searched in groups, the last of which may be smaller: ten spots in groups of
      // four would run as 4, 4 and 2.
      opponentState.coGroupLeft = spotCount < SEARCH_GROUP_SIZE ? spotCount : SEARCH_GROUP_SIZE;
      spotIndex = 0;
      opponentState.coLevel = 0;
      pendingCount = 0;
      levelHasCandidates = false;
      *step = SEARCH_STEP_SEARCH;
      return 0;
    }
    case SEARCH_STEP_SEARCH: {
      bool accepted = false;
      if (pendingCount == 0) {
        // Set again for each level, since generators and simulations work from the planning
        // cue-ball position of the current spot.
        opponentState.aiBallPositions[0][0] = spots[spotIndex][0];
        opponentState.aiBallPositions[0][1] = spots[spotIndex][1];
        opponentState.candidateSpotIndex = spotIndex;
        // Saved before the generators run and popped once the level is finished, so each level
        // starts from the same block tables.
        PushBlocks();
        ResetCandidateShots();
        advancedLevel = opponentState.coLevel;
        // Without the candidate buffer or room to save the blocks there is nothing to try.
        const bool ready = blocksPushed && opponentState.candidateShots;
        levelReport = ready ? GenerateCandidateShots(&advancedLevel) : 0;
        if (!ready) advancedLevel = CO_LEVEL_DONE;
        if (opponentState.candidateCount > CANDIDATE_CAPACITY) {
          DebugLog(0, "Shot count exceeded");
          opponentState.candidateCount = CANDIDATE_CAPACITY;
        }
        // A machine that does not move on (a game without one) has no level left.
        if (advancedLevel == opponentState.coLevel) advancedLevel = CO_LEVEL_DONE;
        if (opponentState.candidateCount >= 1) {
          cursor = 0;
          opponentState.coCandidatesLeft = pendingCount = opponentState.candidateCount;
          levelHasCandidates = true;
        } else {
          // An empty level has nothing to evaluate or accept, so its blocks come off now and the
          // next pass tries the level after it.
          PopBlocks();
          opponentState.coLevel = advancedLevel;
        }
      } else {
        CallOpponentLink(opponentLinks.statusAnimateThinking);
        EvaluateCandidate(&opponentState.candidateShots[cursor]);
        --opponentState.coCandidatesLeft;
        ++cursor;
        --pendingCount;
      }
      // Runs in the same pass as the level's last evaluation. The acceptance test comes before
      // coLevel moves on, as it judges the level just searched.
      if (pendingCount == 0 && levelHasCandidates) {
        accepted = AcceptShotLevel(opponentState.coLevel, levelReport) != 0;
        PopBlocks();
        opponentState.coLevel = advancedLevel;
        levelHasCandidates = false;
      }
      // Accepting a level spares this spot its remaining levels; the next spot starts again from
      // level 0.
      if (accepted || opponentState.coLevel == CO_LEVEL_DONE) {
        opponentState.coLevel = 0;
        --opponentState.coPositionsLeft;
        ++spotIndex;
        --opponentState.coGroupLeft;
        // Acceptance ends the search only at the last spot of a group, so the other spots of that
        // group still get to compete. If the second of four is accepted, the third and fourth are
        // searched before the search can stop. Running out of spots ends it in either case.
        if ((accepted && (opponentState.coGroupLeft <= 0 || opponentState.coPositionsLeft <= 0)) || opponentState.coPositionsLeft <= 0) {
          *step = SEARCH_STEP_FINISH;
        } else if (opponentState.coGroupLeft == 0) {
          opponentState.coGroupLeft = opponentState.coPositionsLeft < SEARCH_GROUP_SIZE ? opponentState.coPositionsLeft : SEARCH_GROUP_SIZE;
        }
      }
      return 0;
    }
    case SEARCH_STEP_FINISH:
      opponentState.coPositionsLeft = opponentState.coCandidatesLeft = 0;
      CallOpponentLink(opponentLinks.statusShowGameState);
      // The fallback has to come before the copies below, because it fills bestStroke and
      // bestCandidate.
      if (opponentState.bestCandidate.type == NO_CANDIDATE_TYPE) FallbackStroke();
      opponentState.plannedStroke = opponentState.bestStroke;
      opponentState.chosenCandidate = opponentState.bestCandidate;
      ApplyShotError(SHOT_ERROR_SEARCHED);
      *step = SEARCH_STEP_DONE;
      return 1;
    default: return 1;
  }
}

// Runs to its end within a single pass, unlike the main search. EndSearch calls it while the saved
// table is still on the stack.
void SearchPushOutShot() {
  TogglePushOut(1);
  // Only the score and secondary are reset. The best stroke and candidate remain, so if no push
  // out scores above 0.0 the stroke found earlier is used.
  opponentState.bestScore = 0.0;
  opponentState.bestSecondary = NO_SECONDARY;
  opponentState.aiBallPositions[0][0] = spots[0][0];
  opponentState.aiBallPositions[0][1] = spots[0][1];
  PushBlocks();
  ResetCandidateShots();
  int level = CO_LEVEL_PUSH_OUT;
  if (blocksPushed && opponentState.candidateShots) GenerateCandidateShots(&level);
  const int count = opponentState.candidateCount < CANDIDATE_CAPACITY ? opponentState.candidateCount : CANDIDATE_CAPACITY;
  for (int i = 0; i < count; ++i) {
    CandidateShot* c = &opponentState.candidateShots[i];
    opponentState.currentCandidate = c;
    if (EstimateStroke(c)) continue;
    for (int tries = CountSpeedTries(c); tries > 0; --tries) {
      const double elevation = opponentState.plannedStroke.elevation;
      // A push out has a fixed direction, so the cue is cleared once without the repeated aiming
      // of AimAndClear.
      ClearCueForStroke(&opponentState.plannedStroke, CLEAR_STEP, CLEAR_BALLS);
      SimulateCandidate();
      if (opponentState.assessScore > opponentState.bestScore) KeepBestShot(opponentState.assessScore, opponentState.assessSecondary);
      NextSpeed(elevation);
    }
  }
  PopBlocks();
  CallOpponentLink(opponentLinks.statusShowGameState);
  if (opponentState.bestCandidate.type == NO_CANDIDATE_TYPE) FallbackStroke();
  opponentState.plannedStroke = opponentState.bestStroke;
  opponentState.chosenCandidate = opponentState.bestCandidate;
  ApplyShotError(SHOT_ERROR_PUSH_OUT);
}

namespace {

// searched: the stroke came from the search (a break stroke from the tables skips the
// decisions that judge the search's best).
int EndSearch(int result, bool abort, bool searched) {
  int pushOut = 0;
  // These decisions come before the restore below because a push-out search simulates on the table
  // and needs the saved copy beneath it.
  if (!abort && searched && result == PLAN_STROKE_READY) {
    const bool foul = matchState.shotOutcome == OUTCOME_FOUL;
    const bool brk = (matchState.shotFlags & SHOT_BREAK) != 0;
    switch (simState.gameType) {
      case GAME_NINE_BALL:
        if ((matchState.shotFlags & SHOT_PUSH_OUT_ALLOWED) && opponentState.bestScore < PUSH_OUT_BELOW) {
          SearchPushOutShot();
          CallOpponentLink(opponentLinks.statusInvalidateUpper);
          pushOut = 1;
        }
        break;
      case GAME_ROTATION:
        // Passing takes both a poor score and almost no chance of a pot; one alone still plays the
        // stroke.
        if (foul && !brk && opponentState.bestScore < PUSH_OUT_BELOW && opponentState.bestMakeChance < PASS_CHANCE_BELOW) result = PLAN_PASS_TURN;
        break;
      case GAME_CRIBBAGE:
        if (foul && !brk && !(matchState.shotFlags & SHOT_BEHIND_HEAD_STRING) && opponentState.bestScore < CRIBBAGE_RESTART_BELOW) {
          // Returns without restoring anything, so the search is still marked as running and the
          // next pass starts it over with the cue ball in hand in the kitchen.
          matchState.shotFlags |= SHOT_KITCHEN_IN_HAND;
          opponentState.coSearchStep = SEARCH_STEP_START;
          return 0;
        }
        break;
      case GAME_SNOOKER:
        if (foul && !brk && IsFreeBallOffered() && opponentState.bestScore < FREE_BALL_PASS_BELOW) result = PLAN_PASS_TURN;
        break;
      default: break;
    }
  }
  opponentState.coSearchState = CO_SEARCH_ENDED;
  KeepPocketMasksWhileUnmoved(false);
  // An abort can come in the middle of a level with block tables still above the mark. Moving the
  // top down drops them, so the restore finds the ball table where it expects it.
  if (abort) opponentState.coStackTop = const_cast<uint8_t*>(preSearchBalls);
  RestoreTableAndPhysics();
  PutBackStartState();
  opponentState.coSearchRunningF = 0;
  breakFallbackF = false;
  // The decision is applied after the real table, physics state and opponent are back, so it does
  // not act on simulated positions.
  if (result != 0) return ApplyComputerDecision(result, pushOut);
  return 0;
}

// Returns 0 when a search is now running, or a decision that needs no search: a resignation, a
// pass, or a pass because the stack cannot hold the saved state.
int StartSearch() {
  // A start over a running search would lose the table saved under it: end that one first.
  if (opponentState.coSearchRunningF) EndSearch(0, true, false);
  if (opponentState.coDecisionPendingF && !rulesState.callShotTimerF) opponentState.coDecisionPendingF = 0;
  if (!ResetSearchStack()) {
    DebugLog(0, "No C.O. stack: the computer cannot plan a shot");
    return PLAN_PASS_TURN;
  }
  opponentState.coStackBase = opponentState.coStackTop;
  if (rulesState.playMode == PLAY_REMOTE) opponentState.savedRandomState = simState.randomState;
  simState.skipRotationF = 1;
  // Taken before the demo override below, so PutBackStartState brings back the original opponent.
  opponentState.savedOpponent = rulesState.currentOpponent;
  if (rulesState.demoModeF && matchState.currentPlayer == 1) rulesState.currentOpponent = rulesState.demoOpponent2;
  opponentState.currentProfile = ProfileOf(rulesState.currentOpponent);
  if (!PushPhysicsState() || !PushSearchStack(simState.balls, BALL_TABLE_BYTES)) {
    DebugLog(0, "C.O. stack too small for the physics state");
    // Resetting to the base also drops the physics state when that push succeeded and only the
    // ball table failed to fit.
    opponentState.coStackTop = opponentState.coStackBase;
    PutBackStartState();
    return PLAN_PASS_TURN;
  }
  // The top now points at the saved ball table itself, which is why ShowPreSearchBalls can copy
  // straight from this address.
  preSearchBalls = opponentState.coStackTop;
  opponentState.bestCandidate.type = NO_CANDIDATE_TYPE;
  opponentState.bestStroke = PlannedStroke{};
  opponentState.bestMakeChance = 0.0;
  breakFallbackF = false;
  const int decision = CheckResignOrPass();
  if (decision == PLAN_PASS_TURN || decision == PLAN_RESIGN) {
    // The saves were already made, so an early decision has to undo them here; EndSearch is not
    // reached.
    RestoreTableAndPhysics();
    PutBackStartState();
    return decision;
  }
  // A break normally uses a stored stroke and needs no planning positions; AdvanceSearch loads
  // them if it has to search the break after all.
  if (!(matchState.shotFlags & SHOT_BREAK)) LoadPlanningPositions();
  KeepPocketMasksWhileUnmoved(true);
  opponentState.coSearchStep = SEARCH_STEP_START;
  opponentState.coSearchRunningF = 1;
  return 0;
}

int AdvanceSearch() {
  // A box still open from the last stroke (a free-ball nomination shown while it was played)
  // does not hold up the next search.
  if (opponentState.coDecisionPendingF && !opponentState.coSearchRunningF) {
    // The stroke is held back while the box is still timed, and reported as ready on the first
    // pass after that.
    if (rulesState.callShotTimerF) return 0;
    opponentState.coDecisionPendingF = 0;
    return PLAN_STROKE_READY;
  }
  if (!opponentState.coSearchRunningF) return PLAN_NO_SHOT;
  CueFields cue;
  // Simulated strikes overwrite the cue fields, so they are saved and restored around each pass
  // and the cue does not jump between passes.
  SaveCueFields(cue);
  int r;
  bool searched = true;
  if (IsBreakShot() && !breakFallbackF) {
    if (PlanBreakShot()) {
      r = 1;
      // Tells EndSearch to skip the push-out and pass tests, since bestScore does not describe a
      // stored break.
      searched = false;
    } else {
      // No stored break for this game and table: search it like any other shot.
      breakFallbackF = true;
      LoadPlanningPositions();
      r = 0;
    }
  } else {
    r = StepShotSearch(&opponentState.coSearchStep);
  }
  // EndSearch may return 0 here to restart a cribbage search, in which case the next pass carries
  // on.
  if (r == 1) r = EndSearch(PLAN_STROKE_READY, false, searched);
  RestoreCueFields(cue);
  return r;
}

// Returns 1 only when a decision was pending and its box was no longer timed. A running search is
// ended without applying a decision.
int AbortSearch() {
  int r = 0;
  if (opponentState.coDecisionPendingF) {
    if (!rulesState.callShotTimerF) r = 1;
    opponentState.coDecisionPendingF = 0;
  }
  if (opponentState.coSearchRunningF) EndSearch(0, true, false);
  return r;
}

}  // namespace

// Step 0 starts and 1 advances; any other value aborts.
int PlanComputerShot(int step) {
  switch (step) {
    case 0: return StartSearch();
    case 1: return AdvanceSearch();
    default: return AbortSearch();
  }
}

// Puts the real table on show during a search. The search's table is pushed before it is
// overwritten, and RestoreSearchBalls must pop it before the search goes on, or the extra entry
// would upset the stack order. A return of 0 means nothing was swapped.
int ShowPreSearchBalls() {
  shownPreSearchF = false;
  if (!opponentState.coSearchRunningF || !preSearchBalls) return 0;
  if (!PushSearchStack(simState.balls, BALL_TABLE_BYTES)) return 0;
  std::memcpy(simState.balls, preSearchBalls, BALL_TABLE_BYTES);
  shownPreSearchF = true;
  return 1;
}

void RestoreSearchBalls() {
  // Makes the call harmless when nothing was shown or the search has ended since, as the restore
  // clears the flag.
  if (!shownPreSearchF) return;
  shownPreSearchF = false;
  PopSearchStack(simState.balls, BALL_TABLE_BYTES);
}

void LogMaxSearchStack() { DebugLog(2, "Max Stack = %d, %x", opponentState.coStackDeepest, static_cast<unsigned>(opponentState.coStackDeepest)); }

// Only logs differences. Planning positions are flat, so their second coordinate is compared with
// pos[2], and the exact comparison expects unchanged copies. Balls marked off the table in both
// coordinates are skipped.
void CheckPlanningPositions(const char* file, int line) {
  for (int b = 0; b < BALL_SLOTS; ++b) {
    const double x = opponentState.aiBallPositions[b][0], z = opponentState.aiBallPositions[b][1];
    if (x == PLAN_OFF_TABLE && z == PLAN_OFF_TABLE) continue;
    if (x != simState.balls[b].pos[0] || z != simState.balls[b].pos[2])
      DebugLog(4, "Bad ball loc for ball %d, loc = %lf, %lf, file = %s, line = %d", b, x, z, file, line);
  }
}

void ChosenShotBytes(uint8_t out[4]) {
  const CandidateShot& c = opponentState.chosenCandidate;
  out[0] = static_cast<uint8_t>(c.type);
  out[1] = static_cast<uint8_t>(c.pocket);  // -1 (none) reads as 255
  out[2] = static_cast<uint8_t>(c.objectBall);
  out[3] = static_cast<uint8_t>(c.secondBall);
}
