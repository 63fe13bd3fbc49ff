// What a screen reader reads of the kit's controls and how the keyboard
// drives its dialogs, through Qt's accessibility interfaces on real widgets.
#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "support/qt/ScreenReader.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CustomSegmentedControl.h"
#include "ui/DXAlertView.h"
#include "ui/FocusRing.h"
#include "ui/Label.h"
#include "ui/QZPickerCheckBox.h"
#include "ui/StatusNotice.h"
#include "ui/Switch.h"
#include "ui/TabBar.h"
#include "ui/TabBarItem.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

namespace {

using testsupport::pressKey;
using testsupport::readingOf;

// One row of settings: a title and a switch.
struct SwitchRows : ui::TableViewDataSource, ui::TableViewDelegate {
  // Two rows give the tests one switch that starts on and one that starts off. The tests read
  // switches[0] as row 0's switch and switches[1] as row 1's, so they rely on the table building
  // row 0 before row 1.
  int numberOfRowsInSection(ui::TableView&, int) override { return 2; }
  // Row 0 gets a subtitle and a switch that is on. Row 1 gets an empty subtitle and a switch that
  // is off. Each switch is kept in `switches` so a test can reach it after the table has taken the
  // cell.
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
    auto* cell = new ui::TableViewCell(ui::CellStyle::Subtitle, "row");
    cell->textLabel()->setText(ip.row == 0 ? "Voice prompt" : "Vibrating alert");
    cell->detailTextLabel()->setText(ip.row == 0 ? "On new messages" : "");
    auto* sw = new ui::Switch(cell->contentView());
    sw->setOn(ip.row == 0);
    switches.push_back(sw);
    return cell;
  }
  // Records each selected row in order, so one accessible press on row 1 leaves exactly {1}.
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override { selected.push_back(ip.row); }
  // QPointer, so a switch destroyed with its cell reads as null instead of dangling.
  std::vector<QPointer<ui::Switch>> switches;
  std::vector<int> selected;
};

class AccessibilityTest : public uitest::UiTest {
 protected:
  // The first FocusRing child of the window, or null when there is none. Every ring check below
  // goes through it.
  ui::FocusRing* ring() const { return window->findChild<ui::FocusRing*>(); }
  QWidget* focused() const { return QApplication::focusWidget(); }
};

// Builds one of each kit control in the window. It then checks, against a table of cases, the
// role, name and four states a screen reader would read for each one.
TEST_F(AccessibilityTest, EveryKitControlReadsItsRoleNameAndState) {
  SwitchRows rows;
  auto* table = new ui::TableView(QRect(0, 0, 320, 200), ui::TableViewStyle::Plain, window.get());
  table->setDataSource(&rows);
  table->setTableDelegate(&rows);
  table->reloadData();
  // Row 1 is selected without animation, so the "selected row" case sees the selected state on
  // that row only.
  table->selectRowAtIndexPath(ui::IndexPath{0, 1}, false, ui::TableViewScrollPosition::None);
  table->show();

  auto* save = new ui::Button(ui::ButtonType::Custom, window.get());
  save->setTitle("Save");
  auto* off = new ui::Button(ui::ButtonType::Custom, window.get());
  off->setTitle("Send");
  off->setEnabled(false);
  auto* picture = new ui::Button(ui::ButtonType::Custom, window.get());
  picture->setImage(ui::Image::named("new_nav_back"));
  // The button shows only a picture, so this accessible name is the only name a screen reader can
  // give it.
  picture->setAccessibleName("Back");
  auto* box = new ui::QZPickerCheckBox(QRect(0, 300, 40, 40), window.get());
  box->setAccessibleName("Ann Lee");
  box->setChecked(true);
  auto* label = new ui::Label(QRect(0, 350, 100, 20), window.get());
  label->setText("Version 4.1.17");
  auto* field = new ui::TextField(QRect(0, 380, 200, 30), window.get());
  field->setPlaceholder("Account");
  const QList<QVariantMap> segments{{{"button-image", "face_tab"}, {"title", "Default"}},
                                    {{"button-image", "face_tab"}, {"title", "Stickers"}}};
  auto* segmented = new ui::CustomSegmentedControl(segments, {}, 12, QRectF(0, 420, 80, 30), 1, 9000, nullptr,
                                                   window.get());
  std::vector<ui::TabBarItem*> items;
  for (const char* title : {"Messages", "Contacts"}) {
    items.push_back(new ui::TabBarItem(window.get()));
    items.back()->setTitle(title);
  }
  auto* tabs = new ui::TabBar(window.get());
  tabs->setFrame(QRect(0, 519, 320, 49));
  tabs->setItems(items);
  // Only the second tab is selected, so the two tab cases differ in nothing but the selected
  // state.
  tabs->setSelectedIndex(1);
  auto* spinner = new ui::ActivityIndicator(window.get());
  spinner->startAnimating();
  // Shows every direct child of the window except the spinner and the focus ring. The spinner is
  // left as startAnimating put it, and the ring is left for keyboard moves to show.
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w != spinner && w->parentWidget() == window.get() && !qobject_cast<ui::FocusRing*>(w)) w->show();
  }
  flush();

  struct Case {
    std::string what;
    std::function<QAccessibleInterface*()> element;
    QAccessible::Role role;
    QString name;
    bool checked, selected, disabled, focusable;
  };
  // `of` and `tabItem` delay each lookup until the loop runs, after flush, so the interfaces
  // reflect the shown state. Tab items are reached as children of the tab bar's accessible
  // interface, by index.
  auto of = [](QObject* o) { return [o] { return QAccessible::queryAccessibleInterface(o); }; };
  auto tabItem = [tabs](int i) { return [tabs, i] { return QAccessible::queryAccessibleInterface(tabs)->child(i); }; };
  // Fields follow Case's order: description, element, role, name, then checked, selected,
  // disabled, focusable. A switch is named by its row's title, not by any text of its own.
  const std::vector<Case> cases = {
      {"titled button", of(save), QAccessible::Button, "Save", false, false, false, true},
      {"disabled button", of(off), QAccessible::Button, "Send", false, false, true, false},
      {"picture-only button", of(picture), QAccessible::Button, "Back", false, false, false, true},
      {"switch named by its row, on", of(rows.switches[0]), QAccessible::CheckBox, "Voice prompt", true, false, false,
       true},
      {"switch off", of(rows.switches[1]), QAccessible::CheckBox, "Vibrating alert", false, false, false, true},
      {"picker box", of(box), QAccessible::CheckBox, "Ann Lee", true, false, false, true},
      {"table", of(table), QAccessible::List, "", false, false, false, true},
      {"row", of(table->cellForRowAtIndexPath({0, 0})), QAccessible::ListItem, "Voice prompt", false, false, false,
       true},
      {"selected row", of(table->cellForRowAtIndexPath({0, 1})), QAccessible::ListItem, "Vibrating alert", false, true,
       false, true},
      {"label", of(label), QAccessible::StaticText, "Version 4.1.17", false, false, false, false},
      {"text field", of(field->lineEdit()), QAccessible::EditableText, "Account", false, false, false, true},
      {"segmented control", of(segmented), QAccessible::PageTabList, "", false, false, false, false},
      {"segment", of(segmented->buttonsArray()[0]), QAccessible::PageTab, "Default", false, false, false, true},
      {"selected segment", of(segmented->buttonsArray()[1]), QAccessible::PageTab, "Stickers", false, true, false,
       true},
      {"tab bar", of(tabs), QAccessible::PageTabList, "", false, false, false, false},
      {"tab", tabItem(0), QAccessible::PageTab, "Messages", false, false, false, false},
      {"selected tab", tabItem(1), QAccessible::PageTab, "Contacts", false, true, false, false},
      {"spinner", of(spinner), QAccessible::ProgressBar, "", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QAccessibleInterface* element = c.element();
    ASSERT_NE(element, nullptr);
    const testsupport::Reading r = readingOf(element);
    // Roles are compared by name so a failure prints "check box" instead of a number. Roles that
    // roleName does not list, such as ProgressBar, print as "role N".
    EXPECT_EQ(testsupport::roleName(r.role), testsupport::roleName(c.role));
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.checked, c.checked);
    EXPECT_EQ(r.selected, c.selected);
    EXPECT_EQ(r.disabled, c.disabled);
    EXPECT_EQ(r.focusable, c.focusable);
  }
  // The row's subtitle reaches the screen reader as its description, while its title is the name.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(table->cellForRowAtIndexPath({0, 0}))->text(QAccessible::Description),
            "On new messages");
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(spinner)->state().busy);
  // The list is built a second time for the message, so a failure names each unnamed control with
  // its role, class and position.
  EXPECT_TRUE(testsupport::unnamedControls(window.get()).isEmpty()) << testsupport::unnamedControls(window.get()).join("; ").toStdString();
}

// Drives each control through QAccessibleActionInterface, the path assistive technology takes. It
// checks that the callbacks a tap reaches fire the same number of times.
TEST_F(AccessibilityTest, AssistiveTechnologyPressesTogglesAndSelectsAsATapDoes) {
  SwitchRows rows;
  auto* table = new ui::TableView(QRect(0, 0, 320, 200), ui::TableViewStyle::Plain, window.get());
  table->setDataSource(&rows);
  table->setTableDelegate(&rows);
  table->reloadData();
  table->show();
  int saved = 0;
  auto* save = new ui::Button(ui::ButtonType::Custom, window.get());
  save->setTitle("Save");
  save->addTarget(ui::TouchUpInside, [&](ui::Control*) { ++saved; });
  auto* off = new ui::Button(ui::ButtonType::Custom, window.get());
  off->setTitle("Send");
  off->setEnabled(false);
  off->addTarget(ui::TouchUpInside, [&](ui::Control*) { ++saved; });
  int switched = 0;
  rows.switches[1]->addTarget(ui::ValueChanged, [&](ui::Control*) { ++switched; });
  std::vector<ui::TabBarItem*> items{new ui::TabBarItem(window.get()), new ui::TabBarItem(window.get())};
  auto* tabs = new ui::TabBar(window.get());
  tabs->setFrame(QRect(0, 519, 320, 49));
  tabs->setItems(items);
  int tappedTab = -1;
  QObject::connect(tabs, &ui::TabBar::itemTapped, [&](int i) { tappedTab = i; });
  tabs->show();

  const QString press = QAccessibleActionInterface::pressAction();
  EXPECT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(save), press));
  EXPECT_EQ(saved, 1);
  // doAccessibleAction returns false only when the element lists no such action. A disabled button
  // must therefore not offer press, and `saved` stays at 1.
  EXPECT_FALSE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(off), press));
  EXPECT_EQ(saved, 1);
  // The toggle turns row 1's switch from off to on and fires ValueChanged exactly once.
  EXPECT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(rows.switches[1]),
                                              QAccessibleActionInterface::toggleAction()));
  EXPECT_TRUE(rows.switches[1]->isOn());
  EXPECT_EQ(switched, 1);
  // Pressing a row's accessible element must reach didSelectRowAtIndexPath, just as a tap does.
  EXPECT_TRUE(
      testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(table->cellForRowAtIndexPath({0, 1})), press));
  EXPECT_EQ(rows.selected, std::vector<int>{1});
  // Pressing the tab bar's child 1 must emit itemTapped with index 1.
  EXPECT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(tabs)->child(1), press));
  EXPECT_EQ(tappedTab, 1);
}

// The alert is made with no parent widget, yet it must appear in the window's accessible tree as a
// modal alert message.
TEST_F(AccessibilityTest, AShownAlertIsInTheWindowsTreeWithItsNamedButtons) {
  int clicked = -1;
  auto* alert = new ui::AlertView("Dissolve Group", "The group and its messages go for every member.", nullptr,
                                  "Cancel", {"Dissolve"});
  alert->onClicked = [&](ui::AlertView&, int i) { clicked = i; };
  alert->show();
  flush();
  // findShown visits only elements that are not invisible, so finding the alert here also proves
  // it is shown.
  QAccessibleInterface* found = testsupport::findShown(window.get(), QAccessible::AlertMessage, "Dissolve Group");
  ASSERT_NE(found, nullptr) << "the alert is not in the window's tree";
  EXPECT_EQ(found->text(QAccessible::Description), "The group and its messages go for every member.");
  EXPECT_TRUE(found->state().modal);
  // The cancel button comes first in tree order, then the other buttons, matching button indices 0
  // and 1.
  EXPECT_EQ(testsupport::shownNames(found->object(), QAccessible::Button), (QStringList{"Cancel", "Dissolve"}));
  QAccessibleInterface* dissolve = testsupport::findShown(window.get(), QAccessible::Button, "Dissolve");
  ASSERT_NE(dissolve, nullptr);
  // Pressing "Dissolve" reports index 1 and closes the alert. After flush, the alert is no longer
  // in the shown tree.
  EXPECT_TRUE(testsupport::doAccessibleAction(dissolve, QAccessibleActionInterface::pressAction()));
  EXPECT_EQ(clicked, 1);
  flush();
  EXPECT_EQ(testsupport::findShown(window.get(), QAccessible::AlertMessage, "Dissolve Group"), nullptr);
}

// Escape leaves without doing anything: the cancel button, the only one,
// or the safe one where the cancel place holds a button that acts. Return
// presses the same button (a key never sends, resends or removes), except
// on an input alert, where it takes what was typed.
TEST_F(AccessibilityTest, EscapeAndReturnLeaveAnAlertWithoutDoingAnythingAndReturnTakesWhatWasTyped) {
  // Button indices put the cancel button at 0 when one is named, otherwise the first other button.
  // The others follow in order, so "OK" is 0 in a one-button notice, and "Save" is 1 beside
  // "Cancel".
  struct Case {
    std::string what;
    QString cancel;
    QStringList others;
    int safe;  // -1: none set
    bool input;
    int key;
    int expected;
  };
  const std::vector<Case> cases = {
      {"Escape cancels", "Cancel", {"OK"}, -1, false, Qt::Key_Escape, 0},
      {"Return cancels too", "Cancel", {"OK"}, -1, false, Qt::Key_Return, 0},
      {"Enter cancels too", "Cancel", {"OK"}, -1, false, Qt::Key_Enter, 0},
      {"Escape closes a one-button notice", "", {"OK"}, -1, false, Qt::Key_Escape, 0},
      {"Return closes a one-button notice", "", {"OK"}, -1, false, Qt::Key_Return, 0},
      {"Escape closes a cancel-only notice", "Cancel", {}, -1, false, Qt::Key_Escape, 0},
      {"Return keeps the group", "Cancel", {"Dissolve"}, 0, false, Qt::Key_Return, 0},
      {"Escape keeps the group", "Cancel", {"Dissolve"}, 0, false, Qt::Key_Escape, 0},
      // "Confirm" first resends: the second button keeps the message.
      {"Escape does not resend", "Confirm", {"Cancel"}, 1, false, Qt::Key_Escape, 1},
      {"Return does not resend", "Confirm", {"Cancel"}, 1, false, Qt::Key_Return, 1},
      {"Return takes the typed name", "Cancel", {"Save"}, -1, true, Qt::Key_Return, 1},
      {"Escape drops the typed name", "Cancel", {"Save"}, -1, true, Qt::Key_Escape, 0},
  };
  // Each case builds a fresh alert and relies on the key to close it, since every case ends by
  // checking that no alert is visible.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> clicked;
    auto* alert = new ui::AlertView("Prompt", "Sure?", nullptr, c.cancel, c.others);
    if (c.safe >= 0) alert->setSafeButtonIndex(c.safe);
    if (c.input) alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->onClicked = [&](ui::AlertView&, int i) { clicked.push_back(i); };
    alert->show();
    flush();
    // Before the key is pressed, the focus must already be where the key acts: the text field on
    // an input alert, otherwise the button Return presses.
    if (c.input) {
      EXPECT_EQ(focused(), alert->textFieldAtIndex(0)->lineEdit());
    } else {
      EXPECT_EQ(focused(), alert->buttonAtIndex(alert->defaultButtonIndex())) << "the focus is on what Return presses";
    }
    pressKey(window.get(), c.key);
    flush();
    // Exactly one click per key. For example, "Escape does not resend" has "Confirm" at index 0
    // and safe button 1, so Escape must report 1.
    EXPECT_EQ(clicked, std::vector<int>{c.expected});
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  }
}

// Checks that Tab keeps the focus among the alert's buttons and that the ring follows it. Return
// and Space must press the focused button, and the button behind becomes reachable once the alert
// closes.
TEST_F(AccessibilityTest, TabMovesRoundTheAlertsButtonsWithAVisibleRingAndSpaceOrReturnPressesTheFocusedOne) {
  auto* behind = new ui::Button(ui::ButtonType::Custom, window.get());
  behind->setTitle("Behind");
  behind->setFrame(QRect(0, 100, 100, 40));
  int behindPressed = 0;
  behind->addTarget(ui::TouchUpInside, [&](ui::Control*) { ++behindPressed; });
  behind->show();
  std::vector<int> clicked;
  auto* alert = new ui::AlertView("Prompt", "Resend the message?", nullptr, "Cancel", {"Resend", "Later"});
  alert->onClicked = [&](ui::AlertView&, int i) { clicked.push_back(i); };
  alert->show();
  flush();
  ASSERT_EQ(focused(), alert->buttonAtIndex(0)) << "the cancel button, which Return presses";
  // The focus came from the alert showing, not from a key, so the ring has no target yet.
  EXPECT_EQ(ring()->target(), nullptr) << "no ring before the keyboard is used";
  std::vector<QWidget*> order;
  // Four Tabs are pressed from Cancel; the fourth must land where the first did, which shows the
  // cycle has exactly three stops.
  for (int i = 0; i < 4; ++i) {
    pressKey(window.get(), Qt::Key_Tab);
    order.push_back(focused());
  }
  // Round the three buttons and back, never to the button behind the alert.
  EXPECT_EQ(std::count(order.begin(), order.end(), behind), 0);
  // order[0] to order[2] must be three distinct buttons, and order[3] must bring the focus back to
  // order[0].
  EXPECT_EQ(order[3], order[0]);
  EXPECT_NE(order[0], order[1]);
  EXPECT_NE(order[1], order[2]);
  EXPECT_EQ(ring()->target(), focused());
  EXPECT_TRUE(ring()->isVisible());
  // The ring's geometry is in window coordinates, so the focused button's rectangle is mapped into
  // the window before testing for overlap.
  EXPECT_TRUE(ring()->geometry().intersects(QRect(focused()->mapTo(window.get(), QPoint()), focused()->size())));
  // In reading order: Resend, Later, then Cancel (stacked last).
  EXPECT_EQ(order, (std::vector<QWidget*>{alert->buttonAtIndex(1), alert->buttonAtIndex(2), alert->buttonAtIndex(0),
                                          alert->buttonAtIndex(1)}));
  // From Resend (order[3]), Shift+Tab goes back to Cancel (index 0), and a second press goes to
  // Later (index 2).
  pressKey(window.get(), Qt::Key_Backtab);
  EXPECT_EQ(focused(), alert->buttonAtIndex(0)) << "Shift+Tab goes back";
  pressKey(window.get(), Qt::Key_Backtab);
  ASSERT_EQ(focused(), alert->buttonAtIndex(2));
  // Return presses the focused button, not the default one.
  pressKey(window.get(), Qt::Key_Return);
  flush();
  // Index 2 is Later. It is reported even though Cancel is the default button.
  EXPECT_EQ(clicked, std::vector<int>{2});

  // A click focuses nothing and shows no ring; Tab then reaches the button.
  uitest::tap(behind);
  // Return closed the alert, so the tap reaches the button behind it. A mouse press must leave the
  // ring hidden.
  EXPECT_FALSE(ring()->isVisible());
  EXPECT_EQ(behindPressed, 1);
  // With the alert gone, Tab reaches the button that was behind it and puts the ring on it.
  pressKey(window.get(), Qt::Key_Tab);
  EXPECT_EQ(focused(), behind);
  EXPECT_EQ(ring()->target(), behind);
  // Space presses the button that has the keyboard focus, bringing the count to 2.
  pressKey(window.get(), Qt::Key_Space);
  EXPECT_EQ(behindPressed, 2);
}

// A sheet of choices shows with the focus on itself: Return takes no
// choice until the person moved to one (with Tab), Escape cancels.
// Qt moves the focus on with the Tab reason when the focused control hides:
// no key moved it, so no ring shows; a Tab press brings the ring, and the
// ring leaves a control that hides.
TEST_F(AccessibilityTest, TheRingShowsOnlyWhenAKeyMovedTheFocus) {
  std::vector<ui::Button*> buttons;
  for (int i = 0; i < 4; ++i) {
    auto* b = new ui::Button(ui::ButtonType::Custom, window.get());
    b->setTitle(QString("Button %1").arg(i));
    b->setFrame(QRect(0, 50 * i, 100, 40));
    b->show();
    buttons.push_back(b);
  }
  flush();
  uitest::tap(buttons[0]);
  // The focus is given with the mouse reason, as a click would give it, so no ring is expected.
  buttons[0]->setFocus(Qt::MouseFocusReason);
  pressKey(window.get(), Qt::Key_A);  // typing is no move
  // Hiding the focused button makes Qt pass the focus on with the Tab reason. The ring must tell
  // this apart from a real Tab press.
  buttons[0]->hide();
  ASSERT_NE(focused(), nullptr);
  EXPECT_NE(focused(), buttons[0]);
  EXPECT_EQ(ring()->target(), nullptr) << "a ring no key asked for";

  pressKey(window.get(), Qt::Key_Tab);
  QWidget* tabbed = focused();
  ASSERT_NE(tabbed, nullptr);
  EXPECT_EQ(ring()->target(), tabbed);
  // The ring must drop its target when its control hides, instead of following Qt's move to the
  // next widget.
  tabbed->hide();
  EXPECT_NE(focused(), tabbed);
  EXPECT_EQ(ring()->target(), nullptr) << "the ring followed a move no key made";
  // Shift+Tab is a real key press, so the ring returns to whatever now has the focus.
  pressKey(window.get(), Qt::Key_Backtab);
  EXPECT_EQ(ring()->target(), focused());
  EXPECT_NE(focused(), nullptr);
}

// Each case opens a sheet titled "Sex" and presses its keys in turn. It then compares the chosen
// button's title with `expected`.
TEST_F(AccessibilityTest, AnActionSheetTakesNoChoiceOnReturnUntilOneHasTheFocusAndIsADialogWithItsChoices) {
  struct Case {
    std::string what;
    QString destructive;
    std::vector<int> keys;
    QString expected;  // empty: still showing, nothing chosen
  };
  const std::vector<Case> cases = {
      {"Escape cancels", "", {Qt::Key_Escape}, "Cancle"},
      {"Return takes nothing", "", {Qt::Key_Return}, ""},
      {"Enter takes nothing", "Delete", {Qt::Key_Enter}, ""},
      {"Tab, then Return takes the first choice", "", {Qt::Key_Tab, Qt::Key_Return}, "Man"},
      {"Tab twice, then Space takes the second", "", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space}, "Woman"},
      {"Shift+Tab, then Return takes the cancel button", "Delete", {Qt::Key_Backtab, Qt::Key_Return}, "Cancle"},
      {"Tab, then Escape still cancels", "Delete", {Qt::Key_Tab, Qt::Key_Escape}, "Cancle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString chosen;
    // `expected` is compared with buttonTitleAtIndex, so the cancel title in the cases must match
    // the one passed here letter for letter.
    auto* sheet = new ui::ActionSheet("Sex", nullptr, "Cancle", c.destructive, {"Man", "Woman"});
    sheet->onClicked = [&](ui::ActionSheet& s, int i) { chosen = s.buttonTitleAtIndex(i); };
    sheet->showInView(window.get());
    flush();
    // The sheet must read as a dialog named by its title, holding its choices as buttons.
    QAccessibleInterface* dialog = testsupport::findShown(window.get(), QAccessible::Dialog, "Sex");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(testsupport::shownNames(dialog->object(), QAccessible::Button).contains("Woman"));
    // The focus starts on the sheet itself, so Return and Enter have no choice to press.
    EXPECT_EQ(focused(), sheet) << "no choice has the focus";
    EXPECT_EQ(ring()->target(), nullptr);
    for (int key : c.keys) pressKey(window.get(), key);
    flush();
    EXPECT_EQ(chosen, c.expected);
    // A choice closes the sheet; an empty `expected` means the sheet must still be showing.
    EXPECT_EQ(ui::ActionSheet::visibleSheets().empty(), !c.expected.isEmpty());
    // A sheet left open is closed with pressEscape, so the next case starts with none showing.
    if (!ui::ActionSheet::visibleSheets().empty()) sheet->pressEscape();
    flush();
  }
}

// Runs once with Escape and once with Return. Both keys close the server dialog, and only Return
// runs its confirm block.
TEST_F(AccessibilityTest, TheServerDialogClosesWithEscapeAndConfirmsWithReturn) {
  auto* screen = new ui::Screen;
  window->setRootViewController(screen);
  flush();
  for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(key);
    int confirmed = 0;
    // Held by a QPointer because the dialog may be deleted once it closes; the final check accepts
    // either null or not showing.
    QPointer<ui::DXAlertView> dialog =
        new ui::DXAlertView("", "", "Confirm", "10.0.0.1", "6660", {"127.0.0.1", "6660"});
    dialog->rightBlock = [&] { ++confirmed; };
    dialog->show();
    flush();
    // The dialog is built with an empty title, yet it is found by the name "Service Setting".
    ASSERT_NE(testsupport::findShown(window.get(), QAccessible::Dialog, "Service Setting"), nullptr);
    EXPECT_EQ(focused(), dialog->serverIPTf()->lineEdit());
    // Tab goes from the address field to the port field, which shows the two fields are next to
    // each other in the tab order.
    pressKey(window.get(), Qt::Key_Tab);
    EXPECT_EQ(focused(), dialog->serverPortTf()->lineEdit()) << "Tab goes on to the next field";
    pressKey(window.get(), key);
    flush();
    // Only Return runs rightBlock; Escape must close the dialog without running it.
    EXPECT_EQ(confirmed, key == Qt::Key_Return ? 1 : 0);
    EXPECT_TRUE(!dialog || !dialog->isShowing());
  }
}

}  // namespace
