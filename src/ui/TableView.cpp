#include "ui/TableView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>

#include "platform/LocalizedStrings.h"
#include "platform/WorkTally.h"
#include "ui/FocusRing.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/RowEditingMenu.h"
#include "ui/Switch.h"
#include "ui/TabStops.h"
#include "ui/TableViewCell.h"

namespace ui {

namespace {
const QColor kGroupedBackground(239, 239, 244);

// The child indexes from `cell` down to `view` (empty: the cell itself).
std::vector<int> rowChildPath(const QWidget* cell, const QWidget* view) {
  std::vector<int> path;
  for (const QWidget* w = view; w && w != cell && w->parentWidget(); w = w->parentWidget())
    path.push_back(static_cast<int>(w->parentWidget()->children().indexOf(w)));
  std::reverse(path.begin(), path.end());
  return path;
}

bool takesRowFocus(const QWidget* view, const QWidget* cell) {
  return view->isVisibleTo(cell) && (view->focusPolicy() & Qt::TabFocus);
}

// The view of `mark` in `cell`: at its path when one of its class is there,
// shown and taking the focus; else the first such view of that class; else
// the cell itself. Cells of one identifier are built alike.
QWidget* rowViewAt(QWidget* cell, const RowFocus& mark) {
  if (mark.childPath.empty()) return cell;
  QWidget* view = cell;
  for (const int index : mark.childPath) {
    const QObjectList& children = view->children();
    view = index >= 0 && index < children.size() ? qobject_cast<QWidget*>(children[index]) : nullptr;
    if (!view) break;
  }
  const auto ofClass = [&](const QWidget* w) { return mark.viewClass == QLatin1String(w->metaObject()->className()); };
  if (view && ofClass(view) && takesRowFocus(view, cell)) return view;
  for (QWidget* w : cell->findChildren<QWidget*>())
    if (ofClass(w) && takesRowFocus(w, cell)) return w;
  return cell;
}

// A view focused with the ring showing gets it again; one without, without.
Qt::FocusReason rowFocusReason(bool ringed) { return ringed ? Qt::OtherFocusReason : Qt::MouseFocusReason; }
}  // namespace

TableView::TableView(TableViewStyle style, QWidget* parent) : ScrollView(parent), style_(style) {
  setBackgroundColor(style == TableViewStyle::Grouped ? kGroupedBackground : QColor(Qt::white));
  setAlwaysBounceVertical(true);
  // One stop of the Tab order; a click on the list takes the focus too.
  setFocusPolicy(Qt::StrongFocus);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { noteFocus(now); });
}

TableView::TableView(const QRect& frame, TableViewStyle style, QWidget* parent) : TableView(style, parent) {
  setFrame(frame);
}

TableView::~TableView() {
  // Views going with the table move the focus: the table hears of it no more.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

void TableView::setTableDelegate(TableViewDelegate* delegate) {
  tableDelegate_ = delegate;
  setDelegate(delegate);
}

void TableView::setSeparatorStyle(CellSeparatorStyle style) {
  separatorStyle_ = style;
  for (auto& [row, cell] : displayed_) configureSeparator(cell);
}

void TableView::setSeparatorColor(const QColor& color) {
  separatorColor_ = color;
  for (auto& [row, cell] : displayed_) configureSeparator(cell);
}

void TableView::setSeparatorInset(int left) {
  separatorInset_ = left;
  for (auto& [row, cell] : displayed_) configureSeparator(cell);
}

void TableView::configureSeparator(TableViewCell* cell) const {
  const bool shown = separatorStyle_ == CellSeparatorStyle::SingleLine && separatorColor_.alpha() > 0;
  cell->setSeparator(shown, separatorColor_, separatorInset_);
}

void TableView::setTableHeaderView(QWidget* view) {
  if (view == tableHeaderView_) return;
  delete tableHeaderView_;
  tableHeaderView_ = view;
  if (view) ScrollView::addSubview(view);
  if (loaded_) tableViewsChanged();
}

void TableView::setTableFooterView(QWidget* view) {
  if (view == tableFooterView_) return;
  delete tableFooterView_;
  tableFooterView_ = view;
  if (view) ScrollView::addSubview(view);
  if (loaded_) tableViewsChanged();
}

void TableView::tableViewsChanged() {
  if (!dataSourceHasRowCounts(rowCounts())) return reloadData();
  // The rows keep their cells (and a focused row its focus, so a paging
  // spinner coming over a chat's rows moves no focus); they only move.
  layoutRows(rowHeights());
  if (tableHeaderView_) tableHeaderView_->setGeometry(0, 0, width(), tableHeaderView_->height());
  contentChanged();
}

void TableView::setBackgroundView(QWidget* view) {
  if (view == backgroundView_) return;
  delete backgroundView_;
  backgroundView_ = view;
  if (view) {
    insertSubview(view, 0);
    view->setGeometry(rect());
  }
}

int TableView::numberOfRowsInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return sections_[section].rowCount;
}

int TableView::globalRow(const IndexPath& ip) const {
  if (ip.section < 0 || ip.section >= numberOfSections()) return -1;
  const Section& s = sections_[ip.section];
  if (ip.row < 0 || ip.row >= s.rowCount) return -1;
  return s.firstRow + ip.row;
}

IndexPath TableView::indexPathOfGlobalRow(int row) const {
  auto it = std::upper_bound(sections_.begin(), sections_.end(), row,
                             [](int r, const Section& s) { return r < s.firstRow; });
  // Empty sections share their firstRow with the next one: step back to a
  // section that holds the row.
  while (it != sections_.begin()) {
    --it;
    if (row < it->firstRow + it->rowCount) break;
  }
  return IndexPath{static_cast<int>(it - sections_.begin()), row - it->firstRow};
}

double TableView::contentHeight() const {
  return sectionsEnd_ + (tableFooterView_ ? tableFooterView_->height() : 0);
}

QWidget* TableView::makeTitleView(const QString& title, bool header, double height) const {
  auto* view = new View;
  view->setFrame(makeRect(0, 0, width(), height));
  auto* label = new Label(view);
  label->setText(style_ == TableViewStyle::Grouped ? title.toUpper() : title);
  if (style_ == TableViewStyle::Plain) {
    view->setBackgroundColor(QColor(247, 247, 247));
    label->setFont(boldSystemFont(14));
    label->setTextColor(QColor(51, 51, 51));
    label->setFrame(makeRect(15, 0, width() - 30, height));
  } else {
    label->setFont(systemFont(13));
    label->setTextColor(QColor(109, 109, 114));
    label->setNumberOfLines(0);
    const double lh = std::min(height, 30.0);
    label->setFrame(makeRect(15, header ? height - lh : 4, width() - 30, lh));
  }
  setAutoresizingMask(label, FlexibleWidth);
  return view;
}

void TableView::clearSupplementaryViews() {
  for (auto& [s, v] : headers_) delete v;
  for (auto& [s, v] : footers_) delete v;
  headers_.clear();
  footers_.clear();
}

void TableView::rebuildGeometry() {
  clearSupplementaryViews();
  sections_.clear();
  const int count = dataSource_ ? std::max(0, dataSource_->numberOfSectionsInTableView(*this)) : 0;
  std::vector<double> heights;
  sections_.reserve(count);
  for (int s = 0; s < count; ++s) {
    Section sec;
    const QString headerTitle = dataSource_->titleForHeaderInSection(*this, s);
    const QString footerTitle = dataSource_->titleForFooterInSection(*this, s);
    QWidget* headerView = tableDelegate_ ? tableDelegate_->viewForHeaderInSection(*this, s) : nullptr;
    QWidget* footerView = tableDelegate_ ? tableDelegate_->viewForFooterInSection(*this, s) : nullptr;
    double hh = tableDelegate_ ? tableDelegate_->heightForHeaderInSection(*this, s) : -1;
    if (hh < 0) hh = sectionHeaderHeight_;
    if (hh < 0) {
      if (headerView) {
        hh = headerView->height();
      } else if (!headerTitle.isEmpty()) {
        hh = style_ == TableViewStyle::Grouped ? 38 : 22;
      } else {
        hh = style_ == TableViewStyle::Grouped ? 20 : 0;
      }
    }
    double fh = tableDelegate_ ? tableDelegate_->heightForFooterInSection(*this, s) : -1;
    if (fh < 0) fh = sectionFooterHeight_;
    if (fh < 0) fh = footerView ? footerView->height() : (!footerTitle.isEmpty() ? 38 : 0);
    if (!headerView && !headerTitle.isEmpty() && hh > 0) headerView = makeTitleView(headerTitle, true, hh);
    if (!footerView && !footerTitle.isEmpty() && fh > 0) footerView = makeTitleView(footerTitle, false, fh);
    if (headerView) {
      ScrollView::addSubview(headerView);
      headers_[s] = headerView;
    }
    if (footerView) {
      ScrollView::addSubview(footerView);
      footers_[s] = footerView;
    }
    sec.headerHeight = hh;
    sec.footerHeight = fh;
    sec.rowCount = std::max(0, dataSource_->numberOfRowsInSection(*this, s));
    heights.reserve(heights.size() + sec.rowCount);
    for (int r = 0; r < sec.rowCount; ++r) heights.push_back(askedHeight(IndexPath{s, r}));
    sections_.push_back(sec);
  }
  layoutRows(heights);
}

double TableView::askedHeight(const IndexPath& indexPath) {
  const double h = tableDelegate_ ? tableDelegate_->heightForRowAtIndexPath(*this, indexPath) : -1;
  return h < 0 ? rowHeight_ : h;
}

void TableView::layoutRows(const std::vector<double>& heights) {
  rowTops_.clear();
  rowTops_.reserve(heights.size() + 1);
  double y = tableHeaderView_ ? tableHeaderView_->height() : 0;
  int global = 0;
  for (Section& sec : sections_) {
    sec.top = y;
    y += sec.headerHeight;
    sec.firstRow = global;
    for (int r = 0; r < sec.rowCount; ++r) {
      rowTops_.push_back(y);
      y += heights[static_cast<std::size_t>(global + r)];
    }
    global += sec.rowCount;
    y += sec.footerHeight;
  }
  sectionsEnd_ = y;
  // One more entry: where the last row ends (its section's footer follows).
  rowTops_.push_back(sections_.empty() ? y : y - sections_.back().footerHeight);
}

std::vector<double> TableView::rowHeights() const {
  std::vector<double> heights;
  heights.reserve(rowTops_.size());
  for (int s = 0; s < numberOfSections(); ++s)
    for (int r = 0; r < sections_[s].rowCount; ++r) heights.push_back(rectForRowAtIndexPath({s, r}).height());
  return heights;
}

std::vector<int> TableView::rowCounts() const {
  std::vector<int> counts;
  counts.reserve(sections_.size());
  for (const Section& sec : sections_) counts.push_back(sec.rowCount);
  return counts;
}

bool TableView::dataSourceHasRowCounts(const std::vector<int>& counts) {
  if (!dataSource_ || std::max(0, dataSource_->numberOfSectionsInTableView(*this)) != static_cast<int>(counts.size()))
    return false;
  for (int s = 0; s < static_cast<int>(counts.size()); ++s)
    if (std::max(0, dataSource_->numberOfRowsInSection(*this, s)) != counts[static_cast<std::size_t>(s)]) return false;
  return true;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
  const int g = globalRow(ip);
  if (g < 0) return {};
  const Section& s = sections_[ip.section];
  double bottom;
  if (ip.row + 1 < s.rowCount) {
    bottom = rowTops_[g + 1];
  } else {
    // The last row of a section ends where the next section begins, less
    // this section's footer.
    const double sectionEnd = ip.section + 1 < numberOfSections() ? sections_[ip.section + 1].top : sectionsEnd_;
    bottom = sectionEnd - s.footerHeight;
  }
  return QRectF(0, rowTops_[g], width(), bottom - rowTops_[g]);
}

QRectF TableView::rectForHeaderInSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  return QRectF(0, sections_[section].top, width(), sections_[section].headerHeight);
}

QRectF TableView::rectForSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  const double top = sections_[section].top;
  const double end = section + 1 < numberOfSections() ? sections_[section + 1].top : sectionsEnd_;
  return QRectF(0, top, width(), end - top);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF& point) const {
  const int total = static_cast<int>(rowTops_.size()) - 1;
  if (total <= 0) return std::nullopt;
  auto it = std::upper_bound(rowTops_.begin(), rowTops_.begin() + total, point.y());
  if (it == rowTops_.begin()) return std::nullopt;
  const int g = static_cast<int>(it - rowTops_.begin()) - 1;
  const IndexPath ip = indexPathOfGlobalRow(g);
  if (!rectForRowAtIndexPath(ip).contains(QPointF(std::clamp(point.x(), 0.0, width() - 0.5), point.y()))) {
    return std::nullopt;
  }
  return ip;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
  for (const auto& [row, c] : displayed_) {
    if (c == cell) return indexPathOfGlobalRow(row);
  }
  return std::nullopt;
}

TableViewCell* TableView::cellForRowAtIndexPath(const IndexPath& ip) const {
  auto it = displayed_.find(globalRow(ip));
  return it == displayed_.end() ? nullptr : it->second;
}

std::vector<TableViewCell*> TableView::visibleCells() const {
  std::vector<TableViewCell*> cells;
  for (const auto& [row, cell] : displayed_) cells.push_back(cell);
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  for (const auto& [row, cell] : displayed_) paths.push_back(indexPathOfGlobalRow(row));
  return paths;
}

QWidget* TableView::headerViewForSection(int section) const {
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

QWidget* TableView::footerViewForSection(int section) const {
  auto it = footers_.find(section);
  return it == footers_.end() ? nullptr : it->second;
}

int TableView::pooledCellCount() const {
  int n = 0;
  for (const auto& [id, cells] : pool_) n += static_cast<int>(cells.size());
  return n;
}

int TableView::pooledCellCount(const QString& identifier) const {
  auto it = pool_.find(identifier);
  return it == pool_.end() ? 0 : static_cast<int>(it->second.size());
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier) {
  auto it = pool_.find(identifier);
  if (it == pool_.end() || it->second.empty()) return nullptr;
  TableViewCell* cell = it->second.back();
  it->second.pop_back();
  cell->prepareForReuse();
  return cell;
}

void TableView::recycle(int row, TableViewCell* cell) {
  QWidget* focus = cell->window() ? cell->window()->focusWidget() : nullptr;
  const bool holdsFocus = focus && (focus == cell || cell->isAncestorOf(focus));
  if (holdsFocus && keyMove_) {
    leftByKeys_.emplace_back(row, cell);
    return;
  }
  if (holdsFocus) keepFocusOf(row, cell, focus);
  cell->setHighlighted(false);
  cell->setSelected(false);
  cell->hide();
  if (cell->reuseIdentifier().isEmpty()) {
    cell->deleteLater();
    return;
  }
  // A pool keeps what one screen shows: a data source that makes new cells
  // instead of dequeuing them does not make it grow.
  std::vector<TableViewCell*>& pool = pool_[cell->reuseIdentifier()];
  if (static_cast<int>(pool.size()) >= mostShown_) {
    cell->deleteLater();  // later: the cell may be running the action that reloads
  } else {
    pool.push_back(cell);
  }
}

RowFocus TableView::markOf(int row, const TableViewCell* cell, QWidget* focus) {
  RowFocus mark;
  mark.table = this;
  mark.indexPath = indexPathOfGlobalRow(row);
  mark.childPath = rowChildPath(cell, focus);
  mark.viewClass = focus->metaObject()->className();
  mark.ringed = FocusRing::isAround(focus);
  mark.identity = cell->rowIdentity();
  if (!mark.identity.isEmpty()) {
    // The rows next to it as they show: where the focus goes if the row goes.
    mark.before = shownIdentity(row - 1);
    mark.after = shownIdentity(row + 1);
  }
  return mark;
}

QString TableView::shownIdentity(int row) const {
  auto it = displayed_.find(row);
  return it == displayed_.end() ? QString() : it->second->rowIdentity();
}

void TableView::keepFocusOf(int row, TableViewCell* cell, QWidget* focus) {
  // Hidden with the focus, the cell would hand it to the next widget in the
  // window; the table holds it meanwhile.
  keptFocus_ = markOf(row, cell, focus);
  const std::optional<RowFocus> kept = keptFocus_;
  setFocus(Qt::OtherFocusReason);
  keptFocus_ = kept;  // the focus-out of the cell's view is not the person's move
}

std::optional<RowFocus> TableView::rowFocusOf(QWidget* focus) {
  for (QWidget* w = focus; w; w = w->parentWidget()) {
    auto* cell = qobject_cast<TableViewCell*>(w);
    if (!cell) continue;
    TableView* table = cell->table();
    if (!table) return std::nullopt;
    const auto indexPath = table->indexPathForCell(cell);
    if (!indexPath) return std::nullopt;
    return table->markOf(table->globalRow(*indexPath), cell, focus);
  }
  return std::nullopt;
}

int TableView::nearestRow(const IndexPath& indexPath) const {
  const int total = static_cast<int>(rowTops_.size()) - 1;
  if (total <= 0 || sections_.empty()) return -1;
  const int section = std::clamp(indexPath.section, 0, numberOfSections() - 1);
  const Section& sec = sections_[section];
  if (sec.rowCount > 0) return sec.firstRow + std::clamp(indexPath.row, 0, sec.rowCount - 1);
  return std::min(sec.firstRow, total - 1);
}

QString TableView::identityOfRow(int row) {
  return dataSource_ ? dataSource_->identityOfRowAtIndexPath(*this, indexPathOfGlobalRow(row)) : QString();
}

int TableView::rowWithIdentity(const QString& identity, int near) {
  const int total = static_cast<int>(rowTops_.size()) - 1;
  // Rows seldom go far: the search starts where the row was.
  for (int step = 0; near + step < total || near - step - 1 >= 0; ++step) {
    if (near + step < total && identityOfRow(near + step) == identity) return near + step;
    if (near - step - 1 >= 0 && identityOfRow(near - step - 1) == identity) return near - step - 1;
  }
  return -1;
}

int TableView::currentRowOf(const RowFocus& mark) {
  const int near = nearestRow(mark.indexPath);
  if (near < 0 || mark.identity.isEmpty() || !dataSource_) return near;
  // A row gone: the one that followed it takes its place, else the one before.
  for (const QString* identity : {&mark.identity, &mark.after, &mark.before}) {
    if (identity->isEmpty()) continue;
    if (const int row = rowWithIdentity(*identity, near); row >= 0) return row;
  }
  return near;
}

void TableView::relocateKeptFocus() {
  if (!keptFocus_ || keptFocus_->identity.isEmpty()) return;
  const int row = currentRowOf(*keptFocus_);
  if (row < 0) return;
  const int total = static_cast<int>(rowTops_.size()) - 1;
  RowFocus& kept = *keptFocus_;
  kept.indexPath = indexPathOfGlobalRow(row);
  kept.identity = identityOfRow(row);
  kept.before = row > 0 ? identityOfRow(row - 1) : QString();
  kept.after = row + 1 < total ? identityOfRow(row + 1) : QString();
  if (kept.identity.isEmpty()) {
    // A row the data source does not name: known by its place from now on.
    kept.before.clear();
    kept.after.clear();
  }
}

bool TableView::restoreRowFocus(const RowFocus& mark, Qt::FocusReason reason) {
  const int row = currentRowOf(mark);
  if (row < 0) return false;
  if (!displayed_.count(row)) scrollToRowAtIndexPath(indexPathOfGlobalRow(row), TableViewScrollPosition::None, false);
  auto it = displayed_.find(row);
  if (it == displayed_.end()) return false;
  rowViewAt(it->second, mark)->setFocus(reason);
  return true;
}

void TableView::restoreKeptFocus() {
  if (!keptFocus_ && !rowsWentWithFocus_) return;
  // The person moved the focus elsewhere meanwhile: it stays there.
  if (!window() || window()->focusWidget() != this) {
    keptFocus_.reset();
    rowsWentWithFocus_.reset();
    return;
  }
  if (!keptFocus_) {
    // The rows came back (a unit's people listed after its row went): the
    // first in view takes the focus, so the keys go on from a row.
    const int first = firstRowInView();
    const auto it = first < 0 ? displayed_.end() : displayed_.find(first);
    if (it == displayed_.end()) return;
    const bool ringed = *rowsWentWithFocus_;
    rowsWentWithFocus_.reset();
    it->second->setFocus(rowFocusReason(ringed));
    return;
  }
  const int row = nearestRow(keptFocus_->indexPath);
  if (row < 0) {
    // No rows: the table keeps the focus until rows come.
    rowsWentWithFocus_ = keptFocus_->ringed;
    keptFocus_.reset();
    return;
  }
  // Out of view, the row waits: a reload does not scroll the person's list to it.
  auto it = displayed_.find(row);
  if (it == displayed_.end()) return;
  const RowFocus kept = *keptFocus_;
  keptFocus_.reset();
  rowViewAt(it->second, kept)->setFocus(rowFocusReason(kept.ringed));
}

void TableView::focusInEvent(QFocusEvent* event) {
  ScrollView::focusInEvent(event);
  // Reached by Tab where the window's walk did not go to a row itself.
  if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) focusFromTab(event->reason());
}

void TableView::focusOutEvent(QFocusEvent* event) {
  ScrollView::focusOutEvent(event);
  // The person's move elsewhere ends the wait; the window put behind another
  // (or under a menu) keeps it: the row is still theirs when they come back.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    keptFocus_.reset();
    rowsWentWithFocus_.reset();
  }
}

void TableView::wheelEvent(QWheelEvent* event) {
  if (!showsToThePerson(this)) {
    event->accept();
    return;
  }
  ScrollView::wheelEvent(event);
}

void TableView::reloadData() {
  ++rowChanges_;
  loaded_ = true;
  for (auto& [row, cell] : displayed_) recycle(row, cell);
  displayed_.clear();
  selected_.reset();
  pressed_.reset();
  rebuildGeometry();
  relocateKeptFocus();
  if (tableHeaderView_) {
    tableHeaderView_->setGeometry(0, 0, width(), tableHeaderView_->height());
  }
  contentChanged();
  restoreKeptFocus();
}

bool TableView::reloadDataFocusingRow(const IndexPath& indexPath, Qt::FocusReason reason) {
  QWidget* focus = window() ? window()->focusWidget() : nullptr;
  const auto mark = rowFocusOf(focus);
  if (!mark || mark->table != this) {
    reloadData();
    return false;
  }
  // The focused cell is set aside, still holding the focus, until the row's
  // new cell takes it (or, with no such row, the table keeps it as a reload does).
  keyMove_ = true;
  reloadData();
  keyMove_ = false;
  if (!focusRowAtIndexPath(indexPath, reason)) {
    // No such row: the cells set aside go as a reload sends them.
    std::vector<std::pair<int, TableViewCell*>> left;
    left.swap(leftByKeys_);
    for (const auto& [row, cell] : left) recycle(row, cell);
  }
  return true;
}

void TableView::contentChanged() {
  const double w = width();
  setContentSize(QSizeF(w, contentHeight()));
  if (tableFooterView_) {
    tableFooterView_->setGeometry(0, static_cast<int>(contentHeight() - tableFooterView_->height()),
                                  static_cast<int>(w), tableFooterView_->height());
  }
  const QPointF min = minimumOffset(), max = maximumOffset();
  const QPointF kept(std::clamp(contentOffset().x(), min.x(), max.x()),
                     std::clamp(contentOffset().y(), min.y(), max.y()));
  if (kept != contentOffset()) {
    setContentOffset(kept);  // updates the rows through contentOffsetChanged
  }
  updateVisibleRows();
  placeSupplementaryViews();
  placeEmptyListLine();
}

void TableView::setEmptyListText(const QString& text, bool busy) {
  emptyText_ = text;
  emptyBusy_ = busy;
  placeEmptyListLine();
}

QString TableView::shownEmptyListText() const {
  return emptyLabel_ && !emptyLabel_->isHidden() ? emptyLabel_->text() : QString();
}

void TableView::placeEmptyListLine() {
  const bool shown = !emptyText_.isEmpty() && loaded_ && rowTops_.size() <= 1;
  if (!shown) {
    if (emptyLabel_) emptyLabel_->hide();
    if (emptySpinner_) emptySpinner_->stopAnimating();
    return;
  }
  if (!emptyLabel_) {
    emptyLabel_ = new Label(contentView());
    emptyLabel_->setObjectName("emptyListLine");
    emptyLabel_->setTextAlignment(Qt::AlignCenter);
    emptyLabel_->setTextColor(QColor(0x99, 0x99, 0x99));
    emptyLabel_->setFont(systemFont(15));
    // A line longer than the list is wide wraps rather than being cut.
    emptyLabel_->setNumberOfLines(0);
    emptySpinner_ = new ActivityIndicator(contentView());
  }
  const int top = (tableHeaderView_ ? tableHeaderView_->height() : 0) + 60;
  emptyLabel_->setText(emptyText_);
  const int textWidth = std::min(width() - 40, emptyLabel_->sizeThatFits(QSize(width(), 0)).width());
  const int spinnerRoom = emptyBusy_ ? 28 : 0;
  const int left = (width() - textWidth - spinnerRoom) / 2;
  emptySpinner_->setFrame(QRect(left, top + 2, 20, 20));
  const int textHeight = std::max(24, emptyLabel_->sizeThatFits(QSize(textWidth, 0)).height());
  emptyLabel_->setFrame(QRect(left + spinnerRoom, top, textWidth, textHeight));
  emptyLabel_->show();
  emptyLabel_->raise();
  if (emptyBusy_) {
    emptySpinner_->startAnimating();
    emptySpinner_->raise();
  } else {
    emptySpinner_->stopAnimating();
  }
}

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
  ++rowChanges_;
  if (!loaded_ || !dataSourceHasRowCounts(rowCounts())) return reloadData();
  std::vector<int> rows;
  for (const IndexPath& ip : indexPaths)
    if (const int g = globalRow(ip); g >= 0) rows.push_back(g);
  // A new height moves the rows below it. Rows wholly above the view that
  // grow or shrink move the offset with them: what the person reads stays
  // where it is.
  std::vector<double> heights;
  double aboveView = 0;
  const double top = contentOffset().y();
  for (const int g : rows) {
    const IndexPath ip = indexPathOfGlobalRow(g);
    const double h = askedHeight(ip);
    const QRectF was = rectForRowAtIndexPath(ip);
    if (h == was.height()) continue;
    if (heights.empty()) heights = rowHeights();
    auto& height = heights[static_cast<std::size_t>(g)];
    if (was.bottom() <= top) aboveView += h - height;
    height = h;
  }
  for (const int g : rows) {
    if (auto it = displayed_.find(g); it != displayed_.end()) recycle(g, it->second);
  }
  for (const int g : rows) displayed_.erase(g);
  relocateKeptFocus();
  if (heights.empty()) {
    updateVisibleRows();  // asks for the rows just given back
  } else {
    layoutRows(heights);
    // The rows in view stay where they show, under a drag or a fling too.
    if (aboveView != 0) shiftContentOffset(QPointF(0, aboveView));
    contentChanged();
  }
  restoreKeptFocus();
}

void TableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
  ++rowChanges_;
  const int source = globalRow(from);
  if (!loaded_ || source < 0 || to.section < 0 || to.section >= numberOfSections()) return reloadData();
  std::vector<int> counts = rowCounts();
  --counts[static_cast<std::size_t>(from.section)];
  ++counts[static_cast<std::size_t>(to.section)];
  if (to.row < 0 || to.row >= counts[static_cast<std::size_t>(to.section)] || !dataSourceHasRowCounts(counts))
    return reloadData();
  if (from == to) return;
  int target = to.row;
  for (int s = 0; s < to.section; ++s) target += counts[static_cast<std::size_t>(s)];
  // Where each row, by global index, is after the move.
  auto follow = [source, target](int g) {
    if (g == source) return target;
    if (g > source) --g;
    return g >= target ? g + 1 : g;
  };
  const int selected = selected_ ? globalRow(*selected_) : -1;
  const int pressed = pressed_ ? globalRow(*pressed_) : -1;

  std::vector<double> heights = rowHeights();
  const double moved = heights[static_cast<std::size_t>(source)];
  heights.erase(heights.begin() + source);
  heights.insert(heights.begin() + target, moved);
  for (std::size_t s = 0; s < sections_.size(); ++s) sections_[s].rowCount = counts[s];
  layoutRows(heights);

  std::map<int, TableViewCell*> displayed;
  for (const auto& [g, cell] : displayed_) displayed.emplace(follow(g), cell);
  displayed_.swap(displayed);
  if (selected >= 0) selected_ = indexPathOfGlobalRow(follow(selected));
  if (pressed >= 0) pressed_ = indexPathOfGlobalRow(follow(pressed));
  // A focus kept for a row out of view goes with the row.
  if (keptFocus_) {
    if (const int kept = globalRow(keptFocus_->indexPath); kept >= 0 && kept == source)
      keptFocus_->indexPath = indexPathOfGlobalRow(target);
    else if (kept >= 0)
      keptFocus_->indexPath = indexPathOfGlobalRow(follow(kept));
  }
  contentChanged();
  restoreKeptFocus();
}

void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths) {
  ++rowChanges_;
  if (!appendRows(indexPaths)) reloadData();
}

bool TableView::appendRows(const std::vector<IndexPath>& indexPaths) {
  if (!loaded_ || !dataSource_ || sections_.empty() || indexPaths.empty()) return false;
  const int s = numberOfSections() - 1;
  if (dataSource_->numberOfSectionsInTableView(*this) != s + 1) return false;
  Section& sec = sections_[s];
  const int count = static_cast<int>(indexPaths.size());
  if (dataSource_->numberOfRowsInSection(*this, s) != sec.rowCount + count) return false;
  std::vector<int> rows;
  rows.reserve(indexPaths.size());
  for (const IndexPath& ip : indexPaths) {
    if (ip.section != s) return false;
    rows.push_back(ip.row);
  }
  std::sort(rows.begin(), rows.end());
  for (int i = 0; i < count; ++i)
    if (rows[i] != sec.rowCount + i) return false;
  // The end of the last row moves down by the new rows' heights; the
  // section's footer follows them.
  rowTops_.pop_back();
  double y = sectionsEnd_ - sec.footerHeight;
  for (int r = sec.rowCount; r < sec.rowCount + count; ++r) {
    rowTops_.push_back(y);
    y += askedHeight(IndexPath{s, r});
  }
  rowTops_.push_back(y);
  sec.rowCount += count;
  sectionsEnd_ = y + sec.footerHeight;
  contentChanged();
  restoreKeptFocus();
  return true;
}
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>&) { reloadData(); }
void TableView::reloadSections(const std::vector<int>&) { reloadData(); }

void TableView::contentOffsetChanged() {
  if (loaded_) updateVisibleRows();
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  if (backgroundView_) backgroundView_->setGeometry(rect());
  if (!loaded_) {
    if (dataSource_ && width() > 0) reloadData();
    return;
  }
  if (contentSize().width() != width()) {
    setContentSize(QSizeF(width(), contentSize().height()));
    if (tableHeaderView_) tableHeaderView_->resize(width(), tableHeaderView_->height());
  }
  updateVisibleRows();
}

void TableView::updateVisibleRows() {
  if (updating_ || !dataSource_) return;
  updating_ = true;
  const double top = contentOffset().y();
  const double bottom = top + height();
  const int total = static_cast<int>(rowTops_.size()) - 1;
  int first = 0, last = -1;
  if (total > 0 && height() > 0) {
    auto it = std::upper_bound(rowTops_.begin(), rowTops_.begin() + total, top);
    first = std::max(0, static_cast<int>(it - rowTops_.begin()) - 1);
    last = first;
    while (last + 1 < total && rowTops_[last + 1] < bottom) ++last;
    // A first row that ended above the top is out of view.
    if (first < total && rectForRowAtIndexPath(indexPathOfGlobalRow(first)).bottom() <= top && first < last) ++first;
  }
  // All recycled before any leaves the map: a focused row's neighbours are still known.
  std::vector<int> gone;
  for (const auto& [g, cell] : displayed_)
    if (g < first || g > last) gone.push_back(g);
  for (const int g : gone) recycle(g, displayed_[g]);
  for (const int g : gone) displayed_.erase(g);
  QPointer<TableView> self(this);
  bool added = false;
  const int w = width();
  for (int g = first; g <= last && total > 0; ++g) {
    const IndexPath ip = indexPathOfGlobalRow(g);
    const QRectF r = rectForRowAtIndexPath(ip);
    auto found = displayed_.find(g);
    TableViewCell* cell = found == displayed_.end() ? nullptr : found->second;
    if (!cell) {
      ++platform::workTally().tableRowsBuilt;
      cell = dataSource_->cellForRowAtIndexPath(*this, ip);
      if (!self) return;
      if (!cell) continue;
      if (cell->parentWidget() != contentView()) ScrollView::addSubview(cell);
      cell->rowIdentity_ = dataSource_->identityOfRowAtIndexPath(*this, ip);
      displayed_[g] = cell;
      cell->setFrame(makeRect(0, r.y(), w, r.height()));
      configureSeparator(cell);
      cell->setEditing(editing_);
      cell->setSelected(selected_ && *selected_ == ip);
      if (tableDelegate_) tableDelegate_->willDisplayCell(*this, cell, ip);
      cell->show();
      cell->raise();
      added = true;
    } else {
      cell->setFrame(makeRect(0, r.y(), w, r.height()));
    }
  }
  mostShown_ = std::max(mostShown_, static_cast<int>(displayed_.size()));
  if (added || style_ == TableViewStyle::Plain) placeSupplementaryViews();
  updating_ = false;
  // A row scrolled back into view takes back the focus it had.
  restoreKeptFocus();
}

void TableView::placeSupplementaryViews() {
  const double top = contentOffset().y() + contentInset().top;
  for (auto& [s, view] : headers_) {
    const Section& sec = sections_[s];
    double y = sec.top;
    if (style_ == TableViewStyle::Plain) {
      // Plain headers stay at the top while their section scrolls under them.
      const double sectionEnd = rectForSection(s).bottom() - sec.headerHeight;
      y = std::clamp(top, sec.top, std::max(sec.top, sectionEnd));
    }
    view->setGeometry(makeRect(0, y, width(), sec.headerHeight));
    view->show();
    view->raise();
  }
  for (auto& [s, view] : footers_) {
    const Section& sec = sections_[s];
    const double y = rectForSection(s).bottom() - sec.footerHeight;
    view->setGeometry(makeRect(0, y, width(), sec.footerHeight));
    view->show();
  }
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
  const QRectF r = rectForRowAtIndexPath(ip);
  if (r.isNull()) return;
  // The row is placed in the part of the bounds the content insets leave
  // free: a bottom inset is what something laid over the table (the chat's
  // input area and its boards) covers.
  double y = contentOffset().y();
  const EdgeInsets inset = contentInset();
  const double top = inset.top;
  const double h = height() - inset.top - inset.bottom;
  switch (position) {
    case TableViewScrollPosition::Top:
      y = r.top() - top;
      break;
    case TableViewScrollPosition::Middle:
      y = r.center().y() - h / 2 - top;
      break;
    case TableViewScrollPosition::Bottom:
      y = r.bottom() - h - top;
      break;
    case TableViewScrollPosition::None:
      if (r.top() < y + top) {
        y = r.top() - top;
      } else if (r.bottom() > y + top + h) {
        y = r.bottom() - h - top;
      }
      break;
  }
  const QPointF min = minimumOffset(), max = maximumOffset();
  setContentOffset(QPointF(contentOffset().x(), std::clamp(y, min.y(), max.y())), animated);
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& ip, bool animated,
                                     TableViewScrollPosition position) {
  if (selected_) {
    if (TableViewCell* old = cellForRowAtIndexPath(*selected_)) old->setSelected(false, animated);
  }
  selected_ = ip && globalRow(*ip) >= 0 ? ip : std::nullopt;
  if (!selected_) return;
  if (TableViewCell* cell = cellForRowAtIndexPath(*selected_)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*selected_, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
  if (TableViewCell* cell = cellForRowAtIndexPath(ip)) {
    cell->setSelected(false, animated);
    cell->setHighlighted(false, animated);
  }
  if (selected_ && *selected_ == ip) selected_.reset();
}

void TableView::setEditing(bool editing, bool animated) {
  editing_ = editing;
  for (auto& [row, cell] : displayed_) cell->setEditing(editing, animated);
}

void TableView::touchBegan(const QPointF& point) {
  // A list that takes no focus (a field's suggestions) leaves it where it is.
  if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
  pressed_.reset();
  if (!allowsSelection_) return;
  pressed_ = indexPathForRowAtPoint(point);
  if (pressed_) {
    if (TableViewCell* cell = cellForRowAtIndexPath(*pressed_)) cell->setHighlighted(true);
  }
}

void TableView::touchCancelled() {
  if (pressed_) {
    if (TableViewCell* cell = cellForRowAtIndexPath(*pressed_)) cell->setHighlighted(false);
  }
  pressed_.reset();
}

void TableView::tapped(const QPointF& point) {
  const auto pressed = pressed_;
  touchCancelled();
  if (!pressed || !allowsSelection_) return;
  const auto ip = indexPathForRowAtPoint(point);
  if (!ip || *ip != *pressed) return;
  // The tapped row is where the keys go on from.
  const int row = globalRow(*ip);
  if (auto it = displayed_.find(row); it != displayed_.end()) keyRow_ = markOf(row, it->second, it->second);
  selectAsUser(*ip);
}

void TableView::tapRowAtIndexPath(const IndexPath& ip) {
  if (!allowsSelection_ || globalRow(ip) < 0) return;
  selectAsUser(ip);
}

void TableView::selectAsUser(const IndexPath& ip) {
  QPointer<TableView> self(this);
  std::optional<IndexPath> target = ip;
  if (tableDelegate_) target = tableDelegate_->willSelectRowAtIndexPath(*this, ip);
  if (!self || !target || globalRow(*target) < 0) return;
  if (selected_ && *selected_ != *target) {
    const IndexPath old = *selected_;
    deselectRowAtIndexPath(old, false);
    if (tableDelegate_) tableDelegate_->didDeselectRowAtIndexPath(*this, old);
    if (!self) return;
  }
  selected_ = target;
  if (TableViewCell* cell = cellForRowAtIndexPath(*target)) cell->setSelected(true);
  if (tableDelegate_) tableDelegate_->didSelectRowAtIndexPath(*this, *target);
}

bool TableView::deleteRowAsUser(const IndexPath& ip) {
  if (!dataSource_ || globalRow(ip) < 0 || !dataSource_->canEditRowAtIndexPath(*this, ip)) return false;
  const CellEditingStyle style =
      tableDelegate_ ? tableDelegate_->editingStyleForRowAtIndexPath(*this, ip) : CellEditingStyle::Delete;
  if (style != CellEditingStyle::Delete) return false;
  if (selected_ && *selected_ == ip) selected_.reset();
  dataSource_->commitEditingStyle(*this, CellEditingStyle::Delete, ip);
  return true;
}

QMenu* TableView::editingMenuForRow(const IndexPath& ip) {
  if (!dataSource_ || globalRow(ip) < 0 || !dataSource_->canEditRowAtIndexPath(*this, ip)) return nullptr;
  if (tableDelegate_ && tableDelegate_->editingStyleForRowAtIndexPath(*this, ip) != CellEditingStyle::Delete) {
    return nullptr;
  }
  QString title = tableDelegate_ ? tableDelegate_->titleForDeleteConfirmationButton(*this, ip) : QString();
  if (title.isEmpty()) title = QString::fromStdString(platform::localized("Delete"));
  auto* menu = new RowEditingMenu(window());
  QAction* action = menu->addAction(title);
  action->setObjectName("deleteRow");
  // The menu stays open while the rows change under it (a message moves a
  // conversation up, a list reloads): what it deletes is the row it was
  // opened for, found again when it is chosen, or nothing once that is gone.
  QPointer<TableView> self(this);
  QObject::connect(action, &QAction::triggered, this,
                   [self, ip, identity = dataSource_->identityOfRowAtIndexPath(*this, ip), changes = rowChanges_] {
                     if (!self) return;
                     if (const auto row = self->rowOfEarlierGesture(ip, identity, changes)) self->deleteRowAsUser(*row);
                   });
  return menu;
}

std::optional<IndexPath> TableView::rowOfEarlierGesture(const IndexPath& ip, const QString& identity,
                                                        std::uint64_t changes) {
  if (identity.isEmpty()) {
    // A row the data source does not name is known by its place, which
    // holds only while no row has moved, come, gone or changed since.
    return changes == rowChanges_ && globalRow(ip) >= 0 ? std::optional<IndexPath>(ip) : std::nullopt;
  }
  const int near = nearestRow(ip);
  const int row = near < 0 ? -1 : rowWithIdentity(identity, near);
  return row < 0 ? std::nullopt : std::optional<IndexPath>(indexPathOfGlobalRow(row));
}

void TableView::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && selected_) {
    if (deleteRowAsUser(*selected_)) {
      event->accept();
      return;
    }
  }
  if (walkByKey(*event)) {
    event->accept();
    return;
  }
  ScrollView::keyPressEvent(event);
}

void TableView::contextMenuEvent(QContextMenuEvent* event) {
  const auto ip = indexPathForRowAtPoint(QPointF(event->pos()) + contentOffset());
  QMenu* menu = ip ? editingMenuForRow(*ip) : nullptr;
  if (!menu) {
    event->ignore();
    return;
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

}  // namespace ui
