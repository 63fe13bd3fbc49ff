// Escape on the settings tab's editors, opened from their rows and driven by
// keys pressed one after another in the program's window: an untouched
// editor goes back as its Back button does; one whose field the person
// changed stays with the change; the birthday panel closes first while it
// shows the day it opened with and stays while it holds another.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

#include "SettingsFixture.h"
#include "screens/settings/ModifyPasswordViewController.h"
#include "screens/settings/ModifyPersoninformationViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "screens/settings/MoreWorkInforationViewController.h"
#include "screens/settings/PersonCenterViewController.h"
#include "support/qt/ScreenReader.h"
#include "support/qt/TypedKeys.h"
#include "ui/DatePicker.h"
#include "ui/TableView.h"
#include "ui/TextArea.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using settingstest::SettingsTest;
using PersonalScreen = screens::ModifyPersoninformationViewController;
using WorkScreen = screens::MoreWorkInforationViewController;

class EscapeOnEditors : public SettingsTest {
 public:  // the editors' openings drive it
  using SettingsTest::run;
  using SettingsTest::topScreen;
  void SetUp() override {
    openSettingsTab();
    QApplication::setActiveWindow(&window);
  }
  ui::Screen* personCenter() { return settingsStack()->viewControllers().front(); }
  // Taps the person centre's row (its section and row) and answers the screen it opened.
  ui::Screen* openRow(int section, int row) {
    qobject_cast<screens::PersonCenterViewController*>(personCenter())->tableView()->tapRowAtIndexPath({section, row});
    run(0.5);
    return topScreen();
  }
  void press(int key) {
    testsupport::pressKey(&window, key);
    run(1);
  }
};

// An editor, how a person opens it, the field they type into and what it reads.
struct Editor {
  const char* name;
  std::function<ui::Screen*(EscapeOnEditors&)> open;
  std::function<QWidget*(ui::Screen*)> field;
  std::function<QString(ui::Screen*)> value;
};

TEST_F(EscapeOnEditors, AnUntouchedEditorGoesBackAndAChangedOneStaysWithItsChange) {
  const Editor editors[] = {
      {"signature", [](EscapeOnEditors& t) { return t.openRow(0, 0); },
       [](ui::Screen* s) -> QWidget* {
         return qobject_cast<screens::ModifySignViewController*>(s)->mTextView()->editor();
       },
       [](ui::Screen* s) { return qobject_cast<screens::ModifySignViewController*>(s)->mTextView()->text(); }},
      {"password", [](EscapeOnEditors& t) { return t.openRow(0, 1); },
       [](ui::Screen* s) -> QWidget* {
         return qobject_cast<screens::ModifyPasswordViewController*>(s)
             ->field(screens::ModifyPasswordViewController::NewTag)
             ->lineEdit();
       },
       [](ui::Screen* s) {
         return qobject_cast<screens::ModifyPasswordViewController*>(s)
             ->field(screens::ModifyPasswordViewController::NewTag)
             ->text();
       }},
      {"work information",
       [](EscapeOnEditors& t) {
         t.openRow(1, 0);
         qobject_cast<PersonalScreen*>(t.topScreen())->tableView()->tapRowAtIndexPath({PersonalScreen::MoreRow, 0});
         t.run(0.5);
         return t.topScreen();
       },
       [](ui::Screen* s) -> QWidget* { return qobject_cast<WorkScreen*>(s)->field(WorkScreen::Position)->lineEdit(); },
       [](ui::Screen* s) { return qobject_cast<WorkScreen*>(s)->field(WorkScreen::Position)->text(); }},
  };
  for (const Editor& e : editors) {
    SCOPED_TRACE(e.name);
    ui::Screen* editor = e.open(*this);
    ASSERT_NE(editor, personCenter());
    ui::Screen* below = settingsStack()->viewControllers().at(settingsStack()->viewControllers().size() - 2);
    // Untouched, with the focus in the field: Escape is Back.
    uitest::tap(e.field(editor));
    press(Qt::Key_Escape);
    EXPECT_EQ(topScreen(), below) << "an untouched editor stayed";

    settingsStack()->popToRootViewController(false);
    run(0.5);
    editor = e.open(*this);
    uitest::tap(e.field(editor));
    testsupport::typeKeys(&window, "7x");
    const QString changed = e.value(editor);
    for (int i = 0; i < 2; ++i) {
      press(Qt::Key_Escape);
      ASSERT_EQ(topScreen(), editor) << "Escape dropped the change";
      EXPECT_EQ(e.value(editor), changed);
    }
    settingsStack()->popToRootViewController(false);
    run(0.5);
  }
}

TEST_F(EscapeOnEditors, TheBirthdayPanelClosesFirstUnlessItHoldsAnotherDay) {
  auto* screen = qobject_cast<PersonalScreen*>(openRow(1, 0));
  ASSERT_NE(screen, nullptr);
  QLineEdit* field = screen->datePicker()->dateField()->lineEdit();
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::BirthdayRow, 0});
  run(0.3);
  ASSERT_FALSE(screen->isBgViewHidden());
  uitest::tap(field);
  press(Qt::Key_Escape);
  ASSERT_EQ(topScreen(), screen);
  EXPECT_TRUE(screen->isBgViewHidden()) << "the unchanged panel stayed open";

  // Another day typed: the panel and the screen stay, the day with them.
  screen->tableView()->tapRowAtIndexPath({PersonalScreen::BirthdayRow, 0});
  run(0.3);
  uitest::tap(field);
  testsupport::typeKeys(&window, "19900517");
  ASSERT_EQ(field->text(), "1990-05-17");
  for (int i = 0; i < 2; ++i) {
    press(Qt::Key_Escape);
    ASSERT_EQ(topScreen(), screen);
    EXPECT_FALSE(screen->isBgViewHidden());
    EXPECT_EQ(field->text(), "1990-05-17");
  }
  // Cancel drops it; with nothing open and nothing changed Escape goes back.
  screen->cancleBtnClick();
  run(0.3);
  press(Qt::Key_Escape);
  EXPECT_EQ(topScreen(), personCenter());
}

}  // namespace
