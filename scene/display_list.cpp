// Recording of renderer calls into flat word lists and their replay.
#include "scene/display_list.h"

#include <cstring>

#include "display/renderer.h"
#include "scene/scene_state.h"

namespace {

// Stores polygon calls and deferred routines as runs of 32-bit words and later plays them back to
// the renderer. A record starts with its kind, followed by a layout that the writer and
// ReplayDisplayList must agree on; an end marker closes a list, and the next list follows
// directly. The write position, limit and recording flag are shared state. The Record routines
// write wherever the position stands and do not test the flag, which DisplayListRecording reports
// to callers.
constexpr uint32_t kEnd = 0xFFFFFFFFu;

uint32_t* writePos = nullptr;
uint32_t* limitPos = nullptr;
// Replay stops here even without an end marker; null means no bound.
uint32_t* replayEnd = nullptr;
int recording = 0;
int savedRecording = 0;

// Replay scratch, rebuilt for each replayed polygon.
ScreenVertex replayVertices[DL_MAX_VERTICES];
ScreenVertex* replayPointers[DL_MAX_VERTICES];
uint32_t replayAttributes[DL_MAX_VERTICES][3];

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
float BitsFloat(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// Room for `words` more words and the end marker after them; on overflow recording stops.
bool Reserve(int words) {
  if (!writePos) return false;
  // One extra word is kept for the end marker: with 10 words left a record of 9 fits and one of 10
  // does not. A null limit turns the check off.
  if (limitPos && writePos + words + 1 > limitPos) {
    if (writePos + 1 <= limitPos) *writePos = kEnd;
    frameState.displayListOverflowF = 1;
    recording = 0;
    // Cleared as well, so that a later resume cannot switch recording on again after the overflow.
    savedRecording = 0;
    return false;
  }
  return true;
}

// Takes two words, low half first, whatever the pointer size, so record lengths stay fixed.
void PutPointer(uintptr_t p) {
  *writePos++ = uint32_t(p);
  *writePos++ = uint32_t(uint64_t(p) >> 32);
}
uintptr_t GetPointer(const uint32_t* p) { return uintptr_t(uint64_t(p[0]) | (uint64_t(p[1]) << 32)); }

bool CountFits(int n) {
  if (n >= 1 && n <= DL_MAX_VERTICES) return true;
  frameState.displayListOverflowF = 1;  // too large to record: the frame must be drawn again in full
  return false;
}

void RecordXY(ScreenVertex** v, int n) {
  for (int i = 0; i < n; ++i) {
    *writePos++ = uint32_t(v[i]->screenX);
    *writePos++ = uint32_t(v[i]->screenY);
  }
}

// Two header words, then x, y and three colour values per vertex: 17 words for a triangle. Missing
// attributes are stored as zeros to keep the length.
void RecordGouraudKind(int32_t kind, ScreenVertex** v, int n) {
  if (!CountFits(n) || !Reserve(2 + 5 * n)) return;
  *writePos++ = uint32_t(kind);
  *writePos++ = uint32_t(n);
  for (int i = 0; i < n; ++i) {
    *writePos++ = uint32_t(v[i]->screenX);
    *writePos++ = uint32_t(v[i]->screenY);
    const int32_t* c = static_cast<const int32_t*>(v[i]->attributes);
    for (int k = 0; k < 3; ++k) *writePos++ = c ? uint32_t(c[k]) : 0u;
  }
}

// Three header words, then x, y, 1/z, u and v per vertex: 18 words for a triangle. Floats are
// stored as their bits, so replay gets the exact values.
void RecordTextureKind(int32_t kind, ScreenVertex** v, int n, int32_t texture) {
  if (!CountFits(n) || !Reserve(3 + 5 * n)) return;
  *writePos++ = uint32_t(kind);
  *writePos++ = uint32_t(n);
  *writePos++ = uint32_t(texture);
  for (int i = 0; i < n; ++i) {
    *writePos++ = uint32_t(v[i]->screenX);
    *writePos++ = uint32_t(v[i]->screenY);
    *writePos++ = FloatBits(v[i]->invZ);
    const float* uv = static_cast<const float*>(v[i]->attributes);
    *writePos++ = FloatBits(uv ? uv[0] : 0.0f);
    *writePos++ = FloatBits(uv ? uv[1] : 0.0f);
  }
}

}  // namespace

void SetDisplayListLimit(uint32_t* limit) { limitPos = limit; }
uint32_t* GetDisplayListLimit() { return limitPos; }
void SetDisplayListReplayEnd(uint32_t* end) { replayEnd = end; }

// Returns the old position so that the caller can restore it. A null position makes Reserve refuse
// every record.
uint32_t* SetDisplayListWritePos(uint32_t* position) {
  uint32_t* previous = writePos;
  writePos = position;
  return previous;
}

uint32_t* GetDisplayListWritePos() { return writePos; }
void StartDisplayListRecording() { recording = 1; }
void StopDisplayListRecording() { recording = 0; }
// There is one saved state, so pairs must not nest: a second suspend would save 0 and the flag
// would stay off.
void SuspendDisplayListRecording() {
  savedRecording = recording;
  recording = 0;
}
void ResumeDisplayListRecording() { recording = savedRecording; }
int DisplayListRecording() { return recording; }

// Moves past the marker, so the next list starts right behind it. Does nothing while recording is
// off.
void EndDisplayList() {
  if (!recording || !writePos) return;
  if (limitPos && writePos + 1 > limitPos) {
    frameState.displayListOverflowF = 1;
    recording = 0;
    return;
  }
  *writePos++ = kEnd;
}

// Four words: kind, two for the routine and one for the argument. Replay steps over the same four.
void RecordDeferredCall(DeferredRoutine routine, int32_t argument) {
  if (!Reserve(4)) return;
  *writePos++ = uint32_t(DL_DEFERRED);
  PutPointer(reinterpret_cast<uintptr_t>(routine));
  *writePos++ = uint32_t(argument);
}

void RecordPolyFlat(ScreenVertex** v, int n, uint32_t colour) {
  if (!CountFits(n) || !Reserve(3 + 2 * n)) return;
  *writePos++ = uint32_t(DL_FLAT);
  *writePos++ = uint32_t(n);
  *writePos++ = colour;
  RecordXY(v, n);
}

// The span routine is stored as an address, so a list is usable only within the running process.
void RecordPolyShaded(ScreenVertex** v, int n, uint32_t colour, SpanRoutine span) {
  if (!CountFits(n) || !Reserve(5 + 2 * n)) return;
  *writePos++ = uint32_t(DL_SHADED);
  PutPointer(reinterpret_cast<uintptr_t>(span));
  *writePos++ = uint32_t(n);
  *writePos++ = colour;
  RecordXY(v, n);
}

void RecordPolyGouraud(ScreenVertex** v, int n) { RecordGouraudKind(DL_GOURAUD, v, n); }
void RecordPolyGouraudDither(ScreenVertex** v, int n) { RecordGouraudKind(DL_GOURAUD_DITHER, v, n); }
void RecordPolyTexture(ScreenVertex** v, int n, int32_t t) { RecordTextureKind(DL_TEXTURE, v, n, t); }
void RecordPolyTextureTrans(ScreenVertex** v, int n, int32_t t) { RecordTextureKind(DL_TEXTURE_TRANS, v, n, t); }

// Plays one list and returns the position after its end marker, where the next list begins. On an
// unknown kind or a bad vertex count it returns the start of that record instead.
uint32_t* ReplayDisplayList(uint32_t* p) {
  if (!p || (replayEnd && p >= replayEnd)) return p;
  int saved = recording;
  // Off during replay, so that the calls made here are not recorded again; the old state returns
  // at the end.
  recording = 0;
  for (;;) {
    if (replayEnd && p >= replayEnd) break;
    int32_t kind = int32_t(*p);
    if (kind == DL_END) {
      ++p;
      break;
    }
    if (kind == DL_DEFERRED) {
      auto routine = reinterpret_cast<DeferredRoutine>(GetPointer(p + 1));
      int32_t argument = int32_t(p[3]);
      // Step over the record first; the routine itself has no influence on where replay continues.
      p += 4;
      if (routine) routine(argument);
      continue;
    }
    uintptr_t span = 0;
    uint32_t colour = 0;
    int32_t texture = 0;
    int n = 0;
    const uint32_t* q = p + 1;
    switch (kind) {
      case DL_FLAT:
        n = int(q[0]);
        colour = q[1];
        q += 2;
        break;
      case DL_SHADED:
        span = GetPointer(q);
        n = int(q[2]);
        colour = q[3];
        q += 4;
        break;
      case DL_GOURAUD:
      case DL_GOURAUD_DITHER:
        n = int(q[0]);
        q += 1;
        break;
      case DL_TEXTURE:
      case DL_TEXTURE_TRANS:
        n = int(q[0]);
        texture = int32_t(q[1]);
        q += 2;
        break;
      default:
        n = 0;
    }
    if (n < 1 || n > DL_MAX_VERTICES) break;  // not a record we wrote
    for (int i = 0; i < n; ++i) {
      ScreenVertex& v = replayVertices[i];
      v.screenX = int32_t(*q++);
      v.screenY = int32_t(*q++);
      // Attributes are copied as raw words; the renderer reads them as integers or floats
      // according to the kind.
      v.attributes = replayAttributes[i];
      if (kind == DL_GOURAUD || kind == DL_GOURAUD_DITHER) {
        for (int k = 0; k < 3; ++k) replayAttributes[i][k] = *q++;
      } else if (kind == DL_TEXTURE || kind == DL_TEXTURE_TRANS) {
        v.invZ = BitsFloat(*q++);
        replayAttributes[i][0] = *q++;
        replayAttributes[i][1] = *q++;
      }
      replayPointers[i] = &v;
    }
    p = const_cast<uint32_t*>(q);
    switch (kind) {
      case DL_FLAT: RndPolyFlat(replayPointers, n, colour); break;
      case DL_SHADED:
        // The frame buffer is released for the shaded call and locked again for the records after
        // it.
        RndIUnlockFrameBuffer();
        RndPolyShaded(replayPointers, n, colour, reinterpret_cast<SpanRoutine>(span));
        RndILockFrameBuffer();
        break;
      case DL_GOURAUD: RndPolyGouraud(replayPointers, n); break;
      case DL_GOURAUD_DITHER: RndPolyGouraudDither(replayPointers, n); break;
      case DL_TEXTURE: RndPolyTexture(replayPointers, n, texture); break;
      case DL_TEXTURE_TRANS: RndPolyTextureTrans(replayPointers, n, texture); break;
    }
  }
  recording = saved;
  return p;
}

// Keeps the position in frameState, so successive calls play successive lists.
void ReplayNextDisplayList() { frameState.displayListReplayPos = ReplayDisplayList(frameState.displayListReplayPos); }
