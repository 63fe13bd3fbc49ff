#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/FileTransferRecord.h"

namespace core {

// What the file-server client needs of the layers above it: where the
// server is, where the account keeps its files, and whom to tell about a
// finished download. The data layer implements it (preferences, per-account
// folders, store) and the application its notice. Every call comes on the
// main thread but where said otherwise.
class FileManagerContext {
 public:
  virtual ~FileManagerContext() = default;

  // The file server is reached at the messaging server's address
  // (`loginServerIP`) on the file-server port (`fileServerPort`).
  virtual std::optional<std::string> loginServerIP() const = 0;
  virtual std::int64_t fileServerPort() const = 0;

  // The signed-in account's "File" folder (`absoluteFilePath`); nothing while
  // no account is signed in. Downloads are written there and nowhere else.
  virtual std::optional<std::filesystem::path> absoluteFilePath() const = 0;

  // A download is complete: list it among the downloaded files (the store's
  // `addAttachmentWith:`). The record holds the guid, name and size, and
  // `isDocFile` false.
  virtual void addAttachmentWith(const FileTransferRecord& attachment) = 0;

  // The size the store recorded for the file when a download of it
  // completed (the list of downloaded files): the file server's size then.
  // Nothing when none. Unlike the others, called on the client's file queue.
  virtual std::optional<std::uint64_t> recordedDownloadSize(const std::string& /*guid*/) const { return std::nullopt; }

  // Shows the finished-download notice with the file's name
  // (`showFinishDownloadAttchement:` of the application delegate).
  virtual void showFinishDownloadAttchement(const std::optional<std::string>& /*name*/) {}
};

}  // namespace core
