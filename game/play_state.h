#pragma once
// The play-state machine: the state stack of momentary states, the per-pass step, the view
// mode entry, the saved camera of the view presets and the shot view of a replay.
#include <cstdint>

#include "game/game_services.h"

constexpr int PLAY_STACK_SIZE = 1024;

int TopPlayState();
int ReplaceTopPlayState(int state, int newTop);
int EntryPlayState(int state);
int PlayStackDepth();
void ClearPlayStack();
void EnterViewMode();
void SaveShotView();
void RestoreShotView();
void ResetPlayFlags();
void ResetAimPoint();
void ResetViewPresetsForTable(int tableKind);
void InitViewPresets();
// The shot start of PS_SHOOT, a struck PS_STROKE and PS_CLOCK_EXPIRED.
int StartShotFromStroke(int byMouse);
