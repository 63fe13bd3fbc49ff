/*
 * Exercises the personal-information screen: the mapping of sex codes to words, the sex action
 * sheet, and the birthday panel with its bounded date picker and typed date field. The fixture
 * pushes the screen with a fixed birthday, then checks each "CHI" command's "infos" property and
 * the own record once the answer arrives. Key events are sent directly to the date field's line
 * edit, with click points derived from the cursor rectangle, so typing goes through the field's
 * own handling. Further cases cover a refusal, the work editor, the OK and Cancel buttons'
 * contrast, and a change queued behind one still awaiting its answer.
 */
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>
#include <map>

#include "SettingsFixture.h"
#include "core/UserTexts.h"
#include "screens/settings/ModifyPersoninformationViewController.h"
#include "screens/settings/MoreWorkInforationViewController.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/UiTestSupport.h"

namespace {

namespace texts = core::texts;
using settingstest::SettingsTest;
using PersonalScreen = screens::ModifyPersoninformationViewController;

TEST(PersonalInformationRules, SexShowsAsItsWordOrDashes) {
  // Codes 1 and 2 get their words; 0, 3 and any other code show "--".
  EXPECT_EQ(PersonalScreen::sexText(1).toStdString(), "男");
  EXPECT_EQ(PersonalScreen::sexText(2).toStdString(), "女");
  EXPECT_EQ(PersonalScreen::sexText(0).toStdString(), "--");
  EXPECT_EQ(PersonalScreen::sexText(3).toStdString(), "--");
}

class PersonalInformation : public SettingsTest {
 protected:
  PersonalScreen* open() {
    openSettingsTab();
    // The birthday is set before the push so the new screen shows it; the mark after the push
    // drops opening traffic.
    root.myUser().myUserInfo()->birthDay = "1990-05-06";
    auto* screen = push(new PersonalScreen);
    markSent();
    return screen;
  }
  static std::string valueOf(PersonalScreen* screen, int row) {
    // Each field is its own section with one row, so `row` goes in the section slot. The result is
    // empty when there is no cell or no detail label.
    ui::TableViewCell* cell = screen->tableView()->cellForRowAtIndexPath({row, 0});
    return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text().toStdString() : std::string();
  }
  static ui::ActionSheet* lastSheet() {
    auto sheets = ui::ActionSheet::visibleSheets();
    return sheets.empty() ? nullptr : sheets.back();
  }
  // Where the character at `index` begins in the field.
  static QPoint pointAt(QLineEdit* field, int index) {
    // The cursor is moved to read its rectangle and then restored, so the probe leaves the field
    // as it found it.
    const int keep = field->cursorPosition();
    field->setCursorPosition(index);
    const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    field->setCursorPosition(keep);
    // 2 px right of the cursor's centre, at half height, puts the click inside the character that
    // begins at `index`.
    return QPoint(cursor.center().x() + 2, field->height() / 2);
  }
  // Digits and "-" typed key by key.
  static void typeKeys(QLineEdit* field, const QString& text) {
    for (QChar c : text) {
      // Qt's digit keys are consecutive, so Key_0 plus the digit value gives the key. The event
      // text carries the character that the field inserts.
      const int key = c == QLatin1Char('-') ? Qt::Key_Minus : Qt::Key_0 + c.digitValue();
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(field, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(field, &release);
    }
  }
};

TEST_F(PersonalInformation, ChoosingWomanSendsSexTwoAndShowsItOneSecondAfterTheReply) {
  auto* screen = open();
  EXPECT_EQ(valueOf(screen, PersonalScreen::AccountRow), "demo");
  // Sex starts at 0, which shows as "--".
  EXPECT_EQ(valueOf(screen, PersonalScreen::SexRow), "--");
  EXPECT_EQ(valueOf(screen, PersonalScreen::BirthdayRow), "1990-05-06");
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::SexRow, 0});
  run(0.3);
  ASSERT_NE(lastSheet(), nullptr);
  EXPECT_EQ(lastSheet()->title().toStdString(), texts::kSexInformationModify);
  // Button 1 is the woman entry, sent as SEX=2.
  lastSheet()->tapButtonAtIndex(1);
  run(0.3);
  const auto sent = sentSinceMark("CHI");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].GetProp("infos").value_or(""), "SEX=2");
  EXPECT_EQ(root.myUser().myUserInfo()->sex, 2);
  EXPECT_EQ(noticeText(), texts::kModifiedSuccessfully);
  // The row shows the new word only one second after the reply.
  run(1.0);
  EXPECT_EQ(valueOf(screen, PersonalScreen::SexRow), "女");
}

TEST_F(PersonalInformation, TheBirthdayPanelIsBoundedAndSendsTheChosenDay) {
  auto* screen = open();
  EXPECT_EQ(screen->datePicker()->minimumDate(), QDate(1900, 1, 1));
  EXPECT_EQ(screen->datePicker()->maximumDate(), QDate::currentDate());
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::BirthdayRow, 0});
  run(0.3);
  // The panel is open when the background view is shown.
  EXPECT_FALSE(screen->isBgViewHidden());
  // With the panel open a tap on another row only closes it.
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::SexRow, 0});
  run(0.3);
  EXPECT_TRUE(screen->isBgViewHidden());
  EXPECT_EQ(lastSheet(), nullptr);
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::BirthdayRow, 0});
  // A date before the minimum is clamped to 1900-01-01.
  screen->datePicker()->setDate(QDate(1850, 1, 1));  // below the bound
  EXPECT_EQ(screen->datePicker()->date(), QDate(1900, 1, 1));
  screen->datePicker()->setDate(QDate(1988, 2, 29));
  screen->sureBtnClick();
  // Changing the picker before the reply does not change what is applied.
  screen->datePicker()->setDate(QDate(2001, 1, 1));
  run(0.3);
  const auto sent = sentSinceMark("CHI");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].GetProp("infos").value_or(""), "BIRTHDAY=1988-02-29");
  EXPECT_EQ(root.myUser().myUserInfo()->birthDay.value_or(""), "1988-02-29");
}

// The contrast of the button's title with its background, as the WCAG
// measures it (1 to 21): the colour most of its picture shows is the background.
double titleContrast(ui::Button* button) {
  // Counts every pixel's colour and takes the most frequent as the background. A strict `>` keeps
  // the first colour in key order on ties.
  const QImage picture = button->grab().toImage();
  std::map<QRgb, int> counts;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) ++counts[picture.pixel(x, y)];
  QRgb background = 0;
  int most = 0;
  for (const auto& [colour, count] : counts)
    if (count > most) std::tie(background, most) = std::pair{colour, count};
  auto luminance = [](const QColor& c) {
    // Linearises an sRGB channel before weighting the channels into relative luminance.
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double a = luminance(QColor(background)), b = luminance(button->currentTitleColor());
  // The lighter luminance plus 0.05 over the darker plus 0.05. Black on white gives 1.05 / 0.05 =
  // 21.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// One click in the birthday field selects the year, month or day under the
// pointer; the digits typed next replace it and go on to the next part.
TEST_F(PersonalInformation, ABirthdayIsTypedAfterOneClickInThePartUnderThePointer) {
  auto* screen = open();
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::BirthdayRow, 0});
  run(0.3);
  ASSERT_FALSE(screen->isBgViewHidden());
  QLineEdit* field = screen->datePicker()->dateField()->lineEdit();
  ASSERT_TRUE(field->isVisible());
  // Today as "yyyy-MM-dd": the year is characters 0–3, the month 5–6 and the day 8–9.
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  ASSERT_EQ(field->text(), today);
  auto typeDigits = [field](const QString& digits) { typeKeys(field, digits); };

  // Character 5 begins the month.
  uitest::tap(field, pointAt(field, 5));  // in the month
  EXPECT_EQ(field->selectedText(), today.mid(5, 2));
  typeDigits("07");
  EXPECT_EQ(field->selectedText(), today.mid(8, 2)) << "the day follows the month";
  typeDigits("15");
  EXPECT_EQ(field->text(), today.left(5) + "07-15");
  // Character 2 lies inside the year.
  uitest::tap(field, pointAt(field, 2));  // in the year
  EXPECT_EQ(field->selectedText(), today.left(4));
  typeDigits("1985");
  EXPECT_EQ(field->text(), "1985-07-15");
  EXPECT_EQ(screen->datePicker()->date(), QDate(1985, 7, 15)) << "the calendar follows";
  // Character 9 lies inside the day.
  uitest::tap(field, pointAt(field, 9));  // in the day
  EXPECT_EQ(field->selectedText(), "15");
  typeDigits("16");

  // OK and Cancel read as ready buttons: enabled, their titles clear on
  // their backgrounds.
  ui::Button* confirm = nullptr;
  // The visible OK button is found by accessible name; its siblings are the panel's other buttons.
  for (auto* button : screen->findChildren<ui::Button*>())
    if (button->accessibleName() == QString(texts::kConfirm) && button->isVisible()) confirm = button;
  ASSERT_NE(confirm, nullptr);
  for (auto* button : screen->findChildren<ui::Button*>()) {
    if (!button->isVisible() || button->parentWidget() != confirm->parentWidget()) continue;
    SCOPED_TRACE(button->accessibleName().toStdString());
    EXPECT_TRUE(button->isEnabled());
    // Each must reach a contrast of at least 3 to 1.
    EXPECT_GE(titleContrast(button), 3.0);
  }
  uitest::tap(confirm);
  run(0.3);
  const auto sent = sentSinceMark("CHI");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].GetProp("infos").value_or(""), "BIRTHDAY=1985-07-16");
}

// A whole date typed after one click, wherever the click fell, is the date
// sent and stored; so is a year typed where the day was.
TEST_F(PersonalInformation, AWholeBirthdayTypedAfterOneClickIsStoredAsTyped) {
  auto* screen = open();
  QLineEdit* field = screen->datePicker()->dateField()->lineEdit();
  struct Case {
    const char* clicked;
    int at;
    const char* typed;
    const char* stored;
  } cases[] = {
      {"the year", 2, "1990-05-17", "1990-05-17"},  {"the month", 5, "1990-05-17", "1990-05-17"},
      {"the day", 9, "1990-05-17", "1990-05-17"},   {"the day", 9, "19900517", "1990-05-17"},
      {"the month", 6, "1985-3-04", "1985-03-04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " after a click in " + c.clicked);
    // Each case reopens the panel, resets the date to 2024-12-19 and re-marks the log, so it
    // stands alone.
    screen->tableView()->tapRowAtIndexPath({PersonalScreen::BirthdayRow, 0});
    run(0.3);
    ASSERT_FALSE(screen->isBgViewHidden());
    screen->datePicker()->setDate(QDate(2024, 12, 19));
    markSent();
    uitest::tap(field, pointAt(field, c.at));
    typeKeys(field, c.typed);
    EXPECT_EQ(field->text().toStdString(), c.stored);
    screen->sureBtnClick();
    run(0.3);
    const auto sent = sentSinceMark("CHI");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].GetProp("infos").value_or(""), std::string("BIRTHDAY=") + c.stored);
    EXPECT_EQ(root.myUser().myUserInfo()->birthDay.value_or(""), c.stored);
    // Lets this change's timers finish before the next case opens the panel.
    run(1.5);
  }
}

TEST_F(PersonalInformation, ARefusalShowsAnErrorAndMoreInformationOpensTheWorkEditor) {
  auto* screen = open();
  // The session refuses the next CHI with code 500, so choosing sex button 0 fails and sex stays
  // 0.
  session.refuseNext("CHI", "500");
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::SexRow, 0});
  run(0.3);
  lastSheet()->tapButtonAtIndex(0);
  run(0.3);
  EXPECT_EQ(noticeText(), texts::kModificationFailed);
  EXPECT_EQ(root.myUser().myUserInfo()->sex, 0);
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::MoreRow, 0});
  run(0.5);
  EXPECT_NE(qobject_cast<screens::MoreWorkInforationViewController*>(topScreen()), nullptr);
}

// A sex change made while a birthday change awaits its answer is neither
// dropped nor mixed up with it: it goes once the birthday's answer came, and
// each answer applies its own change.
TEST_F(PersonalInformation, ASexChangeWhileABirthdayChangeIsPendingWaitsItsTurn) {
  auto* screen = open();
  // The birthday's CHI goes unanswered, leaving it pending while the sex change is made.
  session.ignoreNext("CHI");
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::BirthdayRow, 0});
  screen->datePicker()->setDate(QDate(1988, 2, 29));
  screen->sureBtnClick();
  run(0.3);
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::SexRow, 0});
  run(0.3);
  ASSERT_NE(lastSheet(), nullptr);
  lastSheet()->tapButtonAtIndex(1);
  run(1);
  // The sex change is held: one CHI sent, a "being modified" notice shown, and sex unchanged.
  ASSERT_EQ(sentSinceMark("CHI").size(), 1u);
  EXPECT_TRUE(screen->isRequestPending());
  EXPECT_EQ(noticeText(), texts::kIsBeingModified);
  EXPECT_EQ(root.myUser().myUserInfo()->sex, 0);

  // The birthday's answer, then the sex change goes and is answered.
  core::KvxCommand reply("CHI");
  reply.AppendSParam("demo");
  server.sendNow(reply.textForm(false, core::PercentEscaping::Doubled));
  run(0.5);
  const auto sent = sentSinceMark("CHI");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].GetProp("infos").value_or(""), "BIRTHDAY=1988-02-29");
  EXPECT_EQ(sent[1].GetProp("infos").value_or(""), "SEX=2");
  EXPECT_EQ(root.myUser().myUserInfo()->birthDay.value_or(""), "1988-02-29");
  EXPECT_EQ(root.myUser().myUserInfo()->sex, 2);
  EXPECT_FALSE(screen->isRequestPending());
  run(1.0);
  EXPECT_EQ(valueOf(screen, PersonalScreen::SexRow), "女");
  EXPECT_EQ(valueOf(screen, PersonalScreen::BirthdayRow), "1988-02-29");
}

}  // namespace
