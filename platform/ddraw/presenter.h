#pragma once
// Shows the primary surface of the emulated display in the game view (window thread).
#include <cstdint>

class QPainter;
class QRect;
class QRegion;

// Draws the current front surface, converted from its pixel format and scaled into target.
// In full screen the whole mode is scaled; in a window the client-sized top-left part is shown.
// The window thread keeps the converted picture from paint to paint and converts again only
// what changed on the primary since; only `exposed` (the whole target when none) is drawn.
void PresenterPaint(QPainter& painter, const QRect& target);
void PresenterPaint(QPainter& painter, const QRect& target, const QRegion& exposed);
// Window thread: the part of target that a repaint must draw to show every change of the
// primary not shown yet (the whole target when the changes are not known piece by piece).
QRegion PresenterPendingRegion(const QRect& target);
// Draws the part of the primary surface at (sourceX, sourceY) of target's size into target: a
// window other than the game view (a dialog bound to the clipper) shows what was blitted there.
void PresenterPaintRegion(QPainter& painter, const QRect& target, int sourceX, int sourceY);
// Called from any thread when the front surface changed (flip, blit to the front) and no
// repaint is asked for yet: one request stands for every change until the game view paints.
void PresenterSetRepaintCallback(void (*callback)());
// Window thread: when a requested repaint of the game view may run. The view paints at most
// once per screen refresh: at `now` when a refresh has begun since the last paint, else at the
// next refresh, which shows the latest frame (frames drawn meanwhile are dropped, not queued).
int64_t PresenterRepaintTime(int64_t now);
// A paint of the game view at `now` (PresenterPaint notes its own).
void PresenterNotePaint(int64_t now);
// Called (from the thread that sets the display mode) when the display enters or leaves
// full screen: fullScreen 1 with the mode size, 0 for the desktop window.
void PresenterSetModeCallback(void (*callback)(int fullScreen, int width, int height));

// The game view's client size in pixels (the desktop window's client area). The view widget
// reports it on every resize; the display layer reads it as the client rectangle.
void PresenterSetClientSize(int width, int height);
void PresenterGetClientSize(int* width, int* height);

// Device side (platform/ddraw): announce changes. With ddPresentMutex held, a writer of the
// primary's memory notes what it changed: columns [left, right) of rows [top, bottom), or all.
void PresenterMarkChangedLocked(int left, int top, int right, int bottom);
void PresenterMarkAllChangedLocked();
void PresenterNotifyChanged();
void PresenterNotifyMode(int fullScreen, int width, int height);
