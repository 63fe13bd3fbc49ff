#include "data/ArchiveManager.h"

#include <vector>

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
  return absoluteDataPathForAccount(users_.currentAccount());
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

AccountFoldersResult ArchiveManager::prepareAccountFolders() const {
  auto base = absoluteDataPath();
  if (!base) {
    LOG_WARN("the account cannot be used as a folder name");
    return {AccountFolderError::UnusableName, core::texts::kInvalidAccountFolder};
  }
  const std::vector<fs::path> folders = {*base, *base / kDocumentFolder, *base / kAvatarFolder, *base / kFileFolder};
  for (const auto& folder : folders) {
    if (!makeSurePathExists(folder)) {
      LOG_WARN("could not make the folder " << folder.string());
      return {AccountFolderError::CannotCreate, core::texts::kCannotCreateAccountFolder};
    }
  }
  auto sweep = [folders] {
    for (const auto& folder : folders) platform::removeStaleTemporaryFiles(folder);
  };
  if (pool_)
    pool_->run(sweep);
  else
    sweep();
  return {};
}

bool ArchiveManager::backupUserConfig() const {
  auto file = userConfigFile();
  if (!file) return false;
  return platform::writePlistFile(*file, users_.userConfig()->encode());
}

bool ArchiveManager::restoreUserConfig() const {
  auto file = userConfigFile();
  std::optional<platform::PlistDict> archive;
  if (file) archive = platform::readPlistFile(*file);
  if (!archive) {
    users_.setUserConfig(std::make_shared<UserConfig>());
    return false;
  }
  users_.setUserConfig(std::make_shared<UserConfig>(UserConfig::decode(*archive)));
  return true;
}

}  // namespace data
