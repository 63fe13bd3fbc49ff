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
  // A document fetched again keeps its first row; its file was replaced all the same.
  if (!dao_.addAttachmentWith(attachmentFor(document)))
    LOG_INFO("downloaded document " << document.objID << " not added to the store (listed already or no database)");
}

}  // namespace data
