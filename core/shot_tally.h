#pragma once
// What the live shot did, recorded step by step for the rules.
#include <cstdint>

constexpr int CONTACT_POINT_CNT = 256;

// Default member values are the reset values: `shotTally = ShotTally{}` resets it.
struct ShotTally {
  uint8_t firstBallHit = 0;                   // 0 none
  double firstHitPosition[2] = {1000.0, 1000.0};  // x, z of the first ball before the contact
  uint8_t secondBallHit = 0;                  // carom games
  int32_t railsBeforeSecondBall = 0;
  uint8_t pocketOfBall[23] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                              255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  uint8_t offTableBalls[23] = {};
  double contactPoints[CONTACT_POINT_CNT][3] = {};  // y is not written
  int32_t contactPointCount = 0;
  uint8_t railBeforeContactF = 0;
  uint8_t headStringBallF = 0;
  int32_t railCount = 0;
  int32_t lastRail = 0;
  uint8_t ballsTouched[23] = {};
  int32_t ballsTouchedCount = 0;
  uint8_t railAfterContact[23] = {};
  uint8_t bankBall = 0;                       // 255 disqualified
  uint8_t kickBall = 0;
  uint8_t secondObjectBall = 0;
  // Working counters.
  int32_t objectRailCount = 0;
  int32_t lastObjectRail = 0;
  int32_t objectBallContacts = 0;
  int32_t stepsSinceFirstHit = 0;
  int32_t lastKickRail = 0;
};

// Rails from which a one-rail bank or kick into each pocket counts, -1 filling.
extern const int8_t bankRailsOfPocket[6][4];

// Shot-flag bit: ball in hand behind the head string.
constexpr uint8_t SHOT_FLAG_BEHIND_HEAD_STRING = 0x04;

void TallyShotEvents();
