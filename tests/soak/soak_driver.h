#pragma once
// A headless match driver: racks a game type and plays it shot after shot through the game
// thread's own shot machinery (the stroke, the live shot finished at once, the end of shot
// with the rules and the next turn, the rule choices answered as the window thread would),
// until the match is decided. After every shot it checks what a player would notice: lost or
// doubled balls, balls in the cushions or inside each other, NaNs, scores that disagree with
// the game's counting, the wrong player to shoot, a play state that never comes back to aiming.
// Header only, so that the soak benchmark can run it too.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/playback.h"
#include "core/shot_tally.h"
#include "game/aiming.h"
#include "core/game_clock.h"
#include "game/game_loop.h"
#include "host/game_messages.h"
#include "game/game_services.h"
#include "game/key_actions.h"
#include "game/play_state.h"
#include "game/turns.h"
#include "opponent/opponent_services.h"
#include "platform/thread/thread.h"
#include "rules/rules_services.h"
#include "shell/rules_links.h"
#include "tests/opponent/search/search_fixture.h"
#include "core/core_state.h"
#include "game/game_state.h"
#include "opponent/opponent_state.h"
#include "rules/rules_state.h"

namespace soak {

constexpr int WORD_AIM = 2, WORD_BALL_IN_HAND = 6;
// Balls come to rest pressed a hair into a cushion; a ball in a pocket's jaws may sit past
// the cushion line by up to a radius.
constexpr double BED_SLACK = 0.01;
constexpr double JAW_REACH = 1.0;
// A ball frozen against a cushion may be pressed by another up to a few thousandths of a radius.
constexpr double OVERLAP_SLACK = 5e-3;
constexpr int COMPUTER_PASS_CAP = 20000;  // game-loop passes of one computer turn
constexpr int END_OF_SHOT_CAP = 50;       // passes of the end-of-shot sequence
constexpr uint32_t FRAME_MS = 20;
// Whole racks of busy shots stay within a few hundred events; thousands mean contacts repeating
// at one instant.
constexpr int BUSY_SHOT_EVENTS = 5000;

// The rule-choice commands the rules defer for the window thread's dialogs.
enum {
  CHOICE_EIGHT_ON_BREAK = 103,
  CHOICE_BALL_OFF_ON_BREAK = 105,
  CHOICE_ILLEGAL_BREAK_OPTIONS = 106,
  CHOICE_ILLEGAL_BREAK = 107,
  CHOICE_FREE_SHOT_FOUL = 109,
  CHOICE_ROTATION_FOUL = 111,
  CHOICE_RERACK_AND_PASS = 112,
  CHOICE_COWBOY_ILLEGAL_BREAK = 113,
  CHOICE_SNOOKER_FOUL = 114,
  CHOICE_CRIBBAGE_FOUL = 115,
};

struct SoakConfig {
  int type = GAME_NINE_BALL;
  uint32_t seed = 1;
  bool computer = false;    // the computer plans both sides' strokes
  bool mixed = false;       // the random player (player 0) against the computer (player 1)
  int gamesPerMatch = 2;
  int pointsGoal = 0;       // 0: the game's usual goal is left alone
  int shotCap = 400;        // strokes before the match counts as never ending
  int rules = RULES_BCA;
  int shotClock = 0;        // seconds per shot for the random player, 0 none
  int extensions = 0;
};

struct SoakResult {
  bool matchOver = false;
  int strokes = 0;
  int games = 0;
  int fouls = 0;
  int choices = 0;          // rule choices answered
  int pushOuts = 0;
  int clockExpired = 0;
  int maxTurnPasses = 0;    // the longest computer turn, in game-loop passes
  int maxShotEvents = 0;    // the busiest shot's physics events
  double maxShotSeconds = 0.0;
  int winner = -1;
  std::string fault;        // empty when every invariant held
};

// ---- a small generator of the driver's own, apart from the game's shared one ------------------

struct Dice {
  uint64_t s;
  explicit Dice(uint32_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 11);
  }
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
  double Range(double a, double b) { return a + (b - a) * Unit(); }
  int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(n)) : 0; }
  bool Chance(double p) { return Unit() < p; }
};

// ---- the world the driver runs in ---------------------------------------------------------------

inline uint32_t driverNow = 0;
inline uint32_t DriverClock() { return driverNow; }
inline void Tick(uint32_t ms) {
  driverNow += ms;
  ClockTick();
}

inline void (*driverEvaluate)() = EvaluateShot;  // a test may watch the rules' input
inline TableBall strokeStartTable[BALL_SLOTS];    // the table as the last stroke found it
inline std::vector<int> deferredChoices;      // rule-choice commands waiting for an answer
inline std::vector<int> postedMessages;       // GM_* the turn sequences posted
inline std::vector<int> rulesPosted;          // GM_* the rules posted, delivered in turn
inline std::vector<int> issuedCommands;

inline void InstallDriverServices() {
  InstallRulesLinks();
  rulesServices.deferMenuCommand = [](int id) { deferredChoices.push_back(id); };
  rulesServices.issueMenuCommand = [](int id) { issuedCommands.push_back(id); };
  rulesServices.postChangeTurn = [] { rulesPosted.push_back(GM_CHANGE_TURN); };
  rulesServices.postAbortDemo = [] { rulesPosted.push_back(GM_ABORT_DEMO); };
  rulesServices.writeAutosave = [] {};
  rulesServices.drawFrameNow = [] {};
  rulesServices.saveGameSnapshot = [] {};
  turnServices = defaultTurnServices;
  turnServices.showError = [](int) {};
  turnServices.evaluateShot = [] { driverEvaluate(); };
  turnServices.planComputerShot = [](int step) {
    // The computer's call-shot box closes by itself after its timer.
    if (opponentState.coDecisionPendingF) rulesState.callShotTimerF = 0;
    return PlanComputerShot(step);
  };
  turnServices.postGameMessage = [](int code, uint32_t, int32_t) { postedMessages.push_back(code); };
  clockTimeSource = DriverClock;
  driverNow = 0;
  ClockReset();
  ClockSetShift(0);
}

inline void RestoreServices() {
  InstallRulesLinks();
  turnServices = defaultTurnServices;
  clockTimeSource = PlatformMillis;
  rulesState.demoModeF = 0;
}

// Hands a message to the game thread's dispatcher, then whatever the rules posted meanwhile.
inline void Deliver(int code, uint32_t w = 0, int32_t l = 0) {
  GameThreadMessage m{};
  m.message = static_cast<uint32_t>(code);
  m.wParam = w;
  m.lParam = l;
  HandleGameMessage(m);
  while (!rulesPosted.empty()) {
    const int next = rulesPosted.front();
    rulesPosted.erase(rulesPosted.begin());
    Deliver(next);
  }
}

// ---- helpers -------------------------------------------------------------------------------------

inline bool OnTable(int b) { return simState.balls[b].phase != PHASE_OFF_TABLE; }

inline bool ComputerPlaysType(int type) {
  return type != GAME_ONE_POCKET && type != GAME_COWBOY && !IsCaromGame(type);
}

inline bool Finite3(const double* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

inline const char* TypeName(int type) {
  static const char* const names[GAME_TYPE_COUNT] = {
      "practice", "straight pool", "8-ball", "9-ball", "rotation", "10-ball", "6-ball",
      "3-ball", "one pocket", "bank pool", "15-ball", "basic pocket", "cowboy", "honolulu",
      "bowlliards", "cribbage", "snooker", "three cushion", "one cushion", "four ball", "shark skins"};
  return type >= 0 && type < GAME_TYPE_COUNT ? names[type] : "?";
}

inline bool ThreeFoulGame(int type) {
  switch (type) {
    case GAME_NINE_BALL: case GAME_TEN_BALL: case GAME_SIX_BALL: case GAME_THREE_BALL:
    case GAME_ROTATION: case GAME_STRAIGHT_POOL: case GAME_BANK_POOL: case GAME_ONE_POCKET:
      return true;
    default: return false;
  }
}

inline bool RaceGame(int type) {
  return type == GAME_BANK_POOL || type == GAME_ONE_POCKET || type == GAME_BASIC_POCKET ||
         type == GAME_HONOLULU;
}

inline int LowestObjectBall() {
  for (int b = 1; b < simState.ballCount; ++b)
    if (OnTable(b)) return b;
  return 0;
}

// Object balls the random shooter may aim at under the rules of the moment.
inline void LegalTargets(std::vector<int>* out) {
  out->clear();
  const int type = simState.gameType;
  const int p = matchState.currentPlayer & 1;
  switch (type) {
    case GAME_NINE_BALL: case GAME_TEN_BALL: case GAME_SIX_BALL: case GAME_THREE_BALL:
    case GAME_ROTATION: case GAME_SHARK_SKINS: {
      const int b = LowestObjectBall();
      if (b) out->push_back(b);
      return;
    }
    case GAME_EIGHT_BALL: {
      const int owner = matchState.lowGroupOwner;
      for (int b = 1; b < 16; ++b) {
        if (!OnTable(b) || b == 8) continue;
        if (owner == 0 || (owner == p + 1) == (b < 8)) out->push_back(b);
      }
      if (out->empty() && OnTable(8)) out->push_back(8);
      return;
    }
    case GAME_SNOOKER: {
      const int on = matchState.snookerBallOn();
      if (on == 0) {
        for (int b = 7; b < 22; ++b)
          if (OnTable(b)) out->push_back(b);
      } else if (on >= 1 && on <= 6) {
        out->push_back(on);
      } else {
        for (int b = 1; b <= 6; ++b)
          if (OnTable(b)) out->push_back(b);
      }
      if (out->empty()) {
        const int b = LowestObjectBall();
        if (b) out->push_back(b);
      }
      return;
    }
    default:
      for (int b = 1; b < simState.ballCount; ++b)
        if (OnTable(b)) out->push_back(b);
      return;
  }
}

// Whether a ball rolling from (ax, az) to (bx, bz) passes clear of every ball but the two named.
inline bool PathClear(double ax, double az, double bx, double bz, int skipA, int skipB) {
  const double dx = bx - ax, dz = bz - az, len2 = dx * dx + dz * dz;
  if (!(len2 > 1e-12)) return true;
  for (int b = 0; b < simState.ballCount; ++b) {
    if (b == skipA || b == skipB || !OnTable(b)) continue;
    const double px = simState.balls[b].pos[0] - ax, pz = simState.balls[b].pos[2] - az;
    double t = (px * dx + pz * dz) / len2;
    t = t < 0.0 ? 0.0 : t > 1.0 ? 1.0 : t;
    const double qx = px - t * dx, qz = pz - t * dz;
    if (qx * qx + qz * qz < 4.0) return false;
  }
  return true;
}

// The pot of `ball` with the smallest cut among those with clear paths; -1 when there is none.
inline int PocketFor(int ball, double* ghostX, double* ghostZ, double* cutOut = nullptr) {
  const double cx = simState.balls[0].pos[0], cz = simState.balls[0].pos[2];
  const double tx = simState.balls[ball].pos[0], tz = simState.balls[ball].pos[2];
  int best = -1;
  double bestCut = 1.2;  // radians
  // Bank pool and honolulu want banks: aim at the pocket's image behind one of the long rails.
  const bool bank = simState.gameType == GAME_BANK_POOL || simState.gameType == GAME_HONOLULU;
  const double rail = tableState.tableGeometry.tableHalfWidth - 1.0;
  for (int n = 0; n < (bank ? 12 : 6); ++n) {
    const int k = n % 6;
    double kx = opponentState.pocketCentres[k][0];
    if (bank) kx = (n < 6 ? 2.0 * rail : -2.0 * rail) - kx;
    const double px = kx - tx, pz = opponentState.pocketCentres[k][1] - tz;
    const double d = std::hypot(px, pz);
    if (!(d > 1e-9)) continue;
    const double gx = tx - 2.0 * px / d, gz = tz - 2.0 * pz / d;
    const double ax = gx - cx, az = gz - cz, al = std::hypot(ax, az);
    if (!(al > 1e-9)) continue;
    const double cut = std::acos(std::fmax(-1.0, std::fmin(1.0, (ax * px + az * pz) / (al * d))));
    if (cut >= bestCut) continue;
    if (!PathClear(cx, cz, gx, gz, 0, ball) || (!bank && !PathClear(tx, tz, kx, opponentState.pocketCentres[k][1], 0, ball)))
      continue;
    bestCut = cut;
    best = k;
    *ghostX = gx;
    *ghostZ = gz;
  }
  if (cutOut) *cutOut = bestCut;
  return best;
}

// Ball in hand: a few drags of the cue ball through the placement code, which keeps it where
// the rules allow it.
inline void PlaceCueBall(Dice& dice) {
  for (int i = 0; i < 4; ++i) {
    double dx = dice.Range(-20.0, 20.0), dz = dice.Range(-20.0, 20.0);
    if (std::getenv("BZ_SOAK_PLACE")) {
      const double l = std::hypot(dx, dz);
      const int saved = gameState.selectedBall;
      gameState.selectedBall = 0;
      const double lim = BallTravelLimit(dx / l, dz / l);
      gameState.selectedBall = saved;
      std::printf("place from (%.4f %.4f) by (%.3f %.3f) limit %.4f next %.6f", simState.balls[0].pos[0], simState.balls[0].pos[2], dx, dz, lim, simState.nextEventTime);
    }
    const bool moved = LimitPlacementMove(0, &dx, &dz);
    if (std::getenv("BZ_SOAK_PLACE")) std::printf(" -> %d (%.3f %.3f)\n", moved, dx, dz);
    if (moved) {
      simState.balls[0].pos[0] += dx;
      simState.balls[0].pos[2] += dz;
      simState.balls[0].changed = 1;
    }
  }
}

inline void SetStrokeFrame(double dirX, double dirZ, double tipX, double tipY, double elevation) {
  matchState.tipOffsetX = -tipX;
  matchState.tipOffsetY = tipY;
  matchState.cueElevation = matchState.wantedElevation = elevation;
  matchState.aimDirection[0] = -dirX;
  matchState.aimDirection[1] = 0.0;
  matchState.aimDirection[2] = -dirZ;
  const double back[3] = {-dirX, 0.0, -dirZ};
  const double side[3] = {-dirZ, 0.0, dirX};
  const double up[3] = {0.0, -1.0, 0.0};
  std::memcpy(matchState.cueBack, back, sizeof back);
  std::memcpy(matchState.cueSide, side, sizeof side);
  std::memcpy(matchState.cueUp, up, sizeof up);
}

// The random but reasonable player's stroke, up to the moment the live shot starts.
inline void RandomStroke(Dice& dice, SoakResult* r) {
  const uint8_t flags = matchState.shotFlags;
  if ((flags & SHOT_BALL_IN_HAND) && !IsCaromGame(simState.gameType) && !(flags & SHOT_BREAK)) PlaceCueBall(dice);
  if (simState.gameType == GAME_SNOOKER && (flags & SHOT_DESIGNATE_COLOUR)) {
    std::vector<int> colours;
    for (int b = 1; b <= 6; ++b)
      if (OnTable(b)) colours.push_back(b);
    if (!colours.empty()) Deliver(GM_BALL_ON, 0, colours[dice.Below(static_cast<int>(colours.size()))]);
  }
  if (IsPushOutAvailable() && !(flags & SHOT_PUSH_OUT_PLAYED) && dice.Chance(0.3)) {
    Deliver(GM_PUSHOUT);
    ++r->pushOuts;
  } else if (IsSafetyAvailable() && dice.Chance(0.05)) {
    Deliver(GM_SAFETY);
  }
  std::vector<int> targets;
  LegalTargets(&targets);
  // From the kitchen only balls past the head string may be played.
  if ((matchState.shotFlags & SHOT_KITCHEN_IN_HAND) == SHOT_KITCHEN_IN_HAND && simState.gameType != GAME_SNOOKER &&
      !IsCaromGame(simState.gameType)) {
    std::vector<int> past;
    for (int b : targets)
      if (simState.balls[b].pos[2] > -tableState.tableGeometry.tableHalfLength / 2.0) past.push_back(b);
    if (!past.empty()) targets.swap(past);
  }
  // Mostly the easiest pot on the table, now and then any legal ball.
  double dirX = 0.0, dirZ = 1.0;
  int ball = targets.empty() ? 0 : targets[dice.Below(static_cast<int>(targets.size()))];
  int pocket = -1;
  double gx = 0.0, gz = 0.0;
  const bool breaking = (flags & SHOT_BREAK) != 0;  // a break is aimed full at the rack's ball
  if (!IsCaromGame(simState.gameType) && !breaking && dice.Chance(0.8)) {
    double bestCut = 10.0;
    for (int b : targets) {
      double x, z, cut;
      const int k = PocketFor(b, &x, &z, &cut);
      if (k >= 0 && cut < bestCut) {
        bestCut = cut;
        ball = b;
        pocket = k;
        gx = x;
        gz = z;
      }
    }
  }
  if (ball) {
    if (pocket < 0) {
      gx = simState.balls[ball].pos[0];
      gz = simState.balls[ball].pos[2];
    }
    dirX = gx - simState.balls[0].pos[0];
    dirZ = gz - simState.balls[0].pos[2];
    double len = std::hypot(dirX, dirZ);
    if (len > 1e-9) {
      dirX /= len;
      dirZ /= len;
    }
    // A random cut about the planned line, thin enough to miss now and then.
    const double a = dice.Range(-0.01, 0.01) + (pocket < 0 && !breaking ? dice.Range(-0.3, 0.3) : 0.0);
    const double c = std::cos(a), s = std::sin(a);
    const double x = dirX * c - dirZ * s, z = dirX * s + dirZ * c;
    dirX = x;
    dirZ = z;
  } else {
    const double a = dice.Range(0.0, 2.0 * M_PI);
    dirX = std::cos(a);
    dirZ = std::sin(a);
  }
  if (IsCallShotAvailable() && ball) {
    SetCalledShot(ball, pocket >= 0 ? pocket : dice.Below(6));
  }
  if (simState.gameType == GAME_ONE_POCKET && pocket >= 0 && dice.Chance(0.1)) SetCalledShot(ball, pocket);
  const double tipX = dice.Range(-0.4, 0.4), tipY = breaking ? dice.Range(-0.3, 0.0) : dice.Range(-0.4, 0.4);
  SetStrokeFrame(dirX, dirZ, tipX, tipY, dice.Range(0.0, 0.2));
  const bool breakShot = (flags & SHOT_BREAK) && !IsCaromGame(simState.gameType);
  // The player thinks, second by second on the game clock; now and then the shot clock runs
  // out, and the game loop plays the stroke at no speed.
  if (rulesState.shotClockLimit > 0) {
    const int think = dice.Below(rulesState.shotClockLimit + (dice.Chance(0.1) ? 3 * rulesState.shotClockLimit : 0));
    for (int t = 0; t < think; ++t) {
      Tick(1000);
      if (UpdateShotClock() & 0xFF) {
        ++r->clockExpired;
        SetStrokeSpeed(0.0);
        gameState.playState = StartShotFromStroke(0);
        return;
      }
    }
  }
  SetStrokeSpeed(breakShot ? dice.Range(250.0, 340.0) : dice.Range(40.0, 200.0));
  gameState.playState = StartShotFromStroke(0);
}

// The computer's turn as the game loop runs it: the search over several passes, the cue's
// animations on the fake clock, then the stroke. Returns 1 when a stroke is ready, 0 when the
// turn ended without one (the posted message has been handled), -1 when it never ended.
inline int ComputerTurn(int* passesOut) {
  postedMessages.clear();
  opponentState.coSearchState = CO_SEARCH_IDLE;
  RunComputerTurn(1);
  for (int pass = 0; pass < COMPUTER_PASS_CAP; ++pass) {
    Tick(FRAME_MS);
    *passesOut = pass + 1;
    if (RunComputerTurn(0)) {
      gameState.playState = StartComputerShot(gameState.playState);
      return 1;
    }
    if (!postedMessages.empty()) {
      const int code = postedMessages.front();
      postedMessages.clear();
      Deliver(code, code == GM_RESIGN ? 1u : 0u);
      return 0;
    }
  }
  return -1;
}

inline int lastShotEvents = 0;       // physics events of the last shot
inline double lastShotSeconds = 0.0; // its simulated length

// Plays the running shot to rest (the Finish Shot key's path) and runs the end of shot.
inline bool FinishShot() {
  simState.finishShotF = 1;
  for (int pass = 0; pass < 100000 && simState.playbackMode != 0; ++pass) {
    ComputeShotEvents();
    AdvancePlayback();
    Tick(1);
  }
  if (simState.playbackMode != 0) return false;
  lastShotEvents = simState.liveShotEvents;
  lastShotSeconds = simState.simClock;
  EndOfShot(1);
  for (int pass = 0; pass < END_OF_SHOT_CAP; ++pass) {
    Tick(FRAME_MS);
    if (EndOfShot(0)) {
      gameState.playState = PopPlayState(PS_AIM_START);
      return true;
    }
  }
  return false;
}

// Answers the rule dialogs the way their buttons do on the window thread.
inline void AnswerChoices(Dice& dice, SoakResult* r, bool* turnHandedBack) {
  std::vector<int> pending;
  pending.swap(deferredChoices);
  for (int id : pending) {
    ++r->choices;
    const bool first = dice.Chance(0.5);
    switch (id) {
      case CHOICE_EIGHT_ON_BREAK:
        if (first) Deliver(GM_RERACK, 0);
        else Deliver(GM_SPOT_ONE_BALL, 8);
        break;
      case CHOICE_BALL_OFF_ON_BREAK:
        if (first) Deliver(GM_BALL_IN_HAND);
        break;
      case CHOICE_ILLEGAL_BREAK_OPTIONS:
        if (first) {
          Deliver(GM_RERACK, 0);
        } else if (dice.Chance(0.5)) {
          Deliver(GM_RERACK, 0);
          Deliver(GM_CHANGE_TURN);
          *turnHandedBack = true;
        }
        break;
      case CHOICE_ILLEGAL_BREAK:
        if (first) Deliver(GM_RERACK, 1);
        else if (simState.gameType == GAME_ROTATION || simState.gameType == GAME_TEN_BALL || simState.gameType == GAME_SIX_BALL)
          Deliver(GM_PUT_CUE_IN_KITCHEN);
        break;
      case CHOICE_FREE_SHOT_FOUL:
      case CHOICE_CRIBBAGE_FOUL:
        if (first) Deliver(GM_PUT_CUE_IN_KITCHEN);
        break;
      case CHOICE_ROTATION_FOUL:
      case CHOICE_SNOOKER_FOUL:
        if (first) {
          Deliver(GM_CHANGE_TURN);
          *turnHandedBack = true;
        }
        break;
      case CHOICE_RERACK_AND_PASS:
        if (first) {
          Deliver(GM_RERACK, 1);
          Deliver(GM_CHANGE_TURN);
          *turnHandedBack = true;
        }
        break;
      case CHOICE_COWBOY_ILLEGAL_BREAK:
        Deliver(GM_RERACK, 1);
        if (!first) {
          Deliver(GM_CHANGE_TURN);
          *turnHandedBack = true;
        }
        break;
      default: break;
    }
  }
}

// One pocket: every rack asks the shooter to pick his pocket; the dialog offers the two foot
// corners and sets the choice as a called pocket.
constexpr int PICK_POCKET_COMMAND = 108;
inline void AnswerPickPocket(Dice& dice) {
  bool asked = false;
  for (int id : issuedCommands) asked = asked || id == PICK_POCKET_COMMAND;
  issuedCommands.clear();
  if (asked) SetCalledShot(-1, dice.Chance(0.5) ? 2 : 3);
}

// ---- invariants ------------------------------------------------------------------------------

struct Before {
  MatchState state;
  TableBall table[BALL_SLOTS];
  int shooter;
};

inline std::string Fault(int stroke, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
inline std::string Fault(int stroke, const char* fmt, ...) {
  char text[400];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt, args);
  va_end(args);
  char head[120];
  std::snprintf(head, sizeof head, "%s stroke %d: ", TypeName(simState.gameType), stroke);
  return std::string(head) + text;
}

// A ball may come to rest past the cushion line only in the jaws of a pocket.
inline bool InPocketMouth(double x, double z) {
  if (IsCaromGame(simState.gameType)) return false;
  if (std::fabs(x) > tableState.tableGeometry.tableHalfWidth + JAW_REACH ||
      std::fabs(z) > tableState.tableGeometry.tableHalfLength + JAW_REACH)
    return false;
  for (int k = 0; k < 6; ++k) {
    // The snooker table's rounded jaws reach further along the cushions.
    const double reach = tableState.tableGeometry.pocketRadius + (simState.gameType == GAME_SNOOKER ? 4.0 : 2.5);
    if (std::hypot(x - opponentState.pocketCentres[k][0], z - opponentState.pocketCentres[k][1]) < reach) return true;
  }
  return false;
}

inline std::string CheckTable(int stroke) {
  const double hw = tableState.tableGeometry.tableHalfWidth - 1.0 + BED_SLACK;
  const double hl = tableState.tableGeometry.tableHalfLength - 1.0 + BED_SLACK;
  for (int b = 0; b < BALL_SLOTS; ++b) {
    const TableBall& t = simState.balls[b];
    if (!Finite3(t.pos)) return Fault(stroke, "ball %d position is not finite", b);
    for (double q : t.orient)
      if (!std::isfinite(q)) return Fault(stroke, "ball %d orientation is not finite", b);
    if (b >= simState.ballCount || t.phase == PHASE_OFF_TABLE) continue;
    if (t.phase != PHASE_REST) return Fault(stroke, "ball %d still in phase %d at the next turn", b, t.phase);
    if ((std::fabs(t.pos[0]) > hw || std::fabs(t.pos[2]) > hl) && !InPocketMouth(t.pos[0], t.pos[2]))
      return Fault(stroke, "ball %d rests off the bed at (%.3f, %.3f)", b, t.pos[0], t.pos[2]);
    if (std::fabs(t.pos[1]) > 1e-6) return Fault(stroke, "ball %d rests at height %.4f", b, t.pos[1]);
    for (int c = b + 1; c < simState.ballCount; ++c) {
      if (simState.balls[c].phase == PHASE_OFF_TABLE) continue;
      const double dx = simState.balls[c].pos[0] - t.pos[0], dz = simState.balls[c].pos[2] - t.pos[2];
      if (dx * dx + dz * dz < (2.0 - OVERLAP_SLACK) * (2.0 - OVERLAP_SLACK))
        return Fault(stroke, "balls %d and %d overlap (distance %.4f)", b, c, std::sqrt(dx * dx + dz * dz));
    }
  }
  if (!OnTable(0)) return Fault(stroke, "the cue ball is off the table at the next turn");
  if (IsCaromGame(simState.gameType))
    for (int b = 1; b < simState.ballCount; ++b)
      if (!OnTable(b)) return Fault(stroke, "carom ball %d is off the table", b);
  return {};
}

// A ball that was on the table leaves it only into a pocket or over a cushion (or with the
// whole rack when a game ends).
inline std::string CheckNoBallLost(int stroke, const Before& before) {
  if (matchState.shotOutcome == OUTCOME_GAME_OVER || (matchState.shotFlags & SHOT_BREAK)) return {};
  for (int b = 1; b < simState.ballCount; ++b) {
    const bool was = before.table[b].phase != PHASE_OFF_TABLE;
    if (was && !OnTable(b) && simState.shotTally.pocketOfBall[b] >= 6 && !simState.shotTally.offTableBalls[b])
      return Fault(stroke, "ball %d vanished from (%.3f, %.3f) without being pocketed", b, before.table[b].pos[0],
                   before.table[b].pos[2]);
  }
  return {};
}

inline int PottedThisShot(int from, int to) {
  int n = 0;
  for (int b = from; b <= to && b < BALL_SLOTS; ++b) n += simState.shotTally.pocketOfBall[b] < 6;
  return n;
}

inline std::string CheckScores(int stroke, const Before& before) {
  MatchState& m = matchState;
  const int type = simState.gameType;
  const int shooter = before.shooter;
  const int other = shooter ^ 1;
  const int outcome = m.shotOutcome;
  const bool gameOver = outcome == OUTCOME_GAME_OVER;
  for (int p = 0; p < 2; ++p) {
    if (m.gamesWon(p) < 0 || (m.gamesPerMatch() > 0 && m.gamesWon(p) > m.gamesPerMatch()))
      return Fault(stroke, "player %d has %d games won of %d", p, m.gamesWon(p), m.gamesPerMatch());
    const int fouls = m.consecutiveFouls(p);
    // The third foul that loses a game stays on the board until the next break clears it.
    if (fouls < 0 || (ThreeFoulGame(type) && fouls > (gameOver ? 3 : 2)))
      return Fault(stroke, "player %d has %d consecutive fouls", p, fouls);
    // Race-game scores are credited balls less owed ones, and a player may owe up to 255.
    const int lowest = RaceGame(type) ? -255 : -99;
    if (type != GAME_BOWLLIARDS && (m.score(p) < lowest || m.score(p) > 2000))
      return Fault(stroke, "player %d score %d out of range", p, m.score(p));
  }
  if (m.currentPlayer > 1) return Fault(stroke, "current player %d", m.currentPlayer);
  if (rulesState.shotClockLimit > 0) {
    if (rulesState.shotClockRemaining < 0 || rulesState.shotClockRemaining > rulesState.shotClockLimit)
      return Fault(stroke, "shot clock shows %d of %d", rulesState.shotClockRemaining, rulesState.shotClockLimit);
    if (rulesState.shotClockExpiredF) return Fault(stroke, "the shot clock is still expired at the next turn");
    for (int p = 0; p < 2; ++p)
      if (m.extensionsLeft[p] > rulesState.shotClockExtensions)
        return Fault(stroke, "player %d has %d extensions of %d", p, m.extensionsLeft[p], rulesState.shotClockExtensions);
    // (It waits, paused, while a new rack waits for its break.)
    const bool computerNext = rulesState.playMode == PLAY_COMPUTER && m.currentPlayer == 1;  // it plays without one
    if (!IsShotClockRunning() && !gameOver && !computerNext && !rulesState.breakShotF && !(m.shotFlags & SHOT_BREAK)) return Fault(stroke, "the shot clock is not running at the next turn");
  }
  if (type == GAME_EIGHT_BALL && m.lowGroupOwner > 2) return Fault(stroke, "8-ball group owner %d", m.lowGroupOwner);

  if (RaceGame(type)) {
    if (m.creditedBalls[0] & m.creditedBalls[1])
      return Fault(stroke, "balls %04x credited to both players", m.creditedBalls[0] & m.creditedBalls[1]);
    for (int p = 0; p < 2; ++p) {
      const int want = __builtin_popcount(m.creditedBalls[p]) - m.ballsOwed[p];
      if (!gameOver && m.score(p) != want)
        return Fault(stroke, "player %d scores %d with %d credited and %d owed", p, m.score(p),
                     __builtin_popcount(m.creditedBalls[p]), m.ballsOwed[p]);
      for (int b = 1; b < 16 && !gameOver; ++b)
        if ((m.creditedBalls[p] >> b & 1) && OnTable(b))
          return Fault(stroke, "ball %d is credited to player %d and on the table", b, p);
    }
  }

  const bool breakShot = (before.state.shotFlags & SHOT_BREAK) != 0;
  const int dShooter = m.score(shooter) - before.state.scoreboard[SCORE_POINTS + shooter];
  const int dOther = m.score(other) - before.state.scoreboard[SCORE_POINTS + other];
  if (type == GAME_STRAIGHT_POOL && !breakShot && !gameOver) {
    const int made = PottedThisShot(1, 15);
    if (dOther != 0) return Fault(stroke, "the waiting player's score moved by %d", dOther);
    if (outcome == OUTCOME_FOUL) {
      if (dShooter != -1 && dShooter != -16 && m.score(shooter) != -99)
        return Fault(stroke, "a foul cost %d points", -dShooter);
    } else if (outcome == OUTCOME_NONE || outcome == OUTCOME_TURN_PASSED) {
      if (dShooter < 0 || dShooter > made)
        return Fault(stroke, "%d points for %d balls made", dShooter, made);
    } else if (dShooter != 0) {
      return Fault(stroke, "outcome %d scored %d", outcome, dShooter);
    }
  }
  if (type == GAME_SNOOKER && !breakShot && !gameOver) {
    const int reds = PottedThisShot(7, 21), colours = PottedThisShot(1, 6);
    if (outcome == OUTCOME_FOUL) {
      if (dShooter != 0) return Fault(stroke, "a foul moved the fouler's score by %d", dShooter);
      if (dOther < 4 || dOther > 7) return Fault(stroke, "a foul gave %d points", dOther);
    } else {
      if (dOther != 0) return Fault(stroke, "the waiting player's score moved by %d", dOther);
      if (reds + colours == 0 && dShooter != 0) return Fault(stroke, "%d points with nothing potted", dShooter);
      if (reds > 0 && colours == 0 && dShooter != reds)
        return Fault(stroke, "%d points for %d reds", dShooter, reds);
      if (reds == 0 && colours == 1 && !(before.state.freeBall < 7 && simState.shotTally.pocketOfBall[before.state.freeBall] < 6)) {
        int c = 1;
        while (c <= 6 && simState.shotTally.pocketOfBall[c] >= 6) ++c;
        if (dShooter != c + 1) return Fault(stroke, "%d points for colour %d", dShooter, c);
      }
    }
    // While reds remain every colour is re-spotted; afterwards they go in order.
    bool redsLeft = false;
    for (int b = 7; b < 22; ++b) redsLeft = redsLeft || OnTable(b);
    for (int c = 1; c <= 6; ++c) {
      if (redsLeft && !OnTable(c)) return Fault(stroke, "colour %d not re-spotted while reds remain", c);
      if (!redsLeft && c < 6 && OnTable(c) && !OnTable(c + 1))
        return Fault(stroke, "colour %d is down while colour %d is still up", c + 1, c);
    }
  }

  // A frame, a rack or a carom game won on points goes to the higher score.
  if (gameOver && (type == GAME_SNOOKER || type == GAME_FIFTEEN_BALL) && m.outcomeReason >= REASON_WINS &&
      m.outcomeReason < REASON_LOSES) {
    const int w = m.outcomeReason - REASON_WINS;
    if (m.score(w) <= m.score(w ^ 1))
      return Fault(stroke, "player %d won with %d points against %d", w, m.score(w), m.score(w ^ 1));
  }
  // Whose turn: a foul hands the table over unless the incoming player gave it back.
  if (outcome == OUTCOME_FOUL && !gameOver && type != GAME_BOWLLIARDS) {
    const bool spRerackBreak = type == GAME_STRAIGHT_POOL && (m.shotFlags & SHOT_BREAK);
    // A tie on the last black re-spots it, and a coin decides who plays it from the D.
    bool blackRespotted = type == GAME_SNOOKER && m.score(0) == m.score(1) && OnTable(6);
    for (int b = 1; b < 6 && blackRespotted; ++b) blackRespotted = !OnTable(b);
    if (m.currentPlayer == shooter && !spRerackBreak && !blackRespotted)
      return Fault(stroke, "player %d fouled (reason %d) and shoots again", shooter, m.outcomeReason);
  }
  // A legal pot in the rotation games, 8-ball and straight pool keeps the shooter at the table.
  const bool keepsTable = type == GAME_NINE_BALL || type == GAME_TEN_BALL || type == GAME_SIX_BALL ||
                          type == GAME_ROTATION || type == GAME_STRAIGHT_POOL;
  if (keepsTable && outcome == OUTCOME_NONE && !gameOver && !breakShot &&
      !(before.state.shotFlags & (SHOT_PUSH_OUT_DECLARED)) && PottedThisShot(1, 15) > 0 &&
      !(before.state.shotFlags & SHOT_SAFETY_CALLED && type == GAME_STRAIGHT_POOL) && m.currentPlayer != shooter)
    return Fault(stroke, "player %d made a ball legally and lost the table", shooter);
  // Points by ball number: rotation and 15-ball score the numbers of the balls made.
  if ((type == GAME_ROTATION || type == GAME_FIFTEEN_BALL) && !gameOver && !breakShot) {
    int sum = 0;
    for (int b = 1; b < 16; ++b)
      if (simState.shotTally.pocketOfBall[b] < 6) sum += b;
    if (dOther != 0) return Fault(stroke, "the waiting player's score moved by %d", dOther);
    const int foulCost = type == GAME_FIFTEEN_BALL ? -3 : 0;
    if (outcome == OUTCOME_FOUL && dShooter != foulCost)
      return Fault(stroke, "a foul moved the fouler's score by %d", dShooter);
    if (outcome == OUTCOME_NONE && dShooter != sum)
      return Fault(stroke, "%d points for balls worth %d", dShooter, sum);
  }
  // Bowlliards: the running total is the sum of the frames on the sheet.
  if (type == GAME_BOWLLIARDS && !(m.shotFlags & SHOT_EXTRA_FRAMES)) {
    for (int p = 0; p < 2; ++p) {
      int sum = 0;
      for (int f = 0; f < BOWLLIARDS_FRAMES; ++f) sum += m.bowlliardsFrames[p][f].score;
      if (sum != m.score(p)) return Fault(stroke, "player %d's total %d but his frames add up to %d", p, m.score(p), sum);
      if (m.score(p) < 0 || m.score(p) > 300) return Fault(stroke, "player %d has %d bowlliards points", p, m.score(p));
    }
  }
  // Cowboy: 90 is reached exactly, then only caroms count up to 100.
  if (type == GAME_COWBOY && !gameOver && !breakShot) {
    const int was = before.state.scoreboard[SCORE_POINTS + shooter], now = m.score(shooter);
    if (was < 90 && now > 90) return Fault(stroke, "cowboy score passed 90, from %d to %d", was, now);
    if (was >= 90 && was < 100 && now > was + 2) return Fault(stroke, "%d points from %d with caroms only", now - was, was);
    if (now > 101) return Fault(stroke, "cowboy score %d", now);
  }
  if (type == GAME_CRIBBAGE && (m.score(0) > 5 || m.score(1) > 5 || m.score(0) < 0 || m.score(1) < 0))
    return Fault(stroke, "cribbage scores %d:%d", m.score(0), m.score(1));
  // 8-ball groups, once taken, stay with their owner for the rest of the game.
  if (type == GAME_EIGHT_BALL && !gameOver && before.state.lowGroupOwner != 0 &&
      m.lowGroupOwner != before.state.lowGroupOwner && !(m.shotFlags & SHOT_BREAK))
    return Fault(stroke, "the groups changed hands from %d to %d", before.state.lowGroupOwner, m.lowGroupOwner);
  // A legal miss hands the table over.
  const bool passesOnMiss = keepsTable || type == GAME_EIGHT_BALL || type == GAME_THREE_BALL;
  // (A Pub free shot may be missed once and the same player shoots again.)
  const bool freeShot = type == GAME_EIGHT_BALL && rulesState.eightBallRules == RULES_PUB && (before.state.shotFlags & SHOT_FREE_SHOT);
  if (passesOnMiss && !freeShot && outcome == OUTCOME_NONE && !breakShot && PottedThisShot(1, 15) == 0 &&
      m.currentPlayer == shooter)
    return Fault(stroke, "player %d missed legally and keeps the table", shooter);
  // The ball that decides the game stays on the table until the game is over.
  int gameBall = 0;
  switch (type) {
    case GAME_EIGHT_BALL: gameBall = 8; break;
    case GAME_NINE_BALL: gameBall = 9; break;
    case GAME_TEN_BALL: gameBall = 10; break;
    case GAME_SIX_BALL: gameBall = 6; break;
    default: break;
  }
  if (gameBall && !gameOver && !OnTable(gameBall) && !(m.shotFlags & SHOT_EIGHT_ON_BREAK && type == GAME_EIGHT_BALL))
    return Fault(stroke, "the game ball %d is off the table and the game goes on (outcome %d)", gameBall, outcome);
  // The first shot after a game over starts the next game's scores.
  if (IsCaromGame(type) && !gameOver && before.state.shotOutcome != OUTCOME_GAME_OVER) {
    if (dShooter < 0 || dShooter > 1 || dOther != 0)
      return Fault(stroke, "a carom shot moved the scores by %d and %d", dShooter, dOther);
    if (dShooter == 0 && m.currentPlayer == shooter) return Fault(stroke, "no point and the shooter stays");
    if (dShooter == 1 && m.currentPlayer != shooter) return Fault(stroke, "a point and the shooter leaves");
  }
  return {};
}

// With ball in hand behind the head string (in the D at snooker) the cue ball waits there.
inline std::string CheckKitchen(int stroke) {
  if ((matchState.shotFlags & SHOT_KITCHEN_IN_HAND) != SHOT_KITCHEN_IN_HAND || IsCaromGame(simState.gameType)) return {};
  const double x = simState.balls[0].pos[0], z = simState.balls[0].pos[2];
  if (simState.gameType == GAME_SNOOKER) {
    // Putting the cue ball back steps it sideways along the back of the D when its place is
    // taken, which leaves the D: the player then places it.
    const bool stepped = z == -0.75 * tableState.tableGeometry.tableHalfLength && std::fabs(x) == 4.0;
    if (!IsPointInD(x, z) && !stepped) return Fault(stroke, "ball in hand in the D with the cue ball at (%.3f, %.3f)", x, z);
  } else if (z > -tableState.tableGeometry.tableHalfLength / 2.0 + 0.01) {
    return Fault(stroke, "ball in hand behind the head string with the cue ball at (%.3f, %.3f)", x, z);
  }
  return {};
}

inline std::string CheckTurnState(int stroke) {
  if (simState.playbackMode != 0) return Fault(stroke, "the playback still runs at the next turn");
  if (gameState.playStateWord != WORD_AIM && gameState.playStateWord != WORD_BALL_IN_HAND)
    return Fault(stroke, "play state word %d at the next turn", gameState.playStateWord);
  if ((matchState.shotFlags & SHOT_BALL_IN_HAND) && !IsCaromGame(simState.gameType) && gameState.playStateWord != WORD_BALL_IN_HAND)
    return Fault(stroke, "ball in hand (flags %02x) without the placement word", matchState.shotFlags);
  return {};
}

inline bool MatchDecided(int* winner) {
  const int per = matchState.gamesPerMatch();
  for (int p = 0; p < 2; ++p) {
    if (matchState.gamesWon(p) >= (per > 0 ? per : 1)) {
      *winner = p;
      return true;
    }
  }
  return false;
}

// ---- the match ---------------------------------------------------------------------------------

inline OpponentProfile soakProfiles[2] = {MakeSteadyProfile(), MakeSteadyProfile()};

inline SoakResult PlaySoakMatch(const SoakConfig& cfg) {
  SoakResult r;
  Dice dice(cfg.seed);
  SetupComputerGame(cfg.type, cfg.seed);
  InstallDriverServices();
  deferredChoices.clear();
  postedMessages.clear();
  rulesPosted.clear();
  issuedCommands.clear();
  rulesState.eightBallRules = cfg.rules;
  opponentState.opponents = soakProfiles;
  opponentState.opponentCount = 2;
  rulesState.currentOpponent = 1;
  rulesState.demoOpponent2 = 2;
  rulesState.demoModeF = cfg.computer ? 1 : 0;
  rulesState.playMode = cfg.computer || cfg.mixed ? PLAY_COMPUTER : PLAY_TWO_PLAYERS;
  SetShotClockExtensions(cfg.extensions, 15);
  SetShotClockLimit(cfg.computer ? 0 : cfg.shotClock);
  matchState.gamesPerMatch() = static_cast<int16_t>(cfg.gamesPerMatch);
  if (cfg.pointsGoal > 0) matchState.pointsGoal() = static_cast<int16_t>(cfg.pointsGoal);
  StartNewGame();
  RackBalls(simState.gameType, 0);
  AnswerPickPocket(dice);
  ClearPlayStack();
  simState.playbackMode = 0;
  simState.finishShotF = 0;
  gameState.skipRulesF = 0;
  gameState.endOfShotStep = 4;
  RefillShotClockExtensions();
  BeginTurn();
  gameState.playState = PS_AIM_START;
  int passRun = 0;
  while (r.strokes < cfg.shotCap) {
    Before before;
    before.shooter = matchState.currentPlayer & 1;
    const bool computerToPlay = cfg.computer || (cfg.mixed && matchState.currentPlayer == 1);
    if (computerToPlay) {
      int passes = 0;
      const int t = ComputerTurn(&passes);
      if (passes > r.maxTurnPasses) r.maxTurnPasses = passes;
      if (t < 0) {
        r.fault = Fault(r.strokes, "the computer's turn never ended");
        break;
      }
      if (t == 0) {
        if (MatchDecided(&r.winner)) {
          r.matchOver = true;
          break;
        }
        if (++passRun > 6) {
          r.fault = Fault(r.strokes, "turns pass back and forth without a stroke");
          break;
        }
        continue;
      }
      passRun = 0;
      // The stroke began from the state the computer's turn backed up.
      before.state = rulesState.matchStateBackup;
    } else {
      before.state = matchState;
      RandomStroke(dice, &r);
      before.state = rulesState.matchStateBackup;
    }
    std::memcpy(before.table, simState.balls, sizeof before.table);
    std::memcpy(strokeStartTable, simState.balls, sizeof strokeStartTable);
    ++r.strokes;
    if (!FinishShot()) {
      r.fault = Fault(r.strokes, "the shot never came to its end");
      break;
    }
    const int outcome = matchState.shotOutcome;
    if (outcome == OUTCOME_FOUL) ++r.fouls;
    if (lastShotEvents > r.maxShotEvents) r.maxShotEvents = lastShotEvents;
    if (lastShotSeconds > r.maxShotSeconds) r.maxShotSeconds = lastShotSeconds;
    if (std::getenv("BZ_SOAK_TRACE")) {
      std::printf("s%d p%d->%d flags %02x->%02x out %d why %d score %d:%d games %d:%d fouls %d:%d first %d made",
                  r.strokes, before.shooter, matchState.currentPlayer, before.state.shotFlags, matchState.shotFlags,
                  outcome, matchState.outcomeReason, matchState.score(0), matchState.score(1),
                  matchState.gamesWon(0), matchState.gamesWon(1), matchState.consecutiveFouls(0),
                  matchState.consecutiveFouls(1), simState.shotTally.firstBallHit);
      for (int b = 0; b < BALL_SLOTS; ++b)
        if (simState.shotTally.pocketOfBall[b] < 6) std::printf(" %d@%d", b, simState.shotTally.pocketOfBall[b]);
      std::printf(" called %d@%d events %d", before.state.calledShotBall(), before.state.calledShotPocket(), lastShotEvents);
      std::printf("\n");
    }
    std::string f;
    if (lastShotEvents >= simState.liveShotEventCap)
      f = Fault(r.strokes, "the shot was closed at the event cap after %.1f s", lastShotSeconds);
    else if (lastShotEvents > BUSY_SHOT_EVENTS)
      f = Fault(r.strokes, "the shot ran %d events in %.1f s", lastShotEvents, lastShotSeconds);
    if (f.empty()) f = CheckTable(r.strokes);
    if (f.empty()) f = CheckNoBallLost(r.strokes, before);
    if (f.empty()) f = CheckScores(r.strokes, before);
    if (f.empty()) f = CheckTurnState(r.strokes);
    // Then the incoming player's answers to the rule dialogs, and the table they leave.
    if (f.empty() && !deferredChoices.empty() && cfg.computer)
      f = Fault(r.strokes, "the demo left rule choice %d to a dialog", deferredChoices.front());
    if (f.empty() && cfg.mixed && before.shooter == 0 && !deferredChoices.empty())
      f = Fault(r.strokes, "the computer's choice %d after the player's foul went to a dialog", deferredChoices.front());
    if (f.empty() && !cfg.computer) {
      const int shooterNow = matchState.currentPlayer;
      const int choicesBefore = r.choices;
      bool handedBack = false;
      AnswerChoices(dice, &r, &handedBack);
      // The incoming player plays the push out or passes it back with the push-out command.
      if (outcome == OUTCOME_PUSH_OUT && (!cfg.mixed || matchState.currentPlayer == 0) && dice.Chance(0.5)) {
        if (!IsPushOutAvailable()) f = Fault(r.strokes, "a push out was played and cannot be passed back");
        Deliver(GM_PUSHOUT);
        handedBack = true;
      }
      if (handedBack) {
        BeginTurn();
        if (matchState.currentPlayer == shooterNow && simState.gameType != GAME_BOWLLIARDS && !IsCaromGame(simState.gameType))
          f = Fault(r.strokes, "the table was handed back and player %d still shoots", shooterNow);
      }
      if (f.empty()) f = CheckTable(r.strokes);
      // (An answered break choice leaves the cue ball where the dialog's answer put it.)
      if (f.empty() && r.choices == choicesBefore) f = CheckKitchen(r.strokes);
    }
    deferredChoices.clear();
    if (simState.gameType == GAME_ONE_POCKET) {
      AnswerPickPocket(dice);
      const uint8_t* pk = matchState.onePocketPockets;
      if (f.empty() && (pk[0] > 5 || pk[1] != 5 - pk[0]))
        f = Fault(r.strokes, "one-pocket pockets %d and %d", pk[0], pk[1]);
    }
    if (!f.empty()) {
      r.fault = f;
      break;
    }
    if (outcome == OUTCOME_GAME_OVER) ++r.games;
    if (matchState.shotOutcome == OUTCOME_GAME_OVER && MatchDecided(&r.winner)) {
      r.matchOver = true;
      break;
    }
  }
  SetShotClockLimit(0);
  RestoreServices();
  return r;
}

}  // namespace soak
