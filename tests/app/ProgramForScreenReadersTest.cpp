// The program's window as a screen reader and the keyboard meet it, on an
// English desktop: the login screen, the main tabs, an alert and the chat's
// input bar report their roles, names and states; alerts take Escape and
// Return.
#include <QPlainTextEdit>

#include "LoginScreenFixture.h"
#include "ProgramFixture.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "support/qt/EnglishScreens.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/FocusRing.h"
#include "ui/GrowingTextView.h"
#include "ui/TextArea.h"
#include "ui/TextField.h"

namespace {

using testsupport::readingOf;
using testsupport::roleName;

// One row of a reading table: `what` labels the row in failure traces, and `checked` and
// `selected` default to false, so a row names them only for a control that must report one of them
// on.
struct Expected {
  QString what;
  QObject* element;
  QAccessible::Role role;
  QString name;
  bool checked = false;
  bool selected = false;
};

// Checks every row in order against what the accessibility layer reports for its element. An
// ASSERT inside this void function returns from the whole function, so a null element stops the
// check of that row and of every row after it.
void expectReadings(const std::vector<Expected>& table) {
  for (const Expected& e : table) {
    SCOPED_TRACE(e.what.toStdString());
    ASSERT_NE(e.element, nullptr);
    const testsupport::Reading r = readingOf(e.element);
    // The roles are compared as names rather than enum values, so a failure prints two readable
    // role names.
    EXPECT_EQ(roleName(r.role), roleName(e.role));
    EXPECT_EQ(r.name, e.name);
    EXPECT_EQ(r.checked, e.checked);
    EXPECT_EQ(r.selected, e.selected);
  }
}

class LoginForScreenReaders : public apptest::LoginScreenTest {
 protected:
  // As a member, the table is built after the base fixture's constructor has run and lives until
  // the fixture is destroyed.
  testsupport::ScopedEnglishTable english;
};

TEST_F(LoginForScreenReaders, TheLoginScreenReadsItsFieldsSwitchesAndButtons) {
  launch();
  auto& screen = login();
  expectReadings({
      {"account", screen.accountTextField()->lineEdit(), QAccessible::EditableText, "Account"},
      {"password", screen.passwordTextField()->lineEdit(), QAccessible::EditableText, "Password"},
      {"remember", screen.rememberPasswordButton(), QAccessible::CheckBox, "Remember password"},
      {"log in", screen.loginButton(), QAccessible::Button, "Log In"},
      {"server settings", screen.serverListButton(), QAccessible::Button, "Server Settings"},
  });
  testsupport::expectEnglishAndNamed(&window, "login");

  // The remember switch is a check box that a screen reader turns on.
  ASSERT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(screen.rememberPasswordButton()),
                                              QAccessibleActionInterface::toggleAction()));
  // The reading is taken again after the toggle, so this checks the state the check box reports
  // now, not one read before the action.
  EXPECT_TRUE(readingOf(screen.rememberPasswordButton()).checked);
}

// In the real font both switches show whole, side by side without touching,
// and each field's box shows its whole border, the top line included.
TEST_F(LoginForScreenReaders, BothSwitchesAndEveryFieldsBorderShowWhole) {
  launch();
  auto& screen = login();
  const QRect remember = screen.rememberPasswordButton()->geometry();
  const QRect automatic = screen.automaticLoginButton()->geometry();
  // QRect::right() is the last column inside the rectangle, so this compares the remember switch's
  // last column with the automatic switch's first.
  EXPECT_LE(remember.right(), automatic.left()) << "the switches overlap";
  // The second call runs only when the expectation fails, because gtest streams the message only
  // on failure; it lists the cut texts.
  EXPECT_TRUE(testsupport::cutProgramTexts(&window).isEmpty())
      << testsupport::cutProgramTexts(&window).join("; ").toStdString();
  const QImage shown = window.grab().toImage();
  for (ui::TextField* field : {screen.accountTextField(), screen.passwordTextField()}) {
    QWidget* box = field->parentWidget();
    const QPoint topMiddle = box->mapTo(&window, QPoint(box->width() / 2, 0));
    const QPoint bottomMiddle = box->mapTo(&window, QPoint(box->width() / 2, box->height() - 1));
    for (const QPoint& at : {topMiddle, bottomMiddle}) {
      // The grabbed image is in device pixels, while mapTo gives logical points, so the point is
      // scaled: at a ratio of 2, the logical point (100, 0) reads the pixel at (200, 0).
      const QColor c = shown.pixelColor(at * shown.devicePixelRatio());
      // A lightness of 240 or more out of 255 counts as near white, meaning no border line was
      // drawn at that point.
      EXPECT_LT(c.lightness(), 240) << box->objectName().toStdString() << " border missing at " << at.y();
    }
  }
}

// The empty account's alert is in the window's tree with its button, and
// both Escape and Return take it away.
TEST_F(LoginForScreenReaders, TheLoginAlertIsReadAndClosesWithEscapeOrReturn) {
  launch();
  // Both keys go through the same steps in one run. Each round ends with no alert showing, so the
  // next round can expect exactly one again.
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(key);
    // With the account empty, the tap on Log In raises the alert instead of logging in.
    login().accountTextField()->setText("");
    uitest::tap(login().loginButton());
    flush();
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    QAccessibleInterface* alert = testsupport::findShown(&window, QAccessible::AlertMessage, "No account entered");
    ASSERT_NE(alert, nullptr) << "the alert is not in the window's tree";
    EXPECT_EQ(alert->text(QAccessible::Description), "Please enter your account.");
    EXPECT_NE(testsupport::findShown(alert->object(), QAccessible::Button, "OK"), nullptr);
    // The key goes to the window, not to the alert, so this checks that the window passes Escape
    // and Return on to the alert.
    testsupport::pressKey(&window, key);
    flush();
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  }
}

// The focus ring shows once a key moved the focus, and never because a
// screen went: after a login, however it was done, none shows until Tab.
TEST_F(LoginForScreenReaders, AfterALoginTheFocusRingWaitsForAKeyThatMovesTheFocus) {
  launch();
  auto* ring = window.findChild<ui::FocusRing*>();
  ASSERT_NE(ring, nullptr);
  // Sends only key presses, straight to the field, with no key code and the character as the
  // event's text. It is used after Tab, so typing the password goes through key events rather than
  // apptest::typeInto.
  auto typeKeys = [](QWidget* field, const QString& text) {
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(field, &press);
    }
  };
  struct Way {
    const char* what;
    bool keys;  // Tab between the fields and Return, else clicks
  };
  // The second way starts on the login screen that the first way's logout brought back.
  for (const Way& way : {Way{"typed and clicked", false}, Way{"Tab between the fields, then Return", true}}) {
    SCOPED_TRACE(way.what);
    auto& screen = login();
    // Both fields are emptied first, so text typed in the first round is not kept when the second
    // round types again.
    screen.accountTextField()->setText("");
    screen.passwordTextField()->setText("");
    apptest::typeInto(screen.accountTextField(), "Demo");
    EXPECT_EQ(ring->target(), nullptr) << "clicked and typed: no ring";
    if (way.keys) {
      testsupport::pressKey(&window, Qt::Key_Tab);
      ASSERT_TRUE(screen.passwordTextField()->lineEdit()->hasFocus());
      EXPECT_EQ(ring->target(), screen.passwordTextField()->lineEdit()) << "Tab moved the focus";
      typeKeys(screen.passwordTextField()->lineEdit(), "s3cret");
      testsupport::pressKey(&window, Qt::Key_Return);
    } else {
      apptest::typeInto(screen.passwordTextField(), "s3cret");
      uitest::tap(screen.loginButton());
    }
    // Logging in takes simulated time; the main screen is expected once it has run.
    run(2);
    ASSERT_NE(window.mainScreen(), nullptr);
    EXPECT_EQ(ring->target(), nullptr) << "a ring no key asked for";
    testsupport::pressKey(&window, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(ring->target(), QApplication::focusWidget()) << "Tab brings the ring";
    EXPECT_TRUE(ring->isVisible());
    // The logout needs time to run before the login screen is back; the ring must not be left
    // pointing at a control of the screen that went.
    root.logout();
    run(3);
    ASSERT_NE(window.loginViewController(), nullptr);
    EXPECT_EQ(ring->target(), nullptr) << "the focused control went with its screen";
  }
}

class ProgramForScreenReaders : public apptest::ProgramTest {
 protected:
  testsupport::ScopedEnglishTable english;
};

TEST_F(ProgramForScreenReaders, TheMainTabsArePageTabsWithTheSelectedOneMarked) {
  logIn();
  ASSERT_NE(window.mainScreen(), nullptr);
  EXPECT_EQ(testsupport::shownNames(&window, QAccessible::PageTab),
            (QStringList{"Messages", "Contacts", "Documents", "Settings"}));
  QAccessibleInterface* contacts = testsupport::findShown(&window, QAccessible::PageTab, "Contacts");
  ASSERT_NE(contacts, nullptr);
  // Messages is the first tab and starts selected; Contacts does not.
  EXPECT_FALSE(contacts->state().selected);
  EXPECT_TRUE(testsupport::findShown(&window, QAccessible::PageTab, "Messages")->state().selected);
  // A screen reader's press switches the tab as a tap does.
  ASSERT_TRUE(testsupport::doAccessibleAction(contacts, QAccessibleActionInterface::pressAction()));
  flush();
  // Contacts is the second name in the tab list, so its index is 1.
  EXPECT_EQ(window.mainScreen()->selectedIndex(), 1);
  // The Contacts tab is looked up again rather than read through the interface held from before
  // the switch.
  EXPECT_TRUE(testsupport::findShown(&window, QAccessible::PageTab, "Contacts")->state().selected);
  // Each of the four tabs is shown in turn, and every tab is checked for controls with no
  // accessible name.
  for (int tab = 0; tab < 4; ++tab) {
    window.mainScreen()->setSelectedIndex(tab);
    flush();
    SCOPED_TRACE(tab);
    EXPECT_TRUE(testsupport::unnamedControls(&window).isEmpty()) << testsupport::unnamedControls(&window).join("; ").toStdString();
  }
}

TEST_F(ProgramForScreenReaders, TheChatsInputBarNamesEachControl) {
  logIn();
  // Zhang Wei's message makes his conversation appear in the list, so it can be opened from there.
  deliver("M-1", "zhangwei");
  auto* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(0.5);
  // qobject_cast gives null if the chat's input area is not a DetailChatToolView, and the ASSERT
  // then stops the test.
  auto* bar = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  ASSERT_NE(bar, nullptr);
  expectReadings({
      {"voice switch", bar->textSoundButton(), QAccessible::Button, "Voice input"},
      {"message", bar->inputTextView()->internalTextView()->editor(), QAccessible::EditableText, "Message"},
      {"faces", bar->expressionButton(), QAccessible::Button, "Emoji"},
  });
  // The attachment button is only required to have some name, whatever its text.
  EXPECT_FALSE(readingOf(bar->attachmentButton()).name.isEmpty());
  // Zhang Wei's name and his message are passed as the conversation's own content, for the check
  // to take apart from the program's texts.
  testsupport::expectEnglishAndNamed(&window, "chat", {"Zhang Wei", "Morning!"});
  EXPECT_TRUE(apptest::saveScreenshot(window, "english_chat"));
}

}  // namespace
