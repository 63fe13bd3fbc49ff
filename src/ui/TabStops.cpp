#include "ui/TabStops.h"

#include <QAbstractSpinBox>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextEdit>
#include <QWidget>

#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

namespace ui {

bool isTextEntry(const QWidget* view) {
  return qobject_cast<const QLineEdit*>(view) || qobject_cast<const QTextEdit*>(view) ||
         qobject_cast<const QPlainTextEdit*>(view) || qobject_cast<const QAbstractSpinBox*>(view);
}

namespace {

// A view that hides what lies under it: it paints all of its area opaque
// and takes the clicks there (a ring or a view that lets clicks through
// hides nothing).
bool hidesWhatIsUnder(const QWidget* w) {
  if (w->testAttribute(Qt::WA_TransparentForMouseEvents) || qobject_cast<const QFocusFrame*>(w)) return false;
  if (const auto* view = qobject_cast<const View*>(w))
    return view->backgroundColor().alpha() == 255 && view->alpha() >= 1 && view->cornerRadius() <= 0;
  return w->autoFillBackground() && w->palette().color(w->backgroundRole()).alpha() == 255;
}

// Whether `w` is the content a scroll view moves under its bounds.
bool isScrolledContent(const QWidget* w, const QWidget* parent) {
  const auto* scroll = qobject_cast<const ScrollView*>(parent);
  return scroll && scroll->contentView() == w;
}

// The part of `view` that shows, in its window's coordinates: less what the
// views stacked over it (later siblings of it and of every view holding it)
// hide, and inside every view that holds it. Unless `clipped`, a view that a
// scroll view clips away whole (a control scrolled out of a form's view)
// keeps its area there: it is out of view, not hidden. A view any other
// holder clips away whole (a board slid off under the window's edge) is
// hidden.
QRegion shownArea(const QWidget* view, bool clipped) {
  QRegion area(view->rect());
  for (const QWidget* w = view; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    area.translate(w->pos());
    const QRegion inside = area & parent->rect();
    if (clipped || !inside.isEmpty() || !isScrolledContent(w, parent)) area = inside;
    // A parent's later children are drawn over the earlier ones.
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
      const auto* over = qobject_cast<const QWidget*>(siblings.at(i));
      if (over && !over->isWindow() && over->isVisibleTo(parent) && hidesWhatIsUnder(over)) area -= over->geometry();
    }
    if (area.isEmpty()) return area;
  }
  return area;
}

// Whether views laid over `view` hide all of it (one not laid out yet, of
// no size, is not hidden).
bool isHidden(const QWidget* view) { return !view->rect().isEmpty() && shownArea(view, false).isEmpty(); }

// A table the keys walk: it takes Tab, and the person sees some of it.
bool isWalkedTable(const QWidget* w) {
  auto* table = qobject_cast<const TableView*>(w);
  return table && (table->focusPolicy() & Qt::TabFocus) && showsToThePerson(table);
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
  return takesTab && !composite && focus != proxy && !isHidden(proxy ? proxy : test);
}

bool inHeaderOf(const QWidget* w, const TableView* table) {
  const QWidget* header = table ? table->tableHeaderView() : nullptr;
  return w && header && (header == w || header->isAncestorOf(w));
}

// The table the keys walk whose header (a search bar over a list) holds
// `w`, if any.
TableView* walkedTableOfHeader(const QWidget* w, const QWidget* window) {
  for (QWidget* p = w ? w->parentWidget() : nullptr; p && p != window; p = p->parentWidget()) {
    auto* table = qobject_cast<TableView*>(p);
    if (table && inHeaderOf(w, table)) return isWalkedTable(table) ? table : nullptr;
  }
  return nullptr;
}

// The stop of a walked table's header after `focus` (before it, backwards),
// in the header's own order; `focus` outside the header: its first (last).
QWidget* headerStop(TableView* table, QWidget* window, QWidget* focus, bool next) {
  QWidget* header = table->tableHeaderView();
  if (!header || !header->isVisibleTo(window)) return nullptr;
  const bool inside = inHeaderOf(focus, table);
  QWidget* found = nullptr;
  bool passed = !inside;
  for (QWidget* test = header; inHeaderOf(test, table); test = test->nextInFocusChain()) {
    if (test == focus) {
      if (!next) return found;
      passed = true;
      continue;
    }
    if (!isStop(test, window, focus, next)) continue;
    if (next && passed) return test;
    if (!next) found = test;
  }
  return next ? nullptr : found;
}

}  // namespace

bool showsToThePerson(const QWidget* view) {
  const QRegion area = shownArea(view, true);
  if (area.isEmpty()) return false;
  const auto* table = qobject_cast<const TableView*>(view);
  if (!table) return true;
  const std::vector<TableViewCell*> cells = table->visibleCells();
  if (cells.empty()) return true;
  const QWidget* window = view->window();
  for (const TableViewCell* cell : cells)
    if (area.intersects(QRect(cell->mapTo(window, QPoint(0, 0)), cell->size()))) return true;
  return false;
}

bool moveFocusByTab(QWidget* window, bool next) {
  QWidget* focus = window->focusWidget();
  if (!focus) focus = window;
  // From a row the walk goes on from its table's place in the chain: the
  // rows' own places there are where their cells happened to be made.
  TableView* rows = walkedTableOfRow(focus, window);
  QWidget* start = rows ? static_cast<QWidget*>(rows) : focus;
  // A table's header (a search bar) shows above its rows, wherever the
  // chain holds it: the walk reaches its stops from the table, before the
  // rows, and goes from its last stop to the rows.
  TableView* headed = rows ? nullptr : walkedTableOfHeader(focus, window);
  QWidget* found = nullptr;
  if (headed) found = headerStop(headed, window, focus, next);
  if (!found && headed && next) found = headed;
  if (!found && rows && !next) found = headerStop(rows, window, focus, false);
  if (!found) {
    if (headed) start = headed;
    for (QWidget* test = start->nextInFocusChain(); test && test != start; test = test->nextInFocusChain()) {
      if (test == focus || !isStop(test, window, focus, next) || walkedTableOfHeader(test, window)) continue;
      found = test;
      if (next) break;
    }
    if (auto* table = qobject_cast<TableView*>(found); table && next)
      if (QWidget* header = headerStop(table, window, focus, true)) found = header;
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
