#pragma once
// Simulation of one candidate stroke on the physics engine, and the record of what happened.
#include <cstdint>

#include "core/events.h"

constexpr int SIM_BALLS = 23;
constexpr int SIM_PATH_POINTS = 32;   // slots per ball path
constexpr int SIM_PATH_COUNTED = 31;  // points a path counts; later ones overwrite the next slot
constexpr int SIM_EVENT_LIMIT = 2000; // engine steps per simulated shot
constexpr double SIM_SLOW_POT_SPEED = 5.0;  // a target that drops this slowly is not trusted

struct SimBallRecord {
  int8_t ballContacts;        // contacts with another ball after the first contact
  int8_t jawContacts;         // pocket jaw or pocket piece contacts after the first contact
  int8_t cushionContacts;     // cushion contacts after the first contact
  int8_t cushionsNearPocket;  // cushion contacts close to a pocket mouth
  double impactSpeedSum;      // the ball's speeds just before each of its ball contacts
  double pathLength;
};

// Classification of an event pair's code.
int SimEventOtherBall(EventCode code);   // other ball + 1, 0 none
bool SimEventIsJaw(EventCode code);
int SimEventCushion(EventCode code);     // cushion 1..6, 0 none
int SimEventPocket(EventCode code);      // pocket + 1 (1..6), 0 none

// Scores the candidate at the search's cursor (currentCandidate) with plannedStroke; leaves
// assessScore, assessSecondary and makeChance.
void SimulateCandidate();
// How far RunShotSimulation plays: to rest (or the event limit), or only until the outcome
// check of the current candidate is bound to reject the shot.
enum SimStop { SIM_RUN_TO_REST, SIM_STOP_WHEN_REJECTED };
// Plays plannedStroke from the planning positions and fills the simulated outcome.
void RunShotSimulation(SimStop stop = SIM_RUN_TO_REST);
void RecordSimulatedEvent(const EventPair& pair, int ball);
