#pragma once
#include <string>

namespace app {

// Takes the login hand-off URL (the first argument holding "://") out of the
// program's arguments and overwrites its bytes there with NULs, so that the
// process list (/proc/<pid>/cmdline, readable by every local user) no longer
// shows its password. Call it first thing: until then the URL is visible.
// Answers the URL, empty when there is none.
std::string takeHandOffArgument(int argc, char** argv);

}  // namespace app
