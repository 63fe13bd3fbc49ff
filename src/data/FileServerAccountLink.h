#pragma once
#include "core/AppDelegate.h"
#include "core/FileManagerContext.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/Attachment.h"
#include "data/QZDAO.h"

namespace data {

// Gives the file-server client what it needs of the account: the messaging
// server's address and the file-server port from the preferences, the
// account's file folder, the store's list of downloaded files and the
// finished-download notice.
class FileServerAccountLink : public core::FileManagerContext {
 public:
  FileServerAccountLink(AppPrefsManager& prefs, ArchiveManager& archive, QZDAO& dao, core::AppDelegate& app)
      : prefs_(prefs), archive_(archive), dao_(dao), app_(app) {}

  std::optional<std::string> loginServerIP() const override { return prefs_.loginServerIP; }
  std::int64_t fileServerPort() const override { return prefs_.fileServerPort; }
  std::optional<std::filesystem::path> absoluteFilePath() const override;
  void addAttachmentWith(const core::FileTransferRecord& attachment) override;
  std::optional<std::uint64_t> recordedDownloadSize(const std::string& guid) const override;
  void showFinishDownloadAttchement(const std::optional<std::string>& name) override;

  // The downloaded-file record of a transfer.
  static Attachment attachmentFor(const core::FileTransferRecord& record);

 private:
  AppPrefsManager& prefs_;
  ArchiveManager& archive_;
  QZDAO& dao_;
  core::AppDelegate& app_;
};

}  // namespace data
