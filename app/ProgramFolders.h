#pragma once
#include <optional>
#include <string>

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

// At start, on the pool: the program's data and configuration folders, found
// open to others (as an earlier version made them), are shut to the user
// alone. With `onlyInstance` (this program holds the single-instance check
// for its data folder) the temporary files a crash or a kill left in the
// configuration folder go too.
void tidyProgramFolders(platform::GlobalPool& pool, bool onlyInstance);

}  // namespace app
