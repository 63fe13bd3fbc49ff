#pragma once
#include "core/DocumentAccountSupport.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/Attachment.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"

namespace data {

// Gives the document-server client what it needs of the account: the server
// address from the preferences, the own user, the account's document folder,
// and the store's list of downloaded files.
class DocumentAccountLink : public core::DocumentAccountSupport {
 public:
  DocumentAccountLink(AppPrefsManager& prefs, MyUserManager& users, ArchiveManager& archive, QZDAO& dao)
      : prefs_(prefs), users_(users), archive_(archive), dao_(dao) {}

  std::optional<std::string> docServerIP() const override { return prefs_.docServerIP; }
  std::int64_t docServerPort() const override { return prefs_.docServerPort; }
  std::optional<std::string> ownUserID() const override { return users_.myUserInfo()->userID; }
  std::optional<std::filesystem::path> absoluteDocPath() const override;
  void addDownloadedDocument(const core::DownloadedDocument& document) override;

  // The downloaded-file record of a document.
  static Attachment attachmentFor(const core::DownloadedDocument& document);

 private:
  AppPrefsManager& prefs_;
  MyUserManager& users_;
  ArchiveManager& archive_;
  QZDAO& dao_;
};

}  // namespace data
