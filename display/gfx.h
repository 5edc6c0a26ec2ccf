#pragma once
// The graphics layer: device start and end, mode switches, the drawing rectangle and its split
// into panels and 3D view, the frame lock, bitmap slots and GDI drawing on surface DCs.
#include <cstdint>

#include "display/ddraw.h"

struct WindowRect {
  int left, top, right, bottom;
};
extern const WindowRect defaultWindowRect;

// Device and modes.
int GfxInit();
void GfxTerm();
int GfxFullScreenMode(int width, int height, int bitsPerPixel, int refreshRate);
int GfxWindowMode();
int GfxDesktopIsHighColor();
int GfxScreenSizeUnchanged();
int GfxRestoreSurfaces();

// Layout.
void GfxSetDrawRect(int splitPanels, int surf);
void GfxRecalcLayout();
int GfxClearView(int surf, uint32_t colour, int async);
int GfxCopyBackToFront();
void GfxRedrawAll();

// Frame surface.
int GfxGetSurface(int surf, int splitPanels);
int GfxReleaseSurface();
int GfxReleaseSurfaceNoShow();

// GDI drawing on the held DC.
int GfxGetGDI(int surf);
int GfxReleaseGDI();
void GfxStringRectGDI(const char* text, const GfxRect& rect, int x, int y, COLORREF backColour,
                      COLORREF textColour, int fontIndex, uint32_t alignment, int clip);
void GfxTextExtent(const char* text, int fontIndex, GdiSize* sizeOut);
void GfxSetBrush(COLORREF colour);
void GfxSetRectPen(COLORREF colour);
void GfxSetLinePen(COLORREF colour);
void GfxPlotRectangleGDI(const GfxRect& rect, int useLinePen);
void GfxPlotLineGDI(const double* points, int count, int pen);
