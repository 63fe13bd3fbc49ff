#pragma once
#include <functional>

#include "platform/WorkTally.h"

namespace testsupport {

// The work this thread's tally counted while `work` ran.
inline platform::WorkCounts workCountedWhile(const std::function<void()>& work) {
  const platform::WorkCounts before = platform::workTally();
  work();
  return platform::workTally() - before;
}

}  // namespace testsupport
