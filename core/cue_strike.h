#pragma once
// The cue strike: a stroke becomes the cue ball's velocity, spin and motion phase.
#include <cstdint>

#include "core/motion.h"

#include "core/core_services.h"

// A stroke as the computer opponent plans it and a trial or replayed shot plays it.
struct PlannedStroke {
  double speed;
  double speedStep;        // added to speed after each speed try of the search
  double speedStepGrowth;  // added to speedStep after each speed try
  double elevation;   // radians, butt raised positive
  double aimX, aimZ;  // from the cue ball along the shot
  double tipX;        // side offset, sign opposite to CueFrame::tipOffsetX
  double tipY;        // draw positive
  double cueX, cueZ;  // where the cue ball goes with ball in hand
};

// The stroke as the strike reads it.
struct StrokeInput {
  double aimX, aimZ;      // from the cue ball back toward the cue
  double tipOffsetX;      // side offset as seen along the cue
  double tipOffsetY;      // positive below the centre (draw)
  double elevation;       // radians, butt raised positive
  double speed;
};

// Values of the last strike, for the sound queries.
struct StrikeResult {
  double r, x, y;              // effective tip offset radius and offsets
  double sinE, cosE;
  double u[3];                 // cue direction
  double n[3];                 // contact normal
  double V;                    // cue speed
  double J;                    // normal impulse
  double t[3];                 // unit tangent
  double T;                    // tangential impulse
  double w[3];                 // slate reaction direction
  double W;
  double S;                    // vertical impulse, positive into the slate
  uint8_t tipSlidF, slateSlidF, strikeLiftedF;
};

constexpr double STRIKE_MAX_SPEED = 500.0;

int StrikeCueBallFromRecord(const PlannedStroke& stroke, BallState* state);
// The strike on a plain stroke record; StrikeCueBall reads one from the cue fields.
int StrikeFromInput(const StrokeInput& in, BallState* state);
int StrikeFromInputNoMiscue(const StrokeInput& in, BallState* state);
int GetStrokeContact(double* out);
double GetStrokeSpeed();
double GetStrokeImpact();
// Maps a tip offset (x, y) to its effective value in place; returns the effective radius.
double EffectiveTipOffset(double* x, double* y);
