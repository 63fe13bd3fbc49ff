#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "data/MyUserManager.h"

namespace platform {
class GlobalPool;
}

namespace data {

// Why the account folders could not be made ready.
enum class AccountFolderError {
  None,
  UnusableName,  // the account cannot be one folder name: login must fail
  CannotCreate,  // a folder could not be made
};

struct AccountFoldersResult {
  AccountFolderError error = AccountFolderError::None;
  std::string message;  // user-visible text (a string-table key) when it failed
  explicit operator bool() const { return error == AccountFolderError::None; }
};

// The one place that spells the per-account paths under the documents root
// D: D/<account> holds the account database and "UserConfig.plist"; its
// folders "Document", "Avatar" and "File" hold document-server files,
// avatars and all other files. The own account is read afresh from the
// current user on every call. An account that is not a safe folder name has
// no paths (nothing is returned), so nothing can be written outside D.
class ArchiveManager {
 public:
  // `documentsRoot` overrides the platform's documents folder (tests).
  explicit ArchiveManager(MyUserManager& users, std::optional<std::filesystem::path> documentsRoot = std::nullopt);
  static ArchiveManager& sharedManager();

  std::filesystem::path absoluteDocumentPath() const;
  std::optional<std::filesystem::path> absoluteDataPathForAccount(const OptionalText& account) const;
  std::optional<std::filesystem::path> absoluteDataPath() const;
  std::optional<std::filesystem::path> absoluteDocPath() const;
  std::optional<std::filesystem::path> absoluteAvatarPath() const;
  std::optional<std::filesystem::path> absoluteFilePath() const;
  std::optional<std::filesystem::path> userConfigFile() const;

  // True at once when anything exists at the path; otherwise makes the
  // folder with its missing parents and says whether that worked.
  static bool makeSurePathExists(const std::filesystem::path& path);

  // After a login: the account folder, then "Document", "Avatar" and "File".
  // The program's temporary files left in them by a crash or a kill go
  // (the single-instance check has made this program the folders' only
  // writer), on the pool when one is set.
  AccountFoldersResult prepareAccountFolders() const;
  void setBackgroundPool(platform::GlobalPool* pool) { pool_ = pool; }

  // Writes the current configuration to "UserConfig.plist" (replacing it
  // whole); false when it could not be written.
  bool backupUserConfig() const;
  // Reads "UserConfig.plist" into the current user. Without a readable
  // archive the configuration goes back to its defaults (never another
  // account's values) and the answer is false.
  bool restoreUserConfig() const;

  // Whether an account can name its folder: a safe file name without "..".
  static bool isUsableAccountFolderName(const std::string& account);

  static constexpr const char* kUserConfigFileName = "UserConfig.plist";
  static constexpr const char* kDocumentFolder = "Document";
  static constexpr const char* kAvatarFolder = "Avatar";
  static constexpr const char* kFileFolder = "File";

 private:
  std::optional<std::filesystem::path> ownSubfolder(const char* name) const;

  MyUserManager& users_;
  std::optional<std::filesystem::path> documentsRoot_;
  platform::GlobalPool* pool_ = nullptr;
};

}  // namespace data
