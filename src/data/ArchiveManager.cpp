/*
 * Maps accounts to their folders under the documents root, keeping one folder for each account and
 * server. At login, prepareAccountFolders picks the folder through folderForServer, stores that
 * choice under a mutex, bumps the choice counter and then makes the three subfolders.
 * absoluteDataPath and the subfolder getters use the choice while it belongs to the current
 * account; otherwise they fall back to D/<account>. A "Server" record file ties a folder to one
 * host. The user configuration is written to and read from a property list in the chosen folder.
 */
#include "data/ArchiveManager.h"

#include <vector>

#include "core/ServerAddress.h"
#include "core/SharedInstance.h"
#include "core/UserTexts.h"
#include "platform/Files.h"
#include "platform/Logger.h"
#include "platform/PropertyList.h"
#include "platform/Queues.h"

namespace data {

namespace fs = std::filesystem;

ArchiveManager::ArchiveManager(MyUserManager& users, std::optional<fs::path> documentsRoot)
    : users_(users), documentsRoot_(std::move(documentsRoot)) {}

ArchiveManager& ArchiveManager::sharedManager() { return core::SharedInstance<ArchiveManager>::require(); }

bool ArchiveManager::isUsableAccountFolderName(const std::string& account) {
  // 255 bytes is the longest name a folder can have on the usual file systems.
  return platform::isSafeFileName(account) && account.find("..") == std::string::npos && account.size() <= 255;
}

fs::path ArchiveManager::absoluteDocumentPath() const { return documentsRoot_ ? *documentsRoot_ : platform::documentsRoot(); }

std::optional<fs::path> ArchiveManager::absoluteDataPathForAccount(const OptionalText& account) const {
  if (!account || !isUsableAccountFolderName(*account)) return std::nullopt;
  return absoluteDocumentPath() / *account;
}

std::optional<fs::path> ArchiveManager::absoluteDataPath() const {
  const OptionalText account = users_.currentAccount();
  {
    std::lock_guard lock(chosenMutex_);
    // The choice counts only for the account it was made for. After another account becomes
    // current, and until its folders are prepared, the plain D/<account> path is returned.
    if (account && chosen_ && chosen_->account == *account) return chosen_->folder;
  }
  return absoluteDataPathForAccount(account);
}

namespace {

// A record longer than any host is none this program wrote.
constexpr std::int64_t kLongestServerRecord = 1024;
// What a record that cannot be read counts as: no host holds a line feed,
// so it is another server than any.
constexpr const char* kUnreadableRecord = "\n";

bool recordServer(const fs::path& folder, const std::string& server) {
  if (platform::writeFileAtomically(folder / ArchiveManager::kServerRecordFileName, server + "\n")) return true;
  LOG_WARN("could not record the server of the account folder " << folder.string());
  return false;
}

}  // namespace

std::optional<std::string> ArchiveManager::recordedServer(const fs::path& folder) {
  const fs::path file = folder / kServerRecordFileName;
  const std::int64_t size = platform::fileSize(file);
  // A negative size is taken to mean there is no record file, which is the case for a folder made
  // before servers were recorded.
  if (size < 0) return std::nullopt;
  // An oversized record is not read. Like an unreadable one, it stands for a host that no server
  // has, so the folder matches nothing.
  std::optional<std::string> text = size <= kLongestServerRecord ? platform::readWholeFile(file) : std::nullopt;
  if (!text) return std::string(kUnreadableRecord);
  while (!text->empty() && (text->back() == '\n' || text->back() == '\r')) text->pop_back();
  // The line ends are removed first, so the record that recordServer wrote, with its trailing
  // "\n", is compared without it.
  return core::serveraddress::serverKey(*text);
}

std::optional<fs::path> ArchiveManager::folderForServer(const std::string& account, const std::string& server) const {
  // The folder the account had before servers were recorded is its folder
  // on the first server it signs in to now.
  for (const std::string& name : {account, account + kServerFolderSeparator + server}) {
    if (!platform::isSafeFileName(name) || name.size() > 255) {
      LOG_WARN("the account and its server cannot name a folder");
      return std::nullopt;
    }
    const fs::path folder = absoluteDocumentPath() / name;
    std::error_code ec;
    if (!fs::exists(folder, ec)) {
      // A missing folder is made and recorded at once. If either step fails, there is no folder,
      // and the second name is not tried.
      if (!platform::makeFolders(folder) || !recordServer(folder, server)) return std::nullopt;
      return folder;
    }
    const std::optional<std::string> recorded = recordedServer(folder);
    // A folder without a record is claimed for this server by writing the record now. If the write
    // fails, nothing is returned.
    if (!recorded) return recordServer(folder, server) ? std::optional<fs::path>(folder) : std::nullopt;
    if (*recorded == server) return folder;
  }
  // Reached only when both names exist and each records some other server.
  LOG_WARN("the account's folder for this server records another server");
  return std::nullopt;
}

std::optional<fs::path> ArchiveManager::ownSubfolder(const char* name) const {
  auto base = absoluteDataPath();
  if (!base) return std::nullopt;
  return *base / name;
}

std::optional<fs::path> ArchiveManager::absoluteDocPath() const { return ownSubfolder(kDocumentFolder); }
std::optional<fs::path> ArchiveManager::absoluteAvatarPath() const { return ownSubfolder(kAvatarFolder); }
std::optional<fs::path> ArchiveManager::absoluteFilePath() const { return ownSubfolder(kFileFolder); }
std::optional<fs::path> ArchiveManager::userConfigFile() const { return ownSubfolder(kUserConfigFileName); }

bool ArchiveManager::makeSurePathExists(const fs::path& path) {
  std::error_code ec;
  if (fs::exists(path, ec)) return true;
  return platform::makeFolders(path);
}

AccountFoldersResult ArchiveManager::prepareAccountFolders(const std::string& server) {
  const OptionalText account = users_.currentAccount();
  // This test also rejects an absent account, which makes it safe to dereference the account in
  // the next call.
  if (!absoluteDataPathForAccount(account)) {
    LOG_WARN("the account cannot be used as a folder name");
    return {AccountFolderError::UnusableName, core::texts::kInvalidAccountFolder};
  }
  const std::optional<fs::path> base = folderForServer(*account, core::serveraddress::serverKey(server));
  if (!base) return {AccountFolderError::CannotCreate, core::texts::kCannotCreateAccountFolder};
  {
    std::lock_guard lock(chosenMutex_);
    // The choice is stored before the subfolders are made, so even if one of them fails below, the
    // account's paths already point at this server's folder.
    chosen_ = ChosenFolder{*account, *base};
  }
  // The counter moves even when a subfolder then fails. AvatarCache compares it to learn that a
  // login has chosen a folder.
  ++folderChoices_;
  for (const auto& folder : {*base, *base / kDocumentFolder, *base / kAvatarFolder, *base / kFileFolder}) {
    if (!makeSurePathExists(folder)) {
      LOG_WARN("could not make the folder " << folder.string());
      return {AccountFolderError::CannotCreate, core::texts::kCannotCreateAccountFolder};
    }
  }
  return {};
}

void ArchiveManager::removeLeftTemporaryFiles() const {
  const std::optional<fs::path> base = absoluteDataPath();
  if (!base) return;
  // The task takes its own copy of the folder list, so a later change of the chosen folder does
  // not alter what it sweeps.
  auto sweep = [folders = std::vector<fs::path>{*base, *base / kDocumentFolder, *base / kAvatarFolder,
                                                *base / kFileFolder}] {
    for (const auto& folder : folders) platform::removeStaleTemporaryFiles(folder);
  };
  if (pool_)
    pool_->run(std::move(sweep));
  else
    sweep();
}

bool ArchiveManager::backupUserConfig() const {
  auto file = userConfigFile();
  if (!file) return false;
  // userConfig() is dereferenced, so a configuration must already be set, for example by
  // restoreUserConfig, before a backup.
  return platform::writePlistFile(*file, users_.userConfig()->encode());
}

bool ArchiveManager::restoreUserConfig() const {
  auto file = userConfigFile();
  std::optional<platform::PlistDict> archive;
  if (file) archive = platform::readPlistFile(*file);
  // Both failures, no path and no readable archive, end in the same reset to a fresh
  // configuration.
  if (!archive) {
    users_.setUserConfig(std::make_shared<UserConfig>());
    return false;
  }
  users_.setUserConfig(std::make_shared<UserConfig>(UserConfig::decode(*archive)));
  return true;
}

}  // namespace data
