// The opponent's outside services: the game's cue clearance and play-state flags, and the
// status panel's thinking display.
#include "game/opponent_links.h"

#include <utility>

#include "display/status.h"
#include "game/game_services.h"
#include "opponent/opponent_links.h"
#include "game/game_state.h"

namespace {

void ExchangeShotFlags(uint8_t flags[3]) {
  std::swap(gameState.undoRequestedF, flags[0]);
  std::swap(gameState.skipRulesF, flags[1]);
  std::swap(gameState.replayState, flags[2]);
}

}  // namespace

void InstallOpponentLinks() {
  opponentLinks.liftCueToClear = LiftCueToClear;
  opponentLinks.swapShotFlags = ExchangeShotFlags;
  opponentLinks.statusAnimateThinking = StatusAnimateThinking;
  opponentLinks.statusInvalidateUpper = StatusInvalidateUpper;
  opponentLinks.statusShowGameState = StatusShowGameState;
}
