#include "data/StoredAttachmentFile.h"

#include <system_error>

#include "core/FileManager.h"
#include "core/FileTransfers.h"
#include "core/KvxBaseFun.h"
#include "core/SharedInstance.h"
#include "data/QZDAO.h"
#include "platform/Files.h"

namespace data {

namespace {

// One plain component: no separators and not "." or "..".
bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

bool isFile(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool sentFromThisDevice(const Message& message) {
  return message.direction == MsgDirectionOut && !message.isMoreDevieceMsg;
}

}  // namespace

std::string downloadedAttachmentName(const Message& message) {
  const std::string name = message.attachmentName.value_or("");
  if (!message.attachmentGuid) return name;
  // The body reader writes the guid into the name by the rule of local
  // names; messages stored by an earlier version have it made safe.
  for (const std::string& guid : {platform::nameComponent(*message.attachmentGuid),
                                  platform::safeFileName(*message.attachmentGuid)}) {
    const std::string prefix = guid + "_";
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0) return name.substr(prefix.size());
  }
  return name;
}

std::string storedDownloadName(const std::optional<std::filesystem::path>& fileFolder,
                               const std::optional<std::string>& guid, const std::optional<std::string>& name) {
  if (!fileFolder) return core::FileTransfers::downloadFileName(guid, name);
  return core::FileTransfers::downloadFilePath(*fileFolder, guid, name).filename().string();
}

std::string storedAttachmentName(const std::optional<std::filesystem::path>& fileFolder, const Message& message) {
  if (sentFromThisDevice(message)) return message.attachmentName.value_or("");
  return storedDownloadName(fileFolder, message.attachmentGuid, downloadedAttachmentName(message));
}

std::optional<std::filesystem::path> storedAttachmentFile(const std::filesystem::path& fileFolder, const Message& message) {
  const std::string recorded = message.attachmentName.value_or("");
  if (sentFromThisDevice(message) && isPlainName(recorded) && isFile(fileFolder / recorded)) return fileFolder / recorded;
  if (!message.attachmentGuid) return std::nullopt;
  const std::filesystem::path downloaded =
      core::FileTransfers::downloadFilePath(fileFolder, message.attachmentGuid, downloadedAttachmentName(message));
  if (isWholeFile(downloaded, wholeSizeOf(message))) return downloaded;
  return std::nullopt;
}

std::optional<std::uint64_t> recordedDownloadSize(QZDAO& dao, const std::string& guid) {
  if (guid.empty()) return std::nullopt;
  const std::shared_ptr<Attachment> listed = dao.getAttachmentWithID(guid);
  // A document's row (the document server's files) tells nothing of this one.
  if (!listed || listed->isDocFile) return std::nullopt;
  core::FileTransferRecord recorded;
  recorded.attachmentSize = listed->attachmentSize;
  return recorded.expectedSize();
}

std::optional<std::uint64_t> fileServerSize(const std::optional<core::FileTransferRecord>& known,
                                            const std::string& guid) {
  if (const auto answered = known ? known->expectedSize() : std::nullopt) return answered;
  auto* dao = core::SharedInstance<QZDAO>::get();
  return dao ? recordedDownloadSize(*dao, guid) : std::nullopt;
}

std::optional<std::uint64_t> wholeSizeOf(const std::optional<std::string>& guid,
                                         const std::optional<std::string>& declaredSize) {
  if (guid && !guid->empty()) {
    core::FileManager* files = core::FileManager::sharedManager();
    if (const auto size = fileServerSize(files ? files->record(*guid) : std::nullopt, *guid)) return size;
  }
  const std::int64_t declared = core::KvxBaseFun::integerValue(declaredSize.value_or(""));
  if (declared > 0) return static_cast<std::uint64_t>(declared);
  return std::nullopt;
}

std::optional<std::uint64_t> wholeSizeOf(const Message& message) {
  if (sentFromThisDevice(message)) return std::nullopt;
  return wholeSizeOf(message.attachmentGuid, message.attachmentSize);
}

bool isWholeFile(const std::filesystem::path& file, std::optional<std::uint64_t> wholeSize) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return false;
  if (!wholeSize) return true;
  const auto size = std::filesystem::file_size(file, error);
  return !error && size >= *wholeSize;
}

}  // namespace data
