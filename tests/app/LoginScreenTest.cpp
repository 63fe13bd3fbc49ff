// The login screen in the program's window on the simulated world: what it
// restores, its switches and their keys, its checks, the four outcomes of a
// login and their notices on the virtual clock, the hand-off, the keyboard
// slide and the password's limit, all through the real widgets.
#include <QPointer>
#include <algorithm>

#include "LoginScreenFixture.h"
#include "core/NotificationNames.h"
#include "core/PreferenceKeys.h"
#include "core/UserTexts.h"
#include "data/RememberedPassword.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"

namespace keys = core::prefkeys;
namespace texts = core::texts;

namespace {

using apptest::LoginScreenTest;

// Counts the USR verbs the fake server has received. Each sign-in attempt in these tests sends
// one, so the count is the number of sign-ins that reached that server.
int usrCount(const peer::FakeMessagingServer& server) {
  auto verbs = server.receivedVerbs();
  return static_cast<int>(std::count(verbs.begin(), verbs.end(), "USR"));
}

// Asks the keyring for the password kept for the account demo at this address and port. Only what
// the callback set before recall returned is seen; if the callback has not run, or found nothing,
// the result is empty.
std::optional<std::string> rememberedFor(platform::sim::SimWorld& world, const std::string& ip,
                                         const std::string& port) {
  std::optional<std::string> password;
  data::RememberedPassword(world.secrets).recall(ip, port, "demo", [&](auto p) { password = p; });
  return password;
}

TEST_F(LoginScreenTest, FirstStartShowsTheDefaultsEmptyAndDoesNotLogIn) {
  ASSERT_TRUE(root.prefs().isRememberPassword);  // the in-memory default
  launch();
  auto& screen = login();
  EXPECT_EQ(screen.accountTextField()->text(), "");
  EXPECT_EQ(screen.passwordTextField()->text(), "");
  EXPECT_EQ(screen.accountTextField()->placeholder(), texts::kAccount);
  EXPECT_EQ(screen.passwordTextField()->placeholder(), texts::kPassword);
  EXPECT_TRUE(screen.passwordTextField()->isSecureTextEntry());
  EXPECT_EQ(screen.controller().fields().serverIP, "127.0.0.1");
  EXPECT_EQ(screen.controller().fields().serverPort, "6660");
  // Both switches start off and show the normal image.
  for (ui::Button* b : {screen.rememberPasswordButton(), screen.automaticLoginButton()}) {
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(b->currentImage().name(), "button_normal");
  }
  // Launch found no stored switch key and so turned the in-memory default off.
  EXPECT_FALSE(root.prefs().isRememberPassword);
  EXPECT_FALSE(root.prefs().isAutomaticLogin);
  EXPECT_EQ(screen.versionLab()->text(), "V 4.1.17");
  // Every control has a name a screen reader can say.
  EXPECT_EQ(screen.rememberPasswordButton()->accessibleName(), texts::kRememberPassword);
  EXPECT_EQ(screen.automaticLoginButton()->accessibleName(), texts::kAutomaticLogin);
  EXPECT_EQ(screen.loginButton()->accessibleName(), texts::kLogin);
  EXPECT_EQ(screen.serverListButton()->accessibleName(), texts::kServiceSetting);
  EXPECT_EQ(screen.accountTextField()->accessibilityLabel(), texts::kAccount);
  // Fifteen virtual seconds, past the 10 s login timeout, show that nothing connects by itself.
  run(15);
  EXPECT_EQ(world.network.connectionsMade(), 0);
  EXPECT_EQ(notice(), "");
}

TEST_F(LoginScreenTest, RememberedAccountIsCleanedAndThePasswordShownOnlyWithTheSwitch) {
  // The stored account is shown with its %20 turned into a blank and the part from the @ on
  // dropped. The keyring entry is looked up under the lower-cased name, here demo user.
  world.preferences.setString(keys::kAccount, "Demo%20User@corp.example");
  world.preferences.setString(keys::kServerIP, "127.0.0.1");
  world.preferences.setString(keys::kServerPort, "6660");
  data::RememberedPassword(world.secrets).remember("s3cret", "127.0.0.1", "6660", "demo user");
  {
    world.preferences.setString(keys::kIsRememberPassword, "1");
    launch();
    EXPECT_EQ(login().accountTextField()->text(), "Demo User");
    EXPECT_EQ(login().passwordTextField()->text(), "s3cret");
    EXPECT_TRUE(login().rememberPasswordButton()->isSelected());
    EXPECT_EQ(login().rememberPasswordButton()->currentImage().name(), "button_select");
    EXPECT_FALSE(login().automaticLoginButton()->isSelected());
    run(15);
    EXPECT_EQ(world.network.connectionsMade(), 0) << "automatic login is off";
  }
  // switchToLoginView builds the screen again, and the new screen reads the stored keys afresh.
  // The account stays, but with the switch off the remembered password is not filled.
  world.preferences.setString(keys::kIsRememberPassword, "0");
  root.appDelegate().switchToLoginView();
  flush();
  EXPECT_EQ(login().accountTextField()->text(), "Demo User");
  EXPECT_EQ(login().passwordTextField()->text(), "");
}

TEST_F(LoginScreenTest, SwitchesAreCoupledAndWriteTheirKeys) {
  struct Case {
    const char* name;
    const char* remember;  // stored before, nullptr: missing
    const char* automatic;
    bool tapAutomatic;  // else remember password
    bool rememberAfter, automaticAfter;
    const char* rememberKey;  // stored after, nullptr: missing
    const char* automaticKey;
  };
  // Each case gives the stored keys before, the switch tapped, and what both switches and keys
  // must be after; a nullptr key must stay absent. For example, the last case starts with remember
  // 0 and automatic 1, and the tap on automatic leaves the remember key at its old 0 and writes
  // only the automatic key.
  const Case cases[] = {
      {"automatic on turns remember on", nullptr, nullptr, true, true, true, "1", "1"},
      {"remember on alone", nullptr, nullptr, false, true, false, "1", nullptr},
      {"remember off turns automatic off", "1", "1", false, false, false, "0", "0"},
      {"automatic off leaves remember on", "1", "1", true, true, false, "1", "0"},
      {"automatic off writes only its key", "0", "1", true, false, false, "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both keys are removed first so that a key left by the case before cannot leak in. The screen
    // is then rebuilt so it reads them: by launch the first time and by switchToLoginView after
    // that.
    world.preferences.remove(keys::kIsRememberPassword);
    world.preferences.remove(keys::kIsAutomaticLogin);
    if (c.remember) world.preferences.setString(keys::kIsRememberPassword, c.remember);
    if (c.automatic) world.preferences.setString(keys::kIsAutomaticLogin, c.automatic);
    if (!window.loginViewController())
      launch();
    else
      root.appDelegate().switchToLoginView();
    flush();
    auto& screen = login();
    uitest::tap(c.tapAutomatic ? screen.automaticLoginButton() : screen.rememberPasswordButton());
    EXPECT_EQ(screen.rememberPasswordButton()->isSelected(), c.rememberAfter);
    EXPECT_EQ(screen.automaticLoginButton()->isSelected(), c.automaticAfter);
    EXPECT_EQ(screen.automaticLoginButton()->currentImage().name(),
              c.automaticAfter ? "button_select" : "button_normal");
    EXPECT_EQ(root.prefs().isRememberPassword, c.rememberAfter);
    EXPECT_EQ(root.prefs().isAutomaticLogin, c.automaticAfter);
    // stored turns a nullptr in the table into an absent key.
    auto stored = [](const char* v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    EXPECT_EQ(world.preferences.string(keys::kIsRememberPassword), stored(c.rememberKey));
    EXPECT_EQ(world.preferences.string(keys::kIsAutomaticLogin), stored(c.automaticKey));
  }
}

TEST_F(LoginScreenTest, TurningRememberPasswordOffForgetsThePassword) {
  world.preferences.setString(keys::kAccount, "demo");
  world.preferences.setString(keys::kIsRememberPassword, "1");
  data::RememberedPassword(world.secrets).remember("s3cret", "127.0.0.1", "6660", "demo");
  launch();
  ASSERT_EQ(login().passwordTextField()->text(), "s3cret");
  uitest::tap(login().rememberPasswordButton());
  // Turning the switch off deletes the password from the keyring at once, with no login needed.
  EXPECT_EQ(world.secrets.secrets.count(keys::kPasswordSecret), 0u);
  EXPECT_EQ(login().passwordTextField()->text(), "s3cret") << "what is typed stays";
}

TEST_F(LoginScreenTest, ChecksRunInOrderAndAFailureSendsNothing) {
  struct Case {
    const char* name;
    QString account;
    std::string ip, port;
    bool reachable;
    std::string alert;
  };
  // Each expected alert is written as title - message, the form takeAlerts returns.
  const std::string account = std::string(texts::kAccountIsEmpty) + " - " + texts::kPleaseEnterTheAccount;
  const std::string address =
      std::string(texts::kWrongServerAddress) + " - " + texts::kPleaseInputACorrectServerAddress;
  const std::string port = std::string(texts::kWrongServerPort) + " - " + texts::kPleaseEnterACorrectServerPort;
  const std::string network = std::string(texts::kNoInternetConnection) + " - " + texts::kPleaseCheckTheNetwork;
  // The cases go in check order, so an empty account fails first even though the address, port and
  // network are bad too. The last case passes the address and port checks, since ::1 is taken as
  // an address and blanks and a plus sign around the port are accepted, so only the unreachable
  // network is left to fail.
  const Case cases[] = {
      {"the account first", "", "", "", false, account},
      {"an empty address", "demo", "", "6660", true, address},
      {"an address out of range", "demo", "256.1.1.1", "6660", true, address},
      {"a leading zero", "demo", "127.0.0.01", "6660", true, address},
      {"a started address", "demo", "101.", "6660", true, address},
      {"a blank in a name", "demo", "im corp.example", "6660", true, address},
      {"an empty port", "demo", "im.corp.example", "", true, port},
      {"a letter in the port", "demo", "127.0.0.1", "66a0", true, port},
      {"a port past the range", "demo", "127.0.0.1", "70000", true, port},
      {"port zero", "demo", "127.0.0.1", "0", true, port},
      {"a negative port", "demo", "127.0.0.1", "-6660", true, port},
      {"then the network", "demo", "::1", " +6660 ", false, network},
  };
  launch();
  auto& screen = login();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // didFinishedEntry gives the screen an address and port, as the server settings screen does
    // when it closes.
    screen.didFinishedEntry(screen, QString::fromStdString(c.ip), QString::fromStdString(c.port));
    screen.accountTextField()->setText(c.account);
    desktop.internet = c.reachable;
    uitest::tap(screen.loginButton());
    // Each tap gives exactly one alert, from the first failing check. takeAlerts also dismisses
    // it, so the next case starts with no alert shown.
    EXPECT_EQ(takeAlerts(), std::vector<std::string>{c.alert});
    EXPECT_EQ(notice(), "");
  }
  // Twelve more seconds show that no failed check left a sign-in to start later.
  run(12);
  EXPECT_EQ(world.network.connectionsMade(), 0);
  EXPECT_EQ(root.appDelegate().userAccount(), std::nullopt) << "nothing handed over";
  // The addresses given through didFinishedEntry were not copied into the prefs, since no login
  // went ahead.
  EXPECT_EQ(root.prefs().loginServerIP, "127.0.0.1");
}

TEST_F(LoginScreenTest, TypedLoginSucceedsWritesTheKeysAndShowsTheMainScreen) {
  world.preferences.setString(keys::kIsRememberPassword, "1");
  launch();
  auto& screen = login();
  type(screen.accountTextField(), "Demo");
  type(screen.passwordTextField(), "s3cret");
  // The second entry replaces the first; its blanks and plus sign are still accepted and read as
  // port 6660.
  screen.didFinishedEntry(screen, " 127.0.0.1", "+6660");  // as typed on the server screen
  screen.didFinishedEntry(screen, "127.0.0.1", " +6660 ");
  uitest::tap(screen.loginButton());
  // The notice, the account and the server fields in the prefs are all set by the tap itself,
  // before any reply.
  EXPECT_EQ(notice(), "progress: Logining");
  EXPECT_TRUE(ui::ProgressNotice::current()->blocksTouches());
  EXPECT_EQ(root.appDelegate().userAccount(), "Demo");
  EXPECT_EQ(root.prefs().imServerPort, 6660);
  // The file and document servers take the login server's address.
  EXPECT_EQ(root.prefs().fileServerIP, "127.0.0.1");
  EXPECT_EQ(root.prefs().docServerIP, "127.0.0.1");
  // The QPointer turns null once the screen object is deleted; the flush inside run carries out
  // deferred deletions.
  QPointer<screens::LoginViewController> guard(&screen);
  // Running 1.4 s and then 0.5 s brackets the switch: the login screen is still there at 1.4 s and
  // has been replaced by 1.9 s.
  run(1.4);
  EXPECT_EQ(window.loginViewController(), &screen) << "the main screen waits 1.5 s after the reply";
  run(0.5);
  ASSERT_NE(window.mainScreen(), nullptr);
  EXPECT_FALSE(guard) << "the login screen is gone";
  EXPECT_EQ(notice(), "") << "its notice went with it";
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  EXPECT_EQ(root.myUser().myUserInfo()->password, "s3cret");
  // The account is stored lower-cased although Demo was typed, and the port is stored exactly as
  // typed, blanks and plus included. The keyring entry, by contrast, is keyed by the cleaned port
  // 6660.
  EXPECT_EQ(world.preferences.string(keys::kAccount), "demo");
  EXPECT_EQ(world.preferences.string(keys::kServerIP), "127.0.0.1");
  EXPECT_EQ(world.preferences.string(keys::kServerPort), " +6660 ");
  EXPECT_EQ(rememberedFor(world, "127.0.0.1", "6660"), "s3cret");
}

TEST_F(LoginScreenTest, RefusalsShowTheirCodesTextAndLeaveTheScreen) {
  launch();
  auto& screen = login();
  type(screen.accountTextField(), "demo");
  type(screen.passwordTextField(), "wrong");
  uitest::tap(screen.loginButton());
  EXPECT_EQ(notice(), "progress: Logining");
  // Polls in 0.05 s steps for at most one virtual second, so the test does not depend on when in
  // that second the refusal arrives.
  for (int step = 0; step < 20 && notice() != "error: 401"; ++step) run(0.05);
  ASSERT_EQ(notice(), "error: 401");
  // The error notice lasts 3 s from the refusal: it is still there after 2.9 s and gone after 3.05
  // s.
  run(2.9);
  EXPECT_EQ(notice(), "error: 401") << "an error stays until it can be read";
  run(0.15);
  EXPECT_EQ(notice(), "") << "gone after 3 s";
  EXPECT_EQ(window.loginViewController(), &screen);
  EXPECT_EQ(screen.accountTextField()->text(), "demo");
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOffline);
  // A refused login stores neither the account nor a password.
  EXPECT_EQ(world.preferences.string(keys::kAccount), std::nullopt) << "nothing remembered";
  EXPECT_EQ(world.secrets.secrets.count(keys::kPasswordSecret), 0u);
}

TEST_F(LoginScreenTest, ASilentServerEndsInTheTimeOutNoticeAndCodeZeroShowsNothing) {
  // The fake server takes the connection but never answers a sign-in.
  session.answerLogins = false;
  launch();
  type(login().accountTextField(), "demo");
  uitest::tap(login().loginButton());
  // The socket refusing at once is code 0: the notice stays as it is.
  root.connectionManager().loginViewDelegate()->connectionManagerFailedWithError(root.connectionManager(), 0);
  EXPECT_EQ(notice(), "progress: Logining");
  // The timeout falls 10 s after the tap. At 9.9 s the progress notice still shows, at 10.1 s the
  // timeout error replaces it, and 3 s later that is gone too.
  run(9.9);
  EXPECT_EQ(notice(), "progress: Logining");
  run(0.2);
  EXPECT_EQ(notice(), std::string("error: ") + texts::kLoginTimeout);
  run(3.1);
  EXPECT_EQ(notice(), "");
  EXPECT_EQ(root.appDelegate().userStatus(), core::UserStatusOffline);
}

TEST_F(LoginScreenTest, ARetryRefusalSignsInAgainTwiceAtMost) {
  // Code 929 is the refusal that starts a new sign-in once its notice has gone.
  session.refusalCode = "929";
  launch();
  type(login().accountTextField(), "demo");
  type(login().passwordTextField(), "wrong");
  uitest::tap(login().loginButton());
  // Timeline: the first sign-in is refused within a second. Its notice goes at about 3 s and the
  // second sign-in starts, then the third follows by 6 s. By 16 s no fourth has come.
  run(1);
  EXPECT_EQ(notice(), "error: 929");
  EXPECT_EQ(usrCount(server), 1);
  run(2);  // a whole new sign-in once the notice has gone
  EXPECT_EQ(usrCount(server), 2);
  run(3);
  EXPECT_EQ(usrCount(server), 3);
  run(10);
  EXPECT_EQ(usrCount(server), 3) << "two retries per screen";
  EXPECT_EQ(notice(), "");
  // retryCount holds the two retries spent on this screen.
  EXPECT_EQ(login().controller().retryCount(), 2);
  // The right password at the next try logs in.
  session.refusalCode = "401";
  login().passwordTextField()->setText("s3cret");
  uitest::tap(login().loginButton());
  run(2);
  EXPECT_NE(window.mainScreen(), nullptr);
}

TEST_F(LoginScreenTest, ServerStopShowsItsNoticeWhileTheScreenIsVisible) {
  launch();
  // Posting the server stop notification while the login screen shows puts up its error notice at
  // once.
  world.notifications.post(core::notifications::kServerStopLoginingConnecteNotification);
  EXPECT_EQ(notice(), std::string("error: ") + texts::kFailedToConnectToServer);
  run(2.9);
  EXPECT_NE(notice(), "");
  run(0.2);
  EXPECT_EQ(notice(), "") << "gone after 3 s";
}

TEST_F(LoginScreenTest, AutomaticLoginAtLoadNeedsBothSwitchesAndSetsEveryServer) {
  world.preferences.setString(keys::kAccount, "demo");
  world.preferences.setString(keys::kServerIP, "127.0.0.1");
  world.preferences.setString(keys::kIsRememberPassword, "1");
  world.preferences.setString(keys::kIsAutomaticLogin, "1");
  // No port is stored, so the default 6660 is used, which is the port the password is kept under.
  data::RememberedPassword(world.secrets).remember("s3cret", "127.0.0.1", "6660", "demo");
  // A file server set beforehand is overwritten with the login server's address when the automatic
  // login starts.
  root.prefs().fileServerIP = std::string("files.elsewhere.example");
  launch();
  EXPECT_EQ(notice(), "progress: Logining");
  EXPECT_EQ(root.prefs().fileServerIP, "127.0.0.1");
  EXPECT_EQ(root.prefs().docServerIP, "127.0.0.1");
  // Two virtual seconds are enough for the automatic login to reach the main screen.
  run(2);
  EXPECT_NE(window.mainScreen(), nullptr);
}

// The keyring may answer seconds after the screen showed (behind an unlock
// prompt). Its password is for the server and the account the screen showed
// when it asked: after a change of either, or once the person typed a
// password or pressed Login, the answer fills nothing and starts no sign-in.
// A password it filled goes when the server or the account changes.
// What the person may change while the keyring is slow.
enum class Change { Server, SameServer, Account, Password, Retyped };

class LateKeyringTest : public LoginScreenTest {
 protected:
  // Stores the account, the address and both switches, and keeps the password in the keyring. It
  // then sets two traps that both accept the remembered password: another account on the same
  // server and the same account on a second server. A wrong pairing would therefore show up as a
  // sign-in. holdReads leaves every keyring read unanswered until answerHeldReads, which is why
  // the password field is still empty after launch.
  void launchRemembering(bool automaticLogin) {
    world.preferences.setString(keys::kAccount, "demo");
    world.preferences.setString(keys::kServerIP, "127.0.0.1");
    world.preferences.setString(keys::kIsRememberPassword, "1");
    world.preferences.setString(keys::kIsAutomaticLogin, automaticLogin ? "1" : "0");
    data::RememberedPassword(world.secrets).remember("s3cret", "127.0.0.1", "6660", "demo");
    // Another account with the same password: a login pairing the typed
    // account with the remembered password would get in.
    session.addAccount({"Other", "s3cret", "1009", "Other"});
    // The same account on another server: the remembered password would get in there too.
    otherServer.listenOn(world.network, "10.1.2.3", 6660);
    otherSession.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    world.secrets.holdReads = true;
    launch();
    ASSERT_EQ(login().accountTextField()->text(), "demo");
    ASSERT_EQ(login().passwordTextField()->text(), "");
    ASSERT_EQ(notice(), "");
  }
  void launchWithAutomaticLogin() { launchRemembering(true); }

  // Makes one change as the person would, then runs a virtual second so that any reaction to it
  // happens before the test goes on.
  void make(Change change) {
    switch (change) {
      case Change::Server: login().didFinishedEntry(login(), "10.1.2.3", "6660"); break;
      // Saving the address already in use counts as no change of server.
      case Change::SameServer: login().didFinishedEntry(login(), "127.0.0.1", "6660"); break;
      case Change::Account:
        login().accountTextField()->setText("");
        type(login().accountTextField(), "Other");
        break;
      case Change::Password: type(login().passwordTextField(), "typed"); break;
      case Change::Retyped: {  // every character the keyring filled deleted, then a new password typed
        ui::TextField* field = login().passwordTextField();
        uitest::tap(field->lineEdit());
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QCoreApplication::sendEvent(field->lineEdit(), &end);
        // End puts the cursor after the filled text; then at most 20 backspaces are sent, stopping
        // once the field is empty.
        for (int key = 0; key < 20 && !field->text().isEmpty(); ++key) {
          QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
          QCoreApplication::sendEvent(field->lineEdit(), &back);
        }
        ASSERT_EQ(field->text(), "");
        type(field, "typed");
        break;
      }
    }
    run(1);
  }

  peer::FakeMessagingServer otherServer;
  peer::FakeMessagingSession otherSession{otherServer};
};

// One late-answer case: its name, the change made before the keyring answers, and the password
// field's text expected afterwards.
struct KeyringChange {
  const char* name;
  Change change;
  const char* passwordShown;
};
// Gives gtest the case's name to print instead of its bytes.
void PrintTo(const KeyringChange& c, std::ostream* os) { *os << c.name; }


class LateKeyringAnswers : public LateKeyringTest, public ::testing::WithParamInterface<KeyringChange> {};

TEST_P(LateKeyringAnswers, FillNothingAndLogNobodyInAfterAChange) {
  launchWithAutomaticLogin();
  make(GetParam().change);
  // The keyring's answer is released only after the change.
  world.secrets.answerHeldReads();
  run(5);
  EXPECT_EQ(login().passwordTextField()->text().toStdString(), GetParam().passwordShown);
  // No sign-in reached either server and no connection was made at all, even though automatic
  // login is on.
  EXPECT_EQ(usrCount(server) + usrCount(otherServer), 0);
  EXPECT_EQ(world.network.connectionsMade(), 0);
  EXPECT_EQ(window.mainScreen(), nullptr);
  // The keyring keeps what it holds, for that server.
  world.secrets.holdReads = false;
  std::optional<std::string> kept;
  data::RememberedPassword(world.secrets).recall("127.0.0.1", "6660", "demo",
                                                 [&kept](std::optional<std::string> password) { kept = password; });
  // A tenth of a second lets the recall's callback run.
  run(0.1);
  EXPECT_EQ(kept, std::optional<std::string>("s3cret"));
}

// The third argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Changes, LateKeyringAnswers,
    ::testing::Values(KeyringChange{"AnotherServer", Change::Server, ""},
                      KeyringChange{"AnEditedAccount", Change::Account, ""},
                      KeyringChange{"ATypedPassword", Change::Password, "typed"}),
    [](const ::testing::TestParamInfo<KeyringChange>& info) { return std::string(info.param.name); });

// Answered early, the password shows; another server or account clears it
// (a password the person typed stays), and nothing logs in by itself.
struct FilledPasswordCase {
  const char* name;
  std::vector<Change> changes;  // in order
  const char* passwordShown;
};
void PrintTo(const FilledPasswordCase& c, std::ostream* os) { *os << c.name; }

class KeyringFilledPassword : public LateKeyringTest, public ::testing::WithParamInterface<FilledPasswordCase> {};

TEST_P(KeyringFilledPassword, GoesWithTheServerOrAccountItWasFor) {
  launchRemembering(false);
  world.secrets.answerHeldReads();
  // Answered before any change, the remembered password fills the field, but automatic login is
  // off, so nothing signs in.
  run(1);
  ASSERT_EQ(login().passwordTextField()->text(), "s3cret");
  for (Change change : GetParam().changes) make(change);
  EXPECT_EQ(login().passwordTextField()->text().toStdString(), GetParam().passwordShown);
  EXPECT_EQ(usrCount(server) + usrCount(otherServer), 0);
}

// While any keyring character is left in the field, another server clears the whole field. After a
// retype none is left, so the typed password stays.
INSTANTIATE_TEST_SUITE_P(
    Changes, KeyringFilledPassword,
    ::testing::Values(
        FilledPasswordCase{"AnotherServer", {Change::Server}, ""},
        FilledPasswordCase{"TheSameServerSavedAgain", {Change::SameServer}, "s3cret"},
        FilledPasswordCase{"AnEditedAccount", {Change::Account}, ""},
        // What is left of the keyring's characters goes with them.
        FilledPasswordCase{"ATypedPasswordThenAnotherServer", {Change::Password, Change::Server}, ""},
        FilledPasswordCase{"ARetypedPasswordThenAnotherServer", {Change::Retyped, Change::Server}, "typed"}),
    [](const ::testing::TestParamInfo<FilledPasswordCase>& info) { return std::string(info.param.name); });

// The person signs in as Other with a wrong password while the keyring answer for demo is still
// held. Other accepts the remembered password too, so filling it in after the refusal would let a
// second sign-in through.
TEST_F(LateKeyringTest, AnAnswerAfterLoginStartsNoSecondSignIn) {
  launchWithAutomaticLogin();
  login().accountTextField()->setText("");
  type(login().accountTextField(), "Other");
  type(login().passwordTextField(), "wrong");
  uitest::tap(login().loginButton());
  run(3);
  // After 3 s exactly one sign-in has been sent and refused.
  ASSERT_EQ(usrCount(server), 1);
  ASSERT_EQ(session.refusals(), 1);
  world.secrets.answerHeldReads();
  run(5);
  EXPECT_EQ(usrCount(server), 1);
  EXPECT_EQ(session.logins(), 0);
  EXPECT_EQ(window.mainScreen(), nullptr);
  // The late answer does not overwrite the typed password.
  EXPECT_EQ(login().passwordTextField()->text(), "wrong");
}

TEST_F(LoginScreenTest, AfterLogoutNeitherLogsInByItselfButAHandOffOnTheScreenDoes) {
  world.preferences.setString(keys::kIsRememberPassword, "1");
  world.preferences.setString(keys::kIsAutomaticLogin, "1");
  launch();
  // A hand-off with account, password, address and port signs in without a tap.
  root.appDelegate().applicationOpenURL("korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6660");
  run(2);
  ASSERT_NE(window.mainScreen(), nullptr);
  ASSERT_EQ(session.logins(), 1);

  // A hand-off taken while the main screen shows waits for the login screen.
  root.logout();
  // Taken after logout while the main screen shows, the hand-off only fills the login screen that
  // follows. With that screen in its logout state, neither the hand-off nor automatic login signs
  // in during the next 15 s.
  root.appDelegate().applicationOpenURL("korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6660");
  run(3);
  ASSERT_NE(window.loginViewController(), nullptr);
  EXPECT_TRUE(login().controller().isLogout());
  EXPECT_EQ(login().passwordTextField()->text(), "s3cret") << "shown, not used";
  run(15);
  EXPECT_EQ(session.logins(), 1);
  EXPECT_EQ(notice(), "");

  // The same hand-off arriving while the login screen shows starts the sign-in at once.
  root.appDelegate().applicationOpenURL("korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6660");
  EXPECT_EQ(notice(), "progress: Logining");
  run(2);
  EXPECT_NE(window.mainScreen(), nullptr);
  EXPECT_EQ(session.logins(), 2);
}

TEST_F(LoginScreenTest, AHandOffMissingAPartLogsNothingIn) {
  launch();
  // The first lacks a port and the second has the password without its key. Neither signs in, and
  // the second's address is not taken.
  root.appDelegate().applicationOpenURL("korvexim://account=Demo&password=s3cret&ip=127.0.0.1");
  root.appDelegate().applicationOpenURL("korvexim://account=Demo&s3cret&ip=collector.example&port=6660");
  run(12);
  EXPECT_EQ(world.network.connectionsMade(), 0);
  EXPECT_EQ(notice(), "");
  EXPECT_EQ(login().controller().fields().serverIP, "127.0.0.1");
}

TEST_F(LoginScreenTest, ThePasswordHoldsSeventeenUnitsAndAPastePastThatIsRefusedWhole) {
  launch();
  ui::TextField* password = login().passwordTextField();
  // Of eighteen typed characters the first seventeen are kept and the eighteenth is dropped.
  type(password, "abcdefghijklmnopqr");
  EXPECT_EQ(password->text(), "abcdefghijklmnopq");
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QCoreApplication::sendEvent(password->lineEdit(), &back);
  EXPECT_EQ(password->text(), "abcdefghijklmnop");

  // An insert that would take the text ten characters past seventeen is dropped entirely, while
  // one that lands exactly at seventeen is kept.
  password->setText("0123456789");
  password->lineEdit()->end(false);
  password->lineEdit()->insert("ABCDEFGHIJ");  // a paste of ten
  EXPECT_EQ(password->text(), "0123456789");
  password->lineEdit()->insert("ABCDEFG");
  EXPECT_EQ(password->text(), "0123456789ABCDEFG");
  // The account takes any length.
  type(login().accountTextField(), "a-very-long-account-name@corp.example");
  EXPECT_EQ(login().accountTextField()->text(), "a-very-long-account-name@corp.example");
}

TEST_F(LoginScreenTest, EditingLeavesTheContentInPlaceAndReturnChainsToTheLogin) {
  launch();
  auto& screen = login();
  // The content stays at y 0 through every step, as there is no on-screen keyboard to slide for.
  ASSERT_EQ(screen.superView()->y(), 0);
  uitest::tap(screen.accountTextField()->lineEdit());
  EXPECT_EQ(screen.superView()->y(), 0) << "no on-screen keyboard to make room for";
  EXPECT_TRUE(ui::Keyboard::shared()->isShown());
  // A touch on the background ends the editing and the keyboard goes.
  uitest::press(screen.superView(), QPoint(160, 520));
  uitest::release(screen.superView(), QPoint(160, 520));
  EXPECT_FALSE(screen.accountTextField()->isEditing());
  EXPECT_EQ(screen.superView()->y(), 0);

  type(screen.accountTextField(), "demo");
  // Return in the account field moves editing to the password field; return there ends editing and
  // starts the login.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(screen.accountTextField()->lineEdit(), &enter);
  EXPECT_TRUE(screen.passwordTextField()->isEditing()) << "the account's return moves on";
  EXPECT_EQ(screen.superView()->y(), 0);
  type(screen.passwordTextField(), "s3cret");
  QCoreApplication::sendEvent(screen.passwordTextField()->lineEdit(), &enter);
  EXPECT_FALSE(screen.passwordTextField()->isEditing());
  EXPECT_EQ(screen.superView()->y(), 0);
  EXPECT_EQ(notice(), "progress: Logining") << "the password's return logs in";
  run(2);
  EXPECT_NE(window.mainScreen(), nullptr);
}

}  // namespace
