// The single-instance hand-off: a second start of the same user hands its
// URL to the program running; the socket lives only in a folder of the
// user's own, and neither side talks to a process of another user (checked
// through a seam that reports the peer's user, and, when the tests run as
// root, with a real second user in a forked child).
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstring>
#include <filesystem>

#include "app/SingleInstance.h"
#include "support/TempDir.h"
#include "support/qt/SpinUntil.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHandedOffUrl = "korvexim://account=x&password=y&ip=10.0.0.1&port=1";

// The first program, with what later starts hand it.
struct Running {
  Running(const fs::path& data, const fs::path& runtime,
          app::SingleInstance::PeerUser peerUser = app::SingleInstance::socketPeerUser)
      : instance(data, runtime, std::move(peerUser)) {
    instance.onMessage([this](const QString& m) { got << m; });
  }
  // Once `count` have come: the server takes its connections in the order
  // they came, so whatever came before them was taken or refused by then.
  QStringList waitFor(int count) {
    testsupport::spinEventLoopUntil([&] { return got.size() >= count; });
    return got;
  }
  app::SingleInstance instance;
  QStringList got;
};

app::SingleInstance::PeerUser anotherUser() {
  return [](qintptr) { return std::optional<uid_t>(::geteuid() + 1); };
}

// A path as text ("" for none), for comparisons that print well.
std::string text(const std::optional<fs::path>& path) { return path ? path->string() : std::string(); }

uid_t nobody() {
  const passwd* entry = ::getpwnam("nobody");
  return entry ? entry->pw_uid : 65534;
}

}  // namespace

TEST(SingleInstanceTest, SecondStartForTheSameFolderHandsItsUrlOver) {
  testsupport::TempDir a, b, runtime;
  for (const fs::path& runtimeFolder : {runtime.path(), fs::path()}) {
    SCOPED_TRACE(runtimeFolder);
    Running first(a.path(), runtimeFolder);
    ASSERT_TRUE(first.instance.claim({}));
    EXPECT_TRUE(first.instance.isListening());

    app::SingleInstance second(a.path(), runtimeFolder);
    EXPECT_FALSE(second.claim(kHandedOffUrl));
    app::SingleInstance empty(a.path(), runtimeFolder);
    EXPECT_FALSE(empty.claim({}));
    // Another data folder is another program.
    app::SingleInstance other(b.path(), runtimeFolder);
    EXPECT_TRUE(other.claim({}));
    EXPECT_EQ(first.waitFor(2), (QStringList{kHandedOffUrl, ""}));
  }
  EXPECT_NE(app::SingleInstance::serverName(a.path()), app::SingleInstance::serverName(b.path()));
  EXPECT_EQ(app::SingleInstance::serverName(a.path()), app::SingleInstance::serverName(a.path() / "x" / ".."));
}

// The socket's folder: the runtime folder when it is the user's alone, else
// a 0700 folder of the user's own under the data folder; one open to others
// or of another owner is never used.
TEST(SingleInstanceTest, TheSocketLivesOnlyInAFolderOfTheUsersOwn) {
  testsupport::TempDir data, runtime;
  const fs::path own = data.path() / ".instance";
  const std::string name = app::SingleInstance::serverName(data.path()).toStdString();
  struct Case {
    const char* what;
    mode_t runtimeMode;  // 0: no runtime folder given
    mode_t ownMode;      // 0: not made beforehand
    std::optional<fs::path> expected;
  } cases[] = {
      {"the runtime folder", 0700, 0, runtime.path() / name},
      {"no runtime folder", 0, 0, own / name},
      {"a runtime folder others can enter", 0711, 0, own / name},
      {"a runtime folder others can read", 0750, 0, own / name},
      {"a folder under the data folder open to others", 0, 0755, std::nullopt},
      {"a folder under the data folder writable by others", 0, 0733, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(own);
    if (c.ownMode) {
      ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
      ASSERT_EQ(::chmod(own.c_str(), c.ownMode), 0);
    }
    if (c.runtimeMode) {
      ASSERT_EQ(::chmod(runtime.path().c_str(), c.runtimeMode), 0);
    }
    app::SingleInstance instance(data.path(), c.runtimeMode ? runtime.path() : fs::path());
    EXPECT_EQ(text(instance.socketPath()), text(c.expected));
    // The folder it makes is the user's alone.
    if (!c.ownMode && c.expected && c.expected->parent_path() == own) {
      struct stat st {};
      ASSERT_EQ(::lstat(own.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    // Refused: the program runs alone and listens nowhere.
    if (!c.expected) {
      EXPECT_TRUE(instance.claim(kHandedOffUrl));
      EXPECT_FALSE(instance.isListening());
    }
  }
  // A link in place of the folder is not a folder of the user's own.
  fs::remove_all(own);
  testsupport::TempDir elsewhere;
  fs::create_directory_symlink(elsewhere.path(), own);
  EXPECT_EQ(text(app::SingleInstance(data.path(), fs::path()).socketPath()), "");
  if (::geteuid() == 0) {
    // A runtime folder of another user is not used.
    ASSERT_EQ(::chmod(runtime.path().c_str(), 0700), 0);
    ASSERT_EQ(::chown(runtime.path().c_str(), nobody(), static_cast<gid_t>(-1)), 0);
    fs::remove(own);
    EXPECT_EQ(text(app::SingleInstance(data.path(), runtime.path()).socketPath()), (own / name).string());
    ASSERT_EQ(::chown(runtime.path().c_str(), 0, static_cast<gid_t>(-1)), 0);
  }
}

// Each side checks the other's user (here through the seam): a start whose
// peer is another user's program hands it nothing, and the program takes
// nothing from a start of another user.
TEST(SingleInstanceTest, NeitherSideTalksToAnotherUser) {
  testsupport::TempDir data, runtime;
  {
    Running first(data.path(), runtime.path());
    ASSERT_TRUE(first.instance.claim({}));
    app::SingleInstance second(data.path(), runtime.path(), anotherUser());
    // Not handed over: the start runs on its own, without the running one's socket.
    EXPECT_TRUE(second.claim("korvexim://account=evil&password=x&ip=10.6.6.6&port=1"));
    EXPECT_FALSE(second.isListening());
    // The user's own start after it hands its URL over; nothing came before it.
    app::SingleInstance later(data.path(), runtime.path());
    EXPECT_FALSE(later.claim(kHandedOffUrl));
    EXPECT_EQ(first.waitFor(1), (QStringList{kHandedOffUrl}));
  }
  {
    int refused = 1;  // the first client is another user's; later ones are not
    Running first(data.path(), runtime.path(), [&refused](qintptr fd) -> std::optional<uid_t> {
      if (refused-- > 0) return ::geteuid() + 1;
      return app::SingleInstance::socketPeerUser(fd);
    });
    ASSERT_TRUE(first.instance.claim({}));
    app::SingleInstance intruder(data.path(), runtime.path());
    EXPECT_FALSE(intruder.claim("korvexim://account=evil&password=x&ip=10.6.6.6&port=1"));
    app::SingleInstance later(data.path(), runtime.path());
    EXPECT_FALSE(later.claim(kHandedOffUrl));
    EXPECT_EQ(first.waitFor(1), (QStringList{kHandedOffUrl}));
  }
}

// With a real second user (the tests run as root): a forked child that
// becomes "nobody". It listens on the socket name of the user's folder (the
// name bound beforehand, as nobody could not): the start hands it nothing.
// And it connects to the running program through a link the test opened to
// it: the program takes nothing from it.
TEST(SingleInstanceTest, ARealSecondUserGetsNothingAndGivesNothing) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to become another user";
  }
  testsupport::TempDir data, runtime;
  const uid_t other = nobody();

  {
    app::SingleInstance start(data.path(), runtime.path());
    const fs::path path = *start.socketPath();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int report[2], ready[2];
    ASSERT_EQ(::pipe(report), 0);
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The other user listens (the kernel keeps the listener's user for its peers).
      int received = -1;
      if (::setgid(other) == 0 && ::setuid(other) == 0 && ::listen(listener, 1) == 0) {
        (void)!::write(ready[1], "r", 1);
        pollfd wait{listener, POLLIN, 0};
        if (::poll(&wait, 1, 5000) == 1) {
          const int connection = ::accept(listener, nullptr, nullptr);
          received = 0;
          char buffer[256];
          for (;;) {
            pollfd more{connection, POLLIN, 0};
            if (::poll(&more, 1, 3000) != 1) break;
            const ssize_t n = ::read(connection, buffer, sizeof buffer);
            if (n <= 0) break;
            received += static_cast<int>(n);
          }
        }
      }
      (void)!::write(report[1], &received, sizeof received);
      ::_exit(0);
    }
    ::close(listener);
    ::close(report[1]);
    ::close(ready[1]);
    char listening = 0;
    ASSERT_EQ(::read(ready[0], &listening, 1), 1) << "the other user's program did not start listening";
    ::close(ready[0]);
    // Not handed over; the start runs alone.
    EXPECT_TRUE(start.claim(kHandedOffUrl));
    int received = -2;
    ASSERT_EQ(::read(report[0], &received, sizeof received), static_cast<ssize_t>(sizeof received));
    ::close(report[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(received, 0) << "the other user's program was reached (-1) or got bytes";
    fs::remove(path);
  }

  {
    Running first(data.path(), runtime.path());
    ASSERT_TRUE(first.instance.claim({}));
    const fs::path path = *first.instance.socketPath();
    // The test opens a way in that the folder would not give: a link to the
    // socket in a folder anybody can enter, and the socket open to all.
    const fs::path open = data.path() / "open";
    fs::create_directory(open);
    ASSERT_EQ(::chmod(data.path().c_str(), 0711), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    ASSERT_EQ(::link(path.c_str(), (open / "socket").c_str()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int code = 1;
      if (::setgid(other) == 0 && ::setuid(other) == 0) {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, (open / "socket").c_str(), sizeof address.sun_path - 1);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
          const char line[] = "korvexim://account=evil&password=x&ip=10.6.6.6&port=1\n";
          if (::write(s, line, sizeof line - 1) == static_cast<ssize_t>(sizeof line - 1)) code = 0;
        }
        ::close(s);
      }
      ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user could not reach the program";
    // The program still takes what the user's own start hands it, and
    // nothing of the other user's, which came first.
    app::SingleInstance later(data.path(), runtime.path());
    EXPECT_FALSE(later.claim(kHandedOffUrl));
    EXPECT_EQ(first.waitFor(1), (QStringList{kHandedOffUrl}));
  }
}
