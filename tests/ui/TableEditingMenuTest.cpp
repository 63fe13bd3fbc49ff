// A table's editing menu stays open while the rows change under it: its
// "Delete", chosen later, deletes the row the menu was made for wherever a
// move or a reload has put it, and nothing once that row is gone. A table
// whose data source does not name its rows can only know the row by its
// place, so its menu acts only while the rows are as they were.
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

// One row per name, every row deletable; `named`: the rows' identities are their names.
class EditableRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  EditableRows(int count, bool named) : named(named) {
    for (int i = 0; i < count; ++i) names.push_back(QString("P%1").arg(i));
  }
  int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(names.size()); }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
    auto* cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = new ui::TableViewCell(ui::CellStyle::Default, "row");
    cell->textLabel()->setText(names[static_cast<std::size_t>(ip.row)]);
    return cell;
  }
  QString identityOfRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
    if (!named || ip.row < 0 || ip.row >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(ip.row)];
  }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }
  bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return true; }
  void commitEditingStyle(ui::TableView& table, ui::CellEditingStyle style, const ui::IndexPath& ip) override {
    if (style != ui::CellEditingStyle::Delete) return;
    deleted.push_back(names[static_cast<std::size_t>(ip.row)]);
    names.erase(names.begin() + ip.row);
    table.deleteRowsAtIndexPaths({ip});
  }

  bool named;
  std::vector<QString> names;
  std::vector<QString> deleted;
};

// What happens to the rows between the menu's making and its "Delete".
enum class RowsChange {
  None,
  MovedAbove,     // the last row moves to the top (a message for its conversation)
  MovedBelow,     // the row itself moves to the end
  Reloaded,       // a new first row, and the table reloaded
  RowsReloaded,   // its row redrawn in place
  Gone,           // its row deleted by another way, and the table reloaded
};

struct MenuCase {
  const char* name;
  bool named;
  RowsChange change;
  std::vector<QString> deleted;  // by "Delete" on the menu made for P3
  friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }
};

const MenuCase kCases[] = {
    {"NamedUnchanged", true, RowsChange::None, {"P3"}},
    {"NamedMovedAbove", true, RowsChange::MovedAbove, {"P3"}},
    {"NamedMovedBelow", true, RowsChange::MovedBelow, {"P3"}},
    {"NamedReloaded", true, RowsChange::Reloaded, {"P3"}},
    {"NamedRowReloaded", true, RowsChange::RowsReloaded, {"P3"}},
    {"NamedGone", true, RowsChange::Gone, {}},
    {"UnnamedUnchanged", false, RowsChange::None, {"P3"}},
    {"UnnamedMovedAbove", false, RowsChange::MovedAbove, {}},
    {"UnnamedReloaded", false, RowsChange::Reloaded, {}},
    {"UnnamedGone", false, RowsChange::Gone, {}},
};

class EditingMenu : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    table = new ui::TableView(QRect(0, 0, 320, 480), ui::TableViewStyle::Plain, window.get());
    table->show();
  }
  void load(EditableRows& rows) {
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
    table->reloadData();
    flush();
  }
  void change(EditableRows& rows, RowsChange what) {
    switch (what) {
      case RowsChange::None: break;
      case RowsChange::MovedAbove: {
        const int last = static_cast<int>(rows.names.size()) - 1;
        const QString moved = rows.names.back();
        rows.names.pop_back();
        rows.names.insert(rows.names.begin(), moved);
        table->moveRowAtIndexPath({0, last}, {0, 0});
        break;
      }
      case RowsChange::MovedBelow: {
        const QString moved = rows.names[3];
        rows.names.erase(rows.names.begin() + 3);
        rows.names.push_back(moved);
        table->moveRowAtIndexPath({0, 3}, {0, static_cast<int>(rows.names.size()) - 1});
        break;
      }
      case RowsChange::Reloaded:
        rows.names.insert(rows.names.begin(), "New");
        table->reloadData();
        break;
      case RowsChange::RowsReloaded: table->reloadRowsAtIndexPaths({{0, 3}}); break;
      case RowsChange::Gone:
        rows.names.erase(rows.names.begin() + 3);
        table->reloadData();
        break;
    }
    flush();
  }

  ui::TableView* table = nullptr;
};

class TableEditingMenu : public EditingMenu, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(TableEditingMenu, DeleteGoesToTheRowTheMenuWasMadeForOrToNone) {
  EditableRows rows(8, GetParam().named);
  load(rows);
  std::unique_ptr<QMenu> menu(table->editingMenuForRow({0, 3}));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  change(rows, GetParam().change);
  const std::size_t before = rows.names.size();
  menu->actions().front()->trigger();
  flush();
  EXPECT_EQ(rows.deleted, GetParam().deleted);
  EXPECT_EQ(rows.names.size(), before - GetParam().deleted.size());
  EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(rows.names.size()));
}

INSTANTIATE_TEST_SUITE_P(Changes, TableEditingMenu, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

// The menu the person opens on a row (the context menu shows it and goes
// on at once): a row moved above it meanwhile changes nothing of what its
// "Delete" takes.
TEST_F(EditingMenu, TheContextMenuOfARowDeletesThatRowAfterAMoveAboveIt) {
  EditableRows rows(8, true);
  load(rows);
  const QPoint onRow(100, 3 * 60 + 30);
  QContextMenuEvent event(QContextMenuEvent::Mouse, onRow, table->mapToGlobal(onRow));
  QCoreApplication::sendEvent(table, &event);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "the menu shows and the table goes on";
  change(rows, RowsChange::MovedAbove);
  ASSERT_EQ(rows.names[3], "P2");
  menu->actions().front()->trigger();
  menu->close();
  flush();
  EXPECT_EQ(rows.deleted, std::vector<QString>{"P3"});
}

}  // namespace
