// The core's shared records and flags.
#include "core/core.h"
#include "core/core_services.h"
#include "core/game_type.h"

TableBall balls[BALL_SLOTS];
int ballCount = 16;
int16_t gameType = GAME_NINE_BALL;
int16_t activeVoiceCount = 0;
CoreServices coreServices = {};

BallState stateQueue[STATE_RECORD_CNT];
double stateTimes[STATE_QUEUE_CNT];
int stateSlot = 0;
int nextStateSlot = 1;
int stateRecordIndex = 0;
int nextRecordIndex = BALL_SLOTS;
int queuedSteps = 0;
double simClock = 0.0;
MotionSegment motionSegments[BALL_SLOTS];

std::atomic<uint8_t> shotInProgressF{0};
uint8_t silentSimulationF = 0;
uint8_t skipRotationF = 0;
uint8_t finishShotF = 0;

EventPair eventPairs[EVENT_PAIR_CNT];
int eventCount = 0;
double nextEventTime = NO_EVENT_TIME;
BallPrediction ballPredictions[BALL_SLOTS];
double pairTimeRows[BALL_SLOTS][BALL_SLOTS];
uint8_t handledPairs[HANDLED_PAIR_BYTES];
int handledPairCount = 0;
uint8_t pairLeadBall = 255;
uint8_t pairMovingF = 0;
int exactEventCount = -1;

int tableKind = TABLE_CHAMP_POOL;
TableDims tableGeometry;
int geometryTableKind = -1;
double tableScale[5];
CushionLines cushionLines;
double rackApexZ = 0.0;
double cushionNormals[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, -1}};
TableKindHooks tableKindHooks = {nullptr, nullptr, nullptr, nullptr, nullptr};

TableProps tableProps = {PRESET_AMATEUR, 0, 0, 0, 0};
double gravity = GRAVITY, halfGravity = 0.5 * GRAVITY;
double rollingDecel = 0.0, halfRollingDecel = 0.0;
double spinDecel = 0.0;
double slideFriction = 0.0, slideDecel = 0.0, halfSlideDecel = 0.0, slideSpinDecel = 0.0, halfSlideSpinDecel = 0.0;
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

ShotTally shotTally;
const int8_t bankRailsOfPocket[6][4] = {{1, 3, 5, -1}, {0, 2, 5, -1}, {1, 3, 4, -1},
                                        {0, 2, 4, -1}, {1, 3, 4, 5},  {0, 2, 4, 5}};

int playbackMode = 0;
uint8_t shotComputedF = 0;
int EventBufSize = 0;
uint8_t rewindUnavailableF = 1;
uint8_t cueBallScratchedF = 0;
int loopLimit = 5;
int framesShown = 0;
int playbackStartTick = 0, frameStartTick = 0;
double lastShownTime = 0.0;
int lastShownSlot = 0;
uint8_t playedF = 0;
int rewindFrom = 0, rewindRate = 1000, rewindStartTick = 0;
int framesPerSecond = 0;
int liveShotEvents = 0;

TablePiece* tablePieces = nullptr;
int tablePieceCount = POOL_PIECE_CNT;
int meshVariant = 1;


StrikeResult lastStrike;
