#pragma once
#include <string>

namespace app {

// One line on standard output for what the window shows (screen switches,
// status notices, alerts, the login screen's notices): "<kind>: <text>".
// The end-to-end checks and the demo read them.
void printLine(const std::string& kind, const std::string& text);

}  // namespace app
