#include "data/StoredAttachmentFile.h"

#include <system_error>

#include "core/FileTransfers.h"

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

}  // namespace

std::optional<std::filesystem::path> storedAttachmentFile(const std::filesystem::path& fileFolder, const Message& message) {
  const std::string recorded = message.attachmentName.value_or("");
  const std::string downloaded = core::FileTransfers::downloadFileName(message.attachmentGuid, message.attachmentName);
  for (const std::string& name : {recorded, downloaded}) {
    if (isPlainName(name) && isFile(fileFolder / name)) return fileFolder / name;
  }
  return std::nullopt;
}

}  // namespace data
