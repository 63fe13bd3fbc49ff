// Reloading and moving single rows: the table asks only for what changed and
// keeps the cells of the other rows in view.
#include <map>
#include <vector>

#include "UiTestSupport.h"
#include "ui/DetailContactCell.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

// Sections of named rows; a row's height is 40 when its name starts with "tall", else 64.
class Names : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  // Each inner vector is one section, its names in row order; the data source owns them and tests
  // change them directly before telling the table.
  explicit Names(std::vector<std::vector<QString>> sections) : sections(std::move(sections)) {}
  // One section named "Person 0" onwards; no name starts with "tall", so every row is 64 high
  // until a test renames one.
  static Names numbered(int rows) {
    std::vector<QString> names;
    for (int i = 0; i < rows; ++i) names.push_back(QString("Person %1").arg(i));
    return Names({names});
  }
  int numberOfSectionsInTableView(ui::TableView&) override { return static_cast<int>(sections.size()); }
  // The section index is not checked, so the table must ask only for sections it was given.
  int numberOfRowsInSection(ui::TableView&, int s) override { return static_cast<int>(sections[s].size()); }
  // Every index path the table asks a cell for is kept in `asked`, which tests compare to tell
  // which rows the table built anew.
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
    auto* cell = table.dequeueReusableCellWithIdentifier("name");
    if (!cell) cell = new ui::DetailContactCell(ui::CellStyle::Default, "name");
    cell->textLabel()->setText(name(ip));
    asked.push_back(ip);
    return cell;
  }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
    return name(ip).startsWith("tall") ? 40 : 64;
  }
  // Returns a reference so a test can rename a row in place; the index path is not checked.
  QString& name(const ui::IndexPath& ip) { return sections[ip.section][ip.row]; }
  // Moves the data the way a data source does before telling the table.
  void move(const ui::IndexPath& from, const ui::IndexPath& to) {
    // Copied before the erase, which would otherwise leave the reference to a removed element. The
    // insert happens after the erase, so for a move within one section `to.row` is the row's final
    // place: moving 4999 to 1 in 5000 rows erases the last name, then inserts it at row 1.
    QString moved = name(from);
    sections[from.section].erase(sections[from.section].begin() + from.row);
    sections[to.section].insert(sections[to.section].begin() + to.row, moved);
  }

  std::vector<std::vector<QString>> sections;
  std::vector<ui::IndexPath> asked;
};

class TableRowUpdatesTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // 504 points high: rows 0 to 7 start above 504 (row 7 at 448), so a screen of 64-point rows
    // shows eight cells.
    table = new ui::TableView(QRect(0, 0, 320, 504), ui::TableViewStyle::Plain);
    window->addSubview(table);
  }
  void load(Names& data) {
    table->setDataSource(&data);
    table->setTableDelegate(&data);
    table->reloadData();
    // Cleared after the first load so `asked` holds only what later calls build.
    data.asked.clear();
  }
  // Keyed by row alone, so only meaningful for a single section.
  std::map<int, ui::TableViewCell*> cellsInView() const {
    std::map<int, ui::TableViewCell*> cells;
    for (const auto& ip : table->indexPathsForVisibleRows()) cells[ip.row] = table->cellForRowAtIndexPath(ip);
    return cells;
  }
  QString shown(int row) const {
    ui::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
    return cell ? cell->textLabel()->text() : QString("(not in view)");
  }
  // Every row in view shows what the data source holds for it, at its place.
  void expectRowsInViewMatch(Names& data) {
    for (const auto& ip : table->indexPathsForVisibleRows()) {
      ui::TableViewCell* cell = table->cellForRowAtIndexPath(ip);
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->textLabel()->text(), data.name(ip)) << ip.section << "," << ip.row;
      // The cell must also sit at the row's rect and map back to its index path, not only show the
      // right text.
      EXPECT_EQ(QRectF(cell->geometry()), table->rectForRowAtIndexPath(ip)) << ip.section << "," << ip.row;
      EXPECT_EQ(table->indexPathForCell(cell), ip);
    }
  }
  ui::TableView* table = nullptr;
};

TEST_F(TableRowUpdatesTest, ReloadingARowAsksOnlyForItAndKeepsTheOtherCells) {
  Names data = Names::numbered(100);
  load(data);
  const auto before = cellsInView();
  ASSERT_EQ(before.size(), 8u);

  data.name({0, 3}) = "Renamed";
  table->reloadRowsAtIndexPaths({{0, 3}, {0, 90}});  // row 90 is out of view: nothing to build
  ASSERT_EQ(data.asked, std::vector<ui::IndexPath>{(ui::IndexPath{0, 3})});
  EXPECT_EQ(shown(3), "Renamed");
  // Cells are compared as pointers: the same object must still serve each row that was not
  // reloaded.
  for (const auto& [row, cell] : before)
    if (row != 3) {
      EXPECT_EQ(table->cellForRowAtIndexPath({0, row}), cell) << row;
    }
  EXPECT_EQ(table->displayedCellCount(), 8);
  expectRowsInViewMatch(data);
}

TEST_F(TableRowUpdatesTest, AReloadedRowOfANewHeightMovesTheRowsBelowIt) {
  Names data = Names::numbered(100);
  load(data);
  data.name({0, 2}) = "tall Person 2";
  table->reloadRowsAtIndexPaths({{0, 2}});
  // Row 2 starts at 2 * 64 = 128 and is now 40 high, so row 3 starts at 168 and the content is 24
  // shorter, 99 * 64 + 40.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), QRectF(0, 128, 320, 40));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), QRectF(0, 168, 320, 64));
  EXPECT_EQ(table->contentSize().height(), 99 * 64 + 40);
  // The shorter row brings row 8 into view.
  EXPECT_EQ(table->indexPathsForVisibleRows().back().row, 8);
  expectRowsInViewMatch(data);
}

TEST_F(TableRowUpdatesTest, ReloadingRowsAfterTheDataSourceChangedItsCountReloadsEverything) {
  Names data = Names::numbered(10);
  load(data);
  // The table is not told of the insert: it had 10 rows and now finds 11, so reloading one row
  // must rebuild them all.
  data.sections[0].insert(data.sections[0].begin(), "New first");
  table->reloadRowsAtIndexPaths({{0, 0}});
  EXPECT_EQ(table->numberOfRowsInSection(0), 11);
  EXPECT_EQ(shown(0), "New first");
  EXPECT_EQ(shown(1), "Person 0");
  expectRowsInViewMatch(data);
}

// A conversation list's new message: the row far below moves to the top.
TEST_F(TableRowUpdatesTest, MovingARowFromBelowToTheTopShiftsTheCellsInViewAndAsksOnlyForTheMovedRow) {
  Names data = Names::numbered(5000);
  load(data);
  table->selectRowAtIndexPath(ui::IndexPath{0, 2}, false, ui::TableViewScrollPosition::None);
  const auto before = cellsInView();  // rows 0 to 7

  // The data moves first, then the table is told, as a data source does.
  data.move({0, 4999}, {0, 1});
  table->moveRowAtIndexPath({0, 4999}, {0, 1});
  ASSERT_EQ(data.asked, std::vector<ui::IndexPath>{(ui::IndexPath{0, 1})});
  EXPECT_EQ(shown(1), "Person 4999");
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), before.at(0));
  // Rows 1 to 6 each keep their cell one row lower; the old row 7 goes to row 8, which starts at
  // 512 and leaves the view.
  for (int row = 1; row <= 6; ++row) EXPECT_EQ(table->cellForRowAtIndexPath({0, row + 1}), before.at(row)) << row;
  EXPECT_EQ(table->indexPathForSelectedRow(), (ui::IndexPath{0, 3})) << "the selection follows its row";
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
  EXPECT_EQ(table->displayedCellCount(), 8);
  expectRowsInViewMatch(data);
}

TEST_F(TableRowUpdatesTest, MovedRowsKeepTheirHeightsAndCells) {
  struct Case {
    const char* what;
    ui::IndexPath from, to;
  };
  const Case cases[] = {
      {"down within the view", {0, 1}, {0, 5}},
      {"up within the view", {0, 6}, {0, 0}},
      {"from the view to far below", {0, 2}, {0, 40}},
      {"to the last row", {0, 3}, {0, 49}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Names data = Names::numbered(50);
    // Row 1 is 40 high, so the content height stays 49 * 64 + 40 whichever row moves.
    data.name({0, 1}) = "tall one";
    load(data);
    const auto before = cellsInView();
    ui::TableViewCell* movedCell = table->cellForRowAtIndexPath(c.from);
    const QString movedName = data.name(c.from);

    data.move(c.from, c.to);
    table->moveRowAtIndexPath(c.from, c.to);
    EXPECT_EQ(table->rectForRowAtIndexPath(c.to).height(), movedName.startsWith("tall") ? 40 : 64);
    EXPECT_EQ(table->contentSize().height(), 49 * 64 + 40);
    // Only when the destination is in view does the moved row's own cell travel with it.
    if (table->cellForRowAtIndexPath(c.to)) {
      EXPECT_EQ(table->cellForRowAtIndexPath(c.to), movedCell);
    }
    int kept = 0;
    // Counts the earlier cells still serving any row in view, wherever it now is.
    for (const auto& [row, cell] : before)
      for (const auto& ip : table->indexPathsForVisibleRows())
        if (table->cellForRowAtIndexPath(ip) == cell) ++kept;
    EXPECT_GE(kept, static_cast<int>(before.size()) - 2) << "at most the rows that left the view are rebuilt";
    expectRowsInViewMatch(data);
  }
}

TEST_F(TableRowUpdatesTest, ARowMovesIntoAnotherSection) {
  Names data({{"A0", "A1", "A2"}, {"B0", "B1"}});
  table->setDataSource(&data);
  table->setTableDelegate(&data);
  // With 22-point headers, section 1's header starts after section 0's header and its two
  // remaining rows: 22 + 2 * 64 = 150. Row {1, 2} starts after both headers and A0, A2, B0 and B1:
  // 44 + 4 * 64 = 300.
  table->setSectionHeaderHeight(22);
  load(data);
  ui::TableViewCell* a1 = table->cellForRowAtIndexPath({0, 1});

  data.move({0, 1}, {1, 2});
  table->moveRowAtIndexPath({0, 1}, {1, 2});
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  EXPECT_EQ(table->numberOfRowsInSection(1), 3);
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 2}), a1);
  EXPECT_EQ(table->rectForHeaderInSection(1), QRectF(0, 22 + 2 * 64, 320, 22));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 2}), QRectF(0, 44 + 4 * 64, 320, 64));
  // The content, 44 + 5 * 64 = 364, fits in 504 both before and after, so no cell needs building.
  EXPECT_TRUE(data.asked.empty()) << "every row stayed in view";
  expectRowsInViewMatch(data);
}

TEST_F(TableRowUpdatesTest, AMoveTheDataSourceDoesNotAgreeWithReloadsEverything) {
  Names data = Names::numbered(10);
  load(data);
  // The table is told of a move, but it had 10 rows and the data source now has 9, so the table
  // reloads everything.
  data.sections[0].erase(data.sections[0].begin());  // a row went, none moved
  table->moveRowAtIndexPath({0, 5}, {0, 0});
  EXPECT_EQ(table->numberOfRowsInSection(0), 9);
  expectRowsInViewMatch(data);
  // Row 20 exists in neither the table nor the data, and the rows shown must still match.
  table->moveRowAtIndexPath({0, 20}, {0, 0});  // no such row
  expectRowsInViewMatch(data);
}

TEST_F(TableRowUpdatesTest, ARowAboveTheViewChangingHeightUnderADragLeavesTheFingerOnTheSameRows) {
  Names data = Names::numbered(100);
  load(data);
  // 640 = 10 * 64, so row 10 is at the top.
  table->setContentOffset({0, 640});  // rows 10 and on in view
  const QPoint press = table->mapToGlobal(QPoint(160, 300));
  // Dragging 10 points up moves the content down the list by 10, to 650.
  table->beginHandedDrag(press, press + QPoint(0, -10));
  ASSERT_EQ(table->contentOffset().y(), 650);

  // Row 0 shrinks by 24, so the offset drops by 24 to 626 and the same rows stay under the finger.
  data.name({0, 0}) = "tall Person 0";  // 24 shorter, above the view
  table->reloadRowsAtIndexPaths({{0, 0}});
  EXPECT_EQ(table->contentOffset().y(), 626);
  // The drag goes on from where the rows now are: 10 more up, not a jump back.
  table->continueHandedDrag(press + QPoint(0, -20));
  // The next 10 points of drag add 10 to the new offset, 636, rather than returning to where the
  // drag started.
  EXPECT_EQ(table->contentOffset().y(), 636);
  table->endHandedDrag(press + QPoint(0, -20));
}

}  // namespace
