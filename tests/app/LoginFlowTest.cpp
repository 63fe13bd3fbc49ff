#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "FakeServerAddress.h"
#include "app/ClientRoot.h"
#include "core/NotificationNames.h"
#include "core/PreferenceKeys.h"
#include "data/RememberedPassword.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/Files.h"
#include "platform/sim/SimWorld.h"
#include "screens/login/LoginController.h"
#include "support/FakeDesktop.h"
#include "support/TempDir.h"

using namespace core;
using platform::seconds;

namespace {

const std::string kCorpLoginUrl = "korvexim://account=Demo@corp&password=s3cret&ip=127.0.0.1&port=6660";

// The login screen's looks, as the controller drives them.
struct RecordingLoginView : screens::LoginView {
  screens::LoginFields fields;
  std::vector<std::string> notices;
  int dismissed = 0;
  void showFields(const screens::LoginFields& f) override { fields = f; }
  void showPassword(const std::string& password) override { fields.password = password; }
  void showSwitches(bool remember, bool automatic) override {
    fields.isRememberPassword = remember;
    fields.isAutomaticLogin = automatic;
  }
  void showAlert(const std::string& title, const std::string& message) override {
    notices.push_back("alert: " + title + " - " + message);
  }
  void askQuestion(const std::string& title, const std::string& message, const std::string&, const std::string&,
                   std::function<void(bool)> answer) override {
    notices.push_back("question: " + title + " - " + message);
    answers.push_back(std::move(answer));
  }
  std::vector<std::function<void(bool)>> answers;
  void showProgress(const std::string& t) override { notices.push_back("progress: " + t); }
  void showSuccess(const std::string& t, platform::Duration) override { notices.push_back("success: " + t); }
  void showError(const std::string& t, platform::Duration) override { notices.push_back("error: " + t); }
  void dismissProgress() override {}
  void dismissScreen() override { ++dismissed; }
};

// A client root on the simulated world whose window shows login screens
// driven by the real login controller.
struct Client {
  Client(platform::sim::SimWorld& world) : root(world.platform()) {
    desktop.onPresentLogin = [this](bool fromLogout) {
      if (login) login->viewWillDisappear();
      login.reset();
      view = std::make_unique<RecordingLoginView>();
      login = std::make_unique<screens::LoginController>(*view, root.loginServices(), fromLogout);
      login->viewDidLoad();
      login->viewWillAppear();
      login->viewDidAppear();
    };
  }
  ~Client() {
    if (login) login->viewWillDisappear();
  }
  void launch() { root.launch(desktop.services()); }

  testsupport::FakeDesktop desktop;
  app::ClientRoot root;
  std::unique_ptr<RecordingLoginView> view;
  std::unique_ptr<screens::LoginController> login;
};

class LoginFlowTest : public ::testing::Test {
 protected:
  LoginFlowTest() {
    server.listenOn(world.network, apptest::kServerHost, apptest::kServerPort);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
  }

  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
};

}  // namespace

TEST_F(LoginFlowTest, HandOffLogsInAndPreparesTheAccount) {
  world.preferences.setString(prefkeys::kIsRememberPassword, "1");
  Client client(world);
  client.launch();
  ASSERT_TRUE(client.login);
  client.root.appDelegate().applicationOpenURL(kCorpLoginUrl);
  world.loop.runFor(seconds(2));

  auto& root = client.root;
  EXPECT_EQ(root.appDelegate().userStatus(), UserStatusOnline);
  EXPECT_EQ(client.view->notices, (std::vector<std::string>{"progress: Logining", "success: Login successfully"}));
  EXPECT_EQ(client.desktop.screens, (std::vector<std::string>{"login", "main"}));
  EXPECT_FALSE(root.appDelegate().loginFromOtherApp());
  // The server saw the account cut before "@", then the directory requests.
  ASSERT_FALSE(server.received().empty());
  EXPECT_EQ(server.received()[0].GetParam(3), "Demo");
  auto verbs = server.receivedVerbs();
  std::vector<std::string> after(verbs.begin() + 1, verbs.end());
  // This server has no roster view, so the client creates one ("NEV"); the
  // request goes through the send queue like every other "NEV", so answers
  // come in the order of the line that waits for them, after the group list
  // asked for already.
  EXPECT_EQ(after, (std::vector<std::string>{"USIM", "LSV", "LSV", "LGV", "NEV"}));
  EXPECT_EQ(server.received()[2].GetProp("viewtypes"), "1");
  EXPECT_EQ(server.received()[3].GetProp("viewtypes"), "2");

  // The reply reached preferences, current user, folders, store and directory.
  EXPECT_EQ(root.myUser().myUserInfo()->userAccount, "demo");
  EXPECT_EQ(root.myUser().myUserInfo()->userName, "Demo User");
  EXPECT_EQ(root.myUser().myUserInfo()->password, "s3cret");
  EXPECT_EQ(root.prefs().domainName, "korvexim.test");
  EXPECT_EQ(root.prefs().fileServerPort, 6663);
  auto account = platform::documentsRoot() / "demo";
  for (const char* sub : {"", "Document", "Avatar", "File"}) EXPECT_TRUE(std::filesystem::is_directory(account / sub));
  EXPECT_TRUE(std::filesystem::exists(account / "QZIMDatabase.sqlite"));
  EXPECT_TRUE(root.dao().isOpen());
  ASSERT_EQ(root.usersManager().usersDict().count("demo"), 1u);
  EXPECT_EQ(root.usersManager().usersDict().at("demo")->userID, "1001_1");
  EXPECT_TRUE(root.usersManager().isDownloadContactInfo());

  // Remembered: the server and account in the preferences, the password in the keyring only.
  EXPECT_EQ(world.preferences.string(prefkeys::kAccount), "demo");
  EXPECT_EQ(world.preferences.string(prefkeys::kServerIP), apptest::kServerHost);
  EXPECT_EQ(world.preferences.string(prefkeys::kServerPort), "6660");
  ASSERT_TRUE(world.preferences.synchronize());
  EXPECT_EQ(platform::readWholeFile(world.preferences.file()).value_or("").find("s3cret"), std::string::npos);
  std::optional<std::string> remembered;
  root.rememberedPassword().recall(apptest::kServerHost, "6660", "demo", [&](auto p) { remembered = p; });
  EXPECT_EQ(remembered, "s3cret");
}

TEST_F(LoginFlowTest, AutomaticLoginUsesThePasswordRememberedForThatServer) {
  world.preferences.setString(prefkeys::kIsRememberPassword, "1");
  {
    Client first(world);
    first.launch();
    first.root.appDelegate().applicationOpenURL(kCorpLoginUrl);
    world.loop.runFor(seconds(2));
    ASSERT_EQ(first.root.appDelegate().userStatus(), UserStatusOnline);
  }
  world.preferences.setString(prefkeys::kIsRememberPassword, "1");
  world.preferences.setString(prefkeys::kIsAutomaticLogin, "1");
  Client second(world);
  second.launch();
  EXPECT_EQ(second.view->fields.account, "demo");
  EXPECT_EQ(second.view->fields.password, "s3cret");
  world.loop.runFor(seconds(2));
  EXPECT_EQ(second.root.appDelegate().userStatus(), UserStatusOnline);
  EXPECT_EQ(session.logins(), 2);
}

TEST_F(LoginFlowTest, RememberedPasswordIsNotOfferedToAnotherServer) {
  data::RememberedPassword(world.secrets).remember("s3cret", apptest::kServerHost, "6660", "demo");
  world.preferences.setString(prefkeys::kAccount, "demo");
  world.preferences.setString(prefkeys::kServerIP, "collector.example");  // changed since
  world.preferences.setString(prefkeys::kServerPort, "6660");
  world.preferences.setString(prefkeys::kIsRememberPassword, "1");
  world.preferences.setString(prefkeys::kIsAutomaticLogin, "1");
  Client client(world);
  client.launch();
  world.loop.runFor(seconds(15));
  EXPECT_EQ(client.view->fields.account, "demo");
  EXPECT_EQ(client.view->fields.password, "");
  EXPECT_EQ(world.network.connectionsMade(), 0);
  EXPECT_EQ(client.root.appDelegate().userStatus(), UserStatusOffline);
}

// The remembered password belongs to its server and account. Another
// account's login whose password the keyring refuses to take leaves no
// older password behind to fill that account's field, or to log it in, at
// the next start; a record of the older form, which names no account,
// before or after.
TEST_F(LoginFlowTest, AnotherAccountsPasswordNeverFillsTheField) {
  session.addAccount({"Bob", "b0b-pass", "1002", "Bob"});
  for (const bool olderForm : {true, false}) {
    SCOPED_TRACE(olderForm ? "demo's record of the older form" : "demo's record naming its account");
    world.secrets.refuseWrites = false;
    if (olderForm) {
      world.secrets.secrets[prefkeys::kPasswordSecret] = "v1\n" + std::string(apptest::kServerHost) + "\n6660\ns3cret";
      world.preferences.setString(prefkeys::kAccount, "demo");
    } else {
      data::RememberedPassword(world.secrets).remember("s3cret", apptest::kServerHost, "6660", "demo");
    }
    world.preferences.setString(prefkeys::kIsRememberPassword, "1");
    world.preferences.setString(prefkeys::kIsAutomaticLogin, "1");
    world.preferences.setString(prefkeys::kServerIP, apptest::kServerHost);
    world.preferences.setString(prefkeys::kServerPort, "6660");
    {
      // Bob logs in on this machine; the keyring takes no new secret.
      world.secrets.refuseWrites = true;
      Client bobs(world);
      world.preferences.setString(prefkeys::kIsAutomaticLogin, "0");
      bobs.launch();
      bobs.root.appDelegate().applicationOpenURL("korvexim://account=Bob&password=b0b-pass&ip=" +
                                                  std::string(apptest::kServerHost) + "&port=6660");
      world.loop.runFor(seconds(2));
      ASSERT_EQ(bobs.root.appDelegate().userStatus(), UserStatusOnline);
      ASSERT_EQ(world.preferences.string(prefkeys::kAccount), "bob");
    }
    world.secrets.refuseWrites = false;
    world.preferences.setString(prefkeys::kIsAutomaticLogin, "1");
    const int logins = session.logins();
    const int connections = world.network.connectionsMade();
    Client next(world);
    next.launch();
    world.loop.runFor(seconds(15));
    EXPECT_EQ(next.view->fields.account, "bob");
    EXPECT_EQ(next.view->fields.password, "");
    EXPECT_EQ(world.network.connectionsMade(), connections);
    EXPECT_EQ(session.logins(), logins);
    EXPECT_EQ(session.refusals(), 0);
  }
}

// A record of the older form (server and password, no account) still fills
// the field of the account the preferences name and logs it in; that login
// writes it again with its account.
TEST_F(LoginFlowTest, ARecordOfTheOlderFormFillsItsOwnAccountAndIsWrittenAgain) {
  world.secrets.secrets[prefkeys::kPasswordSecret] = "v1\n" + std::string(apptest::kServerHost) + "\n6660\ns3cret";
  world.preferences.setString(prefkeys::kAccount, "demo");
  world.preferences.setString(prefkeys::kServerIP, apptest::kServerHost);
  world.preferences.setString(prefkeys::kServerPort, "6660");
  world.preferences.setString(prefkeys::kIsRememberPassword, "1");
  world.preferences.setString(prefkeys::kIsAutomaticLogin, "1");
  Client client(world);
  client.launch();
  EXPECT_EQ(client.view->fields.password, "s3cret");
  world.loop.runFor(seconds(2));
  ASSERT_EQ(client.root.appDelegate().userStatus(), UserStatusOnline);
  auto record = data::RememberedPassword::decode(world.secrets.secrets[prefkeys::kPasswordSecret]);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->account, "demo");
  EXPECT_EQ(record->password, "s3cret");
}

TEST_F(LoginFlowTest, ScreenAfterLogoutNeitherLogsInByItselfNorTakesAHandOff) {
  Client client(world);
  client.launch();
  data::RememberedPassword(world.secrets).remember("s3cret", apptest::kServerHost, "6660", "demo");
  world.preferences.setString(prefkeys::kAccount, "demo");
  world.preferences.setString(prefkeys::kServerIP, apptest::kServerHost);
  world.preferences.setString(prefkeys::kIsRememberPassword, "1");
  world.preferences.setString(prefkeys::kIsAutomaticLogin, "1");
  auto& app = client.root.appDelegate();
  app.setLoginFromOtherApp(true);
  app.swithToLoginViewFromLoginout();
  ASSERT_TRUE(client.login->isLogout());
  EXPECT_EQ(client.view->fields.password, "s3cret");  // shown, not used
  world.loop.runFor(seconds(15));
  EXPECT_EQ(world.network.connectionsMade(), 0);
  // A hand-off that arrives while the screen is shown logs in all the same.
  app.applicationOpenURL(kCorpLoginUrl);
  world.loop.runFor(seconds(2));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
}

// A hand-off for another account reaches a program that is signed in: the
// session goes on, nothing saved changes (the login screen after a logout
// shows the signed-in account and server), and a notice names both
// accounts. One for the signed-in account changes nothing either.
TEST_F(LoginFlowTest, AHandOffForAnotherAccountWhileSignedInChangesNothingAndSaysSo) {
  Client client(world);
  client.launch();
  auto& app = client.root.appDelegate();
  app.applicationOpenURL(kCorpLoginUrl);
  world.loop.runFor(seconds(2));
  ASSERT_EQ(app.userStatus(), UserStatusOnline);
  const auto saved = [&] {
    return std::vector<std::optional<std::string>>{world.preferences.string(prefkeys::kAccount),
                                                   world.preferences.string(prefkeys::kServerIP),
                                                   world.preferences.string(prefkeys::kServerPort)};
  };
  const auto before = saved();
  ASSERT_EQ(before[0], "demo");
  int announced = 0;
  auto token = world.notifications.observe(notifications::kLoginFromOtherApp,
                                           [&](const platform::Notification&) { ++announced; });
  client.desktop.notices.clear();

  app.applicationOpenURL("korvexim://account=bob&password=b-secret&ip=10.9.9.9&port=7000");
  app.applicationOpenURL("korvexim://account=DEMO&password=s3cret&ip=10.9.9.9&port=7000");
  world.loop.runFor(seconds(2));
  EXPECT_EQ(saved(), before);
  EXPECT_EQ(announced, 0);
  EXPECT_FALSE(app.loginFromOtherApp());
  EXPECT_FALSE(app.pendingHandOff());
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(client.root.myUser().myUserInfo()->userAccount, "demo");
  EXPECT_EQ(session.logins(), 1);
  ASSERT_EQ(client.desktop.notices.size(), 1u) << "the signed-in account's own hand-off says nothing";
  EXPECT_EQ(client.desktop.notices[0].text, "Signed in as demo; log out first to sign in as bob");

  client.root.logout();
  world.loop.runFor(seconds(3));
  ASSERT_TRUE(client.login && client.login->isLogout());
  EXPECT_EQ(client.view->fields.account, "demo");
  EXPECT_EQ(client.view->fields.serverIP, apptest::kServerHost);
}

TEST_F(LoginFlowTest, FailuresBecomeErrorNotices) {
  Client client(world);
  client.launch();
  auto& app = client.root.appDelegate();
  app.applicationOpenURL("korvexim://account=Demo&password=wrong&ip=127.0.0.1&port=6660");
  world.loop.runFor(seconds(2));
  EXPECT_EQ(client.view->notices, (std::vector<std::string>{"progress: Logining", "error: 401"}));
  EXPECT_EQ(app.userStatus(), UserStatusOffline);

  session.answerLogins = false;
  client.view->notices.clear();
  app.applicationOpenURL(kCorpLoginUrl);
  world.loop.runFor(seconds(11));
  EXPECT_EQ(client.view->notices, (std::vector<std::string>{
                                      "progress: Logining", "error: Login timeout, please check your network and retry"}));

  client.view->notices.clear();
  world.notifications.post(notifications::kServerStopLoginingConnecteNotification);
  EXPECT_EQ(client.view->notices, std::vector<std::string>{"error: Failed to connect to the server"});
  EXPECT_EQ(client.desktop.screens, std::vector<std::string>{"login"});
}

TEST_F(LoginFlowTest, PasswordIsRememberedOnlyWithRememberPasswordOn) {
  // One kept before, for this very server, is forgotten by a login without the switch.
  data::RememberedPassword(world.secrets).remember("older", apptest::kServerHost, "6660", "demo");
  world.preferences.setString(prefkeys::kIsRememberPassword, "0");
  Client client(world);
  client.launch();
  client.root.appDelegate().applicationOpenURL(kCorpLoginUrl);
  world.loop.runFor(seconds(2));
  ASSERT_EQ(client.root.appDelegate().userStatus(), UserStatusOnline);
  EXPECT_EQ(world.secrets.secrets.count(prefkeys::kPasswordSecret), 0u);
  EXPECT_EQ(world.preferences.string(prefkeys::kAccount), "demo");
  // Nothing to show at the next start, even with the switch on by then.
  world.preferences.setString(prefkeys::kIsRememberPassword, "1");
  Client next(world);
  next.launch();
  EXPECT_EQ(next.view->fields.account, "demo");
  EXPECT_EQ(next.view->fields.password, "");
}

TEST_F(LoginFlowTest, OwnDetailsFromTheDirectoryFillTheCurrentUser) {
  // The server's directory answers the details requests ("USIM").
  peer::DirectoryResponder directory(server, peer::DirectoryFixture::fromText(
                                                 "user\t1001\tdemo\tDemo User\t12\t\t1\t1\n"
                                                 "detail\tdemo\tBIRTHDAY\t1990-02-03 00:00:00\n"
                                                 "detail\tdemo\tSEX\t2\n"
                                                 "detail\tdemo\tJOBTITLE\tEngineer\n"
                                                 "user\t1002\tsomebody\tSome Body\t12\t\t1\t1\n"
                                                 "detail\tsomebody\tDEPTINFO\tElsewhere\n"));
  Client client(world);
  client.launch();
  client.root.appDelegate().applicationOpenURL(kCorpLoginUrl);
  world.loop.runFor(seconds(2));
  // The login asked for the own details; the reply's rules for the own record ran.
  auto& me = *client.root.myUser().myUserInfo();
  EXPECT_EQ(me.birthDay, "1990-02-03");
  EXPECT_EQ(me.sex, 2);
  EXPECT_EQ(me.jobInfo, "Engineer");
  EXPECT_FALSE(me.email);
  // Another account's details change nothing.
  client.root.usersManager().prepareToGetContactInfo("somebody");
  world.loop.runFor(seconds(1));
  EXPECT_FALSE(me.deptInfo);
  // A reply without an e-mail leaves the own e-mail as it is.
  me.email = "old@corp.example";
  client.root.usersManager().prepareToGetContactInfo("demo");
  world.loop.runFor(seconds(1));
  EXPECT_EQ(me.email, "old@corp.example");
  EXPECT_EQ(me.birthDay, "1990-02-03");
}

TEST_F(LoginFlowTest, KickOffReturnsToALoginScreenThatMayLogInAgain) {
  Client client(world);
  client.launch();
  client.root.appDelegate().applicationOpenURL(kCorpLoginUrl);
  world.loop.runFor(seconds(2));
  session.kickOff();
  world.loop.runFor(seconds(1));
  EXPECT_EQ(client.desktop.screens, (std::vector<std::string>{"login", "main", "login"}));
  EXPECT_TRUE(client.root.prefs().isBeingMultiLogin);
  EXPECT_FALSE(client.login->isLogout());
  EXPECT_EQ(client.root.appDelegate().userStatus(), UserStatusOffline);
  EXPECT_TRUE(client.root.usersManager().usersDict().empty());
}

// A login screen shown because another device took the account does not
// log in by itself, automatic login on or not: it would take the account
// back, and two such machines would take it from each other without end.
// The person logs in with the button; signed in again, the kick-off no
// longer holds back a later screen's automatic login.
TEST_F(LoginFlowTest, AfterAKickOffTheLoginScreenSendsNoLoginUntilThePersonPressesLogin) {
  world.preferences.setString(prefkeys::kIsRememberPassword, "1");
  world.preferences.setString(prefkeys::kIsAutomaticLogin, "1");
  Client client(world);
  client.launch();
  auto& app = client.root.appDelegate();
  app.applicationOpenURL(kCorpLoginUrl);
  world.loop.runFor(seconds(2));
  ASSERT_EQ(app.userStatus(), UserStatusOnline);
  ASSERT_EQ(session.logins(), 1);
  const int connections = world.network.connectionsMade();

  session.kickOff();
  world.loop.runFor(seconds(15));
  EXPECT_EQ(client.desktop.screens, (std::vector<std::string>{"login", "main", "login"}));
  ASSERT_TRUE(client.login);
  EXPECT_FALSE(client.login->isLogout());
  EXPECT_TRUE(client.login->fields().isAutomaticLogin);
  EXPECT_EQ(client.view->fields.account, "demo");
  EXPECT_EQ(client.view->fields.password, "s3cret") << "shown, not used";
  EXPECT_EQ(world.network.connectionsMade(), connections);
  EXPECT_EQ(session.logins(), 1);
  EXPECT_EQ(app.userStatus(), UserStatusOffline);

  client.login->actionLogin(client.view->fields.account, client.view->fields.password);
  world.loop.runFor(seconds(2));
  EXPECT_EQ(app.userStatus(), UserStatusOnline);
  EXPECT_EQ(session.logins(), 2);
  EXPECT_FALSE(client.root.prefs().isBeingMultiLogin);
}
