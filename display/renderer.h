#pragma once
// The system's side of the renderer plug-in: the loader, the choice of library, and one
// wrapper per entry point with its fallback to the display device.
#include <cstdint>
#include <string>

#include "display/render_plugin.h"

struct ViewportRect {
  int left, top, width, height;
};

DrvInfo* SelectRenderer(int ignored0, int ignored1, int requestedBitsPerPixel);
DrvInfo* LoadRendererDll(const char* fileName, int ignored, int requestedBitsPerPixel);
int RendererLoaded();

void DrvClose();
int DrvSetMode(int width, int height, int bitsPerPixel, int greenWidth);
int DrvSetWindowRes(int width, int height);
void DrvTerm();

FrameBufferInfo* RndLockFrameBuffer(int front);
void RndUnlockFrameBuffer();
void RndSwapBuffers(int copyInsteadOfFlip);
void RndBufferSetup(void* pixels, int pitch, const ViewportRect& view);
int GetBitsPerPixel();

// Polygon wrappers: recorded into the display list while it records, then drawn.
void RndPolyFlat(ScreenVertex** vertices, int count, uint32_t colour);
void RndPolyShaded(ScreenVertex** vertices, int count, uint32_t colour, SpanRoutine span);
void RndPolyGouraud(ScreenVertex** vertices, int count);
void RndPolyGouraudDither(ScreenVertex** vertices, int count);
void RndPolyTexture(ScreenVertex** vertices, int count, int32_t texture);
void RndPolyTextureTrans(ScreenVertex** vertices, int count, int32_t texture);

void RndPlotSpan(int x0, int x1, int y, uint32_t colour);
void RndLine(const ScreenVertex* first, const ScreenVertex* second, uint32_t colour);
int RndLoadTextures(int32_t* textureSet, const char* path);
void RndUnloadTextures(int32_t textureSet);
int32_t RndGetTextureHandle(int32_t textureSet, int slot, int variant);
void RndILockFrameBuffer();
void RndIUnlockFrameBuffer();
uint32_t RndGetPolyColRGB(uint8_t red, uint8_t green, uint8_t blue);
uint32_t RndGetBufColRGB(uint8_t red, uint8_t green, uint8_t blue);
uint32_t RndGetIndexedCol(uint8_t index);
void RndSetPrimaryPalette(const uint32_t* palette);
void RndSetOverdraw(int on);
