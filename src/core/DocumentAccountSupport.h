#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace core {

// A document written to the account's document folder, to be listed among
// the downloaded files.
struct DownloadedDocument {
  std::string objID;
  std::string name;  // the file's name in the document folder
  std::optional<std::string> size;  // the reply's "content-length"
  std::optional<std::string> createName;
  std::optional<std::int64_t> createDate;
  std::optional<std::int64_t> modifyDate;
};

// What the document-server client needs of the account and its store, which
// live in the data layer above it: the server's address, the own user, the
// document folder, and the list of downloaded files.
class DocumentAccountSupport {
 public:
  virtual ~DocumentAccountSupport() = default;
  virtual std::optional<std::string> docServerIP() const = 0;
  virtual std::int64_t docServerPort() const = 0;
  // The own user's ID (its `userID`).
  virtual std::optional<std::string> ownUserID() const = 0;
  // The account's document folder, made if needed; nothing when there is no account folder.
  virtual std::optional<std::filesystem::path> absoluteDocPath() const = 0;
  virtual void addDownloadedDocument(const DownloadedDocument& document) = 0;
  // The bytes free for a file in the folder; nothing when unknown.
  virtual std::optional<std::uint64_t> freeSpace(const std::filesystem::path& folder) const {
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (error) return std::nullopt;
    return space.available;
  }
};

}  // namespace core
