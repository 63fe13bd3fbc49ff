#pragma once
#include <QPointer>
#include <cstdint>

class QMouseEvent;
class QWidget;

namespace ui {

class TableView;

// A count of the changes of what the windows show that move what a click
// lands on: a screen came, went or began to (a push, a pop, a presentation,
// a tab), a view laid over a window (an alert, a sheet, a viewer, a search
// overlay) opened or closed, or a screen told of a part of its own that did
// (a board under the chat's input). Only its changes mean anything.
std::uint64_t shownChanges();
void noteShownChange();

// What a press found, for the double click that may follow it. The window
// system delivers a double click as a press, a release, a double-click event
// and a release; the double-click event is the second press. A double click
// is one act: its second press acts (as a press of its own) only on the view
// that took the first, and only while what the first changed shows nothing
// new: no screen came, went or began to, no overlay opened or closed, and
// the rows of the table holding the view (or the table itself) are as they
// were. So two quick taps on a key still type twice and a picture's double
// tap still zooms, while a second click never lands on a row, button or
// screen the first one brought or left.
class PressMark {
 public:
  // A press of `view` (a control, a scroll view, a gesture's view).
  void pressed(const QWidget* view, const QMouseEvent& event);
  // The double-click event that followed: whether it acts as a press. The
  // mark is spent either way.
  bool secondPressActs(const QWidget* view, const QMouseEvent& event);

 private:
  bool marked_ = false;
  QPointer<const QWidget> view_;
  quint64 time_ = 0;
  std::uint64_t shown_ = 0;
  QPointer<const TableView> table_;
  std::uint64_t rows_ = 0;
};

}  // namespace ui
