// The keys of a table: it is walked as a desktop list (see TableView.h).
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <utility>

#include "ui/TabStops.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {

namespace {

bool isListKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
      return true;
    default:
      return false;
  }
}

bool isUpwardKey(int key) { return key == Qt::Key_Up || key == Qt::Key_PageUp || key == Qt::Key_Home; }

// A row's own controls the keys move between, in reading order: top to
// bottom, then left to right.
std::vector<QWidget*> controlsOfRow(TableViewCell* cell) {
  std::vector<QWidget*> controls;
  for (QWidget* w : cell->findChildren<QWidget*>())
    if (w->isVisibleTo(cell) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) controls.push_back(w);
  std::stable_sort(controls.begin(), controls.end(), [cell](QWidget* a, QWidget* b) {
    const QPoint pa = a->mapTo(cell, QPoint(0, 0)), pb = b->mapTo(cell, QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  return controls;
}

// The cell of `table` that holds `w` (the cell itself or a view in it), if any.
TableViewCell* cellHolding(QWidget* w, const TableView* table) {
  for (; w && w != table; w = w->parentWidget())
    if (auto* cell = qobject_cast<TableViewCell*>(w); cell && cell->table() == table) return cell;
  return nullptr;
}

}  // namespace

bool TableView::walkByKey(const QKeyEvent& event) {
  const int key = event.key();
  if (!isListKey(key) || (event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  QWidget* focus = window() ? window()->focusWidget() : nullptr;
  // A field in the list (its search bar, a row's field) keeps its Home and End and its lines.
  if (!focus || (focus != this && !isAncestorOf(focus)) || isTextEntry(focus)) return false;
  // A list the person does not see (a page aside, a list under search
  // results) is walked by nobody: its rows would be read and opened unseen.
  if (!showsToThePerson(this)) return false;
  const int total = static_cast<int>(rowTops_.size()) - 1;
  if (!loaded_ || total <= 0) return false;
  TableViewCell* cell = nullptr;
  const int row = keyRowNow(focus, &cell);
  if (key == Qt::Key_Left || key == Qt::Key_Right) return cell && stepWithinRow(cell, focus, key == Qt::Key_Right);

  int target = firstRowInView();
  if (row >= 0) {
    switch (key) {
      case Qt::Key_Up: target = row - 1; break;
      case Qt::Key_Down: target = row + 1; break;
      case Qt::Key_PageUp: target = rowAPageFrom(row, -1); break;
      case Qt::Key_PageDown: target = rowAPageFrom(row, 1); break;
      default: break;
    }
  }
  if (key == Qt::Key_Home) target = 0;
  if (key == Qt::Key_End) target = total - 1;
  target = std::clamp(target, 0, total - 1);
  // A page moves the list with the focus: the row lands where the one it left showed.
  if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && row >= 0 && target != row) {
    const double y = contentOffset().y() + rowTop(target) - rowTop(row);
    keyMove_ = true;
    setContentOffset(QPointF(contentOffset().x(), std::clamp(y, minimumOffset().y(), maximumOffset().y())));
    keyMove_ = false;
  }
  QPointer<TableView> self(this);
  focusRowAtIndexPath(indexPathOfGlobalRow(target), Qt::OtherFocusReason);
  // Home goes to the first row only; Up and Page Up pressed on it push past the top, as a pull does.
  if (self && tableDelegate_ && isUpwardKey(key) && target == 0)
    tableDelegate_->tableViewKeysReachedTop(*this, row == 0 && key != Qt::Key_Home);
  return true;
}

int TableView::keyRowNow(QWidget* focus, TableViewCell** cell) {
  if (TableViewCell* holding = cellHolding(focus, this)) {
    if (const auto ip = indexPathForCell(holding)) {
      *cell = holding;
      return globalRow(*ip);
    }
  }
  // The focused row went out of view, or a tap was the last thing on the list.
  if (keptFocus_) return nearestRow(keptFocus_->indexPath);
  if (keyRow_) return currentRowOf(*keyRow_);
  return -1;
}

int TableView::rowAPageFrom(int row, int direction) const {
  const int total = static_cast<int>(rowTops_.size()) - 1;
  const EdgeInsets inset = contentInset();
  const double page = std::max(1.0, height() - inset.top - inset.bottom);
  // The row a page away from the row's top: down, the row there; up, the
  // first row from there on, so a page up undoes a page down.
  const double y = rowTop(row) + direction * page;
  const auto end = rowTops_.begin() + total;
  int target = direction > 0 ? static_cast<int>(std::upper_bound(rowTops_.begin(), end, y) - rowTops_.begin()) - 1
                             : static_cast<int>(std::lower_bound(rowTops_.begin(), end, y - 0.5) - rowTops_.begin());
  target = std::clamp(target, 0, total - 1);
  if (target == row) target = std::clamp(row + direction, 0, total - 1);
  return target;
}

bool TableView::stepWithinRow(TableViewCell* cell, QWidget* focus, bool forward) {
  const std::vector<QWidget*> controls = controlsOfRow(cell);
  const auto at = std::find(controls.begin(), controls.end(), focus);
  if (forward) {
    QWidget* next = nullptr;
    if (at == controls.end())
      next = controls.empty() ? nullptr : controls.front();
    else if (at + 1 != controls.end())
      next = *(at + 1);
    if (next) next->setFocus(Qt::OtherFocusReason);
  } else if (focus != cell) {
    QWidget* previous = at == controls.end() || at == controls.begin() ? cell : *(at - 1);
    previous->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

bool TableView::focusRowAtIndexPath(const IndexPath& indexPath, Qt::FocusReason reason) {
  const int row = globalRow(indexPath);
  if (row < 0) return false;
  keyMove_ = true;
  revealRow(row);
  keyMove_ = false;
  const auto it = displayed_.find(row);
  const bool shown = it != displayed_.end();
  if (shown) it->second->setFocus(reason);
  // The cells the focus left go now (one still holding it keeps it for its row).
  for (const auto& [left, cell] : std::exchange(leftByKeys_, {})) recycle(left, cell);
  return shown;
}

void TableView::revealRow(int row) {
  const IndexPath ip = indexPathOfGlobalRow(row);
  const QRectF r = rectForRowAtIndexPath(ip);
  const EdgeInsets inset = contentInset();
  const double shown = height() - inset.top - inset.bottom;
  // A plain list's section header stays at the top, over the rows under it.
  const double pinned =
      style_ == TableViewStyle::Plain && headers_.count(ip.section) ? sections_[ip.section].headerHeight : 0;
  const double min = minimumOffset().y(), max = maximumOffset().y();
  double y = contentOffset().y();
  if (r.top() < y + inset.top + pinned || r.height() > shown - pinned) {
    y = r.top() - pinned - inset.top;
    // Near the top the list goes all the way up: its header (a search bar) shows too.
    if (r.bottom() <= min + inset.top + shown) y = min;
  } else if (r.bottom() > y + inset.top + shown) {
    y = r.bottom() - shown - inset.top;
  }
  y = std::clamp(y, min, max);
  if (y != contentOffset().y()) setContentOffset(QPointF(contentOffset().x(), y));
}

int TableView::firstRowInView() const {
  if (displayed_.empty()) return static_cast<int>(rowTops_.size()) > 1 ? 0 : -1;
  const double top = contentOffset().y() + contentInset().top;
  for (const auto& [row, cell] : displayed_)
    if (rowTop(row) >= top - 0.5) return row;
  return displayed_.begin()->first;
}

void TableView::focusFromTab(Qt::FocusReason reason) {
  int row = keyRow_ ? currentRowOf(*keyRow_) : -1;
  if (row < 0) row = firstRowInView();
  if (row >= 0 && focusRowAtIndexPath(indexPathOfGlobalRow(row), reason)) return;
  if (!hasFocus()) setFocus(reason);
}

std::optional<IndexPath> TableView::indexPathOfKeyRow() {
  const int row = keyRow_ ? currentRowOf(*keyRow_) : -1;
  return row >= 0 ? std::optional<IndexPath>(indexPathOfGlobalRow(row)) : std::nullopt;
}

void TableView::noteFocus(QWidget* now) {
  if (!now || !isAncestorOf(now)) return;
  TableViewCell* cell = cellHolding(now, this);
  const auto ip = cell ? indexPathForCell(cell) : std::nullopt;
  if (ip) keyRow_ = markOf(globalRow(*ip), cell, cell);
}

}  // namespace ui
