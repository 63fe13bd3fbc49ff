#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "QtTestApp.h"
#include "platform/qt/KeychainSecretStore.h"
#include "support/TempDir.h"

using namespace platform;
using testsupport::spinUntil;

namespace {

// A session bus that takes connections and never says a word: the keyring
// behind it never answers. The environment points at it before the first
// keyring call of the process, so no test ever reaches a real keyring.
class SilentSessionBus {
 public:
  SilentSessionBus() {
    const std::string path = (dir_.path() / "bus").string();
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
             ::listen(fd_, 16) == 0;
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
    for (const char* desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION"})
      unsetenv(desktop);
  }
  ~SilentSessionBus() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool bound() const { return bound_; }

 private:
  testsupport::TempDir dir_;
  int fd_ = -1;
  bool bound_ = false;
};

}  // namespace

TEST(KeychainSecretStore, KeyringThatNeverAnswersReportsNothingStoredPromptly) {
  testsupport::qtTestApp();
  static SilentSessionBus bus;  // the process's bus stays this one
  ASSERT_TRUE(bus.bound());
  qt::KeychainSecretStore store("KorvexIM-test", std::chrono::milliseconds(300));

  int writeAnswers = 0, readAnswers = 0, removeAnswers = 0;
  std::optional<bool> stored, removed;
  std::optional<std::optional<std::string>> secret;
  store.write("account", "p@ss", [&](bool ok) {
    ++writeAnswers;
    stored = ok;
  });
  store.read("account", [&](std::optional<std::string> s) {
    ++readAnswers;
    secret = std::move(s);
  });
  store.remove("account", [&](bool ok) {
    ++removeAnswers;
    removed = ok;
  });
  EXPECT_EQ(writeAnswers + readAnswers + removeAnswers, 0);  // answers come from the event loop
  ASSERT_TRUE(spinUntil([&] { return stored && secret && removed; }));
  EXPECT_FALSE(*stored);
  EXPECT_EQ(*secret, std::nullopt);
  EXPECT_FALSE(*removed);
  EXPECT_EQ(writeAnswers, 1);
  EXPECT_EQ(readAnswers, 1);
  EXPECT_EQ(removeAnswers, 1);
}

TEST(MemorySecretStore, StoresUntilTheKeyringIsGone) {
  MemorySecretStore store;
  std::optional<bool> ok;
  std::optional<std::string> read;
  store.write("account", "secret", [&](bool b) { ok = b; });
  EXPECT_EQ(ok, true);
  store.read("account", [&](std::optional<std::string> s) { read = s; });
  EXPECT_EQ(read, "secret");
  store.available = false;  // a machine with no keyring
  store.write("other", "x", [&](bool b) { ok = b; });
  EXPECT_EQ(ok, false);
  EXPECT_EQ(store.secrets.count("other"), 0u);
  store.read("account", [&](std::optional<std::string> s) { read = s; });
  EXPECT_EQ(read, std::nullopt);
}
