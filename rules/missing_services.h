#pragma once
// Services of other subsystems that the rules call but whose headers do not declare them yet,
// declared here under the names and forms their owners are to give them. Placeholders live in
// missing_<owner>.cpp (weak, so the owner's real definition replaces them at link time).
#include <cstdint>

#include "game/game_clock.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "remote/remote.h"
#include "shell/thread_messages.h"

// game (the rest comes from its headers, included below)
void DeferMenuCommand(int id);
extern uint8_t newGameF;
extern int gameplayStartedF;  // declared with the device start-up, whose header clashes with core's

// scene
// kind 0 pool, 1 UK 8-ball, 2 snooker or carom; count rgb triples.
void SetBallLightModel(int kind, const float* rgb, int count);
void SetCueBallColor(float r, float g, float b);

// rules-side adapters over the values above
int ReplayShown();
void MarkSceneDirty();
void ResetViewDistance();
void SetPathPreview(int on);
void MarkNewGame();
int CurrentPlayStateWord();
int CurrentSelectedBall();
void SetBallColours(int kind, const float* rgb, int count);

// game: the kibitz shot's camera and cue-ball slide
extern double cameraRotation[3];
void ApplyCameraRotation();
int SlideCueBallToSpot(int start);
extern uint8_t kibitzShotF;

// game: the computer's chosen candidate shot (kind, pocket, object ball, second ball)
extern uint8_t chosenShot[4];
