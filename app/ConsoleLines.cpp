/*
 * Writes one "kind: text" line to standard output and flushes it at once, so each line is out
 * before the next step.
 */
#include "app/ConsoleLines.h"

#include <cstdio>

namespace app {

void printLine(const std::string& kind, const std::string& text) {
  std::printf("%s: %s\n", kind.c_str(), text.c_str());
  std::fflush(stdout);
}

}  // namespace app
