/*
 * Drives a ui::TableView through Contacts, a class that serves as both its data source and its
 * delegate and counts the cells it makes, the cells it is asked for, the rows selected and the
 * rows deleted. The fixture places a 320×504 plain table in the test window. load attaches the
 * data source and delegate and then reloads, so the table has rows before any expectation is
 * checked. The tests cover cell reuse while scrolling, offset clamping after reloads, resizes and
 * inset changes, and geometry with sections, headers and footers. They also cover taps against
 * drags, overscroll, deleting rows, pinned plain headers, scroll-to positions and rows appended at
 * the end.
 */
#include <QMenu>
#include <QKeyEvent>
#include <map>

#include "UiTestSupport.h"
#include "ui/DetailContactCell.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

// A contact list of `rows` rows in one section that counts the cells it makes.
class Contacts : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  // rows is read on every numberOfRowsInSection call, so a test changes the count by assigning
  // data.rows before it reloads or inserts.
  explicit Contacts(int rows) : rows(rows) {}
  int numberOfRowsInSection(ui::TableView&, int) override { return rows; }
  // A new cell is built, and counted in made, only when dequeue returns no free "contact" cell, so
  // made is the number of cells the table ever needed. asked counts every call, whether or not a
  // cell was reused.
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
    auto* cell = table.dequeueReusableCellWithIdentifier("contact");
    if (!cell) {
      cell = new ui::DetailContactCell(ui::CellStyle::Default, "contact");
      ++made;
    }
    // The title is set on every call because a reused cell still carries the title of the row it
    // showed before.
    cell->textLabel()->setText(QString("Person %1").arg(ip.row));
    ++asked;
    return cell;
  }
  // A fixed height of 64 puts row n at y = 64 * n, and the offsets in the tests are worked out
  // from that.
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 64; }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override { selected.push_back(ip.row); }
  // Row 0 is never editable, which the deletion test relies on to see both the menu and the Delete
  // key refused.
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override { return ip.row != 0; }
  void commitEditingStyle(ui::TableView& table, ui::CellEditingStyle style, const ui::IndexPath& ip) override {
    if (style != ui::CellEditingStyle::Delete) return;
    deleted.push_back(ip.row);
    // The count drops before deleteRowsAtIndexPaths, so when the table reads the count again it
    // gets the new value: 9 after one deletion from 10.
    --rows;
    table.deleteRowsAtIndexPaths({ip});
  }

  int rows;
  int made = 0;
  int asked = 0;
  std::vector<int> selected;
  std::vector<int> deleted;
};

class TableViewTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // At offset 0 the height of 504 covers 504 / 64 = 7.875 rows, so rows 0 to 7 are touched.
    table = new ui::TableView(QRect(0, 0, 320, 504), ui::TableViewStyle::Plain);
    window->addSubview(table);
  }
  void load(Contacts& data) {
    table->setDataSource(&data);
    table->setTableDelegate(&data);
    // The data source and delegate must be set before reloadData, because the reload asks them for
    // counts, heights and cells.
    table->reloadData();
  }
  ui::TableView* table = nullptr;
};

TEST_F(TableViewTest, TwentyThousandRowsBuildOnlyTheVisibleRows) {
  Contacts data(20000);
  load(data);
  // 504 points of 64-point rows: rows 0 to 7 are in view.
  EXPECT_EQ(data.made, 8);
  EXPECT_EQ(table->displayedCellCount(), 8);
  // 20000 rows of 64 points give a content height of 1,280,000.
  EXPECT_EQ(table->contentSize().height(), 20000.0 * 64);

  // Scrolling through the whole list reuses those cells (and a spare one for
  // the row half in view at each end).
  for (double y = 0; y <= table->maximumOffset().y(); y += 997) table->setContentOffset(QPointF(0, y));
  // The 997-point steps are not a multiple of 64, so most offsets land mid-row. The loop can stop
  // short of the end, so this final call lands exactly on 1,280,000 − 504 = 1,279,496, which puts
  // row 19999 at the bottom.
  table->setContentOffset(table->maximumOffset());
  EXPECT_LE(data.made, 10);
  EXPECT_LE(table->displayedCellCount(), 9);
  const auto visible = table->indexPathsForVisibleRows();
  ASSERT_FALSE(visible.empty());
  EXPECT_EQ(visible.back().row, 19999);
  EXPECT_EQ(table->cellForRowAtIndexPath(visible.back())->textLabel()->text(), "Person 19999");
}

TEST_F(TableViewTest, ReloadKeepsTheScrollPositionAndMovesItBackInsideAShorterList) {
  Contacts data(20000);
  load(data);
  // 64 * 5000 = 320000 puts row 5000 exactly at the top.
  table->setContentOffset(QPointF(0, 64 * 5000));
  table->reloadData();
  EXPECT_EQ(table->contentOffset().y(), 64 * 5000);
  EXPECT_EQ(table->indexPathsForVisibleRows().front().row, 5000);

  data.rows = 20;
  table->reloadData();
  // With 20 rows the content is 1280 high, so the greatest offset is 1280 − 504 = 776. The old
  // offset of 320000 is pulled back to 776.
  EXPECT_EQ(table->contentOffset().y(), 20 * 64 - 504);
  EXPECT_EQ(table->indexPathsForVisibleRows().back().row, 19);
  EXPECT_LE(data.made, 10) << "reloading reuses the cells";
}

// A taller view or a smaller bottom inset (a bar over the list going down)
// leaves a list at its end resting at its new end, never past it with blank
// space under its last row; one read elsewhere keeps its offset.
TEST_F(TableViewTest, ATallerViewOrASmallerInsetLeavesTheListAtItsEndNotPastIt) {
  Contacts data(20);
  load(data);
  const double content = 20 * 64;
  table->setContentOffset(table->maximumOffset());
  // At the end the offset was 1280 − 504 = 776. At a height of 600 the end is 1280 − 600 = 680.
  table->resize(320, 600);
  EXPECT_EQ(table->contentOffset().y(), content - 600);
  EXPECT_EQ(table->indexPathsForVisibleRows().back().row, 19);

  table->setContentInset({0, 0, 100, 0});
  table->setContentOffset(table->maximumOffset());
  // A bottom inset of 100 raises the greatest offset to 1280 + 100 − 600 = 780. Removing the inset
  // brings the offset back to 680.
  EXPECT_EQ(table->contentOffset().y(), content + 100 - 600);
  table->setContentInset({});
  EXPECT_EQ(table->contentOffset().y(), content - 600);

  // 200 lies well below every end reached here (1280 − 700 = 580 at the least), so the resize and
  // inset changes leave it alone.
  table->setContentOffset(QPointF(0, 200));
  table->resize(320, 700);
  table->setContentInset({0, 0, 50, 0});
  table->setContentInset({});
  EXPECT_EQ(table->contentOffset().y(), 200);
}

TEST_F(TableViewTest, RowGeometryWithSectionsHeadersAndFooters) {
  // Layout traced from these heights: table header 0–40, section 0 rows 40–90 and 90–120, section
  // 0 footer 120–130, section 1 adds nothing, section 2's title header 130–152, its rows 152–202
  // and 202–232. The −1 footers of sections 1 and 2 add no height, as the total of 232 shows.
  struct Sectioned : ui::TableViewDataSource, ui::TableViewDelegate {
    int numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    int numberOfRowsInSection(ui::TableView&, int s) override { return s == 1 ? 0 : 2; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath&) override {
      auto* c = t.dequeueReusableCellWithIdentifier("c");
      return c ? c : new ui::TableViewCell(ui::CellStyle::Default, "c");
    }
    QString titleForHeaderInSection(ui::TableView&, int s) override { return s == 2 ? "Later" : QString(); }
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override { return ip.row == 0 ? 50 : 30; }
    double heightForFooterInSection(ui::TableView&, int s) override { return s == 0 ? 10 : -1; }
  } data;
  table->setDataSource(&data);
  table->setTableDelegate(&data);
  auto* header = new ui::View(QRect(0, 0, 320, 40));
  table->setTableHeaderView(header);
  table->reloadData();
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), QRectF(0, 40, 320, 50));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), QRectF(0, 90, 320, 30));
  // Section 1 is empty; section 2's title header is 22 high in a plain table.
  EXPECT_EQ(table->rectForHeaderInSection(2), QRectF(0, 130, 320, 22));
  EXPECT_EQ(table->rectForRowAtIndexPath({2, 0}), QRectF(0, 152, 320, 50));
  EXPECT_EQ(table->contentSize().height(), 232);
  EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(10, 160)), (ui::IndexPath{2, 0}));
  // y = 125 falls inside section 0's footer (120–130), not inside a row.
  EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(10, 125)), std::nullopt) << "the footer is no row";
  // A row in an empty section has an empty rect.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), QRectF());
}

TEST_F(TableViewTest, TappingARowSelectsItAndTellsTheDelegate) {
  Contacts data(50);
  load(data);
  // y = 64 * 2 + 10 = 138 lies within row 2 (128–192).
  uitest::tap(table, QPoint(100, 64 * 2 + 10));
  ASSERT_EQ(data.selected, std::vector<int>{2});
  EXPECT_EQ(table->indexPathForSelectedRow(), (ui::IndexPath{0, 2}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());

  // A tap on row 4 moves the selection, so only one row is selected at a time.
  uitest::tap(table, QPoint(100, 64 * 4 + 10));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 4})->isSelected());
}

TEST_F(TableViewTest, ADragScrollsInsteadOfSelecting) {
  Contacts data(50);
  load(data);
  // The press at y = 300 lands on row 4 (256–320). Moving 200 points up makes the gesture a
  // scroll, so the row is neither selected nor left highlighted, and the offset becomes 200.
  uitest::press(table, QPoint(100, 300));
  uitest::moveTo(table, QPoint(100, 250));
  uitest::moveTo(table, QPoint(100, 100));
  uitest::release(table, QPoint(100, 100));
  EXPECT_TRUE(data.selected.empty());
  EXPECT_EQ(table->contentOffset().y(), 200);
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 4})->isHighlighted());
}

TEST_F(TableViewTest, PullingPastTheTopSpringsBack) {
  Contacts data(50);
  load(data);
  // Watch replaces Contacts as the delegate, while Contacts stays the data source. It keeps the
  // lowest offset seen in any scroll callback, which captures the overscroll before the spring
  // back.
  struct Watch : ui::TableViewDelegate {
    double lowest = 0;
    void scrollViewDidScroll(ui::ScrollView& s) override { lowest = std::min(lowest, s.contentOffset().y()); }
  } watch;
  table->setTableDelegate(&watch);
  // A 60-point pull down at the top moves the content only 30 points, and on release it returns to
  // 0.
  table->dragBy(QPointF(100, 100), QPointF(100, 160));
  EXPECT_EQ(watch.lowest, -30) << "the content follows at half speed beyond the edge";
  EXPECT_EQ(table->contentOffset().y(), 0);
}

TEST_F(TableViewTest, DeletingByTheContextMenuAndTheDeleteKey) {
  Contacts data(10);
  load(data);
  EXPECT_EQ(table->editingMenuForRow({0, 0}), nullptr) << "the data source keeps row 0";
  // The returned menu is held in a unique_ptr, so the test owns it. Row 3 is editable, so a menu
  // is returned.
  std::unique_ptr<QMenu> menu(table->editingMenuForRow({0, 3}));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions().front()->text(), "Delete");
  // Triggering the action reaches commitEditingStyle with the Delete style for row 3.
  menu->actions().front()->trigger();
  EXPECT_EQ(data.deleted, std::vector<int>{3});
  EXPECT_EQ(table->numberOfRowsInSection(0), 9);

  // After the deletion 9 rows remain. y = 64 * 5 + 10 selects row 5, and Delete then removes it
  // and clears the selection.
  uitest::tap(table, QPoint(100, 64 * 5 + 10));
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(table, &key);
  EXPECT_EQ(data.deleted, (std::vector<int>{3, 5}));
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

  // y = 10 selects row 0. canEditRowAtIndexPath refuses it, so the Delete key changes nothing.
  uitest::tap(table, QPoint(100, 10));
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(table, &again);
  EXPECT_EQ(data.deleted.size(), 2u) << "row 0 cannot be deleted";
}

TEST_F(TableViewTest, PlainHeadersStayAtTheTopWhileTheirSectionScrolls) {
  // Letters supplies no heights and no delegate, so the default heights apply, 22 for a title
  // header and 44 for a row, as the comment below works out.
  struct Letters : ui::TableViewDataSource {
    int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int numberOfRowsInSection(ui::TableView&, int) override { return 30; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& t, const ui::IndexPath&) override {
      auto* c = t.dequeueReusableCellWithIdentifier("c");
      return c ? c : new ui::TableViewCell(ui::CellStyle::Default, "c");
    }
    QString titleForHeaderInSection(ui::TableView&, int s) override { return s == 0 ? "A" : "B"; }
  } data;
  table->setDataSource(&data);
  table->reloadData();
  table->setContentOffset(QPointF(0, 500));
  // Scrolled to 500, section 0's header is pinned at the top of the view instead of at 0.
  EXPECT_EQ(table->headerViewForSection(0)->y(), 500);
  // Section 0 ends at 22 + 30 * 44 = 1342: its header is pushed up by the next.
  table->setContentOffset(QPointF(0, 1330));
  EXPECT_EQ(table->headerViewForSection(0)->y(), 1342 - 22);
  EXPECT_EQ(table->headerViewForSection(1)->y(), 1342);
}

TEST_F(TableViewTest, ScrollToRowPositions) {
  Contacts data(100);
  load(data);
  table->scrollToRowAtIndexPath({0, 50}, ui::TableViewScrollPosition::Top, false);
  // Top puts the top of row 50 (50 * 64 = 3200) at the top of the view.
  EXPECT_EQ(table->contentOffset().y(), 50 * 64);
  table->scrollToRowAtIndexPath({0, 50}, ui::TableViewScrollPosition::Bottom, false);
  // Bottom puts the bottom of row 50 (51 * 64 = 3264) at the bottom of the view: 3264 − 504 =
  // 2760.
  EXPECT_EQ(table->contentOffset().y(), 51 * 64 - 504);
  table->scrollToRowAtIndexPath({0, 99}, ui::TableViewScrollPosition::Top, false);
  // The top of row 99 (6336) is past the greatest offset, 6400 − 504 = 5896, so the offset is
  // clamped there.
  EXPECT_EQ(table->contentOffset().y(), table->maximumOffset().y());
}

// Rows appended at the end (a chat's new messages) extend the table without
// asking the other rows again; an insertion elsewhere reloads everything.
TEST_F(TableViewTest, RowsAppendedAtTheEndKeepTheOtherRowsHeightsAndCells) {
  // Odd rows are 40 high and even rows 64. With 20 rows that makes 10 * 64 + 10 * 40 = 1040, plus
  // a 30-point footer. heights counts every measurement.
  struct CountingHeights : Contacts {
    using Contacts::Contacts;
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
      ++heights;
      return ip.row % 2 ? 40 : 64;
    }
    int heights = 0;
  } data(20);
  auto* footer = new ui::View;  // owned by the table
  footer->resize(320, 30);
  load(data);
  table->setTableFooterView(footer);
  // A second reload takes the footer, set after load, into the layout.
  table->reloadData();
  table->setContentOffset(table->maximumOffset());
  std::map<int, ui::TableViewCell*> before;
  for (const auto& ip : table->indexPathsForVisibleRows()) before[ip.row] = table->cellForRowAtIndexPath(ip);
  ASSERT_FALSE(before.empty());
  // The counters are zeroed so that only the calls the insertion makes are counted.
  data.heights = 0;
  data.asked = 0;

  data.rows = 23;
  // The paths are given out of order, yet all of them lie past the old last row, so this counts as
  // an append: only the three new heights are measured.
  table->insertRowsAtIndexPaths({{0, 21}, {0, 20}, {0, 22}});
  EXPECT_EQ(data.heights, 3);
  EXPECT_EQ(data.asked, 1);  // only row 20, in view where the footer was
  // Each cell shown before the insertion is still the same object for its row.
  for (const auto& [row, cell] : before) EXPECT_EQ(table->cellForRowAtIndexPath({0, row}), cell) << row;
  // Row 19 keeps its place: 10 * 64 + 9 * 40 = 1000, height 40.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 19}), QRectF(0, 10 * 64 + 9 * 40, 320, 40));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 22}), QRectF(0, 11 * 64 + 11 * 40, 320, 64));
  // 23 rows give 12 even rows of 64 and 11 odd rows of 40, which is 1208, plus the 30-point footer
  // for 1238. The footer is moved to 1208.
  EXPECT_EQ(table->contentSize().height(), 12 * 64 + 11 * 40 + 30);
  EXPECT_EQ(footer->y(), 12 * 64 + 11 * 40);
  table->scrollToRowAtIndexPath({0, 22}, ui::TableViewScrollPosition::Bottom, false);
  EXPECT_EQ(table->indexPathsForVisibleRows().back().row, 22);
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 22})->textLabel()->text(), "Person 22");

  // In the middle: every row is measured again.
  data.heights = 0;
  data.rows = 24;
  // An insertion at row 5 shifts later rows, so all 24 rows are measured again. The total becomes
  // 12 * 64 + 12 * 40 + 30 = 1278.
  table->insertRowsAtIndexPaths({{0, 5}});
  EXPECT_EQ(data.heights, 24);
  EXPECT_EQ(table->contentSize().height(), 12 * 64 + 12 * 40 + 30);
}

}  // namespace
