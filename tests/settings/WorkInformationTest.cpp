/*
 * Tests the work information editor in two parts. Two static rules are checked without a window:
 * jugdeNumberWithString for phone numbers and infosFor, which builds the "infos" value of the CHI
 * command from the five rows. The WorkInformation fixture then logs in, seeds the own record,
 * pushes the screen and marks the server's log, so sentSinceMark sees only the commands this
 * screen sends. Each test then retypes fields, confirms, and reads back the command sent, the own
 * record, the notice or alert shown, or the layout.
 */
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>

#include "SettingsFixture.h"
#include "core/UserTexts.h"
#include "screens/settings/BussinessWorkEditedCell.h"
#include "screens/settings/MoreWorkInforationViewController.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/UiTestSupport.h"

namespace {

namespace texts = core::texts;
using settingstest::SettingsTest;
using WorkScreen = screens::MoreWorkInforationViewController;

// Only ASCII 0 to 9 count: the empty string, a space, a dash, a plus sign, fullwidth digits and
// Arabic-Indic digits all fail.
TEST(WorkInformationRules, TelephoneNumbersAreAsciiDigitsOnly) {
  struct {
    QString text;
    bool digits;
  } cases[] = {{"0123456789", true}, {"138-0013", false}, {"", false}, {" 123", false},
               {QString::fromUtf8("１２３"), false}, {QString::fromUtf8("١٢٣"), false}, {"+86123", false}};
  for (const auto& c : cases) EXPECT_EQ(WorkScreen::jugdeNumberWithString(c.text), c.digits) << c.text.toStdString();
}

// In the third row the department from the server holds ';' and '=', so its whole DEPTINFO pair is
// dropped while the other four pairs still go, empty ones as "KEY=".
TEST(WorkInformationRules, InfosHoldTheFiveValuesInRowOrderAndLeaveOutASeparatorHoldingOne) {
  struct {
    const char* what;
    std::array<std::string, WorkScreen::RowCount> values;
    const char* infos;
  } cases[] = {
      {"all five", {"Sales", "Manager", "01012345", "13800138000", "a@b.example"},
       "DEPTINFO=Sales;JOBTITLE=Manager;OPHONE=01012345;MOBILE=13800138000;EMAIL=a@b.example"},
      {"empty values go as empty", {"Sales", "", "", "", ""}, "DEPTINFO=Sales;JOBTITLE=;OPHONE=;MOBILE=;EMAIL="},
      {"the server's department with a separator", {"R;D=1", "Dev", "", "1", "x@y"},
       "JOBTITLE=Dev;OPHONE=;MOBILE=1;EMAIL=x@y"},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkScreen::infosFor(c.values), c.infos) << c.what;
}

class WorkInformation : public SettingsTest {
 protected:
  // The record is filled before the push so the screen reads these values when it is built, and
  // markSent comes after the push, so nothing sent while opening is counted.
  WorkScreen* open() {
    openSettingsTab();
    auto& me = *root.myUser().myUserInfo();
    me.deptInfo = "Sales";
    me.jobInfo = "Clerk";
    me.mobilePhone = "111";
    auto* screen = push(new WorkScreen);
    markSent();
    return screen;
  }
  // Clears, focuses and then types, so the text passes through the editor's per-keystroke rules;
  // setText alone would skip them.
  static void retype(WorkScreen* screen, WorkScreen::Row row, const QString& text) {
    screen->field(row)->setText("");
    screen->field(row)->becomeFirstResponder();
    screen->field(row)->typeText(text);
  }
};

TEST_F(WorkInformation, ConfirmSendsOneChiWithTheFiveFieldsAndUpdatesTheOwnRecord) {
  auto* screen = open();
  EXPECT_EQ(screen->field(WorkScreen::Department)->text(), "Sales");
  EXPECT_EQ(screen->field(WorkScreen::Position)->text(), "Clerk");
  // Retyping with nothing empties the field, and an empty value is sent as "JOBTITLE=" and stored
  // as an empty string; value_or("?") tells that apart from no value.
  retype(screen, WorkScreen::Position, "");
  retype(screen, WorkScreen::OfficePhone, "01012345");
  retype(screen, WorkScreen::MobilePhone, "");
  retype(screen, WorkScreen::Email, "demo@korvex.example");
  uitest::tap(screen->bottomButton());
  // Disabled right after the tap, while the reply is awaited; it is enabled again after the reply.
  EXPECT_FALSE(screen->bottomButton()->isEnabled());
  run(0.3);
  const auto sent = sentSinceMark("CHI");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].GetProp("infos").value_or(""),
            "DEPTINFO=Sales;JOBTITLE=;OPHONE=01012345;MOBILE=;EMAIL=demo@korvex.example");
  const auto& me = *root.myUser().myUserInfo();
  EXPECT_EQ(me.jobInfo.value_or("?"), "");
  EXPECT_EQ(me.officePhone.value_or(""), "01012345");
  EXPECT_EQ(me.email.value_or(""), "demo@korvex.example");
  EXPECT_EQ(noticeText(), texts::kModifiedSuccessfully);
  EXPECT_TRUE(screen->bottomButton()->isEnabled());
  // A second after the success notice the screen is still on top.
  run(1.0);
  EXPECT_EQ(topScreen(), screen);
}

TEST_F(WorkInformation, SeparatorsCannotBeTypedAndANonDigitPhoneIsNotSent) {
  auto* screen = open();
  // The typed text holds separators, so the field stays empty and the separator alert shows; its
  // first button dismisses it before the phone step.
  retype(screen, WorkScreen::Position, "Boss;MOBILE=1");
  EXPECT_EQ(screen->field(WorkScreen::Position)->text(), "");
  EXPECT_EQ(lastAlertMessage(), texts::kNoSeparatorInValue);
  lastAlert()->tapButtonAtIndex(0);
  retype(screen, WorkScreen::MobilePhone, "138-0013");
  // Confirming goes through sureBtnClick; the dash fails the digit rule, so an alert shows and no
  // CHI leaves.
  screen->sureBtnClick();
  run(0.3);
  EXPECT_EQ(lastAlertMessage(), texts::kPhoneDigitsOnly);
  EXPECT_TRUE(sentSinceMark("CHI").empty());
}

TEST_F(WorkInformation, ARefusalShowsAnErrorAndKeepsTheOwnRecord) {
  auto* screen = open();
  retype(screen, WorkScreen::Position, "Boss");
  // The server refuses the next CHI with "500"; the own record keeps "Clerk" while the field keeps
  // "Boss" for another try.
  session.refuseNext("CHI", "500");
  uitest::tap(screen->bottomButton());
  run(0.3);
  EXPECT_EQ(noticeText(), texts::kModificationFailed);
  EXPECT_TRUE(screen->bottomButton()->isEnabled());
  EXPECT_EQ(root.myUser().myUserInfo()->jobInfo.value_or(""), "Clerk");
  EXPECT_EQ(screen->field(WorkScreen::Position)->text(), "Boss");
}

// The header shows the own avatar and name; the five rows are labelled
// field rows whose labels are as wide as their texts, the field starting 10
// points after the label; only the department cannot be edited.
TEST_F(WorkInformation, TheHeaderShowsTheOwnAvatarAndNameAndEachRowsLabelIsAsWideAsItsText) {
  auto* screen = open();
  EXPECT_EQ(screen->nameLabel()->text(), "Demo User");
  EXPECT_EQ(screen->nameLabel()->font(), ui::systemFont(17));
  ASSERT_NE(screen->avaterImageView(), nullptr);
  EXPECT_FALSE(screen->avaterImageView()->image().isNull());
  EXPECT_TRUE(screen->avaterImageView()->isVisible());
  EXPECT_LE(screen->avaterImageView()->geometry().bottom(), screen->tableView()->geometry().top());
  const QFontMetrics metrics(ui::systemFont(14));
  // Seeded so the first row sets both; they let the end check that labels differ in width.
  int widest = 0, narrowest = 1000;
  for (int row = 0; row < WorkScreen::RowCount; ++row) {
    SCOPED_TRACE(row);
    auto* cell = screen->cell(static_cast<WorkScreen::Row>(row));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "businessCardTableCellID");
    EXPECT_EQ(cell->height(), WorkScreen::kRowHeight);
    const QRect label = cell->textLabel()->geometry();
    const int textWidth = metrics.horizontalAdvance(cell->textContent());
    EXPECT_EQ(label.x(), 10);
    EXPECT_GE(label.width(), textWidth);
    // The label is as wide as its text in the 14-point system font, with at most 2 points spare.
    EXPECT_LE(label.width(), textWidth + 2);
    EXPECT_EQ(cell->contentTF()->geometry().x(), label.x() + label.width() + 10);
    // QRect::right is inclusive, so a right of width minus 1 means the field reaches the content
    // view's edge.
    EXPECT_EQ(cell->contentTF()->geometry().right(), cell->contentView()->width() - 1);
    // Only the department row's line edit is disabled.
    EXPECT_EQ(cell->contentTF()->lineEdit()->isEnabled(), row != WorkScreen::Department);
    widest = std::max(widest, label.width());
    narrowest = std::min(narrowest, label.width());
  }
  EXPECT_LT(narrowest, widest) << "labels take their own widths";
  EXPECT_EQ(screen->field(WorkScreen::Department)->text(), "Sales");
  EXPECT_EQ(screen->cell(WorkScreen::Email)->textLabel()->text(), texts::kEmail);

  // The picture goes under KVX_SCREENSHOT_DIR/settings; mkpath creates the folder when it is
  // missing.
  const QString folder = QString(KVX_SCREENSHOT_DIR) + "/settings";
  ASSERT_TRUE(QDir().mkpath(folder));
  flush();
  EXPECT_TRUE(window.grab().save(folder + "/work_information.png"));
}

// On the desktop no on-screen keyboard covers the rows: editing one field
// after another and leaving them leaves every row where it was in the
// window (the screen, its table and its rows unmoved, nothing scrolled).
TEST_F(WorkInformation, EditingFieldsDoesNotMoveTheView) {
  auto* screen = open();
  // Activating the window lets focus move between fields as on a desktop.
  QApplication::setActiveWindow(&window);  // focus moves as on a desktop
  // Top-left points in window coordinates of the five fields and the bottom button; any scroll or
  // shift of the table changes them.
  auto placesInWindow = [&] {
    std::vector<QPoint> places;
    for (int row = 0; row < WorkScreen::RowCount; ++row)
      places.push_back(screen->field(static_cast<WorkScreen::Row>(row))->mapTo(&window, QPoint(0, 0)));
    places.push_back(screen->bottomButton()->mapTo(&window, QPoint(0, 0)));
    return places;
  };
  const auto before = placesInWindow();
  screen->field(WorkScreen::Position)->becomeFirstResponder();
  run(0.1);
  // The keyboard counts as shown while a field is focused, yet the places must not change.
  ASSERT_TRUE(ui::Keyboard::shared()->isShown());
  EXPECT_TRUE(screen->isFirst());
  EXPECT_EQ(placesInWindow(), before);
  screen->field(WorkScreen::Email)->becomeFirstResponder();
  run(0.1);
  EXPECT_EQ(placesInWindow(), before);
  screen->field(WorkScreen::Email)->resignFirstResponder();
  // Focusing the screen itself takes focus off the fields, so the keyboard is hidden and the
  // screen is no longer first.
  screen->setFocus();
  run(0.2);
  EXPECT_FALSE(ui::Keyboard::shared()->isShown());
  EXPECT_FALSE(screen->isFirst());
  EXPECT_EQ(placesInWindow(), before);
}

}  // namespace
