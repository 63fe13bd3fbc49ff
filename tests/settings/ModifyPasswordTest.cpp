/*
 * Tests for the change-password screen: the static mapping from server flags to a disabled tip,
 * the checks made before sending, the enciphered "PSW" request and where an accepted new password
 * is adopted. The ModifyPassword fixture registers and logs in an account, pushes the screen and
 * marks the sent-command log, so sentSinceMark sees only this screen's requests. Input goes
 * through the text fields as a person's typing would, and the session double decides whether the
 * server accepts, refuses, ignores or delays the change. A request with no answer gives up after
 * about twenty seconds, which the timing tests bracket with run().
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "SettingsFixture.h"
#include "core/PreferenceKeys.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "screens/settings/ModifyPasswordViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/UiTestSupport.h"

namespace {

namespace texts = core::texts;
using settingstest::SettingsTest;
using PasswordScreen = screens::ModifyPasswordViewController;
using Kind = ui::ProgressNotice::Kind;

// A flags value of 0 or 0x4000 alone yields no tip; 0x400 gives the ad tip, 0x1000000 the limit
// tip, and with both set, 0x1000400, the limit tip wins.
TEST(PasswordFlags, EitherServerFlagTurnsTheChangeOffWithItsTip) {
  struct {
    std::int64_t flags;
    const char* tip;
  } cases[] = {{0, nullptr},
               {0x4000, nullptr},
               {0x400, texts::kPasswordChangeDisabledAd},
               {0x1000000, texts::kPasswordChangeDisabledLimit},
               {0x1000400, texts::kPasswordChangeDisabledLimit}};
  for (const auto& c : cases) {
    const char* tip = PasswordScreen::disabledTipFor(c.flags);
    // A null tip compares as the empty string, so the no-tip cases are checked without building a
    // string from null.
    EXPECT_EQ(tip ? std::string(tip) : "", c.tip ? std::string(c.tip) : "") << c.flags;
  }
}

class ModifyPassword : public SettingsTest {
 protected:
  // Logs in as "Pat" with "abc" and opens the screen.
  PasswordScreen* open() {
    // The session double must know the account before the login request reaches it.
    session.addAccount({"Pat", "abc", "1003", "Pat"});
    root.appDelegate().applicationOpenURL("korvexim://account=Pat&password=abc&ip=127.0.0.1&port=6660");
    run(2);
    window.mainScreen()->setSelectedIndex(3);
    run(0.5);
    auto* screen = push(new PasswordScreen(root.rememberedPassword(), world.preferences));
    // Marking after the push keeps the login traffic out of sentSinceMark.
    markSent();
    return screen;
  }
  // Focuses the field and types into it, so the field's own input rules, such as the
  // seventeen-character cap, apply; setText would bypass them.
  static void type(PasswordScreen* screen, PasswordScreen::FieldTag tag, const QString& text) {
    screen->field(tag)->becomeFirstResponder();
    screen->field(tag)->typeText(text);
  }
  void fill(PasswordScreen* screen, const QString& original, const QString& fresh, const QString& confirmation) {
    type(screen, PasswordScreen::OriginalTag, original);
    type(screen, PasswordScreen::NewTag, fresh);
    type(screen, PasswordScreen::ConfirmTag, confirmation);
  }
  // recall answers through a callback, so the loop runs briefly to let it arrive; the result stays
  // empty when nothing is remembered.
  std::optional<std::string> rememberedPassword() {
    std::optional<std::string> out;
    root.rememberedPassword().recall("127.0.0.1", "6660", "pat",
                                     [&](std::optional<std::string> p) { out = std::move(p); });
    run(0.1);
    return out;
  }
};

TEST_F(ModifyPassword, SendsBothPasswordsEncipheredAndAdoptsTheNewOneEverywhere) {
  auto* screen = open();
  // As a login with "Remember Password" on leaves it.
  root.rememberedPassword().remember("abc", "127.0.0.1", "6660", "pat");
  ASSERT_EQ(rememberedPassword().value_or(""), "abc");
  // A QPointer turns null once the screen is deleted, which shows it left after the success.
  QPointer<PasswordScreen> alive(screen);
  fill(screen, "abc", "password", "password");
  uitest::tap(screen->finishPickButton());
  // Confirm stays disabled while the request is in flight, so a second tap cannot send again.
  EXPECT_FALSE(screen->finishPickButton()->isEnabled());
  EXPECT_EQ(noticeText(), texts::kIsBeingModified);
  run(0.3);
  const auto sent = sentSinceMark("PSW");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].GetParam(1).value_or(""), "pat");
  EXPECT_EQ(sent[0].GetParam(2).value_or(""), "ATEN");
  // The cipher's outputs for "abc" and "password" (tests/data/ciphers.tsv).
  EXPECT_EQ(sent[0].GetProp("OldPwd").value_or(""), "d5dfd1cc03");
  EXPECT_EQ(sent[0].GetProp("NewPwd").value_or(""), "b2a892535ea0bb5208");
  EXPECT_EQ(sent[0].GetProp("platform").value_or(""), "4");
  EXPECT_TRUE(noticeIs(Kind::Success));
  // After one accepted change the new password is in the session double, the app delegate, the
  // user record and the remembered-password store alike.
  EXPECT_EQ(session.passwordOf("Pat"), "password");
  EXPECT_EQ(root.appDelegate().userPassword().value_or(""), "password");
  EXPECT_EQ(root.myUser().myUserInfo()->password.value_or(""), "password");
  EXPECT_EQ(rememberedPassword().value_or(""), "password");
  run(1.0);
  EXPECT_FALSE(alive);
}

TEST_F(ModifyPassword, TheNewPasswordLogsInNextTimeAndTheOldOneIsRefused) {
  auto* screen = open();
  fill(screen, "abc", "n3w-pass", "n3w-pass");
  uitest::tap(screen->finishPickButton());
  run(1.5);
  // Nothing was remembered, so nothing is now.
  EXPECT_FALSE(rememberedPassword().has_value());
  root.logout();
  run(2.5);
  ASSERT_NE(window.loginViewController(), nullptr);
  // Refusals are counted from here, so the old password must add exactly one refusal and reach no
  // main screen.
  const int refusals = session.refusals();
  root.appDelegate().applicationOpenURL("korvexim://account=Pat&password=abc&ip=127.0.0.1&port=6660");
  run(2);
  EXPECT_EQ(session.refusals(), refusals + 1);
  EXPECT_EQ(window.mainScreen(), nullptr);
  root.appDelegate().applicationOpenURL("korvexim://account=Pat&password=n3w-pass&ip=127.0.0.1&port=6660");
  run(2);
  EXPECT_NE(window.mainScreen(), nullptr);
  EXPECT_EQ(session.loggedInAccount(), "Pat");
}

// The server may take the change after the request timed out and the
// screen said it failed: the new password is then the client's all the same
// (in memory and in the keyring), so the next automatic login gets in.
TEST_F(ModifyPassword, AChangeTheServerTookLateIsAdoptedAndTheNextAutomaticLoginGetsIn) {
  auto* screen = open();
  root.rememberedPassword().remember("abc", "127.0.0.1", "6660", "pat");
  // The delay of 25 seconds lies past the screen's timeout of about twenty, so the failure is
  // reported before the server accepts.
  session.delayNextPasswordChange(25);
  fill(screen, "abc", "n3w-pass", "n3w-pass");
  uitest::tap(screen->finishPickButton());
  // At 20.5 seconds the screen has timed out and the client still holds the old password.
  run(20.5);
  EXPECT_EQ(noticeText(), texts::kModificationFailed);
  EXPECT_EQ(root.appDelegate().userPassword().value_or(""), "abc");
  // By 25.5 seconds the late acceptance has arrived and is adopted in every store, as after a
  // timely one.
  run(5);
  EXPECT_EQ(session.passwordOf("Pat"), "n3w-pass");
  EXPECT_EQ(root.appDelegate().userPassword().value_or(""), "n3w-pass");
  EXPECT_EQ(root.myUser().myUserInfo()->password.value_or(""), "n3w-pass");
  EXPECT_EQ(rememberedPassword().value_or(""), "n3w-pass");

  // With remember and automatic login on, switchToLoginView logs in by itself with the stored
  // password; one new login and no new refusal show that the stored one is the new password.
  world.preferences.setString(core::prefkeys::kIsRememberPassword, "1");
  world.preferences.setString(core::prefkeys::kIsAutomaticLogin, "1");
  root.logout();
  run(2.5);
  const int logins = session.logins();
  const int refusals = session.refusals();
  root.appDelegate().switchToLoginView();  // the screen as at a start
  run(3);
  EXPECT_EQ(session.refusals(), refusals);
  EXPECT_EQ(session.logins(), logins + 1);
  EXPECT_NE(window.mainScreen(), nullptr);
}

TEST_F(ModifyPassword, FieldsHoldAtMostSeventeenCharacters) {
  auto* screen = open();
  ui::TextField* f = screen->field(PasswordScreen::NewTag);
  // Seventeen characters fill the field exactly; the next typed one is dropped.
  type(screen, PasswordScreen::NewTag, QString(17, 'a'));
  EXPECT_EQ(f->text().size(), 17);
  f->typeText("b");
  EXPECT_EQ(f->text(), QString(17, 'a'));
  // setText clears the field without passing the input rules.
  f->setText("");
  // An eighteen-character insertion at once is refused whole rather than cut to seventeen.
  type(screen, PasswordScreen::NewTag, QString(18, 'c'));  // a paste that would pass the limit
  EXPECT_EQ(f->text(), "");
}

// A field never edited is missing and a missing text never matches; a
// field typed into and then cleared holds the empty text.
TEST_F(ModifyPassword, ChecksTheFieldsBeforeSending) {
  open();
  const QString cleared = "<typed, then cleared>";
  // An empty text leaves the field never edited; the cleared marker types "x" and sends a real
  // Backspace, so the field holds an empty text it was edited to.
  auto edit = [&](PasswordScreen* screen, PasswordScreen::FieldTag tag, const QString& text) {
    if (text.isEmpty()) return;  // never edited
    if (text != cleared) return type(screen, tag, text);
    type(screen, tag, "x");
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QCoreApplication::sendEvent(screen->field(tag)->lineEdit(), &back);
    ASSERT_EQ(screen->field(tag)->text(), "");
  };
  struct {
    const char* what;
    QString original, fresh, confirmation;
    const char* prompt;  // none: "PSW" goes out
  } cases[] = {
      {"no current password", "", "x1", "x1", texts::kEnterOriginalPassword},
      {"different new passwords", "abc", "x1", "x2", texts::kPasswordsDiffer},
      {"new password never typed", "abc", "", "", texts::kPasswordsDiffer},
      {"new typed then cleared, confirmation never edited", "abc", cleared, "", texts::kPasswordsDiffer},
      {"new typed, confirmation never edited", "abc", "x1", "", texts::kPasswordsDiffer},
      {"both typed then cleared", "abc", cleared, cleared, nullptr},
  };
  for (const auto& c : cases) {
    // Each case pops the previous screen, on the first pass the one open() pushed, and pushes a
    // new one so no field carries over.
    settingsStack()->popViewController(false);
    auto* screen = push(new PasswordScreen(root.rememberedPassword(), world.preferences));
    markSent();
    edit(screen, PasswordScreen::OriginalTag, c.original);
    edit(screen, PasswordScreen::NewTag, c.fresh);
    edit(screen, PasswordScreen::ConfirmTag, c.confirmation);
    screen->saveBtnPressed();
    run(0.2);
    // lastAlertMessage is empty when no alert was shown; only the case with both new fields typed
    // and cleared passes, two empty texts matching.
    EXPECT_EQ(lastAlertMessage(), c.prompt ? c.prompt : "") << c.what;
    EXPECT_EQ(sentSinceMark("PSW").size(), c.prompt ? 0u : 1u) << c.what;
    // Dismisses the alert so the next case does not read it.
    if (lastAlert()) lastAlert()->tapButtonAtIndex(0);
    run(1.5);
  }
}

TEST_F(ModifyPassword, AWrongCurrentPasswordOtherRefusalsAndSilenceEachEndTheRequest) {
  auto* screen = open();
  fill(screen, "wrong", "password", "password");
  uitest::tap(screen->finishPickButton());
  run(0.3);
  EXPECT_TRUE(noticeIs(Kind::Error));
  EXPECT_EQ(noticeText(), texts::kOriginalPasswordWrong);
  EXPECT_TRUE(screen->finishPickButton()->isEnabled());
  // A wrong current password leaves the typed text in place for correction.
  EXPECT_EQ(screen->field(PasswordScreen::OriginalTag)->text(), "wrong");
  // An error stays until it can be read.
  run(1.0);
  EXPECT_EQ(noticeText(), texts::kOriginalPasswordWrong);
  // By now kErrorSeconds plus 0.3 have passed since the reply, so the error notice is gone while
  // the screen stays.
  run(ui::ProgressNotice::kErrorSeconds - 1.0);
  EXPECT_EQ(noticeText(), "");
  EXPECT_EQ(topScreen(), screen);

  // A refusal with code "500" ends the request with the general failure text, not the
  // wrong-password one.
  session.refuseNext("PSW", "500");
  uitest::tap(screen->finishPickButton());
  run(0.3);
  EXPECT_EQ(noticeText(), texts::kModificationFailed);
  EXPECT_TRUE(screen->finishPickButton()->isEnabled());

  // With no reply, Confirm stays disabled at 19.5 seconds and is enabled again by 20.5, and the
  // password stays the old one everywhere.
  session.ignoreNext("PSW");
  uitest::tap(screen->finishPickButton());
  run(19.5);
  EXPECT_FALSE(screen->finishPickButton()->isEnabled());
  run(1.0);
  EXPECT_EQ(noticeText(), texts::kModificationFailed);
  EXPECT_TRUE(screen->finishPickButton()->isEnabled());
  EXPECT_EQ(session.passwordOf("Pat"), "abc");
  EXPECT_EQ(root.appDelegate().userPassword().value_or(""), "abc");
}

TEST_F(ModifyPassword, AServerFlagDisablesConfirmAndShowsItsTip) {
  // Sets the flag that disabledTipFor maps to the ad tip, so the screen starts with Confirm
  // disabled and that tip shown.
  session.loginProperties["serverflag"] = std::to_string(0x400);
  auto* screen = open();
  EXPECT_FALSE(screen->finishPickButton()->isEnabled());
  EXPECT_EQ(screen->tipLabel()->text().toStdString(), texts::kPasswordChangeDisabledAd);
  fill(screen, "abc", "password", "password");
  // Calling the handler directly bypasses the disabled button and still sends nothing, so the
  // handler makes the flag check itself.
  screen->saveBtnPressed();
  run(0.3);
  EXPECT_TRUE(sentSinceMark("PSW").empty());
}

}  // namespace
