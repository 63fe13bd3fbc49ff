// A table is walked with the keys as a desktop list, keys pressed one after
// another with nobody setting the focus between them: the table is one stop
// of the window's Tab order, entered at the row the keys were on; the arrows,
// Page Up and Down, Home and End move the focus among the rows, each brought
// into view with its ring; Right and Left reach a row's own controls; a text
// field keeps its keys; a screen reader hears each row the focus reaches.
#include <QKeySequence>
#include <QLineEdit>
#include <map>
#include <utility>
#include <vector>

#include "UiTestSupport.h"
#include "support/qt/ListKeys.h"
#include "support/qt/ScreenReader.h"
#include "ui/Button.h"
#include "ui/FocusRing.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/View.h"

namespace {

using testsupport::pressKey;

constexpr int kRowHeight = 60;
constexpr int kListHeight = 480;  // 8 rows a screen

// Rows named "Row n", 60 points high, each with two buttons of its own at
// its right ("Call" and "Mail"); a tap (or Space, Return) on a row opens it.
class ButtonRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit ButtonRows(int count) : count(count) {}
  int numberOfRowsInSection(ui::TableView&, int) override { return count; }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
    auto* cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = new ui::TableViewCell(ui::CellStyle::Default, "row");
      for (const char* title : {"Call", "Mail"}) {
        auto* button = new ui::Button(ui::ButtonType::System, cell->contentView());
        button->setObjectName(title);
        button->setTitle(title, ui::ControlStateNormal);
        button->setFrame(QRect(title == QString("Call") ? 200 : 260, 15, 50, 30));
      }
    }
    const QString name = nameOf(ip.row);
    cell->textLabel()->setText(name);
    cell->setAccessibleName(name);
    for (auto* button : cell->findChildren<ui::Button*>()) {
      button->removeAllActions();
      const QString what = button->objectName();
      button->addTarget(ui::TouchUpInside, [this, what, row = ip.row](ui::Control*) { pressed.emplace_back(row, what); });
    }
    return cell;
  }
  QString identityOfRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override { return nameOf(ip.row); }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
    table.deselectRowAtIndexPath(ip, false);
    ++opened[ip.row];
  }
  void tableViewKeysReachedTop(ui::TableView&, bool pressedThere) override { reachedTop.push_back(pressedThere); }

  static QString nameOf(int row) { return QString("Row %1").arg(row); }

  int count;
  std::map<int, int> opened;
  std::vector<std::pair<int, QString>> pressed;
  std::vector<bool> reachedTop;
};

class TableKeysTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    QApplication::setActiveWindow(window.get());
    // In the window's focus chain: a button, the list, a button.
    before = new ui::Button(ui::ButtonType::System, window.get());
    before->setTitle("Before", ui::ControlStateNormal);
    before->setFrame(QRect(0, 20, 320, 30));
    table = new ui::TableView(QRect(0, 50, 320, kListHeight), ui::TableViewStyle::Plain, window.get());
    after = new ui::Button(ui::ButtonType::System, window.get());
    after->setTitle("After", ui::ControlStateNormal);
    after->setFrame(QRect(0, 535, 320, 30));
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(table), static_cast<QWidget*>(after)})
      w->show();
  }
  void load(ButtonRows& rows) {
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
    table->reloadData();
    flush();
  }
  ui::TableViewCell* row(int index) const { return table->cellForRowAtIndexPath({0, index}); }
  static QWidget* focused() { return QApplication::focusWidget(); }
  // The name of what has the focus, as a screen reader reads it.
  static QString focusName() { return focused() ? testsupport::readingOf(focused()).name : QString("nothing"); }
  // Presses the key and expects the focus on the row, in view with its ring,
  // named to the screen reader by its name (see keyReachesRow).
  void expectKeyReaches(int key, int index) {
    ASSERT_TRUE(testsupport::keyReachesRow(window.get(), key, table, index));
    flush();
    if (row(index)) {
      EXPECT_EQ(testsupport::readingOf(row(index)).name, ButtonRows::nameOf(index));
    }
  }

  ui::Button* before = nullptr;
  ui::TableView* table = nullptr;
  ui::Button* after = nullptr;
};

// The rows' cells are made in another order than the rows show (a scroll
// down and back): Tab still enters the list once, at its first row in view,
// and leaves it for the next control; Shift+Tab comes back to the row the
// keys were on, even after the wheel took it out of view.
TEST_F(TableKeysTest, TabEntersTheListAtItsRowAndLeavesItForTheNextControl) {
  ButtonRows rows(40);
  load(rows);
  table->setContentOffset(QPointF(0, 900));
  flush();
  table->setContentOffset(QPointF(0, 0));
  flush();
  before->setFocus(Qt::OtherFocusReason);

  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Tab, 0));
  pressKey(window.get(), Qt::Key_Tab);
  EXPECT_EQ(focused(), after) << "Tab went to " << focusName().toStdString();
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Backtab, 0));
  for (int i = 1; i <= 3; ++i) ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Down, i));
  pressKey(window.get(), Qt::Key_Tab);
  EXPECT_EQ(focused(), after) << "Tab went to " << focusName().toStdString();
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Backtab, 3));
  pressKey(window.get(), Qt::Key_Backtab);
  EXPECT_EQ(focused(), before) << "Shift+Tab went to " << focusName().toStdString();

  // Read on with the wheel elsewhere: the list enters at its row all the same.
  table->setContentOffset(QPointF(0, 1500));
  flush();
  ASSERT_EQ(row(3), nullptr);
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Tab, 3));
  EXPECT_TRUE(rows.pressed.empty());
  EXPECT_TRUE(rows.opened.empty());
}

// Down from the first row reaches every row in order, each brought into
// view; Up comes back; End and Home jump; Page Down and Page Up move by the
// rows a screen shows, the focused row staying where it showed.
TEST_F(TableKeysTest, TheArrowsPagesHomeAndEndWalkTheRows) {
  ButtonRows rows(40);
  load(rows);
  ASSERT_TRUE(table->focusRowAtIndexPath({0, 0}, Qt::OtherFocusReason));
  for (int i = 1; i < 40; ++i) ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Down, i));
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Down, 39)) << "past the last row";
  for (int i = 38; i >= 30; --i) ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Up, i));
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Home, 0));
  EXPECT_EQ(table->contentOffset().y(), table->minimumOffset().y());
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_End, 39));
  EXPECT_EQ(table->contentOffset().y(), table->maximumOffset().y());
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Home, 0));

  const int shown = kListHeight / kRowHeight;
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Down, 1));
  const double rowShowsAt = table->rectForRowAtIndexPath({0, 1}).top() - table->contentOffset().y();
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_PageDown, 1 + shown));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1 + shown}).top() - table->contentOffset().y(), rowShowsAt)
      << "the page moved the list by another height than the focus";
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_PageDown, 1 + 2 * shown));
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_PageUp, 1 + shown));
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_End, 39));
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_PageDown, 39));
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_PageUp, 39 - shown));

  // Up to the top: the list hears that the keys reached it, and that Up was
  // pressed there with nothing above.
  rows.reachedTop.clear();
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Home, 0));
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Up, 0));
  EXPECT_EQ(rows.reachedTop, (std::vector<bool>{false, true}));
  EXPECT_TRUE(rows.opened.empty()) << "a walking key opened a row";
}

// Right moves from a row to its own controls in reading order and Left
// back to the row; Space presses the control the focus is on, Return opens
// the row; Up and Down go on from a control to the rows around it.
TEST_F(TableKeysTest, RightAndLeftReachARowsOwnControls) {
  ButtonRows rows(40);
  load(rows);
  ASSERT_TRUE(table->focusRowAtIndexPath({0, 2}, Qt::OtherFocusReason));
  auto control = [&](int index, const char* name) { return row(index)->findChild<ui::Button*>(name); };
  struct Step {
    int key;
    int row;
    const char* control;  // nullptr: the row itself
  };
  const std::vector<Step> steps = {
      {Qt::Key_Right, 2, "Call"}, {Qt::Key_Right, 2, "Mail"}, {Qt::Key_Right, 2, "Mail"}, {Qt::Key_Space, 2, "Mail"},
      {Qt::Key_Left, 2, "Call"},  {Qt::Key_Left, 2, nullptr}, {Qt::Key_Left, 2, nullptr}, {Qt::Key_Right, 2, "Call"},
      {Qt::Key_Down, 3, nullptr}, {Qt::Key_Return, 3, nullptr},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(QKeySequence(step.key).toString().toStdString() + " to " + (step.control ? step.control : "the row"));
    pressKey(window.get(), step.key);
    flush();
    QWidget* expected = step.control ? static_cast<QWidget*>(control(step.row, step.control)) : row(step.row);
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(focused(), expected) << "the focus is on " << focusName().toStdString();
    EXPECT_TRUE(ui::FocusRing::isAround(focused()));
  }
  EXPECT_EQ(rows.pressed, (std::vector<std::pair<int, QString>>{{2, "Mail"}}));
  EXPECT_EQ(rows.opened, (std::map<int, int>{{3, 1}}));
}

// A field in the list (a search bar over the rows) keeps its keys: Home,
// End and the arrows move its cursor, and the focus and the rows stay.
TEST_F(TableKeysTest, AFieldOverTheRowsKeepsItsKeys) {
  auto* field = new ui::TextField;
  field->setFrame(QRect(0, 0, 320, 44));
  table->setTableHeaderView(field);
  ButtonRows rows(40);
  load(rows);
  QLineEdit* edit = field->lineEdit();
  edit->setFocus(Qt::MouseFocusReason);
  edit->setText("Zhang");
  const QPointF offset = table->contentOffset();
  for (int key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Up, Qt::Key_Left}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    pressKey(window.get(), key);
    flush();
    EXPECT_EQ(focused(), edit) << "the focus went to " << focusName().toStdString();
    EXPECT_EQ(table->contentOffset(), offset);
  }
  EXPECT_EQ(edit->text(), "Zhang");
  EXPECT_EQ(edit->cursorPosition(), 4) << "End, then Left, moved the cursor";
}

// Two lists side by side in a paging view, one page shown: Tab passes over
// the list of the page aside.
TEST_F(TableKeysTest, AListOnAPageAsideIsNoStop) {
  table->hide();
  auto* pages = new ui::ScrollView(QRect(0, 50, 320, kListHeight), window.get());
  pages->setPagingEnabled(true);
  pages->setContentSize(QSizeF(640, kListHeight));
  ButtonRows shownRows(10), asideRows(10);
  std::vector<ui::TableView*> lists;
  for (auto* rows : {&shownRows, &asideRows}) {
    auto* list = new ui::TableView(QRect(320 * static_cast<int>(lists.size()), 0, 320, kListHeight),
                                   ui::TableViewStyle::Plain);
    pages->addSubview(list);
    list->setDataSource(rows);
    list->setTableDelegate(rows);
    list->reloadData();
    lists.push_back(list);
  }
  pages->show();
  // A button after the pages in the focus chain.
  delete after;
  after = new ui::Button(ui::ButtonType::System, window.get());
  after->setTitle("After", ui::ControlStateNormal);
  after->setFrame(QRect(0, 535, 320, 30));
  after->show();
  flush();
  before->setFocus(Qt::OtherFocusReason);
  pressKey(window.get(), Qt::Key_Tab);
  EXPECT_EQ(focused(), lists[0]->cellForRowAtIndexPath({0, 0})) << "the focus is on " << focusName().toStdString();
  pressKey(window.get(), Qt::Key_Tab);
  EXPECT_EQ(focused(), after) << "the focus is on " << focusName().toStdString();
  pages->setContentOffset(QPointF(320, 0));
  flush();
  pressKey(window.get(), Qt::Key_Backtab);
  EXPECT_EQ(focused(), lists[1]->cellForRowAtIndexPath({0, 0})) << "the focus is on " << focusName().toStdString();
}
// A search bar over the rows (the table's header, made after the table)
// comes before them in the Tab order, as the person sees it: Tab goes from
// the control above to the field, its button, the rows and the control
// below; Shift+Tab goes back the same way.
TEST_F(TableKeysTest, TheHeaderOverTheRowsComesBeforeThemInTheTabOrder) {
  auto* header = new ui::View(QRect(0, 0, 320, 44));
  auto* field = new ui::TextField(header);
  field->setFrame(QRect(0, 0, 250, 44));
  auto* cancel = new ui::Button(ui::ButtonType::System, header);
  cancel->setTitle("Cancel", ui::ControlStateNormal);
  cancel->setFrame(QRect(250, 0, 70, 44));
  table->setTableHeaderView(header);
  ButtonRows rows(40);
  load(rows);
  before->setFocus(Qt::OtherFocusReason);

  const auto tabTo = [&](int key, QWidget* expected, const char* name) {
    pressKey(window.get(), key);
    flush();
    EXPECT_EQ(focused(), expected) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab") << " to " << name << " went to "
                                   << focusName().toStdString();
  };
  tabTo(Qt::Key_Tab, field->lineEdit(), "the field");
  tabTo(Qt::Key_Tab, cancel, "Cancel");
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Tab, 0));
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Down, 1));
  tabTo(Qt::Key_Tab, after, "the button below");
  ASSERT_NO_FATAL_FAILURE(expectKeyReaches(Qt::Key_Backtab, 1));
  tabTo(Qt::Key_Backtab, cancel, "Cancel");
  tabTo(Qt::Key_Backtab, field->lineEdit(), "the field");
  tabTo(Qt::Key_Backtab, before, "the button above");
  EXPECT_TRUE(rows.pressed.empty());
}


// Search results laid over a list from below its header, which holds the
// search field: Tab goes from the field to the results and on, never into
// the list beneath nor to a button the results cover too; a focus left on
// a row of the list beneath takes no walking key. Shown again, the list is
// a stop again and its keys walk it.
TEST_F(TableKeysTest, AListUnderAnotherIsNoStopAndTakesNoKeys) {
  auto* field = new ui::TextField;
  field->setFrame(QRect(0, 0, 320, 44));
  table->setTableHeaderView(field);
  ButtonRows rows(40), found(3);
  load(rows);
  auto* covered = new ui::Button(ui::ButtonType::System, window.get());
  covered->setTitle("Covered", ui::ControlStateNormal);
  covered->setFrame(QRect(0, 300, 100, 30));
  covered->show();
  auto* results = new ui::TableView(QRect(0, 94, 320, kListHeight - 44), ui::TableViewStyle::Plain, window.get());
  results->setBackgroundColor(QColor(0xf1, 0xf2, 0xf3));
  results->setDataSource(&found);
  results->setTableDelegate(&found);
  results->reloadData();
  results->show();
  flush();

  field->lineEdit()->setFocus(Qt::MouseFocusReason);
  bool reachedResults = false, reachedAfter = false;
  for (int i = 0; i < 12; ++i) {
    pressKey(window.get(), Qt::Key_Tab);
    flush();
    SCOPED_TRACE("Tab " + std::to_string(i + 1) + " to " + focusName().toStdString());
    EXPECT_FALSE(testsupport::focusedRowOf(table)) << "Tab entered the list under the results";
    EXPECT_NE(focused(), table);
    EXPECT_NE(focused(), covered) << "Tab reached a button under the results";
    reachedResults = reachedResults || testsupport::focusedRowOf(results).has_value();
    reachedAfter = reachedAfter || focused() == after;
  }
  EXPECT_TRUE(reachedResults);
  EXPECT_TRUE(reachedAfter);

  // A row of the list beneath with the focus (set by the program) takes no walking key.
  row(2)->setFocus(Qt::OtherFocusReason);
  const QPointF offset = table->contentOffset();
  for (int key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Up}) {
    SCOPED_TRACE(QKeySequence(key).toString().toStdString());
    pressKey(window.get(), key);
    flush();
    EXPECT_EQ(focused(), row(2)) << "the focus went to " << focusName().toStdString();
    EXPECT_EQ(table->contentOffset(), offset);
  }

  results->hide();
  flush();
  field->lineEdit()->setFocus(Qt::MouseFocusReason);
  ASSERT_TRUE(testsupport::tabInto(window.get(), table, 3)) << "the list shown again is no stop";
  EXPECT_EQ(testsupport::focusedRowOf(table), (ui::IndexPath{0, 2}));
  ASSERT_TRUE(testsupport::keyReachesRow(window.get(), Qt::Key_Down, table, 3));
}

}  // namespace
