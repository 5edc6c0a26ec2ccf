// The presenter: the window thread's view of the primary surface.
#include "platform/ddraw/presenter.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/ddraw/ddraw_device.h"
#include "platform/ddraw/frame_pacing.h"

namespace {

constexpr int kDefaultClientWidth = 640;
constexpr int kDefaultClientHeight = 480;

std::atomic<void (*)()> repaintCallback{nullptr};
std::atomic<void (*)(int, int, int)> modeCallback{nullptr};
std::atomic<int> shownFullScreen{0};
std::atomic<int> clientWidth{kDefaultClientWidth}, clientHeight{kDefaultClientHeight};
// A repaint was asked for and the game view has not painted since: further changes ride on it.
std::atomic<bool> repaintPending{false};
std::atomic<int64_t> lastPaint{INT64_MIN};

// What changed on the primary since the window thread last converted it, by bands of rows:
// band b holds the column range [left, right) changed in rows 16b .. 16b + 15 (empty when
// left >= right). Guarded by ddPresentMutex.
constexpr int kBandRows = 16;
struct PrimaryChanges {
  bool all = true;
  std::vector<int> left, right;
};
PrimaryChanges changes;

void ClearChangesLocked() {
  changes.all = false;
  std::fill(changes.left.begin(), changes.left.end(), 0);
  std::fill(changes.right.begin(), changes.right.end(), 0);
}

}  // namespace

void PresenterMarkAllChangedLocked() { changes.all = true; }

void PresenterMarkChangedLocked(int left, int top, int right, int bottom) {
  if (changes.all) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  if (left >= right || top >= bottom) return;
  const size_t last = size_t(bottom - 1) / kBandRows;
  if (last >= changes.left.size()) {
    changes.left.resize(last + 1, 0);
    changes.right.resize(last + 1, 0);
  }
  for (size_t b = size_t(top) / kBandRows; b <= last; ++b) {
    if (changes.left[b] >= changes.right[b]) {
      changes.left[b] = left;
      changes.right[b] = right;
    } else {
      changes.left[b] = std::min(changes.left[b], left);
      changes.right[b] = std::max(changes.right[b], right);
    }
  }
}

void PresenterSetRepaintCallback(void (*callback)()) {
  repaintCallback = callback;
  repaintPending = false;
}
void PresenterSetModeCallback(void (*callback)(int, int, int)) { modeCallback = callback; }

void PresenterSetClientSize(int width, int height) {
  if (width > 0 && height > 0) {
    clientWidth = width;
    clientHeight = height;
  }
}

void PresenterGetClientSize(int* width, int* height) {
  *width = clientWidth;
  *height = clientHeight;
}

void PresenterNotifyChanged() {
  auto cb = repaintCallback.load();
  if (cb && !repaintPending.exchange(true)) cb();
}

int64_t PresenterRepaintTime(int64_t now) {
  const int64_t last = lastPaint;
  if (last == INT64_MIN) return now;
  return std::max(now, DDNextRefresh(last, DDScreenRefreshPeriod()));
}

void PresenterNotePaint(int64_t now) {
  // Cleared before the surface is read: a change made from here on asks for another paint.
  repaintPending = false;
  lastPaint = now;
}

void PresenterNotifyMode(int fullScreen, int width, int height) {
  {
    std::lock_guard<std::mutex> guard(ddPresentMutex);
    PresenterMarkAllChangedLocked();
  }
  shownFullScreen = fullScreen;
  if (auto cb = modeCallback.load()) cb(fullScreen, width, height);
  PresenterNotifyChanged();
}

namespace {

// The primary surface as an image over its own memory (valid while ddPresentMutex is held).
QImage PrimaryImage(DDSurface* front, int* width, int* height) {
  int pitch = 0;
  DDSurfGetSize(front, width, height);
  uint8_t* memory = DDSurfMemory(front, &pitch);
  DDPixelFormat format;
  DDSurfGetPixelFormat(front, &format);
  if (format.bitCount == 8) {
    QImage image(memory, *width, *height, pitch, QImage::Format_Indexed8);
    // The reserved entries always show the system's colours, the others the program's palette
    // as it is now, so that a palette change shows on the next paint.
    DDPaletteEntry entries[256];
    DDSystemPaletteEntries(entries);
    if (DDPalette* palette = DDSurfGetPalette(front))
      DDPaletteGetEntries(palette, DD_SYSTEM_COLOURS_LOW, DD_SYSTEM_COLOURS_HIGH - DD_SYSTEM_COLOURS_LOW,
                          entries + DD_SYSTEM_COLOURS_LOW);
    QList<QRgb> colours(256);
    for (int i = 0; i < 256; ++i) colours[i] = qRgb(entries[i].red, entries[i].green, entries[i].blue);
    image.setColorTable(colours);
    return image;
  }
  if (format.greenMask == 0x03E0) return QImage(memory, *width, *height, pitch, QImage::Format_RGB555);
  return QImage(memory, *width, *height, pitch, QImage::Format_RGB16);
}

// The window thread's copy of a part of the primary surface, reused from paint to paint. The
// lock is held only for the row copies: the conversion and scaling of the paint happen outside
// it, so a flip of the game thread never waits for them.
QImage& CopyOf(const QImage& primary, const QRect& part) {
  static QImage copy;
  if (copy.size() != part.size() || copy.format() != primary.format())
    copy = QImage(part.size(), primary.format());
  const int bytes = primary.depth() / 8;
  for (int y = 0; y < part.height(); ++y)
    std::memcpy(copy.scanLine(y), primary.constScanLine(part.top() + y) + size_t(part.left()) * bytes,
                size_t(part.width()) * bytes);
  if (primary.format() == QImage::Format_Indexed8) copy.setColorTable(primary.colorTable());
  return copy;
}

// The 32-bit colour of a 16-bit pixel value in the 565 or the 555 layout, each channel widened
// by repeating its top bits.
QRgb SixteenBitColour(uint32_t v, bool layout555) {
  const uint32_t r = layout555 ? (v >> 10) & 31 : v >> 11, b = v & 31;
  const uint32_t g = layout555 ? (v >> 5) & 31 : (v >> 5) & 63;
  const uint32_t g8 = layout555 ? (g << 3) | (g >> 2) : (g << 2) | (g >> 4);
  return qRgb(int((r << 3) | (r >> 2)), int(g8), int((b << 3) | (b >> 2)));
}

// The colours by the low and by the high byte of a pixel value: every output bit comes from one
// of the two bytes, so the colour of v is low[v & 255] | high[v >> 8], from two small tables.
struct ByteColours {
  QRgb low[256], high[256];
  explicit ByteColours(bool layout555) {
    for (uint32_t i = 0; i < 256; ++i) {
      low[i] = SixteenBitColour(i, layout555);
      high[i] = SixteenBitColour(i << 8, layout555);
    }
  }
};

// Converts the rectangle `out` of a picture of a part of the primary scaled to dest's size (each
// target pixel takes the source pixel under its centre) to 32 bits in one pass. The painter then
// only copies it: its own scaling of a 16-bit image converts every pixel it reads.
void ConvertPart(QImage& dest, const QImage& primary, const QRect& part, const QRect& out) {
  static std::vector<int> columns;
  const int sw = part.width(), sh = part.height(), dw = dest.width(), dh = dest.height();
  columns.resize(size_t(dw));
  for (int x = out.left(); x <= out.right(); ++x)
    columns[size_t(x)] = part.left() + int((int64_t(2 * x + 1) * sw) / (2 * int64_t(dw)));
  static const ByteColours colours565(false), colours555(true);
  const ByteColours& bytes = primary.format() == QImage::Format_RGB555 ? colours555 : colours565;
  QRgb indexed[256];
  const bool wide = primary.depth() == 16;
  if (!wide) {
    const QList<QRgb> table = primary.colorTable();
    for (int i = 0; i < 256; ++i) indexed[i] = i < table.size() ? (table[i] | 0xFF000000u) : 0xFF000000u;
  }
  for (int y = out.top(); y <= out.bottom(); ++y) {
    const int sy = part.top() + int((int64_t(2 * y + 1) * sh) / (2 * int64_t(dh)));
    const uchar* src = primary.constScanLine(sy);
    QRgb* row = reinterpret_cast<QRgb*>(dest.scanLine(y));
    if (wide) {
      for (int x = out.left(); x <= out.right(); ++x) {
        uint16_t v;
        std::memcpy(&v, src + size_t(columns[size_t(x)]) * 2, 2);
        row[x] = bytes.low[v & 0xFF] | bytes.high[v >> 8];
      }
    } else {
      for (int x = out.left(); x <= out.right(); ++x) row[x] = indexed[src[columns[size_t(x)]]];
    }
  }
}

// The window thread's converted picture of the primary, kept from paint to paint.
struct ShownPicture {
  QImage image;
  bool valid = false, fullScreen = false;
  QRect source;
  QImage::Format format = QImage::Format_Invalid;
  QRegion unshown;  // converted but not drawn yet, in picture coordinates
};
ShownPicture shown;

// Brings the picture up to date with the primary (ddPresentMutex held); returns the part of
// the picture that changed.
QRegion UpdatePicture(const QImage& primary, const QRect& source, const QSize& size, bool fullScreen) {
  const QRect whole(QPoint(0, 0), size);
  const bool rebuild = !shown.valid || changes.all || shown.fullScreen != fullScreen || shown.image.size() != size ||
                       shown.source != source || shown.format != primary.format();
  QRegion changed;
  if (rebuild) {
    if (shown.image.size() != size) shown.image = QImage(size, QImage::Format_RGB32);
    ConvertPart(shown.image, primary, source, whole);
    changed = whole;
  } else {
    bool any = false;
    for (size_t b = 0; b < changes.left.size(); ++b) {
      if (changes.left[b] >= changes.right[b]) continue;
      any = true;
      if (fullScreen) break;
      const QRect band = QRect(changes.left[b], int(b) * kBandRows, changes.right[b] - changes.left[b], kBandRows) & whole;
      if (band.isEmpty()) continue;
      ConvertPart(shown.image, primary, source, band);
      changed += band;
    }
    if (fullScreen && any) {
      ConvertPart(shown.image, primary, source, whole);
      changed = whole;
    }
  }
  shown.valid = true;
  shown.fullScreen = fullScreen;
  shown.source = source;
  shown.format = primary.format();
  ClearChangesLocked();
  return changed;
}

}  // namespace

void PresenterPaint(QPainter& painter, const QRect& target) { PresenterPaint(painter, target, QRegion(target)); }

void PresenterPaint(QPainter& painter, const QRect& target, const QRegion& exposed) {
  PresenterNotePaint(DDPaceNow());
  std::unique_lock<std::mutex> guard(ddPresentMutex);
  DDSurface* front = DDCurrentPrimary();
  if (!front) {
    shown.valid = false;
    guard.unlock();
    painter.fillRect(target, Qt::black);
    return;
  }
  int width = 0, height = 0;
  const QImage primary = PrimaryImage(front, &width, &height);
  QRect source(0, 0, width, height);
  const bool full = shownFullScreen != 0;
  if (!full) {
    // The desktop window's client area sits at the primary's origin.
    clientWidth = target.width();
    clientHeight = target.height();
    source = QRect(0, 0, std::min(width, target.width()), std::min(height, target.height()));
  }
  const QSize size = full ? target.size() : source.size();
  if (source.isEmpty() || size.isEmpty()) return;
  const QRegion changed = UpdatePicture(primary, source, size, full);
  guard.unlock();
  const QRect shownRect(target.topLeft(), size);
  if (!full) {
    // Black only where the client area reaches past the primary.
    painter.fillRect(QRect(shownRect.right() + 1, target.top(), target.right() - shownRect.right(), target.height()),
                     Qt::black);
    painter.fillRect(
        QRect(target.left(), shownRect.bottom() + 1, shownRect.width(), target.bottom() - shownRect.bottom()),
        Qt::black);
  }
  const QRegion drawn = (exposed & shownRect).translated(-target.topLeft());
  for (const QRect& r : drawn) painter.drawImage(target.topLeft() + r.topLeft(), shown.image, r);
  // Changes outside what this paint may draw show at the next paint.
  shown.unshown = (shown.unshown + changed) - drawn;
  if (!shown.unshown.isEmpty()) PresenterNotifyChanged();
}

QRegion PresenterPendingRegion(const QRect& target) {
  std::lock_guard<std::mutex> guard(ddPresentMutex);
  if (changes.all || !shown.valid || shown.fullScreen || shownFullScreen) return QRegion(target);
  QRegion region = shown.unshown;
  const QRect whole(QPoint(0, 0), shown.image.size());
  for (size_t b = 0; b < changes.left.size(); ++b)
    if (changes.left[b] < changes.right[b])
      region += QRect(changes.left[b], int(b) * kBandRows, changes.right[b] - changes.left[b], kBandRows) & whole;
  region = region.translated(target.topLeft()) & target;
  // A paint is due even when nothing differs: it marks the frame as shown.
  if (region.isEmpty()) region = QRect(target.topLeft(), QSize(1, 1));
  return region;
}

void PresenterPaintRegion(QPainter& painter, const QRect& target, int sourceX, int sourceY) {
  std::unique_lock<std::mutex> guard(ddPresentMutex);
  DDSurface* front = DDCurrentPrimary();
  if (!front) return;
  int width = 0, height = 0;
  const QImage primary = PrimaryImage(front, &width, &height);
  const QRect source = QRect(sourceX, sourceY, target.width(), target.height()) & QRect(0, 0, width, height);
  if (source.isEmpty()) return;
  const QImage& image = CopyOf(primary, source);
  guard.unlock();
  painter.drawImage(QRect(target.topLeft() + (source.topLeft() - QPoint(sourceX, sourceY)), source.size()), image);
}
