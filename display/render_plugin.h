#pragma once
// The boundary between the system and a renderer plug-in library: the records that cross it
// and the 33 entry points a plug-in exports (resolved by name). All integers are 32-bit.
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One display mode handed to DrvInit.
typedef struct DrvMode {
  int32_t width, height, bitsPerPixel, refreshRate, bitsPerPixelAgain, zero;
} DrvMode;

// Owned by the plug-in; the system reads only words[3] (non-zero: a compatible 3D device).
typedef struct DrvInfo {
  int32_t words[8];
} DrvInfo;

// A locked frame buffer.
typedef struct FrameBufferInfo {
  int32_t width, height, pitch;
  int32_t unused0, unused1;
  void* pixels;
} FrameBufferInfo;

// One projected vertex. attributes points at three int32 colour terms (16.16, channel
// values in the display's channel widths) for Gouraud polygons, or at two floats u, v (texels)
// for textured ones.
typedef struct ScreenVertex {
  float x, y, z;
  float invZ;
  int32_t screenX, screenY;  // 16.16, relative to the viewport's top-left pixel
  uint32_t outcode;
  void* attributes;
} ScreenVertex;

// The shaded-polygon span routine: one (first column, last column) pair per row.
typedef void (*SpanRoutine)(const int32_t* spans, int32_t firstRow, int32_t lastRow);
typedef void* (*DrvAllocRoutine)(uint32_t size);
typedef void (*DrvFreeRoutine)(void* block);

typedef DrvInfo* (*DrvInitFn)(const DrvMode* modes, int32_t count, DrvAllocRoutine alloc, DrvFreeRoutine release,
                              int32_t bitsPerPixel);
typedef int32_t (*DrvSetModeFn)(int32_t bitsPerPixel, int32_t greenWidth);
typedef int32_t (*DrvSetWindowResFn)(int32_t width, int32_t height);
typedef int32_t (*DrvSetFocusFn)(int32_t value);
typedef void (*DrvTermFn)(void);
typedef void (*DrvCloseFn)(void);
typedef int32_t (*RndPolyModeFn)(int32_t mode);
typedef void (*RndPolyFlatFn)(ScreenVertex** vertices, int32_t count, uint32_t colour);
typedef void (*RndPolyShadedFn)(ScreenVertex** vertices, int32_t count, uint32_t colour, SpanRoutine span);
typedef void (*RndPolyGouraudFn)(ScreenVertex** vertices, int32_t count);
typedef void (*RndPolyTextureFn)(ScreenVertex** vertices, int32_t count, int32_t texture);
typedef void (*RndPlotSpanFn)(int32_t x0, int32_t x1, int32_t y, uint32_t colour);
typedef void (*RndLineFn)(const ScreenVertex* first, const ScreenVertex* second, uint32_t colour);
typedef void (*RndLinePolyFn)(int32_t a, int32_t b, int32_t c);
typedef void (*RndPointFn)(int32_t a, int32_t b);
typedef int32_t (*RndLoadTexturesFn)(int32_t* textureSet, const char* path);
typedef void (*RndUnloadTexturesFn)(int32_t textureSet);
typedef int32_t (*RndGetTextureHandleFn)(int32_t textureSet, int32_t slot, int32_t variant);
typedef FrameBufferInfo* (*RndLockFrameBufferFn)(int32_t front);
typedef int32_t (*RndUnlockFrameBufferFn)(void);
typedef void (*RndILockFrameBufferFn)(void);
typedef void (*RndIUnlockFrameBufferFn)(void);
typedef void (*RndBufferSetupFn)(void* pixels, void* viewPixels, int32_t pitch, int32_t width, int32_t height,
                                 int32_t fillMethod);
typedef int32_t (*RndClearBufferFn)(void);
typedef int32_t (*RndSwapBuffersFn)(void);
typedef uint32_t (*RndGetColRGBFn)(uint8_t red, uint8_t green, uint8_t blue);
typedef uint32_t (*RndGetIndexedColFn)(uint8_t index);
typedef int32_t (*RndGetPolyBitCountFn)(void);
typedef void (*RndSetPrimaryPaletteFn)(const uint32_t* palette);
typedef void (*RndSetOverdrawFn)(int32_t on);

#ifdef __cplusplus
}
#endif
