#include "data/DocumentAccountLink.h"

#include "platform/Logger.h"

namespace data {

std::optional<std::filesystem::path> DocumentAccountLink::absoluteDocPath() const {
  auto folder = archive_.absoluteDocPath();
  if (!folder || !ArchiveManager::makeSurePathExists(*folder)) return std::nullopt;
  return folder;
}

Attachment DocumentAccountLink::attachmentFor(const core::DownloadedDocument& document) {
  Attachment attachment;
  attachment.attachmentGuid = document.objID;
  attachment.attachmentName = document.name;
  attachment.attachmentSize = document.size;
  attachment.isDocFile = true;
  attachment.attachmentCreater = document.createName.value_or("");
  attachment.attachmentCreateDate = document.createDate;
  attachment.attachmentModifyDate = document.modifyDate;
  return attachment;
}

void DocumentAccountLink::addDownloadedDocument(const core::DownloadedDocument& document) {
  // Which document a local file belongs to is this row: another document
  // whose name maps to the same file loses its row, so it counts as not
  // downloaded instead of showing this one's file.
  if (!dao_.addDownloadedDocument(attachmentFor(document)))
    LOG_WARN("downloaded document " << document.objID << " not added to the store (no database)");
}

}  // namespace data
