// Rows are reused or freed, and the keyboard focus stays on its row: a
// table's pools keep one screen of cells whatever its data source does, and
// reloads, moves, scrolls and dialogs give the focus back to the row it was
// on (the same view in it, its ring as it was), keys pressed one after
// another with nobody setting the focus between them.
#include <QPointer>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "UiTestSupport.h"
#include "support/qt/ScreenReader.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DetailContactCell.h"
#include "ui/FocusRing.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

using testsupport::pressKey;

// Picker rows: a check box over each row that ticks and unticks its person
// and reloads the whole table, as the program's pickers do. `fresh` rows are
// made anew each time, never dequeued.
class PickerRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit PickerRows(int count, bool fresh = false) : count(count), fresh(fresh) {}
  int numberOfRowsInSection(ui::TableView&, int) override { return count; }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
    auto* cell = fresh ? nullptr : static_cast<ui::DetailContactCell*>(table.dequeueReusableCellWithIdentifier("person"));
    if (!cell) cell = new ui::DetailContactCell(ui::CellStyle::Subtitle, "person");
    cell->textLabel()->setText(QString("Person %1").arg(ip.row));
    cell->setPicking(true, picked.count(ip.row) > 0);
    cell->bgBtn()->removeAllActions();
    const int row = ip.row;
    cell->bgBtn()->addTarget(ui::TouchUpInside, [this, &table, row](ui::Control*) {
      if (!picked.erase(row)) picked.insert(row);
      table.reloadData();
    });
    return cell;
  }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }
  // Space or Return on a row itself reloads just that row (a download starting).
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
    table.deselectRowAtIndexPath(ip, false);
    ++reloadsOf[ip.row];
    table.reloadRowsAtIndexPaths({ip});
  }

  int count;
  bool fresh;
  std::set<int> picked;
  std::map<int, int> reloadsOf;
};

class TableRowFocusTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    QApplication::setActiveWindow(window.get());
    table = new ui::TableView(QRect(0, 0, 320, 480), ui::TableViewStyle::Plain, window.get());
    table->show();
  }
  void load(PickerRows& rows) {
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
    table->reloadData();
    flush();
  }
  ui::DetailContactCell* row(int index) const {
    return qobject_cast<ui::DetailContactCell*>(table->cellForRowAtIndexPath({0, index}));
  }
  static QWidget* focused() { return QApplication::focusWidget(); }
  // The person reaches a row's box with the keyboard: the focus on the row,
  // then Right onto its box (which shows the ring).
  void rightOntoBoxOf(int index) {
    row(index)->setFocus(Qt::OtherFocusReason);
    pressKey(window.get(), Qt::Key_Right);
    ASSERT_EQ(focused(), row(index)->bgBtn());
    ASSERT_TRUE(ui::FocusRing::isAround(focused()));
  }
  int cellsMade() const {
    flush();
    return static_cast<int>(table->findChildren<ui::DetailContactCell*>().size());
  }
  ui::TableView* table = nullptr;
};

// A data source that makes a new cell for every row: the table frees what
// one screen does not need, so a hundred reloads keep a screen of cells.
TEST_F(TableRowFocusTest, APoolHoldsOneScreenWhetherRowsAreDequeuedOrMadeAnew) {
  for (bool fresh : {false, true}) {
    SCOPED_TRACE(fresh ? "made anew" : "dequeued");
    PickerRows rows(40, fresh);
    load(rows);
    const int shown = table->displayedCellCount();
    ASSERT_EQ(shown, 8);
    for (int i = 0; i < 100; ++i) {
      table->reloadData();
      if (i % 10 == 0) table->setContentOffset(QPointF(0, (i % 20) * 30));
      EXPECT_LE(table->pooledCellCount("person"), table->poolLimit());
    }
    EXPECT_LE(table->poolLimit(), shown + 1);
    EXPECT_LE(cellsMade(), table->displayedCellCount() + table->poolLimit());
    table->setContentOffset(QPointF(0, 0));
  }
}

// Space on a picker row's box ticks it and reloads the table: the box of the
// row at the same place has the focus again, with its ring, so the next
// Space goes to it too.
TEST_F(TableRowFocusTest, SpaceAfterSpaceOnAPickerRowTicksAndUnticksTheSameRow) {
  PickerRows rows(40);
  load(rows);
  ASSERT_NO_FATAL_FAILURE(rightOntoBoxOf(2));
  for (int press = 1; press <= 4; ++press) {
    SCOPED_TRACE(press);
    pressKey(window.get(), Qt::Key_Space);
    flush();
    EXPECT_EQ(rows.picked.count(2), press % 2 == 1 ? 1u : 0u);
    EXPECT_EQ(rows.picked.size(), press % 2 == 1 ? 1u : 0u) << "another row was ticked";
    ASSERT_NE(row(2), nullptr);
    EXPECT_EQ(focused(), row(2)->bgBtn());
    EXPECT_TRUE(ui::FocusRing::isAround(focused())) << "the ring went";
  }
}

// A row reloaded alone (its download starting) keeps the focus on itself;
// without a ring before, none comes.
TEST_F(TableRowFocusTest, ReturnAfterReturnOnAReloadedRowStaysOnIt) {
  PickerRows rows(40);
  load(rows);
  row(5)->setFocus(Qt::OtherFocusReason);
  ASSERT_FALSE(ui::FocusRing::isAround(focused()));
  for (int press = 1; press <= 3; ++press) {
    pressKey(window.get(), Qt::Key_Return);
    flush();
    EXPECT_EQ(rows.reloadsOf[5], press);
    EXPECT_EQ(focused(), row(5));
    EXPECT_FALSE(ui::FocusRing::isAround(focused())) << "a ring that did not show before";
  }
}

// The focused row gone, the nearest row takes the focus; a row scrolled out
// of view gives the focus to the table and takes it back in view; a moved
// row keeps it where the move put it.
TEST_F(TableRowFocusTest, AGoneRowGivesTheFocusToTheNearestAndAMovedRowKeepsIt) {
  PickerRows rows(6);
  load(rows);
  ASSERT_NO_FATAL_FAILURE(rightOntoBoxOf(5));
  rows.count = 4;
  table->reloadData();
  EXPECT_EQ(focused(), row(3)->bgBtn());
  EXPECT_TRUE(ui::FocusRing::isAround(focused()));

  rows.count = 40;
  table->reloadData();
  ASSERT_NO_FATAL_FAILURE(rightOntoBoxOf(1));
  table->setContentOffset(QPointF(0, 600));
  EXPECT_EQ(row(1), nullptr);
  EXPECT_EQ(focused(), table) << "the table holds the focus of a row out of view";
  table->setContentOffset(QPointF(0, 0));
  EXPECT_EQ(focused(), row(1)->bgBtn());
  EXPECT_TRUE(ui::FocusRing::isAround(focused()));

  // Moved out of view, the row keeps the focus without pulling the list to it.
  table->moveRowAtIndexPath({0, 1}, {0, 30});
  EXPECT_EQ(table->contentOffset(), QPointF(0, 0)) << "the move scrolled the list";
  EXPECT_EQ(focused(), table);
  EXPECT_EQ(table->indexPathOfKeptFocus(), (ui::IndexPath{0, 30}));
  table->scrollToRowAtIndexPath({0, 30}, ui::TableViewScrollPosition::Middle, false);
  ASSERT_NE(row(30), nullptr);
  EXPECT_EQ(focused(), row(30)->bgBtn());
  EXPECT_TRUE(ui::FocusRing::isAround(focused()));
}

// An alert over the rows whose answer reloads them (a resend): closing it
// gives the focus to the row it came from, whatever cell the row has now.
TEST_F(TableRowFocusTest, AnAlertWhoseAnswerReloadsTheRowsGivesTheFocusBackToTheRow) {
  PickerRows rows(40);
  load(rows);
  ASSERT_NO_FATAL_FAILURE(rightOntoBoxOf(3));
  auto* alert = new ui::AlertView("Prompt", "Resend the message?", nullptr, "Resend");
  alert->onClicked = [&](ui::AlertView&, int) {
    rows.picked.insert(3);
    table->reloadData();
  };
  alert->show(window.get());
  flush();
  ASSERT_NE(focused(), row(3)->bgBtn());
  pressKey(window.get(), Qt::Key_Return);
  flush();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(rows.picked, std::set<int>{3});
  EXPECT_EQ(focused(), row(3)->bgBtn());
  pressKey(window.get(), Qt::Key_Space);
  flush();
  EXPECT_TRUE(rows.picked.empty()) << "the next key went elsewhere";
}

}  // namespace
