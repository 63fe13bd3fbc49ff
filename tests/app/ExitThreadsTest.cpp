// The exit's wait for the threads the program let go: it ends once they are
// gone from the process, however long that takes, and a thread that never
// ends is reported at the hang bound rather than waited for forever.
#include <gtest/gtest.h>

#include <pthread.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "app/ProcessResources.h"

namespace {

bool listed(const std::string& name) {
  return (", " + app::ProcessResources::otherThreads() + ",").find(", " + name + ",") != std::string::npos;
}

}  // namespace

TEST(ExitThreads, TheWaitEndsOnlyOnceTheThreadsAreGone) {
  const std::string name = "kvx-lingering";
  auto isIt = [&](const std::string& n) { return n == name; };
  std::promise<void> release;
  std::promise<void> named;
  std::thread lingering([&, go = release.get_future()] {
    pthread_setname_np(pthread_self(), name.c_str());
    named.set_value();
    go.wait();
  });
  named.get_future().wait();
  // Still running, however long it has been the same: not gone, and the
  // wait says so at its hang bound.
  EXPECT_FALSE(app::ProcessResources::waitUntilThreadsAreGone(isIt, std::chrono::milliseconds(200)));
  EXPECT_TRUE(listed(name));
  release.set_value();
  lingering.join();
  // Joined; the wait returns once the system has taken it away.
  EXPECT_TRUE(app::ProcessResources::waitUntilThreadsAreGone(isIt, std::chrono::seconds(60)));
  EXPECT_FALSE(listed(name));
}

TEST(ExitThreads, TheThreadsLetGoAreTheProgramsOwnAndQtsPooledOnes) {
  const struct {
    const char* name;
    bool letGo;
  } cases[] = {
      {"kvx-decode", true},      {"kvx-exit-watch", true}, {"Thread (pooled)", true},
      // The libraries' own, idle until the process ends.
      {"gmain", false},          {"gdbus", false},         {"pool-korvexim", false},
      {"gst-idle", false},       {"QDBusConnection", false},
  };
  for (const auto& c : cases) EXPECT_EQ(app::ProcessResources::isLetGo(c.name), c.letGo) << c.name;
}
