#include "screens/chat/ChatPictureFile.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace screens {

std::optional<std::uint64_t> writeUprightJpeg(const std::filesystem::path& source,
                                              const std::filesystem::path& target, int quality) {
  QImageReader reader(QString::fromStdString(source.string()));
  reader.setAutoTransform(true);
  return writeJpeg(reader.read(), target, quality);
}

std::optional<std::uint64_t> writeJpeg(const QImage& image, const std::filesystem::path& target, int quality) {
  if (image.isNull()) return std::nullopt;
  QSaveFile file(QString::fromStdString(target.string()));
  if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
  // The account's files are the user's alone; QSaveFile would give a new one the ordinary mode.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QImageWriter writer(&file, "jpeg");
  writer.setQuality(quality);
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
    file.cancelWriting();
    return std::nullopt;
  }
  const qint64 size = file.size();
  if (!file.commit()) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

}  // namespace screens
