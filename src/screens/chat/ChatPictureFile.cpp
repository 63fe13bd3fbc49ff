/*
 * Writes pictures to send as JPEG files through QSaveFile, so the target appears only once it is
 * complete. A file path is first planned by the received-pictures decoder, refused by its header
 * when too large, decoded and then handed to the same writer used for in-memory pictures.
 */
#include "screens/chat/ChatPictureFile.h"

#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include "ui/ReceivedPictures.h"

namespace screens {

WrittenPicture writeUprightJpeg(const std::filesystem::path& source, const std::filesystem::path& target, int quality) {
  const ui::receivedpictures::PlannedDecode planned =
      ui::receivedpictures::planPicked(QString::fromStdString(source.string()));
  // Refused from the header alone, before any pixel memory is taken.
  if (planned.tooLarge()) return {WrittenPicture::Outcome::TooLarge};
  const QImage picture = planned.run();
  if (picture.isNull()) return {WrittenPicture::Outcome::Unreadable};
  const std::optional<std::uint64_t> bytes = writeJpeg(picture, target, quality);
  if (!bytes) return {WrittenPicture::Outcome::NotWritten};
  return {WrittenPicture::Outcome::Written, *bytes};
}

std::optional<std::uint64_t> writeJpeg(const QImage& image, const std::filesystem::path& target, int quality) {
  if (image.isNull()) return std::nullopt;
  QSaveFile file(QString::fromStdString(target.string()));
  if (!file.open(QIODevice::WriteOnly)) return std::nullopt;
  // The account's files are the user's alone; QSaveFile would give a new one the ordinary mode.
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QImageWriter writer(&file, "jpeg");
  writer.setQuality(quality);
  // Converted to RGB32 first, since a JPEG holds no alpha channel.
  if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
    // Discards the temporary file, so an existing target stays as it was.
    file.cancelWriting();
    return std::nullopt;
  }
  // The size is read before commit, while the written device is still open.
  const qint64 size = file.size();
  if (!file.commit()) return std::nullopt;
  return static_cast<std::uint64_t>(size);
}

}  // namespace screens
