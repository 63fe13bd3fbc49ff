#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "app/FolderLock.h"
#include "platform/Files.h"

namespace platform {
class GlobalPool;
}

namespace app {

// Why the program cannot start: it has nowhere of the user's own for its
// data or configuration (no absolute XDG_DATA_HOME or XDG_CONFIG_HOME, HOME
// unset or relative and no record of the user in the system's user
// database). None when it can.
std::optional<std::string> missingHomeReason(platform::UserRecordHome record = platform::userRecordHome);

// The locks of the program's data and configuration folders, taken at start
// by the program that goes on running and held for its whole run. Each
// folder has its own: two programs on different data folders may share one
// configuration folder. One that another program holds is logged once, and
// what is left in that folder stays.
class ProgramFolderLocks {
 public:
  explicit ProgramFolderLocks(const std::filesystem::path& data = platform::documentsRoot(),
                              const std::filesystem::path& config = platform::configRoot());

  bool holdsData() const { return data_.held(); }
  bool holdsConfig() const { return config_.held(); }
  const std::filesystem::path& data() const { return data_.folder(); }
  const std::filesystem::path& config() const { return config_.folder(); }

 private:
  FolderLock data_;
  FolderLock config_;
};

// At start, on the pool: the program's data and configuration folders, found
// open to others (as an earlier version made them), are shut to the user
// alone. In each folder whose lock this program holds, the temporary files a
// crash or a kill left there go too (not those below it: an account's
// folders go with its store, which holds them). `locks` outlives the work.
void tidyProgramFolders(platform::GlobalPool& pool, const ProgramFolderLocks& locks);

}  // namespace app
