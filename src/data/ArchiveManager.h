#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "data/AppPrefsManager.h"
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
// D: an account's folder holds the account database and "UserConfig.plist";
// its folders "Document", "Avatar" and "File" hold document-server files,
// avatars and all other files. The own account is read afresh from the
// current user on every call. An account that is not a safe folder name has
// no paths (nothing is returned), so nothing can be written outside D.
//
// An account's folder belongs to one server: the same account name on two
// servers is two people. The folder records its server's host in the file
// "Server" beside the store. D/<account> is the account's folder on the
// first server it signed in to (a folder made before servers were recorded
// names none and is taken by the next login, whatever its server); on any
// other server the account's folder is D/<account>..<host>, a name no
// account's folder can have (an account holding ".." names no folder).
// After a login the own account's paths are those of the folder chosen for
// its server (`prepareAccountFolders`).
class ArchiveManager {
 public:
  // `documentsRoot` overrides the platform's documents folder (tests).
  explicit ArchiveManager(MyUserManager& users, std::optional<std::filesystem::path> documentsRoot = std::nullopt);
  static ArchiveManager& sharedManager();

  std::filesystem::path absoluteDocumentPath() const;
  // D/<account>: the account's folder on the first server it signed in to.
  std::optional<std::filesystem::path> absoluteDataPathForAccount(const OptionalText& account) const;
  // The own account's folder: the one chosen for its server at its login,
  // else D/<account>.
  std::optional<std::filesystem::path> absoluteDataPath() const;
  std::optional<std::filesystem::path> absoluteDocPath() const;
  std::optional<std::filesystem::path> absoluteAvatarPath() const;
  std::optional<std::filesystem::path> absoluteFilePath() const;
  std::optional<std::filesystem::path> userConfigFile() const;

  // True at once when anything exists at the path; otherwise makes the
  // folder with its missing parents and says whether that worked.
  static bool makeSurePathExists(const std::filesystem::path& path);

  // After a login to `server` (its host; the port is no part of it): the own
  // account's folder for that server is chosen (made and recorded when
  // new) and becomes the own account's paths, then "Document", "Avatar"
  // and "File" are made in it. Nothing found in them is taken: another
  // program may be at work there. Without a server: the built-in default one.
  AccountFoldersResult prepareAccountFolders(const std::string& server = AppPrefsManager::kDefaultServerAddress);
  // The program's temporary files that a crash or a kill left in the own
  // account's folder and its three folders go, on the pool when one is set.
  // Only for the program that has the account's store open: the store's
  // exclusive lock is the lock of its folder, so no other program is
  // writing there.
  void removeLeftTemporaryFiles() const;
  void setBackgroundPool(platform::GlobalPool* pool) { pool_ = pool; }
  // Counts the logins whose folder `prepareAccountFolders` chose: it moves
  // at every login, so a new count means an account signed in since.
  std::uint64_t folderChoices() const { return folderChoices_.load(); }
  // The server recorded in an account folder (its `serverKey`), or nothing
  // when the folder records none.
  static std::optional<std::string> recordedServer(const std::filesystem::path& folder);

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
  static constexpr const char* kServerRecordFileName = "Server";
  // Joins an account and a host in the folder name of another server's account.
  static constexpr const char* kServerFolderSeparator = "..";

 private:
  std::optional<std::filesystem::path> ownSubfolder(const char* name) const;
  // The account's folder for the server (by `serverKey`), made and recorded
  // when new; nothing when no folder can be had for it.
  std::optional<std::filesystem::path> folderForServer(const std::string& account, const std::string& server) const;

  MyUserManager& users_;
  std::optional<std::filesystem::path> documentsRoot_;
  platform::GlobalPool* pool_ = nullptr;
  // The own account's folder chosen at its last login. Paths are asked for
  // from several threads; the folder is chosen on the main thread.
  struct ChosenFolder {
    std::string account;
    std::filesystem::path folder;
  };
  mutable std::mutex chosenMutex_;
  std::optional<ChosenFolder> chosen_;
  std::atomic<std::uint64_t> folderChoices_{0};
};

}  // namespace data
