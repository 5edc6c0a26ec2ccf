#pragma once
// The display list: a recording of the renderer calls of a full redraw, replayed while the
// static scene is unchanged. Records are runs of 32-bit words; pointers take two words.
#include <cstdint>

#include "display/render_plugin.h"

constexpr int32_t DL_DEFERRED = 0;
constexpr int32_t DL_FLAT = 1;
constexpr int32_t DL_SHADED = 2;
constexpr int32_t DL_GOURAUD = 3;
constexpr int32_t DL_GOURAUD_DITHER = 4;
constexpr int32_t DL_TEXTURE = 5;
constexpr int32_t DL_TEXTURE_TRANS = 6;
constexpr int32_t DL_END = -1;
// Largest polygon a record holds (clipping may add vertices to a 30-vertex input).
constexpr int DL_MAX_VERTICES = 64;

using DeferredRoutine = void (*)(int32_t argument);

// Where recording must stop: records that would pass the limit are not written, recording
// stops and displayListOverflowF is set (the frame then stays dirty). nullptr: no limit.
void SetDisplayListLimit(uint32_t* limit);
uint32_t* GetDisplayListLimit();
// Where the recorded frame list ends: a replay reaching it stops as at an end marker, so a
// replay asking for more segments than were recorded draws nothing more. nullptr: no end.
void SetDisplayListReplayEnd(uint32_t* end);

uint32_t* SetDisplayListWritePos(uint32_t* position);
uint32_t* GetDisplayListWritePos();
void StartDisplayListRecording();
void StopDisplayListRecording();
void SuspendDisplayListRecording();
void ResumeDisplayListRecording();
int DisplayListRecording();
void EndDisplayList();
void RecordDeferredCall(DeferredRoutine routine, int32_t argument);
uint32_t* ReplayDisplayList(uint32_t* position);
void ReplayNextDisplayList();

void RecordPolyFlat(ScreenVertex** vertices, int count, uint32_t colour);
void RecordPolyShaded(ScreenVertex** vertices, int count, uint32_t colour, SpanRoutine span);
void RecordPolyGouraud(ScreenVertex** vertices, int count);
void RecordPolyGouraudDither(ScreenVertex** vertices, int count);
void RecordPolyTexture(ScreenVertex** vertices, int count, int32_t texture);
void RecordPolyTextureTrans(ScreenVertex** vertices, int count, int32_t texture);
