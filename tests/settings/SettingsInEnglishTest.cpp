// The settings tab's screens as an English desktop shows them: no Chinese,
// no key shown without its English text, every control named; pictures
// under build/debug/screenshots/app/english_*.png.
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

#include "SettingsFixture.h"
#include "core/UserTexts.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/settings/AbountUSViewController.h"
#include "screens/settings/ModifyPasswordViewController.h"
#include "screens/settings/ModifyPersoninformationViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "screens/settings/MoreWorkInforationViewController.h"
#include "screens/settings/NewMessageNotifyViewController.h"
#include "support/qt/EnglishScreens.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/LinkOpener.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

namespace texts = core::texts;

// Fixture for the English checks; the ScopedEnglishTable member lives as long as the fixture, so
// it already holds when openSettingsTab runs.
class SettingsInEnglish : public settingstest::SettingsTest {
 protected:
  // The screen on top reads in English, every control named; its picture is saved.
  void expectEnglish(const QString& shot) {
    // Runs flush before the check and the picture are taken.
    flush();
    testsupport::expectEnglishAndNamed(&window, shot, {"Demo User", "demo"});
    EXPECT_TRUE(apptest::saveScreenshot(window, shot));
  }
  // Gives an empty string when the row has no cell or no detail label, so a missing row fails the
  // comparison instead of dereferencing null.
  static QString detailOf(ui::TableView* table, const ui::IndexPath& ip) {
    ui::TableViewCell* cell = table->cellForRowAtIndexPath(ip);
    return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : QString();
  }

  testsupport::ScopedEnglishTable english;
};

// Each screen is pushed, checked and popped before the next, so every check and picture sees only
// that screen on top of the person centre.
TEST_F(SettingsInEnglish, EveryScreenOfTheTabReadsInEnglish) {
  openSettingsTab();
  expectEnglish("english_settings_person_centre");

  auto* alerts = push(new screens::NewMessageNotifyViewController(world.preferences));
  EXPECT_EQ(alerts->title(), "Alerts and Display");
  const QStringList switches = testsupport::shownNames(&window, QAccessible::CheckBox);
  // The order is the order of the switches as shown.
  EXPECT_EQ(switches, (QStringList{"Sound", "Vibration", "Earpiece mode", "Departments before people"}));
  expectEnglish("english_settings_alerts");
  settingsStack()->popViewController(false);

  // Set before the screen is pushed, so its sex row is built from the value 2, which must read
  // "Female".
  root.myUser().myUserInfo()->sex = 2;
  auto* personal = push(new screens::ModifyPersoninformationViewController);
  EXPECT_EQ(detailOf(personal->tableView(), {screens::ModifyPersoninformationViewController::SexRow, 0}), "Female");
  expectEnglish("english_settings_personal_information");
  // Tapping the birthday row opens the date picker, checked and photographed as a separate state.
  personal->tableView()->tapRowAtIndexPath({screens::ModifyPersoninformationViewController::BirthdayRow, 0});
  run(0.3);
  expectEnglish("english_settings_birthday");
  settingsStack()->popViewController(false);

  push(new screens::MoreWorkInforationViewController);
  expectEnglish("english_settings_work_information");
  settingsStack()->popViewController(false);
  push(new screens::ModifyPasswordViewController(root.rememberedPassword(), world.preferences));
  expectEnglish("english_settings_change_password");
  settingsStack()->popViewController(false);
  push(new screens::ModifySignViewController(world.notifications));
  expectEnglish("english_settings_signature");
  settingsStack()->popViewController(false);

  auto* about = push(new screens::AbountUSViewController);
  EXPECT_EQ(about->versionLab()->text(), "Version 4.1.17");
  expectEnglish("english_settings_about");
}

// The work information's check alert reads in English.
TEST_F(SettingsInEnglish, ThePhoneNumberAlertReadsInEnglish) {
  // The dash in "555-1234" is not a digit, so confirming shows the digits-only alert instead of
  // sending anything.
  openSettingsTab();
  auto* work = push(new screens::MoreWorkInforationViewController);
  work->field(screens::MoreWorkInforationViewController::MobilePhone)->setText("555-1234");
  work->sureBtnClick();
  run(0.2);
  ASSERT_NE(lastAlert(), nullptr);
  EXPECT_EQ(lastAlert()->title(), "Notice");
  EXPECT_EQ(lastAlert()->message(), "Phone numbers can contain digits only.");
  expectEnglish("english_settings_phone_digits_alert");
}

// The maker's link is as tall as its font needs, so no descender is cut, and
// the keyboard and a screen reader reach it.
TEST_F(SettingsInEnglish, TheAboutLinkIsNotClippedAndIsALink) {
  // The opener records URLs instead of opening them; it is reset before the ASSERT, so no early
  // return leaves it holding a reference to this local vector.
  std::vector<QUrl> opened;
  ui::setLinkOpener([&](const QUrl& url) { opened.push_back(url); });
  openSettingsTab();
  auto* about = push(new screens::AbountUSViewController);
  screens::FaceLabel* link = about->messageLabel();
  const QFontMetrics metrics(link->font());
  // The label must be at least as tall as its font's line and as the height it asks for at its own
  // width.
  EXPECT_GE(link->height(), metrics.height()) << "the label is lower than its font";
  EXPECT_GE(link->height(), link->sizeThatFits(QSize(link->width(), 0)).height());
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(link);
  EXPECT_EQ(element->role(), QAccessible::Link);
  EXPECT_EQ(element->text(QAccessible::Name).toStdString(), core::product::kMakerWebAddress);
  // The press comes through the accessibility action, as a screen reader would send it.
  EXPECT_TRUE(testsupport::doAccessibleAction(element, QAccessibleActionInterface::pressAction()));
  ui::setLinkOpener({});
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl(core::product::kMakerWebAddress));
  EXPECT_TRUE(apptest::saveScreenshot(window, "english_settings_about_link"));
}

// The birthday's field and calendar lie inside the window; a year typed into
// the field is the one sent.
TEST_F(SettingsInEnglish, TheBirthdayPanelStaysInsideTheWindowAndTakesATypedYear) {
  openSettingsTab();
  auto* screen = push(new screens::ModifyPersoninformationViewController);
  markSent();
  screen->tableView()->tapRowAtIndexPath({screens::ModifyPersoninformationViewController::BirthdayRow, 0});
  run(0.3);
  ui::DatePicker* picker = screen->datePicker();
  ASSERT_TRUE(picker->isVisible());
  const QRect inWindow = window.rect();
  // Both the field and the calendar must be child widgets, not windows, and their frames in window
  // coordinates must fit inside the window.
  for (QWidget* part : {static_cast<QWidget*>(picker->dateField()), static_cast<QWidget*>(picker->calendar())}) {
    ASSERT_TRUE(part->isVisible());
    EXPECT_FALSE(part->isWindow()) << "a pop-up window";
    const QRect frame(part->mapTo(&window, QPoint(0, 0)), part->size());
    EXPECT_TRUE(inWindow.contains(frame)) << part->metaObject()->className();
  }
  EXPECT_EQ(picker->date(), QDate::currentDate()) << "the day the screen opened";

  // The person selects the year and types another one.
  QLineEdit* edit = picker->dateField()->lineEdit();
  uitest::tap(edit);
  // The first four characters are selected, which the test treats as the year, so typing replaces
  // only the year.
  edit->setSelection(0, 4);
  for (QChar c : QStringLiteral("1985")) {
    // Each character goes as a key press with Key_unknown and the character as its text, so the
    // line edit inserts it by its text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(edit, &press);
  }
  EXPECT_EQ(picker->calendar()->selectedDate().year(), 1985) << "the calendar follows the typed date";
  screen->sureBtnClick();
  run(0.3);
  const auto sent = sentSinceMark("CHI");
  ASSERT_EQ(sent.size(), 1u);
  // Only the year changes: opened on 7 March, the sent infos would read "BIRTHDAY=1985-03-07", and
  // nothing else.
  const QString expected = "BIRTHDAY=" + QDate(1985, QDate::currentDate().month(), QDate::currentDate().day())
                                             .toString(QStringLiteral("yyyy-MM-dd"));
  EXPECT_EQ(sent[0].GetProp("infos").value_or(""), expected.toStdString());
}

}  // namespace
