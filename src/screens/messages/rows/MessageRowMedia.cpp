/*
 * Backs each callback of the media bundle with a fallback answer and turns a message into the
 * stored file name and whole size the callbacks take. Names are built against the file folder of
 * the shared archive manager, which is looked up anew on every call.
 */
#include "screens/messages/rows/MessageRowMedia.h"

#include "core/SharedInstance.h"
#include "data/ArchiveManager.h"
#include "data/StoredAttachmentFile.h"
#include "screens/messages/rows/MessageRowGeometry.h"

namespace screens {

std::optional<std::filesystem::path> MessageRowMedia::fileFolder() {
  const data::ArchiveManager* archive = core::SharedInstance<data::ArchiveManager>::get();
  // Without a shared archive manager the folder is none, and that is what the name builders
  // receive.
  return archive ? archive->absoluteFilePath() : std::nullopt;
}

std::string MessageRowMedia::storedName(const data::Message& message) {
  return data::storedAttachmentName(fileFolder(), message);
}

std::string MessageRowMedia::downloadedName(const std::string& guid, const std::string& name) {
  return data::storedDownloadName(fileFolder(), guid, name);
}

QSizeF MessageRowMedia::thumbSizeOf(const std::string& name) const {
  return thumbSize ? thumbSize(name) : rowgeometry::kPlaceholderPictureSize;
}

ui::Image MessageRowMedia::thumbnailOf(const std::string& fileName, WholeSize wholeSize) const {
  return thumbnail ? thumbnail(fileName, wholeSize) : ui::Image();
}

bool MessageRowMedia::pictureAbsentOf(const std::string& fileName, WholeSize wholeSize) const {
  // When unset, it falls back to the thumbnail: a null image counts as absent, so with neither
  // callback set every picture counts as absent.
  return pictureAbsent ? pictureAbsent(fileName, wholeSize) : thumbnailOf(fileName, wholeSize).isNull();
}

double MessageRowMedia::durationOf(const std::string& name, WholeSize wholeSize) const {
  return duration ? duration(name, wholeSize) : 0;
}

ui::Image MessageRowMedia::thumbnailOf(const data::Message& message) const {
  return thumbnailOf(storedName(message), data::wholeSizeOf(message));
}

double MessageRowMedia::durationOf(const data::Message& message) const {
  return durationOf(storedName(message), data::wholeSizeOf(message));
}

}  // namespace screens
