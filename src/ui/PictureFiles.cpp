#include "ui/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <functional>

#include "platform/LocalizedStrings.h"
#include "ui/ReceivedPictures.h"

namespace ui {

namespace {

platform::UserRecordHome gUserRecord = platform::userRecordHome;

}  // namespace

QString programHomeFolder() {
  const std::optional<std::filesystem::path> home = platform::homeFolder(gUserRecord);
  return home ? QDir::cleanPath(QString::fromStdString(home->string())) : QString();
}

void setUserRecordHome(platform::UserRecordHome record) { gUserRecord = record ? record : platform::userRecordHome; }

QString picturesFolder() {
  const QString home = programHomeFolder();
  if (home.isEmpty()) return {};
  // Qt reads the desktop's user folders (user-dirs.dirs) from its own home,
  // which is the root without HOME: its answer holds only where its home
  // is the program's.
  if (QDir::cleanPath(QDir::homePath()) == home)
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return QDir(home).filePath(QStringLiteral("Pictures"));
}

QString pictureDialogFolder() {
  // A folder that is not there would end up as a name in the dialog's name field.
  const QString pictures = picturesFolder();
  if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
  return programHomeFolder();
}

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
