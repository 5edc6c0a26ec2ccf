// The presenter: the window thread's view of the primary surface.
#include "platform/ddraw/presenter.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <atomic>

#include "platform/ddraw/ddraw_device.h"

namespace {

constexpr int kDefaultClientWidth = 640;
constexpr int kDefaultClientHeight = 480;

std::atomic<void (*)()> repaintCallback{nullptr};
std::atomic<void (*)(int, int, int)> modeCallback{nullptr};
std::atomic<int> shownFullScreen{0};
std::atomic<int> clientWidth{kDefaultClientWidth}, clientHeight{kDefaultClientHeight};

}  // namespace

void PresenterSetRepaintCallback(void (*callback)()) { repaintCallback = callback; }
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
  if (auto cb = repaintCallback.load()) cb();
}

void PresenterNotifyMode(int fullScreen, int width, int height) {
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
    QList<QRgb> colours(256, qRgb(0, 0, 0));
    if (DDPalette* palette = DDSurfGetPalette(front)) {
      DDPaletteEntry entries[256];
      DDPaletteGetEntries(palette, 0, 256, entries);
      for (int i = 0; i < 256; ++i) colours[i] = qRgb(entries[i].red, entries[i].green, entries[i].blue);
    }
    image.setColorTable(colours);
    return image;
  }
  if (format.greenMask == 0x03E0) return QImage(memory, *width, *height, pitch, QImage::Format_RGB555);
  return QImage(memory, *width, *height, pitch, QImage::Format_RGB16);
}

}  // namespace

void PresenterPaint(QPainter& painter, const QRect& target) {
  std::lock_guard<std::mutex> guard(ddPresentMutex);
  DDSurface* front = DDCurrentPrimary();
  if (!front) {
    painter.fillRect(target, Qt::black);
    return;
  }
  int width = 0, height = 0;
  QImage image = PrimaryImage(front, &width, &height);
  QRect source(0, 0, width, height);
  if (!shownFullScreen) {
    // The desktop window's client area sits at the primary's origin.
    clientWidth = target.width();
    clientHeight = target.height();
    source = QRect(0, 0, std::min(width, target.width()), std::min(height, target.height()));
    painter.fillRect(target, Qt::black);
    painter.drawImage(QRect(target.topLeft(), source.size()), image, source);
    return;
  }
  painter.drawImage(target, image, source);
}

void PresenterPaintRegion(QPainter& painter, const QRect& target, int sourceX, int sourceY) {
  std::lock_guard<std::mutex> guard(ddPresentMutex);
  DDSurface* front = DDCurrentPrimary();
  if (!front) return;
  int width = 0, height = 0;
  QImage image = PrimaryImage(front, &width, &height);
  const QRect source = QRect(sourceX, sourceY, target.width(), target.height()) & QRect(0, 0, width, height);
  if (source.isEmpty()) return;
  painter.drawImage(QRect(target.topLeft() + (source.topLeft() - QPoint(sourceX, sourceY)), source.size()),
                    image, source);
}
