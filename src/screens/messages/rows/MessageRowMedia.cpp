#include "screens/messages/rows/MessageRowMedia.h"

#include "core/SharedInstance.h"
#include "data/ArchiveManager.h"
#include "data/StoredAttachmentFile.h"
#include "screens/messages/rows/MessageRowGeometry.h"

namespace screens {

std::optional<std::filesystem::path> MessageRowMedia::fileFolder() {
  const data::ArchiveManager* archive = core::SharedInstance<data::ArchiveManager>::get();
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

ui::Image MessageRowMedia::thumbnailOf(const std::string& fileName) const {
  return thumbnail ? thumbnail(fileName) : ui::Image();
}

bool MessageRowMedia::pictureAbsentOf(const std::string& fileName) const {
  return pictureAbsent ? pictureAbsent(fileName) : thumbnailOf(fileName).isNull();
}

double MessageRowMedia::durationOf(const std::string& name) const { return duration ? duration(name) : 0; }

}  // namespace screens
