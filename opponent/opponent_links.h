#pragma once
// What the opponent asks of the folders above it: the game's cue clearance, the play-state
// flags the engine consults during a trial shot, and the status panel's thinking display.
// Filled by the game at start-up; every entry may be null (the opponent's tests run without
// them): a null clearance leaves the stroke as it is, a null flag swap keeps the flags, and a
// null panel entry draws nothing.
#include <cstdint>

struct PlannedStroke;

struct OpponentLinks {
  // Raises the stroke's elevation until the cue clears the balls and the table (the mode
  // selects predicted ball positions), stepping by extraLength.
  void (*liftCueToClear)(PlannedStroke* stroke, double extraLength, int mode) = nullptr;
  // Exchanges the play-state flags the engine reads during a shot (undo requested, skip rules,
  // replay state, in this order) with flags[0..2].
  void (*swapShotFlags)(uint8_t flags[3]) = nullptr;
  void (*statusAnimateThinking)() = nullptr;
  void (*statusInvalidateUpper)() = nullptr;
  void (*statusShowGameState)() = nullptr;
};
// Filled once at start-up, before the game thread starts; read-only after (tests install fakes).
extern OpponentLinks opponentLinks;

// Callers of the entries: each does nothing when its entry is null.
inline void ClearCueForStroke(PlannedStroke* stroke, double extraLength, int mode) {
  if (opponentLinks.liftCueToClear) opponentLinks.liftCueToClear(stroke, extraLength, mode);
}
inline void SwapShotFlags(uint8_t flags[3]) {
  if (opponentLinks.swapShotFlags) opponentLinks.swapShotFlags(flags);
}
inline void CallOpponentLink(void (*entry)()) {
  if (entry) entry();
}
