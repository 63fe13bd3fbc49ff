#include "ui/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <functional>

#include "platform/LocalizedStrings.h"
#include "ui/ReceivedPictures.h"

namespace ui {

QString picturesFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

namespace {

// The reasons a save fails, as keys of the string table.
constexpr const char* kNoPicturesFolder = "There is no Pictures folder";
constexpr const char* kPicturesFolderNotMade = "The Pictures folder cannot be created";
constexpr const char* kPictureNotWritten = "The picture could not be written";
constexpr const char* kNoPictureToSave = "There is no picture to save";
constexpr const char* kNoFreeFileName = "There is no free file name";

QString reason(const char* key) { return QString::fromStdString(platform::localized(key)); }

// Writes a new file `baseName`.`extension` (then `baseName`-2 and on) in
// `folder` through `write`; an error text when it could not.
std::optional<QString> writeNewFile(const QString& folder, const QString& baseName, const QString& extension,
                                    const std::function<bool(QFile&)>& write) {
  if (folder.isEmpty()) return reason(kNoPicturesFolder);
  if (!QDir().mkpath(folder)) return reason(kPicturesFolderNotMade);
  for (int n = 1; n < 1000; ++n) {
    const QString name = n == 1 ? baseName + "." + extension : QStringLiteral("%1-%2.%3").arg(baseName).arg(n).arg(extension);
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (file.exists()) continue;
      return file.errorString();
    }
    const bool written = write(file) && file.flush();
    file.close();
    if (!written) {
      file.remove();
      return reason(kPictureNotWritten);
    }
    return std::nullopt;
  }
  return reason(kNoFreeFileName);
}

}  // namespace

std::optional<QString> writePictureToFolder(const Image& image, const QString& folder, const QString& baseName) {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return reason(kNoPictureToSave);
  const QImage bitmap = image.uprightBitmap();
  return writeNewFile(folder, baseName, QStringLiteral("png"), [&bitmap](QFile& file) { return bitmap.save(&file, "PNG"); });
}

std::optional<QString> copyPictureFileToFolder(const QString& path, const QString& folder, const QString& baseName) {
  const char* format = receivedpictures::formatOfFile(path);
  if (!format) return reason(kNoPictureToSave);
  QFile source(path);
  if (!source.open(QIODevice::ReadOnly)) return source.errorString();
  const QString extension = qstrcmp(format, "jpeg") == 0 ? QStringLiteral("jpg") : QString::fromLatin1(format);
  return writeNewFile(folder, baseName, extension, [&source](QFile& file) {
    // In pieces: a photo is not held whole in memory to be copied.
    QByteArray piece;
    while (!(piece = source.read(1 << 20)).isEmpty())
      if (file.write(piece) != piece.size()) return false;
    return source.error() == QFileDevice::NoError;
  });
}

}  // namespace ui
