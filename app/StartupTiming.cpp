#include "app/StartupTiming.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace app {

namespace {
using M = core::LoginMilestone;

// How long the process ran before main(), from /proc (10 ms steps); 0 when unknown.
double processAgeMs() {
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  // Field 22 (start time in clock ticks after boot) is the 20th after the name.
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  double ticks = 0;
  if (!(fields >> ticks)) return 0;
  std::ifstream uptimeFile("/proc/uptime");
  double uptime = 0;
  if (!(uptimeFile >> uptime)) return 0;
  double age = uptime - ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
  return age > 0 ? age * 1000.0 : 0;
}
}  // namespace

StartupTiming::StartupTiming() : start_(Clock::now()), execToMainMs_(processAgeMs()) {}

void StartupTiming::mark(core::LoginMilestone milestone) {
  // The first login counts; later reconnects do not move the marks.
  marks_.emplace(milestone, Clock::now());
}

double StartupTiming::ms(M from, M to) const {
  return std::chrono::duration<double, std::milli>(marks_.at(to) - marks_.at(from)).count();
}

std::string StartupTiming::line() const {
  for (M m : {M::SignIn, M::Connecting, M::Connected, M::LoginSent, M::LoginReply, M::AccountOpened, M::Online})
    if (!marks_.count(m)) return {};
  double toSignIn = std::chrono::duration<double, std::milli>(marks_.at(M::SignIn) - start_).count();
  double total = std::chrono::duration<double, std::milli>(marks_.at(M::Online) - start_).count();
  double fixed = 200 + 100 + 1500;
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "process start %.1f ms (+~%.0f ms before main), connect %.1f ms, login reply %.1f ms, "
                "database open %.1f ms; start to online %.1f ms, %.1f ms without the fixed %.0f ms of delays",
                toSignIn, execToMainMs_, ms(M::Connecting, M::Connected), ms(M::LoginSent, M::LoginReply),
                ms(M::LoginReply, M::AccountOpened), total, total - fixed, fixed);
  return buffer;
}

}  // namespace app
