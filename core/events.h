#pragma once
// The event scheduler: event codes, the event list, prediction caches and the step loop.
#include <cstdint>

#include "core/motion.h"

// Codes 0..22 name a ball (another ball: contact; the ball's own slot: its own motion change).
using EventCode = int32_t;
constexpr EventCode EVENT_CUSHION_NEG_X = 23;
constexpr EventCode EVENT_CUSHION_POS_X = 24;
constexpr EventCode EVENT_CUSHION_NEG_Z = 27;
constexpr EventCode EVENT_CUSHION_POS_Z = 28;
constexpr EventCode EVENT_POCKET_FIRST = 29;       // 29..34: pocket 0..5
constexpr EventCode EVENT_JAW_SEGMENT_FIRST = 35;  // 35..46: jaw segment 0..11
constexpr EventCode EVENT_JAW_POINT_FIRST = 47;    // 47..58: jaw point 0..11
constexpr EventCode EVENT_LANDING = 64;            // airborne ball lands on the slate
constexpr EventCode EVENT_OFF_TABLE = 128;         // airborne ball lands outside the table
constexpr int EVENT_POCKET_SHIFT = 8;              // bits 8..10: pocket + 1
constexpr EventCode EVENT_POCKET_MASK = 0x700;
constexpr int EVENT_BALL_SHIFT = 11;               // bits 11..15: other ball + 1
constexpr EventCode EVENT_BALL_MASK = 0xF800;
constexpr int EVENT_KIND_SHIFT = 16;               // bits 16..17: 1 edge, 2 face, 3 vertex
constexpr int EVENT_ELEMENT_SHIFT = 18;            // bits 18..27: element index + 1
constexpr int EVENT_PIECE_SHIFT = 28;              // bits 28..31: piece index + 1
constexpr int MESH_KIND_EDGE = 1;
constexpr int MESH_KIND_FACE = 2;
constexpr int MESH_KIND_VERTEX = 3;

inline int EventMeshKind(EventCode c) { return (static_cast<uint32_t>(c) >> EVENT_KIND_SHIFT) & 3u; }
inline int EventMeshElement(EventCode c) { return (static_cast<uint32_t>(c) >> EVENT_ELEMENT_SHIFT) & 0x3FFu; }
inline int EventMeshPiece(EventCode c) { return (static_cast<uint32_t>(c) >> EVENT_PIECE_SHIFT) & 0xFu; }
inline EventCode MakeMeshCode(int piece1, int element1, int kind) {
  return static_cast<EventCode>((static_cast<uint32_t>(piece1) << EVENT_PIECE_SHIFT) |
                                (static_cast<uint32_t>(element1) << EVENT_ELEMENT_SHIFT) |
                                (static_cast<uint32_t>(kind) << EVENT_KIND_SHIFT));
}

struct EventPair {
  int32_t ball;
  EventCode code;
};

constexpr int EVENT_PAIR_CNT = BALL_SLOTS;
constexpr double NO_EVENT_TIME = 2000.0;     // none, or not computed
constexpr double NO_CONTACT_TIME = 1000.0;   // pair entry computed without contact
constexpr double BEYOND_LIMIT_TIME = 3000.0; // search iterate passed its limit

struct BallPrediction {
  double time;      // absolute (simClock scale), 2000.0 none
  EventCode code;
  int32_t valid;    // 0: to be recomputed
  int32_t spare;    // unused: keeps 20 bytes per ball inside the table for byte-wise saves
};

// Ball contacts already resolved at the current instant, as byte pairs (ball, other).
constexpr int HANDLED_PAIR_BYTES = 512;

// Events after which a live shot is closed although balls still move (a chain that never ends).
constexpr int LIVE_SHOT_EVENT_CAP = 100000;

// Slots as bits (bit b = slot b), for the scans of the step loop.
using BallMask = uint32_t;
// The balls of a step by phase: off the table, at rest, still (at rest or spinning in place),
// moving on the cloth (rolling or sliding) and in the air.
struct StepPhases {
  BallMask offTable, rest, still, moving, airborne;
};
// Slots above `ball`.
inline BallMask BallsAbove(int ball) { return ~((BallMask{2} << ball) - 1) & ((BallMask{1} << BALL_SLOTS) - 1); }

struct PlannedStroke;

void CopyTableToQueue(double strokeSpeed);
void ResetEventPredictions();
void StartPreviewShot();
void StartShotFromRecord(const PlannedStroke& stroke);
void FindNextEvent();
void SelectEarliestEvents();
void ProcessEvents();
void InvalidateEventBalls();
void InvalidateBallPredictions(int ball);
int AppendFinalState();
void DispatchTableEvent(BallState* nextStep, MotionSegment* segments, const EventPair& pair);
void DropOffTable(BallState* state, MotionSegment* segment);
// Returns the vertical impact speed for the pocket sound.
double DropIntoPocket(BallState* state, MotionSegment* segment);

// Reload a ball's segment from its state at simClock, with the skid when it slides.
void ReloadSegment(const BallState* state, MotionSegment* segment);
