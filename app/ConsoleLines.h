#pragma once
#include <string>

namespace app {

// One line on standard output for what the desktop shows in place of the
// phone's status bar, alerts and notices while their screens do not exist
// yet: "<kind>: <text>". Tests and the demo read them.
void printLine(const std::string& kind, const std::string& text);

}  // namespace app
