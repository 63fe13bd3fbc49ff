// The login as a person does it, end to end on loopback: the program's
// window and composition root on the production platform (Qt's sockets and
// timers, the preferences file, the keyring) against the fake messaging
// server program. Without a hand-off the login screen comes; the person
// sets the server's port on the server settings screen, types account and
// password into the real fields and presses the login button.
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <string>

#include "LoginScreenFixture.h"
#include "app/QtPlatform.h"
#include "core/AppDelegate.h"
#include "core/PreferenceKeys.h"
#include "screens/login/LoginServerSettingViewController.h"
#include "shell/MainTabViewController.h"
#include "support/qt/SpinUntil.h"
#include "ui/Button.h"

using testsupport::spinEventLoopUntil;

namespace {

// The fake_messaging_server program with one account, its port and what it
// printed.
class MessagingServerProcess {
 public:
  MessagingServerProcess() {
    process_.setProgram(KVX_FAKE_MESSAGING_SERVER);
    process_.setArguments({"--account", "demo:s3cret-pw"});
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { output_ += process_.readAllStandardOutput().toStdString(); });
    process_.start();
  }
  ~MessagingServerProcess() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  // The port once the program listens; 0 when it does not.
  int waitForPort() {
    spinEventLoopUntil([&] { return output_.find('\n') != std::string::npos; });
    if (output_.rfind("listening ", 0) != 0) return 0;
    return std::stoi(output_.substr(10));
  }
  int count(const std::string& linePrefix) const {
    int n = 0;
    for (std::size_t at = output_.find("\n" + linePrefix); at != std::string::npos;
         at = output_.find("\n" + linePrefix, at + 1))
      ++n;
    return n;
  }
  const std::string& output() const { return output_; }

 private:
  QProcess process_;
  std::string output_;
};

class LoginLoopbackTest : public ::testing::Test {
 protected:
  LoginLoopbackTest() {
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
    flush();
  }
  ~LoginLoopbackTest() override {
    root.connectionManager().disconnectFromServer();
    flush();
    // As the program's exit does: the pool's work calls into the root.
    qt.stopBackgroundWork();
  }

  // Posted events and deferred deletions (replaced screens go once the
  // switch has unwound).
  static void flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  screens::LoginViewController* login() const { return window.loginViewController(); }
  void logIn(const QString& password) {
    login()->passwordTextField()->setText("");
    apptest::typeInto(login()->passwordTextField(), password);
    uitest::tap(login()->loginButton());
    flush();
  }

  MessagingServerProcess server;
  ui::ScopedAnimationsOff animationsOff;
  testsupport::ScopedXdgHome home;
  app::QtPlatform qt;
  testsupport::FakeDesktop desktop;  // reachability and local notices
  app::ClientRoot root{qt.platform()};
  app::DesktopWindow window{root};
};

}  // namespace

TEST_F(LoginLoopbackTest, TypedCredentialsReachTheMainScreenAndAWrongPasswordStays) {
  const int port = server.waitForPort();
  ASSERT_GT(port, 0) << server.output();
  ASSERT_NE(login(), nullptr) << "no hand-off: the login screen comes first";
  EXPECT_EQ(window.mainScreen(), nullptr);

  // The server is on the default address, at a port of its own.
  uitest::tap(login()->serverListButton());
  flush();
  QPointer settings = qobject_cast<screens::LoginServerSettingViewController*>(window.topScreen());
  ASSERT_TRUE(settings);
  ASSERT_EQ(settings->serverIPTextField()->text(), "127.0.0.1");
  settings->serverPortTextField()->setText("");
  apptest::typeInto(settings->serverPortTextField(), QString::number(port));
  uitest::tap(settings->serverListButton());
  flush();
  ASSERT_FALSE(settings);

  apptest::typeInto(login()->accountTextField(), "demo");
  logIn("wrong-pw");
  EXPECT_EQ(apptest::currentNotice(), "progress: Logining");
  ASSERT_TRUE(spinEventLoopUntil([&] { return apptest::currentNotice().rfind("error: ", 0) == 0; }))
      << server.output();
  EXPECT_EQ(apptest::currentNotice(), "error: 401") << "the server's refusal code, shown by its text";
  EXPECT_EQ(server.count("received USR L ATEN demo "), 1) << server.output();
  ASSERT_NE(login(), nullptr);
  EXPECT_EQ(window.topScreen(), login()) << "the screen stays for another try";
  EXPECT_EQ(window.mainScreen(), nullptr);
  EXPECT_FALSE(root.appDelegate().isOnline());

  // The person waits for the notice to go, then tries again.
  ASSERT_TRUE(spinEventLoopUntil([&] { return apptest::currentNotice().empty(); }));
  logIn("s3cret-pw");
  ASSERT_TRUE(spinEventLoopUntil([&] { return window.mainScreen() != nullptr; })) << server.output();
  EXPECT_TRUE(root.appDelegate().isOnline());
  EXPECT_EQ(server.count("received USR L ATEN demo "), 2) << server.output();
  flush();
  EXPECT_EQ(login(), nullptr) << "the main screen took the login screen's place";
  EXPECT_EQ(qt.platform().preferences.string(core::prefkeys::kAccount), "demo");
  EXPECT_EQ(qt.platform().preferences.string(core::prefkeys::kServerPort), std::to_string(port));
}
