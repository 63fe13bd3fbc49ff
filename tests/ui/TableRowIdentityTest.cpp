// A table whose data source names its rows keeps the keyboard focus on the
// row it names, wherever inserts, deletes, moves and reloads put it, and a
// row gone gives the focus to its neighbour; a table without names keeps the
// focus at its index. Giving the focus back never scrolls: a row out of view
// gets it once the person brings it into view.
#include <QCoreApplication>
#include <QWheelEvent>
#include <functional>
#include <vector>

#include "UiTestSupport.h"
#include "support/qt/ScreenReader.h"
#include "ui/AlertView.h"
#include "ui/FocusRing.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace {

using testsupport::pressKey;

// One row per name, 60 points high; `named`: the rows' identities are their names.
class NamedRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  NamedRows(int count, bool named) : named(named) {
    for (int i = 0; i < count; ++i) names.push_back(QString("P%1").arg(i));
  }
  int numberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(names.size()); }
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) override {
    auto* cell = table.dequeueReusableCellWithIdentifier("named");
    if (!cell) cell = new ui::TableViewCell(ui::CellStyle::Default, "named");
    cell->textLabel()->setText(names[static_cast<std::size_t>(ip.row)]);
    cell->setAccessibleName(names[static_cast<std::size_t>(ip.row)]);
    return cell;
  }
  QString identityOfRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) override {
    ++identitiesAsked;
    if (!named || ip.row < 0 || ip.row >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(ip.row)];
  }
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }

  void insert(int at, const QString& name) { names.insert(names.begin() + at, name); }
  void erase(int at, int count = 1) { names.erase(names.begin() + at, names.begin() + at + count); }
  void move(int from, int to) {
    const QString moved = names[static_cast<std::size_t>(from)];
    erase(from);
    insert(to, moved);
  }
  int rowOf(const QString& name) const {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<int>(i);
    return -1;
  }

  bool named;
  std::vector<QString> names;
  int identitiesAsked = 0;
};

class TableRowIdentityTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    QApplication::setActiveWindow(window.get());
    freshTable();
  }
  // A new table in place of the one before (whose cells are in Tab order no more).
  void freshTable() {
    delete table;
    table = new ui::TableView(QRect(0, 0, 320, 480), ui::TableViewStyle::Plain, window.get());
    table->show();
  }
  void load(NamedRows& rows) {
    table->setDataSource(&rows);
    table->setTableDelegate(&rows);
    table->reloadData();
    flush();
  }
  // The rows of one case go: the table asks them no more.
  void detach() {
    table->setDataSource(nullptr);
    table->setTableDelegate(nullptr);
  }
  ui::TableViewCell* row(int index) const { return table->cellForRowAtIndexPath({0, index}); }
  static QWidget* focused() { return QApplication::focusWidget(); }
  // The person reaches a row with Down from the row above it: the ring shows.
  void downOnto(int index) {
    row(index - 1)->setFocus(Qt::OtherFocusReason);
    pressKey(window.get(), Qt::Key_Down);
    ASSERT_EQ(focused(), row(index));
    ASSERT_TRUE(ui::FocusRing::isAround(focused()));
  }
  // The wheel turned over the table by `notches` (up: positive).
  void wheel(int notches) {
    const QPointF at(160, 200);
    QWheelEvent event(at, table->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(table, &event);
    flush();
  }
  ui::TableView* table = nullptr;
};

struct Change {
  const char* what;
  bool named;
  std::function<void(NamedRows&, ui::TableView&)> apply;
  // The row that has the focus afterwards, by the name it shows.
  QString focusedName;
};

// P4 has the focus (and its ring) when the data changes and the table is told.
TEST_F(TableRowIdentityTest, TheFocusStaysOnTheNamedRowOrGoesToItsNeighbour) {
  const std::vector<Change> changes = {
      {"a row inserted above", true,
       [](NamedRows& d, ui::TableView& t) {
         d.insert(0, "New");
         t.insertRowsAtIndexPaths({{0, 0}});
       },
       "P4"},
      {"a row deleted above", true,
       [](NamedRows& d, ui::TableView& t) {
         d.erase(1);
         t.deleteRowsAtIndexPaths({{0, 1}});
       },
       "P4"},
      {"the focused row deleted", true,
       [](NamedRows& d, ui::TableView& t) {
         d.erase(4);
         t.deleteRowsAtIndexPaths({{0, 4}});
       },
       "P5"},
      {"the focused row and the one after it deleted", true,
       [](NamedRows& d, ui::TableView& t) {
         d.erase(4, 2);
         t.reloadData();
       },
       "P3"},
      {"the focused row moved to the top", true,
       [](NamedRows& d, ui::TableView& t) {
         d.move(4, 0);
         t.moveRowAtIndexPath({0, 4}, {0, 0});
       },
       "P4"},
      {"a row above moved below", true,
       [](NamedRows& d, ui::TableView& t) {
         d.move(0, 6);
         t.moveRowAtIndexPath({0, 0}, {0, 6});
       },
       "P4"},
      {"the same data reloaded", true, [](NamedRows&, ui::TableView& t) { t.reloadData(); }, "P4"},
      {"the focused row reloaded alone", true, [](NamedRows&, ui::TableView& t) { t.reloadRowsAtIndexPaths({{0, 4}}); },
       "P4"},
      {"a page of ten older rows loaded above", true,
       [](NamedRows& d, ui::TableView& t) {
         for (int i = 0; i < 10; ++i) d.insert(0, QString("Old%1").arg(i));
         t.reloadData();
       },
       "P4"},
      {"rows named differently after a reload", true,
       [](NamedRows& d, ui::TableView& t) {
         for (QString& name : d.names) name += "'";
         t.reloadData();
       },
       "P4'"},
      {"a row inserted above an unnamed row", false,
       [](NamedRows& d, ui::TableView& t) {
         d.insert(0, "New");
         t.reloadData();
       },
       "P3"},
      {"the unnamed focused row deleted", false,
       [](NamedRows& d, ui::TableView& t) {
         d.erase(4);
         t.reloadData();
       },
       "P5"},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    NamedRows rows(30, change.named);
    freshTable();
    load(rows);
    ASSERT_NO_FATAL_FAILURE(downOnto(4));
    change.apply(rows, *table);
    flush();
    EXPECT_EQ(table->contentOffset(), QPointF(0, 0)) << "the list was scrolled";
    const int expected = rows.rowOf(change.focusedName);
    ASSERT_GE(expected, 0);
    if (!row(expected)) {
      // Out of view, the row waits for the person to bring it back.
      EXPECT_EQ(focused(), table);
      EXPECT_EQ(table->indexPathOfKeptFocus(), (ui::IndexPath{0, expected}));
      table->scrollToRowAtIndexPath({0, expected}, ui::TableViewScrollPosition::Middle, false);
      flush();
      ASSERT_NE(row(expected), nullptr);
    }
    EXPECT_EQ(focused(), row(expected)) << "the focus is on "
                                        << (focused() ? focused()->accessibleName().toStdString() : "nothing");
    EXPECT_TRUE(ui::FocusRing::isAround(focused())) << "the ring went";
    // The next key goes to that row too.
    detach();
  }
}

// The wheel takes the focused row out of view: reloads meanwhile (a picture
// ready, a presence change) and a while in another window leave the list
// where the person put it, and the row shows its ring again once the wheel
// brings it back.
TEST_F(TableRowIdentityTest, AReloadNeverPullsTheListBackToTheFocusedRow) {
  for (bool named : {true, false}) {
    SCOPED_TRACE(named ? "named rows" : "rows by index");
    NamedRows rows(60, named);
    freshTable();
    load(rows);
    ASSERT_NO_FATAL_FAILURE(downOnto(2));
    wheel(-10);
    const QPointF away = table->contentOffset();
    ASSERT_GT(away.y(), 400);
    EXPECT_EQ(row(2), nullptr);
    EXPECT_EQ(focused(), table);
    // Another window taken meanwhile, and this one again.
    auto* other = new QWidget;
    other->show();
    QApplication::setActiveWindow(other);
    flush();
    QApplication::setActiveWindow(window.get());
    flush();
    delete other;
    EXPECT_EQ(table->indexPathOfKeptFocus(), (ui::IndexPath{0, 2}));
    for (int i = 0; i < 3; ++i) {
      table->reloadData();
      table->reloadRowsAtIndexPaths({{0, 20}});
      flush();
      EXPECT_EQ(table->contentOffset(), away) << "reload " << i << " scrolled the list";
      EXPECT_EQ(focused(), table);
    }
    wheel(20);
    ASSERT_NE(row(2), nullptr);
    EXPECT_EQ(focused(), row(2));
    EXPECT_TRUE(ui::FocusRing::isAround(focused()));
    detach();
  }
}

// Finding a row costs asks near where it was, not the whole list.
TEST_F(TableRowIdentityTest, ARowIsLookedForWhereItWas) {
  NamedRows rows(20000, true);
  load(rows);
  table->scrollToRowAtIndexPath({0, 10000}, ui::TableViewScrollPosition::Middle, false);
  flush();
  table->cellForRowAtIndexPath({0, 10000})->setFocus(Qt::OtherFocusReason);
  rows.insert(0, "New");
  rows.identitiesAsked = 0;
  table->reloadData();
  flush();
  ASSERT_NE(row(10001), nullptr);
  EXPECT_EQ(focused(), row(10001));
  EXPECT_LT(rows.identitiesAsked, 100);
}

// An alert whose answer inserts a row above: closing it gives the focus back
// to the same named row, and a screen reader hears that row named.
TEST_F(TableRowIdentityTest, AnAlertAnsweredGivesTheFocusBackToTheSameNamedRow) {
  NamedRows rows(30, true);
  load(rows);
  ASSERT_NO_FATAL_FAILURE(downOnto(3));
  auto* alert = new ui::AlertView("Prompt", "Resend the message?", nullptr, "Resend");
  alert->onClicked = [&](ui::AlertView&, int) {
    rows.insert(0, "New");
    table->reloadData();
  };
  alert->show(window.get());
  flush();
  testsupport::HeardEvents heard;
  pressKey(window.get(), Qt::Key_Return);
  flush();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  ASSERT_NE(row(4), nullptr);
  EXPECT_EQ(focused(), row(4));
  QString lastFocus;
  for (const auto& e : heard.events)
    if (e.type == QAccessible::Focus) lastFocus = e.name;
  EXPECT_EQ(lastFocus, "P3");
}

}  // namespace
