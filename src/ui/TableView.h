#pragma once
#include <QPointer>
#include <QString>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ui/ScrollView.h"

class QKeyEvent;
class QMenu;

namespace ui {

class ActivityIndicator;
class Label;
class TableView;
class TableViewCell;

struct IndexPath {
  int section = 0;
  int row = 0;
  auto operator<=>(const IndexPath&) const = default;
};

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class CellEditingStyle { None = 0, Delete = 1, Insert = 2 };
enum class CellSeparatorStyle { None = 0, SingleLine = 1 };

// Where a table's rows come from.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView&) { return 1; }
  virtual int numberOfRowsInSection(TableView& table, int section) = 0;
  // A cell for the row, dequeued from the table's pool when one is free.
  // The table takes ownership of new cells.
  virtual TableViewCell* cellForRowAtIndexPath(TableView& table, const IndexPath& indexPath) = 0;
  virtual QString titleForHeaderInSection(TableView&, int) { return {}; }
  virtual QString titleForFooterInSection(TableView&, int) { return {}; }
  virtual bool canEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
  virtual void commitEditingStyle(TableView&, CellEditingStyle, const IndexPath&) {}
  // What the row stands for (a message ID, a conversation key, a person's
  // account), for tables whose rows move without the person: the keyboard
  // focus then follows its row through reloads, inserts, deletes and moves,
  // and the editing menu's act finds its row wherever it went. Empty (the
  // default): the focus keeps its index path, and the menu acts only while
  // no row has changed. A table whose rows can be deleted names them.
  virtual QString identityOfRowAtIndexPath(TableView&, const IndexPath&) { return {}; }
};

// What a table asks and tells its delegate. Every method is optional; a
// height below 0 means "not given" (the table's own default applies).
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual double heightForRowAtIndexPath(TableView&, const IndexPath&) { return -1; }
  virtual double heightForHeaderInSection(TableView&, int) { return -1; }
  virtual double heightForFooterInSection(TableView&, int) { return -1; }
  // A new view each time the table asks; the table owns it.
  virtual QWidget* viewForHeaderInSection(TableView&, int) { return nullptr; }
  virtual QWidget* viewForFooterInSection(TableView&, int) { return nullptr; }
  virtual void willDisplayCell(TableView&, TableViewCell*, const IndexPath&) {}
  // The row to select instead, or none to refuse the selection.
  virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    return indexPath;
  }
  virtual void didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual void didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
  virtual CellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath&) {
    return CellEditingStyle::Delete;
  }
  // Empty: the localized "Delete".
  virtual QString titleForDeleteConfirmationButton(TableView&, const IndexPath&) { return {}; }
  // The keys went up to the first row: Up, Page Up or Home brought the focus
  // to it, or (`pressedThere`) Up or Page Up was pressed on it, with no row
  // above to go to. A list that loads older rows at its top on a pull (a
  // chat, the history) loads them now.
  virtual void tableViewKeysReachedTop(TableView&, bool /*pressedThere*/) {}
};

// Where the keyboard focus is in a row: the row, the path from the row's
// cell down to the focused view (child indexes) and that view's class, and
// whether its ring showed. Where the data source names its rows, also the
// row's identity and those of the rows shown before and after it (empty:
// none known), by which the row, or its nearest neighbour, is found again.
struct RowFocus {
  QPointer<TableView> table;
  IndexPath indexPath;
  std::vector<int> childPath;
  QString viewClass;
  bool ringed = false;
  QString identity;
  QString before;
  QString after;
};

// The platform's table view: sections of rows with headers and footers, a
// header and a footer view for the whole table, selection, and deleting rows
// (by a context menu or the Delete key, where the data source allows). Only
// the rows in view exist as widgets; cells that scroll away go back to a
// pool by reuse identifier, so tens of thousands of rows scroll smoothly.
// Each identifier's pool holds at most the rows of one screen; cells beyond
// that are freed. The keyboard focus stays on its row: a reload, a move or a
// scroll that takes the focused row's cell away gives the focus to the cell
// the row gets next (the same view in it, with its ring if it showed); a row
// gone gives it to the nearest row. The row is the one of the same identity
// where the data source names its rows, else the one at the same index path.
// Meanwhile the table holds the focus, and it gives it back only once the
// row is in view: a reload never scrolls to it, so a person who scrolled
// the focused row away reads on undisturbed.
class TableView : public ScrollView {
  Q_OBJECT
 public:
  explicit TableView(TableViewStyle style = TableViewStyle::Plain, QWidget* parent = nullptr);
  TableView(const QRect& frame, TableViewStyle style, QWidget* parent = nullptr);
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  TableViewDataSource* dataSource() const { return dataSource_; }
  void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
  TableViewDelegate* tableDelegate() const { return tableDelegate_; }
  // Also the scroll view's delegate.
  void setTableDelegate(TableViewDelegate* delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) { rowHeight_ = height; }
  void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
  void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
  CellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(CellSeparatorStyle style);
  QColor separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const QColor& color);
  void setSeparatorInset(int left);

  // Owned by the table.
  QWidget* tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(QWidget* view);
  QWidget* tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(QWidget* view);
  QWidget* backgroundView() const { return backgroundView_; }
  void setBackgroundView(QWidget* view);

  // Asks the data source again; keeps the scroll position (moved back inside
  // the new content when it is shorter).
  void reloadData();
  // The same, and a focus that was in a row of the table goes straight to
  // the row at `indexPath` (scrolled into view as the keys scroll): a screen
  // reader hears that row alone, not the list and the row a reload keeps.
  // The keys' own step that changes the rows (a page turned) uses it. False
  // when the focus was in no row (the rows are reloaded all the same).
  bool reloadDataFocusingRow(const IndexPath& indexPath, Qt::FocusReason reason);
  // Asks the data source again for these rows only: their heights and, for
  // those in view, new cells. The other rows keep their cells. The data
  // source must not have changed its number of rows (if it has, the whole
  // table is reloaded). A row wholly above the view that changes its height
  // moves the offset by as much: the rows in view stay where they show.
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
  // The data source has moved one row from `from` to `to` (`to` as it is
  // after the move, also into another section). The rows keep their heights
  // and the cells in view stay with their rows; only rows that come into
  // view are asked for. A moved row keeps its cell and content: reload it
  // when that changed too.
  void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);
  // Rows added at the end of the last section (new chat messages) only
  // extend the table: the other rows keep their heights and cells. Any other
  // insertion reloads the whole table.
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
  void reloadSections(const std::vector<int>& sections);

  int numberOfSections() const { return static_cast<int>(sections_.size()); }
  int numberOfRowsInSection(int section) const;
  QRectF rectForRowAtIndexPath(const IndexPath& indexPath) const;
  QRectF rectForHeaderInSection(int section) const;
  QRectF rectForSection(int section) const;
  // The row at a point of the content, if any.
  std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& point) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
  // The cell shown for the row, or nullptr when the row is not in view.
  TableViewCell* cellForRowAtIndexPath(const IndexPath& indexPath) const;
  std::vector<TableViewCell*> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  QWidget* headerViewForSection(int section) const;
  QWidget* footerViewForSection(int section) const;

  // A free cell of that identifier, or nullptr.
  TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);

  void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                            TableViewScrollPosition position);
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated = false);
  // The menu of editing actions for a row (nullptr when it cannot be edited);
  // the caller owns it, and the table's window closes it as an overlay when
  // the account ends (RowEditingMenu). The context menu shows it. Its act, chosen later,
  // goes to the row it was made for wherever the rows have put it since
  // (by its identity; a row the data source does not name, only while the
  // rows are as they were), and does nothing once that row is gone.
  QMenu* editingMenuForRow(const IndexPath& indexPath);
  // Deletes the row the way the user does (asks the data source to commit).
  bool deleteRowAsUser(const IndexPath& indexPath);

  // How many times the rows changed (reloads, moves, inserts, deletes): an
  // act chosen after its gesture finds the rows as they were while it stands.
  std::uint64_t rowChanges() const { return rowChanges_; }

  // Counts for tests and the benchmark.
  int displayedCellCount() const { return static_cast<int>(displayed_.size()); }
  int pooledCellCount() const;
  int pooledCellCount(const QString& identifier) const;
  // How many cells one identifier's pool keeps: the most rows shown at once.
  int poolLimit() const { return mostShown_; }

  // The row holding `focus` (a cell of a table, or a view in one), if any.
  static std::optional<RowFocus> rowFocusOf(QWidget* focus);
  // Gives the focus back to the row of `mark` as it is now (the nearest row
  // when it is gone), bringing it into view: the person's own step (a dialog
  // answered) takes them back to it. False when the table has no rows.
  bool restoreRowFocus(const RowFocus& mark, Qt::FocusReason reason);
  // The row the table keeps the focus for while it is out of view, if any.
  std::optional<IndexPath> indexPathOfKeptFocus() const {
    return keptFocus_ ? std::optional<IndexPath>(keptFocus_->indexPath) : std::nullopt;
  }

  // Taps the row as a user would (highlight, then select).
  void tapRowAtIndexPath(const IndexPath& indexPath);

  // Gives the focus to the row (the cell itself), scrolled into view as the
  // keys scroll it. False when there is no such row.
  bool focusRowAtIndexPath(const IndexPath& indexPath, Qt::FocusReason reason);
  // Tab or Shift+Tab reached the table, or the view that had the focus went
  // out of sight and this table took its place (a page switched): the focus
  // goes to the row the keys were on last (where it is now), else to the
  // first row in view; without rows, to the table itself.
  void focusFromTab(Qt::FocusReason reason);
  // The row Tab enters at now, if the keys or a tap were on one.
  std::optional<IndexPath> indexPathOfKeyRow();

  // One line in the table while it has no rows ("No announcements"), with a
  // spinner before it while `busy` (a list still loading); an empty text
  // shows nothing.
  void setEmptyListText(const QString& text, bool busy = false);
  // The line shown now ("" when the table has rows or no line is set).
  QString shownEmptyListText() const;

 protected:
  void contentOffsetChanged() override;
  void layoutSubviews() override;
  void touchBegan(const QPointF& point) override;
  void touchCancelled() override;
  void tapped(const QPointF& point) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  // A list the person does not see (under search results) takes no wheel:
  // it would scroll unseen, rows coming out from under what covers it.
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct Section {
    double top = 0;
    double headerHeight = 0;
    double footerHeight = 0;
    int firstRow = 0;  // global row index
    int rowCount = 0;
  };
  void rebuildGeometry();
  // Lays the rows out again from their heights (one per row, in order) and
  // the sections' header and footer heights and row counts.
  void layoutRows(const std::vector<double>& heights);
  std::vector<double> rowHeights() const;
  // The delegate's height for the row, or the table's own.
  double askedHeight(const IndexPath& indexPath);
  // Sizes the content to the rows, keeps the offset inside it and brings the rows in view up to date.
  void contentChanged();
  std::vector<int> rowCounts() const;
  // Whether the data source has these sections with these numbers of rows.
  bool dataSourceHasRowCounts(const std::vector<int>& counts);
  // The rows appended at the end of the last section; false when the insertion is any other.
  bool appendRows(const std::vector<IndexPath>& indexPaths);
  void updateVisibleRows();
  void placeSupplementaryViews();
  // Takes the cell of a global row out of view: into its pool, or freed.
  void recycle(int row, TableViewCell* cell);
  // Where `focus` is in the cell of a global row shown now.
  RowFocus markOf(int row, const TableViewCell* cell, QWidget* focus);
  // The focus was in the cell: the table holds it until the row's next cell shows.
  void keepFocusOf(int row, TableViewCell* cell, QWidget* focus);
  // The data changed: a kept focus's row is looked for by its identity.
  void relocateKeptFocus();
  // Hands a kept focus to its row's cell once the row is in view; never scrolls.
  void restoreKeptFocus();
  // The global row nearest to an index path, or -1 without rows.
  int nearestRow(const IndexPath& indexPath) const;
  // The global row of a mark now: the row of its identity, else of the row
  // after it, else of the row before it, else the nearest to its index path;
  // -1 without rows.
  int currentRowOf(const RowFocus& mark);
  // The row an act chosen after its gesture goes to: the row of `identity`,
  // or, without one, `indexPath` while the rows are as they were at
  // `changes` (rowChanges_); none when that row is gone.
  std::optional<IndexPath> rowOfEarlierGesture(const IndexPath& indexPath, const QString& identity,
                                               std::uint64_t changes);
  // The global row the data source names so, looked for outward from `near`; -1 when none.
  int rowWithIdentity(const QString& identity, int near);
  QString identityOfRow(int row);
  // The identity of the shown cell of a global row ("" when not shown).
  QString shownIdentity(int row) const;
  void configureSeparator(TableViewCell* cell) const;
  int globalRow(const IndexPath& indexPath) const;
  IndexPath indexPathOfGlobalRow(int row) const;
  double rowTop(int global) const { return rowTops_[global]; }
  double rowBottom(int global) const { return rowTops_[global + 1]; }
  double contentHeight() const;
  QWidget* makeTitleView(const QString& title, bool header, double height) const;
  void selectAsUser(const IndexPath& indexPath);
  void clearSupplementaryViews();
  // A header or footer view of the table came or went: the rows move.
  void tableViewsChanged();
  // ---- The keys (TableViewKeys.cpp)
  // Up, Down, Page Up, Page Down, Home, End, Right and Left on a row, a
  // view in one or the table itself; false when the key is not the list's.
  bool walkByKey(const QKeyEvent& event);
  // The global row the keys move from now (-1: none), and the cell holding `focus`, if any.
  int keyRowNow(QWidget* focus, TableViewCell** cell);
  // The row a page up (-1) or down (+1) from `row` lands on.
  int rowAPageFrom(int row, int direction) const;
  // Right and Left between a row and its own controls.
  bool stepWithinRow(TableViewCell* cell, QWidget* focus, bool forward);
  // Scrolls as little as shows the whole row, below a plain list's pinned header.
  void revealRow(int row);
  // The first row wholly in view (else the first shown), or -1.
  int firstRowInView() const;
  // The focus moved: a row of this table is the one Tab comes back to.
  void noteFocus(QWidget* now);
  void placeEmptyListLine();

  TableViewStyle style_;
  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  double rowHeight_ = 44;
  double sectionHeaderHeight_ = -1;
  double sectionFooterHeight_ = -1;
  CellSeparatorStyle separatorStyle_ = CellSeparatorStyle::SingleLine;
  QColor separatorColor_{200, 199, 204};
  int separatorInset_ = 15;
  QWidget* tableHeaderView_ = nullptr;
  QWidget* tableFooterView_ = nullptr;
  QWidget* backgroundView_ = nullptr;

  std::vector<Section> sections_;
  std::vector<double> rowTops_;  // one more than the rows: the last is the end
  double sectionsEnd_ = 0;
  std::map<int, TableViewCell*> displayed_;  // by global row
  std::unordered_map<QString, std::vector<TableViewCell*>> pool_;
  int mostShown_ = 0;
  std::optional<RowFocus> keptFocus_;
  // All rows went while one had the focus (set: whether it had its ring):
  // the table holds the focus for the first row that comes.
  std::optional<bool> rowsWentWithFocus_;
  // The row the keys (or a tap) were on last: Tab enters the table there.
  std::optional<RowFocus> keyRow_;
  // A key is taking the focus to a row that scrolls into view: the focused
  // cell the scroll takes away waits here until the row has the focus, so
  // the focus never stops on the table between.
  bool keyMove_ = false;
  std::vector<std::pair<int, TableViewCell*>> leftByKeys_;
  std::map<int, QWidget*> headers_;
  std::map<int, QWidget*> footers_;
  bool loaded_ = false;
  bool updating_ = false;
  // Counts the changes of the rows (reloads, moves, inserts).
  std::uint64_t rowChanges_ = 0;

  std::optional<IndexPath> selected_;
  std::optional<IndexPath> pressed_;
  bool allowsSelection_ = true;
  bool editing_ = false;
  QString emptyText_;
  bool emptyBusy_ = false;
  Label* emptyLabel_ = nullptr;
  ActivityIndicator* emptySpinner_ = nullptr;
};

}  // namespace ui
