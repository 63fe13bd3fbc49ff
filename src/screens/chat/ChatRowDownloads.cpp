#include "screens/chat/ChatRowDownloads.h"

#include <algorithm>

#include "core/FileManager.h"
#include "core/FileTransfers.h"
#include "core/FileTransferRecord.h"
#include "core/NotificationNames.h"
#include "core/SharedInstance.h"
#include "data/ArchiveManager.h"

namespace screens {

namespace names = core::notifications;

ChatRowDownloads::ChatRowDownloads(platform::NotificationCenter& notifications, platform::RunLoop& loop,
                                   FailureHandler failed)
    : loop_(loop), failed_(std::move(failed)) {
  observers_.push_back(notifications.observe(names::kNoticationFileInfoGetData, [this](const platform::Notification& n) {
    const auto* guid = platform::objectAs<std::string>(n);
    if (!guid) return;
    // Posted on the file client's queue: the list is read on the main thread only.
    loop_.post([this, alive = std::weak_ptr<bool>(alive_), guid = *guid] {
      if (auto flag = alive.lock(); flag && *flag) infoArrived(guid);
    });
  }));
  observers_.push_back(
      notifications.observe(names::kNoticationFileGetData, [this](const platform::Notification& n) { ended(n, false); }));
  // The file client reports a download the server cancelled as a failed transfer.
  for (const char* failure : {names::kNoticationFileGetDataFail, names::kNoticationFileUploadFail})
    observers_.push_back(notifications.observe(failure, [this](const platform::Notification& n) { ended(n, true); }));
}

ChatRowDownloads::~ChatRowDownloads() { *alive_ = false; }

bool ChatRowDownloads::begin(const std::string& guid, bool tapped) {
  if (guid.empty() || running_.contains(guid) || (ended_.contains(guid) && !tapped) ||
      !core::FileManager::sharedManager())
    return false;
  running_.insert(guid);
  awaitingInfo_.insert(guid);
  ended_.erase(guid);
  limits_[guid] = tapped ? core::FileTransfers::kDownloadLimit : kAutomaticLimit;
  if (std::find(started_.begin(), started_.end(), guid) == started_.end()) started_.push_back(guid);
  return true;
}

bool ChatRowDownloads::start(const std::string& guid, bool tapped) {
  if (!begin(guid, tapped)) return false;
  core::FileManager::sharedManager()->getFileInfoWithId(guid);
  return true;
}

bool ChatRowDownloads::fetchAgain(const std::string& guid) {
  if (!begin(guid, true)) return false;
  core::FileManager::sharedManager()->getFileWithId(guid);
  return true;
}

void ChatRowDownloads::infoArrived(const std::string& guid) {
  // Only a file whose information this screen awaits: a running or finished
  // one is not asked for again.
  if (!awaitingInfo_.erase(guid)) return;
  auto* files = core::FileManager::sharedManager();
  if (!files) return;
  // Resumed where a cut download (or an earlier version) left off.
  std::uint64_t from = 0;
  const auto* archive = core::SharedInstance<data::ArchiveManager>::get();
  if (const auto folder = archive ? archive->absoluteFilePath() : std::nullopt) {
    const auto record = files->record(guid);
    from = core::FileTransfers::resumePoint(*folder, guid, record ? record->attachmentName : std::nullopt,
                                            record ? record->expectedSize() : std::nullopt);
  }
  files->getFileDataWithId(guid, static_cast<std::int64_t>(from), limitOf(guid));
}

std::uint64_t ChatRowDownloads::limitOf(const std::string& guid) const {
  const auto found = limits_.find(guid);
  return found == limits_.end() ? kAutomaticLimit : found->second;
}

void ChatRowDownloads::ended(const platform::Notification& n, bool failed) {
  const auto* record = platform::objectAs<core::FileTransferRecord>(n);
  std::vector<std::string> ended;
  if (record) {
    if (record->attachmentGuid && running_.erase(*record->attachmentGuid)) {
      const std::string guid = *record->attachmentGuid;
      awaitingInfo_.erase(guid);
      ended_.insert(guid);
      // Stopped at its bound: the row offers the whole file on a tap, not a failure.
      if (record->downloadState() == core::transfer::kIsDownloadingTooLarge && onTooLarge) return onTooLarge(guid);
      ended.push_back(guid);
    }
  } else if (failed) {
    // A failure that names no file ends with the connection: nothing runs any more.
    ended.assign(running_.begin(), running_.end());
    ended_.insert(running_.begin(), running_.end());
    running_.clear();
    awaitingInfo_.clear();
  }
  if (!failed || !failed_) return;
  for (const auto& guid : ended) failed_(guid);
}

}  // namespace screens
