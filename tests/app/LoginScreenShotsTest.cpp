/*
 * Saves pictures of the login screen and the server settings screen on the simulated world of
 * LoginScreenTest: empty, filled, with a field being edited, after a refusal, and with address
 * suggestions. The string table is loaded before launch and cleared afterwards, because the shared
 * instance would otherwise stay loaded for later tests.
 */
#include "LoginScreenFixture.h"
#include "screens/login/LoginServerSettingViewController.h"
#include "platform/LocalizedStrings.h"
#include "ui/Button.h"

// Pictures of the login screen and the server settings screen as a person
// sees them, under <build>/screenshots/app/: with the program's string
// table, as the program shows them.
class LoginScreenShots : public apptest::LoginScreenTest {
 protected:
  LoginScreenShots() { EXPECT_TRUE(platform::LocalizedStrings::shared().load(KVX_SOUNDS_DIR "/../Localizable.strings")); }
  ~LoginScreenShots() override { platform::LocalizedStrings::shared().clear(); }
};

TEST_F(LoginScreenShots, EmptyFilledWithANoticeAndTheServerSettings) {
  launch();
  EXPECT_TRUE(apptest::saveScreenshot(window, "login_empty"));

  type(login().accountTextField(), "demo");
  type(login().passwordTextField(), "s3cret");
  uitest::tap(login().rememberPasswordButton());
  login().accountTextField()->resignFirstResponder();
  login().passwordTextField()->resignFirstResponder();
  EXPECT_TRUE(apptest::saveScreenshot(window, "login_filled"));

  // Typing nothing only taps the field, so the picture shows it being edited with its text
  // unchanged.
  type(login().accountTextField(), "");
  EXPECT_TRUE(apptest::saveScreenshot(window, "login_editing"));
  login().accountTextField()->resignFirstResponder();

  session.refusalCode = "401";
  login().passwordTextField()->setText("wrong");
  uitest::tap(login().loginButton());
  run(0.5);
  EXPECT_TRUE(apptest::saveScreenshot(window, "login_refused"));
  run(2);

  uitest::tap(login().serverListButton());
  auto* settings = qobject_cast<screens::LoginServerSettingViewController*>(window.topScreen());
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(apptest::saveScreenshot(window, "server_settings"));
  // One typed character is enough for the address field to show suggestions.
  type(settings->serverIPTextField(), "1");
  EXPECT_TRUE(apptest::saveScreenshot(window, "server_settings_suggestions"));
}
