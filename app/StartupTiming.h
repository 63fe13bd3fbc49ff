#pragma once
#include <chrono>
#include <map>
#include <string>

#include "core/ConnectionManager.h"

namespace app {

// Splits the time from the program's start to online for `--timing`: the
// process start (to the sign-in), the connect, the login reply and the
// opening of the account, apart from the login's fixed delays (0.2 s of
// steps before the connect, 0.1 s before "USR", 1.5 s before the
// announcement).
class StartupTiming {
 public:
  using Clock = std::chrono::steady_clock;

  StartupTiming();
  void mark(core::LoginMilestone milestone);
  // The line printed once the client is online; empty before.
  std::string line() const;
  bool complete() const { return marks_.count(core::LoginMilestone::Online) != 0; }

 private:
  double ms(core::LoginMilestone from, core::LoginMilestone to) const;
  Clock::time_point start_;
  double execToMainMs_;
  std::map<core::LoginMilestone, Clock::time_point> marks_;
};

}  // namespace app
