#include "app/ProgramFolders.h"

#include <unistd.h>

#include "platform/Queues.h"

namespace app {

std::optional<std::string> missingHomeReason(platform::UserRecordHome record) {
  if (!platform::documentsRoot(record).empty() && !platform::configRoot(record).empty()) return std::nullopt;
  return "no home folder for the data and settings: HOME is not set (or not absolute) and the system has no "
         "record of user " +
         std::to_string(::geteuid()) + " (set HOME, or XDG_DATA_HOME and XDG_CONFIG_HOME)";
}

void tidyProgramFolders(platform::GlobalPool& pool, bool onlyInstance) {
  pool.run([data = platform::documentsRoot(), config = platform::configRoot(), onlyInstance] {
    platform::narrowToOwner(data);
    platform::narrowToOwner(config);
    if (onlyInstance) platform::removeStaleTemporaryFiles(config);
  });
}

}  // namespace app
