#include "ui/DoubleClicks.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <utility>

#include "ui/TableView.h"

namespace ui {

namespace {

// Only compared within one double click: its value means nothing by itself.
std::uint64_t gShownChanges = 0;

// The table whose rows the view shows or lies in (the view itself when it is one).
const TableView* tableOf(const QWidget* view) {
  for (const QWidget* w = view; w; w = w->parentWidget())
    if (auto* table = qobject_cast<const TableView*>(w)) return table;
  return nullptr;
}

}  // namespace

std::uint64_t shownChanges() { return gShownChanges; }

void noteShownChange() { ++gShownChanges; }

void PressMark::pressed(const QWidget* view, const QMouseEvent& event) {
  marked_ = true;
  view_ = view;
  time_ = event.timestamp();
  shown_ = gShownChanges;
  table_ = tableOf(view);
  rows_ = table_ ? table_->rowChanges() : 0;
}

bool PressMark::secondPressActs(const QWidget* view, const QMouseEvent& event) {
  const bool marked = std::exchange(marked_, false);
  if (!marked || !view_ || view_ != view) return false;
  // The first press of this double click, not an earlier one of this view
  // (the first went to whatever lay there then).
  const quint64 interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  if (event.timestamp() < time_ || event.timestamp() - time_ > interval) return false;
  if (shown_ != gShownChanges) return false;
  const TableView* table = tableOf(view);
  if (table != table_.data()) return false;
  return !table || table->rowChanges() == rows_;
}

}  // namespace ui
