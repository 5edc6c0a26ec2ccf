#pragma once
// What the core asks of the folders above it: the sound queue, the match state's cue and shot
// flags, the rules' cue ball handling and the game thread's frame flags. The game fills the
// table at start-up; every entry may stay null, and the core then does nothing or takes the
// neutral answer named beside it, so the core builds, runs and is tested alone.
#include <cstdint>

// The match state's cue: the stroke the live shot plays and the cue frame drawn with it.
struct CueFrame {
  double cueSide[3];
  double cueUp[3];
  double cueBack[3];
  double aimDirection[3];  // from the cue toward the cue ball
  double tipOffsetX;
  double tipOffsetY;
  double cueElevation;
  double strokeSpeed;
};

struct CoreServices {
  // Sound queue. One call per collision sound; null: silent.
  void (*queueSoundEvent)(int a, const int8_t* backEndByte, int volume, int delay, int b, int slot);

  // Match state. Null readers give a zero cue and no shot flags; null writers drop the value.
  void (*readCueFrame)(CueFrame* out);
  void (*writeCueFrame)(const CueFrame& cue);
  void (*setStrokeSpeed)(double speed);
  uint8_t (*shotFlags)();
  uint8_t (*mouseModifier)();   // 0 none, 1 fine tune, 2 amplify
  int (*backupCurrentPlayer)();  // the player of the shot being rewound; null: 0

  // Rules: a scratched cue ball goes to the kitchen; the carom games colour the cue ball.
  void (*putCueBallInKitchen)();
  void (*setCaromCueBallColour)(int player);

  // Game thread. Null: a preview at zero speed, no held ball (-1), flags not raised.
  double (*hitForce)();
  int (*selectedBall)();
  void (*requestRedraw)();      // the frame changed
  void (*ignoreInput)();        // mouse and keys are ignored while the shot rewinds
  void (*skipRules)();          // the rules do not judge the rewound shot
};
// Filled once at start-up, before the game thread starts; read-only after (tests install fakes).
extern CoreServices coreServices;

