// Pictures of the data folder for the dialogs.
#include "platform/dialog/qt_dialog.h"

#include <QFile>
#include <QImage>
#include <QPixmap>

namespace {

// The game's bitmaps mark their see-through pixels with this colour.
constexpr QRgb KEY_COLOUR = 0xFFFF00FF;

}  // namespace

QPixmap DataBitmap(const std::string& installFolder, int id) {
  const QString path = QString::fromStdString(installFolder) + QStringLiteral("/data/bitmaps/%1.bmp").arg(id);
  QImage image;
  if (!QFile::exists(path) || !image.load(path, "BMP") || image.isNull()) return QPixmap();
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (row[x] == KEY_COLOUR) row[x] = 0;
  }
  return QPixmap::fromImage(image);
}
