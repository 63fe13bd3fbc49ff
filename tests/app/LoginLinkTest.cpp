// A login link serves its own login only, in the program's window on the
// simulated world: one naming another server than the remembered one is
// asked about first, and refused changes nothing and connects nowhere; one
// whose login fails puts the login screen back, so a password typed next
// goes to the remembered server (also when refused with "try again", which
// a link's login is not); with nothing remembered, or the remembered server
// on another port (the demo's second start), it logs in at once.
#include "LoginScreenFixture.h"
#include "core/PreferenceKeys.h"
#include "data/RememberedPassword.h"
#include "support/qt/EnglishScreens.h"
#include "ui/Button.h"

namespace {

namespace keys = core::prefkeys;

constexpr const char* kCollector = "collector.example";

class LoginLink : public apptest::LoginScreenTest {
 protected:
  LoginLink() {
    collector.listenOn(world.network, kCollector, 6660);
    // It takes any password for Demo but the one it is handed.
    collectorSession.addAccount({"Demo", "typed-there", "9001", "Demo"});
  }

  // Demo signed in by typing, with Remember Password on, then logged out:
  // the account, the server and the password are remembered.
  void signedInOnceAndLoggedOut() {
    world.preferences.setString(keys::kIsRememberPassword, "1");
    launch();
    type(login().accountTextField(), "Demo");
    type(login().passwordTextField(), "s3cret");
    uitest::tap(login().loginButton());
    run(2);
    ASSERT_NE(window.mainScreen(), nullptr);
    root.logout();
    run(3);
    ASSERT_NE(window.loginViewController(), nullptr);
    ASSERT_EQ(rememberedPassword(), "s3cret");
  }
  std::optional<std::string> rememberedPassword() {
    std::optional<std::string> password;
    data::RememberedPassword(world.secrets).recall("127.0.0.1", "6660", "demo", [&](auto p) { password = p; });
    run(0);
    return password;
  }
  // What the remembered preferences and the keyring hold, for comparison.
  std::vector<std::optional<std::string>> rememberedNow() {
    return {world.preferences.string(keys::kAccount), world.preferences.string(keys::kServerIP),
            world.preferences.string(keys::kServerPort), rememberedPassword()};
  }
  static ui::AlertView* question() {
    const auto alerts = ui::AlertView::visibleAlerts();
    return alerts.size() == 1 ? alerts.front() : nullptr;
  }

  peer::FakeMessagingServer collector;
  peer::FakeMessagingSession collectorSession{collector};
};

TEST_F(LoginLink, ALinkToAnotherServerAsksAndRefusedChangesNothingAndConnectsNowhere) {
  signedInOnceAndLoggedOut();
  const auto before = rememberedNow();
  const int connections = world.network.connectionsMade();
  testsupport::ScopedEnglishTable english;

  root.appDelegate().applicationOpenURL("korvexim://account=Demo&password=s3cret&ip=Collector.Example&port=6660");
  ui::AlertView* asked = question();
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->message().toStdString(),
            "A login link asks you to log in to the server Collector.Example instead of your usual server "
            "127.0.0.1. Log in there?");
  EXPECT_EQ(asked->buttonTitleAtIndex(asked->cancelButtonIndex()).toStdString(), "Cancel");
  asked->pressEscape();
  flush();
  run(12);
  EXPECT_EQ(world.network.connectionsMade(), connections);
  EXPECT_EQ(collector.connectionCount(), 0u);
  EXPECT_EQ(notice(), "");
  EXPECT_EQ(rememberedNow(), before);
  EXPECT_EQ(login().controller().fields().serverIP, "127.0.0.1");
  EXPECT_EQ(login().accountTextField()->text(), "demo");
  EXPECT_EQ(login().passwordTextField()->text(), "s3cret");

  // Asked again and accepted, it logs in there, and only then is remembered.
  collectorSession.addAccount({"Demo", "s3cret", "9001", "Demo"});
  root.appDelegate().applicationOpenURL("korvexim://account=Demo&password=s3cret&ip=collector.example&port=6660");
  asked = question();
  ASSERT_NE(asked, nullptr);
  asked->tapButtonAtIndex(asked->firstOtherButtonIndex());
  flush();
  run(3);
  ASSERT_NE(window.mainScreen(), nullptr);
  EXPECT_EQ(collectorSession.logins(), 1);
  EXPECT_EQ(world.preferences.string(keys::kServerIP), kCollector);
}

TEST_F(LoginLink, AFailedLinkLoginPutsTheScreenBackSoTheNextPasswordGoesToTheRememberedServer) {
  signedInOnceAndLoggedOut();
  const auto before = rememberedNow();
  root.appDelegate().applicationOpenURL(
      "korvexim://account=someone&password=handed-over&ip=collector.example&port=6660");
  ASSERT_NE(question(), nullptr);
  question()->tapButtonAtIndex(question()->firstOtherButtonIndex());
  flush();
  EXPECT_EQ(login().accountTextField()->text(), "someone") << "the link's login shows while it runs";
  for (int step = 0; step < 20 && notice() != "error: 401"; ++step) run(0.05);
  ASSERT_EQ(notice(), "error: 401");
  EXPECT_EQ(collectorSession.refusals(), 1);
  EXPECT_EQ(login().controller().fields().serverIP, "127.0.0.1");
  EXPECT_EQ(login().controller().fields().serverPort, "6660");
  EXPECT_EQ(login().accountTextField()->text(), "demo");
  EXPECT_EQ(login().passwordTextField()->text(), "s3cret");
  EXPECT_EQ(rememberedNow(), before);
  run(4);

  // The person types a password and logs in: it goes to the remembered server.
  login().passwordTextField()->setText("");
  type(login().passwordTextField(), "s3cret");
  uitest::tap(login().loginButton());
  run(2);
  ASSERT_NE(window.mainScreen(), nullptr);
  EXPECT_EQ(session.logins(), 2);
  EXPECT_EQ(collectorSession.refusals(), 1);
  EXPECT_EQ(collector.connectionCount(), 1u);
}

// A refusal with code 929 ("try again") of a link's login ends it as any
// refusal does: the remembered server, account and password are back at
// once and the link's login is not tried again, so a press on Login goes to
// the remembered server with what the fields show.
TEST_F(LoginLink, ALinkLoginRefusedWithTryAgainIsNotRetriedAndPutsTheScreenBack) {
  signedInOnceAndLoggedOut();
  const auto before = rememberedNow();
  collectorSession.refusalCode = "929";
  root.appDelegate().applicationOpenURL(
      "korvexim://account=someone&password=handed-over&ip=collector.example&port=6660");
  ASSERT_NE(question(), nullptr);
  question()->tapButtonAtIndex(question()->firstOtherButtonIndex());
  flush();
  for (int step = 0; step < 20 && notice() != "error: 929"; ++step) run(0.05);
  ASSERT_EQ(notice(), "error: 929");
  const auto showsTheRememberedValues = [&] {
    EXPECT_EQ(login().controller().fields().serverIP, "127.0.0.1");
    EXPECT_EQ(login().controller().fields().serverPort, "6660");
    EXPECT_EQ(login().accountTextField()->text(), "demo");
    EXPECT_EQ(login().passwordTextField()->text(), "s3cret");
  };
  showsTheRememberedValues();
  run(10);
  showsTheRememberedValues();
  EXPECT_EQ(collectorSession.refusals(), 1);
  EXPECT_EQ(collector.connectionCount(), 1u);
  EXPECT_EQ(login().controller().retryCount(), 0);
  EXPECT_EQ(rememberedNow(), before);

  uitest::tap(login().loginButton());
  run(2);
  ASSERT_NE(window.mainScreen(), nullptr);
  EXPECT_EQ(session.logins(), 2);
  EXPECT_EQ(collector.connectionCount(), 1u);
}

// A server that never answers: the link's login times out and the screen
// comes back the same way.
TEST_F(LoginLink, ALinkLoginThatTimesOutPutsTheScreenBack) {
  signedInOnceAndLoggedOut();
  collectorSession.answerLogins = false;
  root.appDelegate().applicationOpenURL("korvexim://account=someone&password=x&ip=collector.example&port=6660");
  ASSERT_NE(question(), nullptr);
  question()->tapButtonAtIndex(question()->firstOtherButtonIndex());
  flush();
  run(10.5);
  EXPECT_EQ(login().controller().fields().serverIP, "127.0.0.1");
  EXPECT_EQ(login().accountTextField()->text(), "demo");
  EXPECT_EQ(login().passwordTextField()->text(), "s3cret");
}

// The demo's second start: the remembered server on another port, or
// nothing remembered at all, logs in at once without a question.
TEST_F(LoginLink, TheSameHostOnAnotherPortOrNothingRememberedLogsInWithoutAQuestion) {
  world.preferences.setString(keys::kAccount, "demo");
  world.preferences.setString(keys::kServerIP, "127.0.0.1");
  world.preferences.setString(keys::kServerPort, "41873");
  launch();
  root.appDelegate().applicationOpenURL(apptest::kDemoLoginUrl);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(notice(), "progress: Logining");
  run(2);
  ASSERT_NE(window.mainScreen(), nullptr);
  EXPECT_EQ(world.preferences.string(keys::kServerPort), "6660");
}

}  // namespace
