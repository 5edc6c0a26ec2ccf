#pragma once

#include <atomic>
#include <cstdint>

#include "core/game_type.h"
#include "core/core_services.h"
#include "core/motion.h"
#include "core/events.h"
#include "core/pair_table.h"
#include "core/cloth_predict.h"
#include "core/airborne.h"
#include "core/cue_strike.h"
#include "core/playback.h"
#include "core/shot_tally.h"
#include "core/sim_flags.h"
#include "core/vec_math.h"
#include "core/game_clock.h"
#include "core/table_kind.h"
#include "core/physics_presets.h"
#include "core/mesh_templates.h"
#include "core/table_mesh.h"

// The simulation's working state: balls, the state ring, events, predictions and the playback of a
// shot. Written by the game thread only; the window thread reads it only while the game thread is
// parked. Atomic fields are read by the window thread at any time.
struct SimState {
  // The game settings the core reads on its hot paths: owned here, written by the rules.
  int16_t gameType = GAME_NINE_BALL;  // GameType
  // Voices the sound queue has in use; the live shot holds back while too many play.
  int16_t activeVoiceCount = 0;

  TableBall balls[BALL_SLOTS]{};
  int ballCount = 16;  // slots in use: 16 pool, 22 snooker, 3 carom
  // The ring: ball b of the step in slot s is record s * 23 + b.
  BallState stateQueue[STATE_RECORD_CNT]{};
  double stateTimes[STATE_QUEUE_CNT]{};  // 2000.0 marks the closing step of a shot
  int stateSlot = 0;
  int nextStateSlot = 1;
  int stateRecordIndex = 0;
  int nextRecordIndex = BALL_SLOTS;
  int queuedSteps = 0;
  double simClock = 0.0;
  MotionSegment motionSegments[BALL_SLOTS]{};

  EventPair eventPairs[EVENT_PAIR_CNT]{};
  int eventCount = 0;  // integers in eventPairs: two per pair
  double nextEventTime = NO_EVENT_TIME;  // time from the current step to the event
  BallPrediction ballPredictions[BALL_SLOTS]{};
  // Entry (i, j): absolute time at which ball i touches ball j (2000.0 not computed,
  // 1000.0 computed without contact). Row of the moving ball, or of the lower index of two moving balls.
  double pairTimeRows[BALL_SLOTS][BALL_SLOTS]{};
  uint8_t handledPairs[HANDLED_PAIR_BYTES]{};
  int handledPairCount = 0;  // bytes in use
  uint8_t pairLeadBall = 255;  // 255 none
  uint8_t pairMovingF = 0;
  int exactEventCount = -1;
  int liveShotEventCap = LIVE_SHOT_EVENT_CAP;  // LIVE_SHOT_EVENT_CAP unless a test lowers it

  BallMask pairTimedColumns[PAIR_MASK_ROWS]{};
  BallMask pairPendingColumns[PAIR_MASK_ROWS]{};
  // Per row, a time no contact time of the row is earlier than (not a number once any such
  // entry is not a number), so that the selection passes over rows that cannot win.
  double pairRowBounds[PAIR_MASK_ROWS]{};

  int predictBall = 0;
  double contactQuartic[5]{};  // A, B, C, D, E of A t^4 + B t^3 + C t^2 + D t + E
  double contactLimit = 0.0;
  double contactTime = 0.0;
  int jawTouchF = 0;
  PairKinematics pairKinematics[BALL_SLOTS]{};

  double airPocketRadiusSq = 0.0;
  double pocketBoundRadius = 0.0;
  double pocketBoundRadiusSq = 0.0;

  StrikeResult lastStrike{};

  int playbackMode = 0;  // 0 none, 1 forward, 2 rewind
  uint8_t shotComputedF = 0;
  int EventBufSize = 0;
  uint8_t rewindUnavailableF = 1;
  int loopLimit = 5;
  int framesShown = 0;
  int playbackStartTick = 0;
  int frameStartTick = 0;
  double lastShownTime = 0.0;
  int lastShownSlot = 0;
  uint8_t playedF = 0;
  int rewindFrom = 0;
  int rewindRate = 1000;
  int rewindStartTick = 0;
  int framesPerSecond = 0;
  int liveShotEvents = 0;  // events of the running live shot, against LIVE_SHOT_EVENT_CAP
  uint8_t cueBallScratchedF = 0;  // the cue ball ended the shot off the table

  ShotTally shotTally{};

  // A real shot is computed or shown. Written by the game thread; the window thread reads it to
  // refuse an exit while balls move.
  std::atomic<uint8_t> shotInProgressF{0};  // the window thread reads it to hold menus and exit
  uint8_t silentSimulationF = 0;  // a trial shot runs: no sounds
  uint8_t skipRotationF = 0;  // a trial shot runs: orientations are not kept
  uint8_t finishShotF = 0;  // compute and show the rest of the running shot at once, silently

  // The whole state of the generator; remote play and the opponent's search save and overwrite it.
  uint32_t randomState = RANDOM_INITIAL_STATE;

  GameClock gameClock{};
};
extern SimState simState;

// The table in play and its physics: kind, dimensions, presets, collision mesh, game type. Written
// by the game thread at a new game, a table change or a loaded file; the window thread reads it
// only while the game thread is parked.
struct TableState {
  int tableKind = TABLE_CHAMP_POOL;  // the game's table kind, initially TABLE_CHAMP_POOL
  TableDims tableGeometry{};
  int geometryTableKind = -1;  // kind for which tableGeometry was last set, initially -1
  double tableScale[5]{};  // half length relative to the snooker table, by kind
  CushionLines cushionLines{};
  double rackApexZ = 0.0;  // L/2 - 2.2, written with the cushion lines
  double cushionNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, -1}};  // inward unit normals by cushion index
  TableKindHooks tableKindHooks = {nullptr, nullptr, nullptr, nullptr, nullptr};

  TableProps tableProps = {PRESET_AMATEUR, 0, 0, 0, 0};
  double gravity = GRAVITY;
  double halfGravity = 0.5 * GRAVITY;
  double rollingDecel = 0.0;
  double halfRollingDecel = 0.0;
  double spinDecel = 0.0;
  double slideFriction = 0.0;
  double slideDecel = 0.0;
  double halfSlideDecel = 0.0;
  double slideSpinDecel = 0.0;
  double halfSlideSpinDecel = 0.0;
  double railSpeed = 0.0;
  CushionCoefficients cushionCoefficients = {
      2.5, 55.0, 0.05, 4.1,       // rail curve
      0.8, 0.008,                 // cushion restitution
      0.25, 0.06,                 // side friction, same
      0.1, 0.065, 0.8,            // side friction, cross
      0.7449, 0.01778,            // cross centre and scale until a preset is applied
      0.1, 0.05,                  // cushion friction
      0.1, 0.02,                  // spin loss
      0.4, 0.3, 0.02, 13.1798591, // slate restitution
      0.2, 0.15, 0.2, 5.0,        // slate friction
      0.05, 0.1,                  // edge friction
      0.3, 0.2,                   // vertex
  };

  MeshTemplate meshTemplates[4]{};

  TablePiece* tablePieces = nullptr;
  int tablePieceCount = POOL_PIECE_CNT;
  int meshVariant = 1;  // 1 or 2, from the room scene
};
extern TableState tableState;

// Inline helpers of core/pair_table.h that read the state, defined after it.
// Keeps the row's bound at or below a contact time entered in it; a bound that is not a
// number stays so.
inline void LowerPairRowBound(int i, bool timed, double value) {
  double& bound = simState.pairRowBounds[i];
  if (timed && !(value >= bound) && bound == bound) bound = value;
}
inline void SetPairEntry(int i, int j, double value) {
  simState.pairTimeRows[i][j] = value;
  const BallMask bit = BallMask{1} << j;
  const bool timed = value != NO_EVENT_TIME && value != NO_CONTACT_TIME;
  simState.pairTimedColumns[i] = (simState.pairTimedColumns[i] & ~bit) | (timed ? bit : 0);
  simState.pairPendingColumns[i] = (simState.pairPendingColumns[i] & ~bit) | (value == NO_EVENT_TIME ? bit : 0);
  LowerPairRowBound(i, timed, value);
}
