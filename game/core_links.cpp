// The core's table, filled from the sound queue, the match state, the rules and the game loop.
#include "game/core_links.h"

#include <cstring>

#include "core/core_services.h"
#include "game/game_loop.h"
#include "game/game_services.h"
#include "media/sound_queue.h"
#include "rules/game_rules.h"
#include "rules/match_state.h"
#include "rules/racks.h"
#include "game/game_state.h"
#include "rules/rules_state.h"

namespace {
// Lets the core reach match, rules and game state through callbacks stored in coreServices. The
// lambdas and the cue-frame pair work on the live globals, so a value is read when the core asks
// for it, not when the table is filled. A cue frame travels by copy: ReadCueFrame copies eight
// fields out of matchState and WriteCueFrame puts the same eight back, so edits to the copy change
// nothing until it is written.
void ReadCueFrame(CueFrame* out) {
  const MatchState& m = matchState;
  std::memcpy(out->cueSide, m.cueSide, sizeof out->cueSide);
  std::memcpy(out->cueUp, m.cueUp, sizeof out->cueUp);
  std::memcpy(out->cueBack, m.cueBack, sizeof out->cueBack);
  std::memcpy(out->aimDirection, m.aimDirection, sizeof out->aimDirection);
  out->tipOffsetX = m.tipOffsetX;
  out->tipOffsetY = m.tipOffsetY;
  out->cueElevation = m.cueElevation;
  out->strokeSpeed = m.strokeSpeed;
}

// Sizes come from matchState's arrays here but from CueFrame's arrays in ReadCueFrame, so each
// pair must stay equal in size or a copy runs past its source.
void WriteCueFrame(const CueFrame& cue) {
  MatchState& m = matchState;
  std::memcpy(m.cueSide, cue.cueSide, sizeof m.cueSide);
  std::memcpy(m.cueUp, cue.cueUp, sizeof m.cueUp);
  std::memcpy(m.cueBack, cue.cueBack, sizeof m.cueBack);
  std::memcpy(m.aimDirection, cue.aimDirection, sizeof m.aimDirection);
  m.tipOffsetX = cue.tipOffsetX;
  m.tipOffsetY = cue.tipOffsetY;
  m.cueElevation = cue.cueElevation;
  m.strokeSpeed = cue.strokeSpeed;
}
}  // namespace

void InstallCoreLinks() {
  CoreServices& s = coreServices;
  s.queueSoundEvent = QueueSoundEvent;
  s.readCueFrame = ReadCueFrame;
  s.writeCueFrame = WriteCueFrame;
  s.setStrokeSpeed = [](double speed) { matchState.strokeSpeed = speed; };
  s.shotFlags = []() -> uint8_t { return matchState.shotFlags; };
  s.mouseModifier = []() -> uint8_t { return matchState.mouseModifier; };
  // Answers from the rules' backup copy, not from the live matchState.
  s.backupCurrentPlayer = []() -> int { return rulesState.matchStateBackup.currentPlayer; };
  s.putCueBallInKitchen = PutCueBallInKitchen;
  s.setCaromCueBallColour = SetCaromCueBallColour;
  s.hitForce = []() { return gameState.hitForce; };
  s.selectedBall = []() { return gameState.selectedBall; };
  s.requestRedraw = []() { gameState.redrawF = 1; };
  s.ignoreInput = []() {
    gameState.ignoreMouseF = 1;
    gameState.ignoreKeyF = 1;
  };
  s.skipRules = []() { gameState.skipRulesF = 1; };
}
