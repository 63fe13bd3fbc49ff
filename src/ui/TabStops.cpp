#include "ui/TabStops.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {

bool isTextEntry(const QWidget* view) {
  return qobject_cast<const QLineEdit*>(view) || qobject_cast<const QTextEdit*>(view) ||
         qobject_cast<const QPlainTextEdit*>(view) || qobject_cast<const QAbstractSpinBox*>(view);
}

namespace {

// Whether some of the view shows inside every view that holds it (a page
// scrolled aside in a paging view shows nothing).
bool showsInItsWindow(const QWidget* view) {
  QRect area = view->rect();
  for (const QWidget* w = view; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
    area = area.translated(w->pos()) & w->parentWidget()->rect();
    if (area.isEmpty()) return false;
  }
  return !area.isEmpty();
}

// A table the keys walk: it takes Tab, and some of it shows.
bool isWalkedTable(const QWidget* w) {
  auto* table = qobject_cast<const TableView*>(w);
  return table && (table->focusPolicy() & Qt::TabFocus) && showsInItsWindow(table);
}

// The outermost table that takes Tab whose rows hold `w` (a row, or a view
// in one; a text field in a row is its own stop), if any.
TableView* walkedTableOfRow(QWidget* w, const QWidget* window) {
  if (isTextEntry(w)) return nullptr;
  TableView* found = nullptr;
  bool inRow = false;
  for (QWidget* p = w; p && p != window; p = p->parentWidget()) {
    if (qobject_cast<TableViewCell*>(p)) {
      inRow = true;
    } else if (auto* table = qobject_cast<TableView*>(p); table && inRow) {
      if (table->focusPolicy() & Qt::TabFocus) found = table;
      inRow = false;
    }
  }
  return found;
}

QWidget* deepestProxy(QWidget* w) {
  QWidget* proxy = w->focusProxy();
  while (proxy && proxy->focusProxy()) proxy = proxy->focusProxy();
  return proxy;
}

// A stop as Qt's own walk takes one (a widget that takes Tab, shown, enabled,
// through its focus proxy), unless the keys reach it through its table.
bool isStop(QWidget* test, QWidget* window, QWidget* focus, bool next) {
  if (test->window() != window || !test->isVisibleTo(window) || !test->isEnabled()) return false;
  if (walkedTableOfRow(test, window)) return false;
  if (qobject_cast<TableView*>(test) && (test->focusPolicy() & Qt::TabFocus)) return isWalkedTable(test);
  QWidget* proxy = deepestProxy(test);
  const bool takesTab = ((proxy ? proxy : test)->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
  // Into and out of a compound widget whose proxy is inside it, as Qt goes.
  const bool composite = proxy && (next ? proxy->isAncestorOf(test) : test->isAncestorOf(proxy));
  return takesTab && !composite && focus != proxy;
}

}  // namespace

bool moveFocusByTab(QWidget* window, bool next) {
  QWidget* focus = window->focusWidget();
  if (!focus) focus = window;
  // From a row the walk goes on from its table's place in the chain: the
  // rows' own places there are where their cells happened to be made.
  TableView* rows = walkedTableOfRow(focus, window);
  QWidget* start = rows ? static_cast<QWidget*>(rows) : focus;
  QWidget* found = nullptr;
  for (QWidget* test = start->nextInFocusChain(); test && test != start; test = test->nextInFocusChain()) {
    if (test == focus || !isStop(test, window, focus, next)) continue;
    found = test;
    if (next) break;
  }
  if (!found) return false;
  const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
  if (auto* table = qobject_cast<TableView*>(found); table && isWalkedTable(table))
    table->focusFromTab(reason);
  else
    found->setFocus(reason);
  return true;
}

}  // namespace ui
