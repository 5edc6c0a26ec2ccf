#pragma once
// Coarse facts about each ball (clusters, zones of the table) and the straight-line geometry of
// shots that use a cushion: banks of the object ball and kicks of the cue ball off one, two or
// three cushions. Runs on aiBallPositions.
//
// Cushion indices here are those of cushionNormals: 0 the -x rail, 1 the +x rail, 4 the -z rail,
// 5 the +z rail (2 and 3 stand for the long rails where a table has six entries).
#include <cstdint>

#include "opponent/pocketability.h"

constexpr int CUSHION_NEG_X = 0;
constexpr int CUSHION_POS_X = 1;
constexpr int CUSHION_NEG_Z = 4;
constexpr int CUSHION_POS_Z = 5;
extern const int bankRailOrder[4];  // 0, 1, 4, 5

// Cluster marks: 0 alone, 1 one neighbour and away from the cushions, 2 clustered.
constexpr uint8_t CLUSTER_ALONE = 0;
constexpr uint8_t CLUSTER_PAIR = 1;
constexpr uint8_t CLUSTER_PACKED = 2;

// Ball zone flags: the length zone in the low bits plus the position bits.
constexpr uint8_t ZONE_FOOT_END = 1;      // z > 0.75 L
constexpr uint8_t ZONE_HEAD_END = 2;      // z <= -0.5 L
constexpr uint8_t ZONE_FOOT_HALF = 4;     // 0.5 L - 1 < z <= 0.75 L
constexpr uint8_t ZONE_MIDDLE = 8;        // -0.5 L < z <= 0.5 L - 1
constexpr uint8_t ZONE_NEAR_CUSHION = 0x10;
constexpr uint8_t ZONE_BESIDE_RACK = 0x20;
constexpr uint8_t ZONE_NEAR_POCKET = 0x40;
constexpr uint8_t ZONE_OFF_TABLE = 255;

void MarkClusters(int excluded, uint8_t* marks);

int BallZoneFlags(uint8_t* flags, int* besideRackCount);
bool NearCushion(const double* p);
bool NearPocket(const double* p);
uint8_t LengthZone(const double* p);
bool BesideRackArea(const double* p);

double BankGeometry(int ball, PotGeometry* best, PotGeometry* second);
bool BankIsPlausible(int ball, int pocket, int rail);
bool BankPointOnRail(int ball, double* point, int pocket, int rail);
bool SideBankAllowed(const double* point, int pocket);
bool CueCanSend(int ball, const double* direction);
int CorridorBlocked(int skip, const double* from, const double* to, double width);

using BankMirrorWindowFn = void (*)(int ball, int pocket, double* edgeA, double* edgeB);
extern const BankMirrorWindowFn BankMirrorWindow[4];

// By the first cushion's index (entries 2 and 3 repeat 0 and 1); 1 with kickPoint1..3 set.
using KickPointsFn = int (*)(int ball);
extern const KickPointsFn TwoRailKickPoints[6];
extern const KickPointsFn ThreeRailKickPoints[6];
