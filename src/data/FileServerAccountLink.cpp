/*
 * Answers the file-server client's account questions by passing them to the preferences, the
 * archive folder, the store and the app delegate.
 */
#include "data/FileServerAccountLink.h"

#include "data/StoredAttachmentFile.h"
#include "platform/Logger.h"

namespace data {

std::optional<std::filesystem::path> FileServerAccountLink::absoluteFilePath() const {
  auto folder = archive_.absoluteFilePath();
  // The folder is created if missing; when that fails the client gets no path at all rather than
  // one it cannot write to.
  if (!folder || !ArchiveManager::makeSurePathExists(*folder)) return std::nullopt;
  return folder;
}

// Only ID, name, size and the doc flag are copied; every other attachment field keeps its default.
Attachment FileServerAccountLink::attachmentFor(const core::FileTransferRecord& record) {
  Attachment attachment;
  attachment.attachmentGuid = record.attachmentGuid;
  attachment.attachmentName = record.attachmentName;
  attachment.attachmentSize = record.attachmentSize;
  attachment.isDocFile = record.isDocFile;
  return attachment;
}

void FileServerAccountLink::addAttachmentWith(const core::FileTransferRecord& attachment) {
  // A file fetched again keeps its first row.
  if (!dao_.addAttachmentWith(attachmentFor(attachment)))
    LOG_INFO("downloaded file " << attachment.attachmentGuid.value_or("") << " not added to the store");
}

std::optional<std::uint64_t> FileServerAccountLink::recordedDownloadSize(const std::string& guid) const {
  // The data:: qualifier calls the free function of that name instead of this member itself.
  return data::recordedDownloadSize(dao_, guid);
}

void FileServerAccountLink::showFinishDownloadAttchement(const std::optional<std::string>& name) {
  // An absent name is shown as an empty string.
  app_.showFinishDownloadAttchement(name.value_or(std::string()));
}

}  // namespace data
