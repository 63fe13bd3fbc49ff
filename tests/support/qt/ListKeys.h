#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QStringList>
#include <optional>

#include "support/qt/ScreenReader.h"
#include "ui/FocusRing.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace testsupport {

// The row of `list` the keyboard focus is in (the row or a view in it), if any.
inline std::optional<ui::IndexPath> focusedRowOf(const ui::TableView* list) {
  const auto mark = ui::TableView::rowFocusOf(QApplication::focusWidget());
  if (!mark || mark->table != list) return std::nullopt;
  return mark->indexPath;
}

// Tab pressed until the focus is in a row of `list`, as a person gets to a
// list; false when `presses` Tabs never got there.
inline bool tabInto(QWidget* window, const ui::TableView* list, int presses) {
  for (int i = 0; i < presses && !focusedRowOf(list); ++i) pressKey(window, Qt::Key_Tab);
  return focusedRowOf(list).has_value();
}

// Whether the row shows whole in the list, between its top and bottom insets.
inline bool wholeInView(const ui::TableView* list, const ui::IndexPath& row) {
  const QRectF r = list->rectForRowAtIndexPath(row);
  const double top = list->contentOffset().y() + list->contentInset().top;
  const double bottom = list->contentOffset().y() + list->height() - list->contentInset().bottom;
  return !r.isNull() && r.top() >= top - 0.5 && r.bottom() <= bottom + 0.5;
}

// The names the screen reader heard the focus reach, in order.
inline QStringList focusNamesHeard(const HeardEvents& heard) {
  QStringList names;
  for (const auto& e : heard.events)
    if (e.type == QAccessible::Focus) names << e.name;
  return names;
}

// Presses the key in the window and tells whether the focus reached the row
// of the list: the row itself, whole in view, with its ring, and the screen
// reader heard that row named and nothing else (nothing at all when the
// focus was on the row already).
inline ::testing::AssertionResult keyReachesRow(QWidget* window, int key, const ui::TableView* list, int row) {
  const ui::IndexPath path{0, row};
  const bool stays = list->cellForRowAtIndexPath(path) && QApplication::focusWidget() == list->cellForRowAtIndexPath(path);
  HeardEvents heard;
  pressKey(window, key);
  const QString what = QKeySequence(key).toString() + " to row " + QString::number(row) + ": ";
  ui::TableViewCell* cell = list->cellForRowAtIndexPath(path);
  QWidget* focus = QApplication::focusWidget();
  if (!cell) return ::testing::AssertionFailure() << (what + "the row is not in view").toStdString();
  if (focus != cell) {
    const auto at = focusedRowOf(list);
    return ::testing::AssertionFailure()
           << (what + "the focus is on " + (focus ? readingOf(focus).name : QString("nothing")) + " (row " +
               (at ? QString::number(at->row) : QString("none")) + ")")
                  .toStdString();
  }
  if (!wholeInView(list, path)) return ::testing::AssertionFailure() << (what + "the row shows in part").toStdString();
  if (!ui::FocusRing::isAround(cell)) return ::testing::AssertionFailure() << (what + "no ring").toStdString();
  const QStringList expected = stays ? QStringList() : QStringList{readingOf(cell).name};
  if (focusNamesHeard(heard) != expected)
    return ::testing::AssertionFailure()
           << (what + "the screen reader heard [" + focusNamesHeard(heard).join("; ") + "], not [" +
               expected.join("; ") + "]")
                  .toStdString();
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
