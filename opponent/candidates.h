#pragma once
// Candidate shots: the record every generator fills, the candidate array that the shot search
// walks, the option word that decides which shot kinds are made, the per-game step machines
// that fill the array one level per call, and the ranked list of ball-pocket pairs.
#include <cstdint>

struct PotGeometry;

// ---- shot types -----------------------------------------------------------------------------

enum CandidateShotType : int8_t {
  CO_PLAIN_HIT = 0,
  CO_CLEAR_HIT = 1,
  CO_SAFETY_CUT = 2,
  CO_SAFETY_RAIL_FIRST = 3,
  CO_SAFETY_FULL = 4,
  CO_POT_DRAW = 5,
  CO_POT_FOLLOW = 6,
  CO_POT = 7,
  CO_COMBO = 8,
  CO_COMBO_FOLLOW = 9,
  CO_COMBO_DRAW = 10,
  CO_PUSH_OUT = 11,
  CO_MASSE_POT = 12,
  CO_JUMP_POT = 13,
  CO_BANK = 14,
  CO_BANK_FOLLOW = 15,
  CO_BANK_DRAW = 16,
  CO_CAROM = 17,
  CO_CAROM_FOLLOW = 18,
  CO_CAROM_DRAW = 19,
  CO_BILLIARD = 20,
  CO_BILLIARD_FOLLOW = 21,
  CO_BILLIARD_DRAW = 22,
  CO_KICK_POT = 23,
  CO_KICK_HIT = 24,
  CO_TWO_RAIL_KICK = 25,
  CO_THREE_RAIL_KICK = 26,
  CO_BREAK = 27,  // never generated: marks the chosen copy while a break stroke is perturbed
};

// Rail codes of firstRail, secondRail and thirdRail (contact lines x = -(W-1), x = +(W-1),
// z = -(L-1) the head end, z = +(L-1) the foot end). 2 and 3 are never stored in a candidate.
constexpr int8_t RAIL_CODE_NEG_X = 0;
constexpr int8_t RAIL_CODE_POS_X = 1;
constexpr int8_t RAIL_CODE_HEAD = 4;
constexpr int8_t RAIL_CODE_FOOT = 5;

// ---- the option word (the current profile's class word, bits OPT_* of profiles.h) -----------

// What stays of the option word while the cue ball is in hand (snooker keeps thin and
// rail-first safeties).
constexpr uint32_t CO_IN_HAND_OPTION_MASK = 0xFFFF80A9u;
constexpr uint32_t CO_IN_HAND_SNOOKER_OPTION_MASK = 0xFFFF80AFu;
// Pot batches use the plain spin variants; the strong-spin level keeps only the strong bits.
constexpr uint32_t CO_POT_BATCH_OPTIONS = 0xA8u;
constexpr uint32_t CO_STRONG_SPIN_OPTIONS = 0x150u;

// ---- the candidate record and array ---------------------------------------------------------

struct CandidateShot {
  int8_t type;        // CandidateShotType
  int8_t pocket;      // 0-5, -1 none
  int8_t objectBall;  // the ball the cue ball is sent to first
  int8_t secondBall;  // combination/billiard: potted ball; carom: glanced ball; masse: level
  int8_t firstRail;   // rail codes
  int8_t secondRail;
  int8_t thirdRail;
  int8_t speedTries;
  double weight;
  double edgeA[2];    // window of cue-ball directions (x, z); kicks: third / second point
  double edgeB[2];
  double cutCosine;
  double secondCutCosine;
  double distance;    // cue ball to object ball, ball radii
  double tipX;        // side offset, fraction of the radius
  double tipY;        // positive draw, negative follow
  double elevation;   // radians
  double aim[2];
  double cuePos[2];
  double objectDir[2];
  double railPoint[2];
  double contactPoint[2];
  double secondEdgeA[2];
  double secondEdgeB[2];
};

constexpr int CANDIDATE_CAPACITY = 256;
// Room the game's work buffer gives each record (the buffer is allocated when the game
// initialises and freed at its end; the pointer is null outside a game).
constexpr int CANDIDATE_RECORD_BYTES = 216;
void ResetCandidateShots();

// ---- step machines --------------------------------------------------------------------------

constexpr int CO_LEVEL_DONE = -1;
constexpr int CO_LEVEL_PUSH_OUT = -2;

// Appends the candidates of *level for the current cue-ball position (planning slot 0) and
// advances *level (-1 when no level is left). Returns 1 only from the 9-ball family at levels
// 1 to 6 when the target has a second pocket nearly as open as its best.
// Each game type's machine is a table of steps (step_table.h).
int GenerateCandidateShots(int* level);

// ---- ranked ball-pocket pairs ---------------------------------------------------------------

struct BallPocketChoice {
  double score;  // cosine of the window's width: lower is easier; 1000.0 empty
  int32_t pocket;
  int32_t ball;
  int32_t secondBall;
  CandidateShot* candidate;  // evaluated record of a keep-best pair
};

constexpr int BALL_POCKET_CHOICE_CAPACITY = 32;

void ClearBallPocketChoices();
void InsertBallPocketChoice(const BallPocketChoice& entry);
// RankDirectPots for the ball; 1 when both pockets exist and the second is comparable.
int RankBallPockets(int ball, PotGeometry* best, PotGeometry* second);
void LimitBallPocketChoices(int k);

