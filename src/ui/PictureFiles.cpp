#include "ui/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace ui {

QString picturesFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

std::optional<QString> writePictureToFolder(const Image& image, const QString& folder, const QString& baseName) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return QStringLiteral("no picture to save");
  if (folder.isEmpty()) return QStringLiteral("no Pictures folder");
  if (!QDir().mkpath(folder)) return QStringLiteral("the Pictures folder cannot be created");
  const QImage bitmap = image.uprightBitmap();
  for (int n = 1; n < 1000; ++n) {
    const QString name = n == 1 ? baseName + ".png" : QStringLiteral("%1-%2.png").arg(baseName).arg(n);
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (file.exists()) continue;
      return file.errorString();
    }
    const bool written = bitmap.save(&file, "PNG") && file.flush();
    file.close();
    if (!written) {
      file.remove();
      return QStringLiteral("the picture could not be written");
    }
    return std::nullopt;
  }
  return QStringLiteral("no free file name");
}

}  // namespace ui
