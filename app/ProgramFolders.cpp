/*
 * Checks at start that the program has a home for its data and settings, takes one lock per
 * folder, and queues a pool job that narrows both folders to their owner and clears stale
 * temporary files only where this program holds the lock.
 */
#include "app/ProgramFolders.h"

#include <unistd.h>

#include "platform/Logger.h"
#include "platform/Queues.h"

namespace app {

std::optional<std::string> missingHomeReason(platform::UserRecordHome record) {
  // Either root being empty is enough to return a reason, and the message names the effective user
  // id from geteuid.
  if (!platform::documentsRoot(record).empty() && !platform::configRoot(record).empty()) return std::nullopt;
  return "no home folder for the data and settings: HOME is not set (or not absolute) and the system has no "
         "record of user " +
         std::to_string(::geteuid()) + " (set HOME, or XDG_DATA_HOME and XDG_CONFIG_HOME)";
}

ProgramFolderLocks::ProgramFolderLocks(const std::filesystem::path& data, const std::filesystem::path& config)
    : data_(data), config_(config) {
  // Each lock is checked on its own, so there is one warning per folder that is not held.
  for (const FolderLock* lock : {&data_, &config_}) {
    if (!lock->held())
      LOG_WARN("another program holds the folder " << lock->folder() << " (or its lock cannot be taken); "
                                                   << "what was left in it stays");
  }
}

void tidyProgramFolders(platform::GlobalPool& pool, const ProgramFolderLocks& locks) {
  // The paths and held flags are copied into the job by value.
  pool.run([data = locks.data(), config = locks.config(), holdsData = locks.holdsData(),
            holdsConfig = locks.holdsConfig()] {
    // Narrowing runs whether or not the lock is held, but deletion waits on the lock, so a folder
    // another program holds keeps its files.
    platform::narrowToOwner(data);
    platform::narrowToOwner(config);
    if (holdsData) platform::removeStaleTemporaryFiles(data);
    if (holdsConfig) platform::removeStaleTemporaryFiles(config);
  });
}

}  // namespace app
