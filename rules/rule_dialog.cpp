// The window-thread logic of the snooker and artistic-placement dialogs that needs no widgets:
// the foul dialog's lines and the artistic dialog's OK step.
#include <cstdio>
#include <cstring>

#include "rules/artistic_setup.h"
#include "rules/match_state.h"
#include "rules/rule_dialog.h"
#include "rules/rules_local.h"
#include "rules/rules_state.h"

namespace {

constexpr int STR_INVALID_VALUE[ARTISTIC_BALLS] = {58212, 58213, 58214};
constexpr int STR_OVERLAP = 58215;
constexpr int STR_INVALID_DISTANCE = 58216;
constexpr int MAX_GAP_MM = 99;

// A whole number 0..99 with optional blanks around it; -1 otherwise.
int ParseGap(const char* text) {
  if (!text) return -1;
  while (*text == ' ') ++text;
  int value = 0, digits = 0;
  while (*text >= '0' && *text <= '9') {
    value = value * 10 + (*text - '0');
    if (++digits > 2) return -1;
    ++text;
  }
  while (*text == ' ') ++text;
  if (digits == 0 || *text != '\0' || value > MAX_GAP_MM) return -1;
  return value;
}

}  // namespace

SnookerFoulLines SnookerFoulDialogLines(uint8_t flags) {
  return {(flags & SHOT_FREE_BALL) != 0, (flags & SHOT_ANGLED_BALL) != 0};
}

int AcceptArtisticPlacement(const char* const texts[ARTISTIC_BALLS], int lineMode, const char* gapText) {
  double x[ARTISTIC_BALLS], z[ARTISTIC_BALLS];
  for (int b = 0; b < ARTISTIC_BALLS; ++b) {
    std::snprintf(rulesState.artisticText[b], ARTISTIC_TEXT_SIZE, "%s", texts[b] ? texts[b] : "");
    if (!ParseTableCoordinate(rulesState.artisticText[b], &x[b], &z[b])) return STR_INVALID_VALUE[b];
  }
  int gap = 0;
  if (lineMode != ARTISTIC_NO_LINES) {
    gap = ParseGap(gapText);
    if (gap < 0) return STR_INVALID_DISTANCE;
  }
  // Work on a copy: the stored positions change only when the placement succeeds.
  double keepX[ARTISTIC_BALLS], keepZ[ARTISTIC_BALLS];
  std::memcpy(keepX, artisticX, sizeof keepX);
  std::memcpy(keepZ, artisticZ, sizeof keepZ);
  std::memcpy(artisticX, x, sizeof x);
  std::memcpy(artisticZ, z, sizeof z);
  rulesState.artisticLineMode = lineMode;
  if (lineMode != ARTISTIC_NO_LINES) ApplyLineSeparation(lineMode, gap);
  if (!SeparateArtisticBalls()) {
    std::memcpy(artisticX, keepX, sizeof keepX);
    std::memcpy(artisticZ, keepZ, sizeof keepZ);
    return STR_OVERLAP;
  }
  return 0;
}
