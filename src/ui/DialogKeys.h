#pragma once
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ui/TableView.h"

namespace ui {

// The keys of a dialog (alert, action sheet, the server dialog) while it
// shows: Escape runs `escape` (leave without doing anything), Return
// presses the button that has the focus or else runs `confirm` (its default
// button; none: nothing), Tab and Shift+Tab move the focus round the
// dialog's own buttons and fields and nowhere else. Only the dialog shown
// last takes the keys.
class DialogKeys : public QObject {
 public:
  DialogKeys(QWidget* dialog, std::function<void()> escape, std::function<void()> confirm);
  ~DialogKeys() override;

  // Takes the keys and gives the focus to `first` (the default button or
  // the first field), or to the dialog itself when null (nothing to press
  // before the person moves to it); `stop` gives them back, and the focus to
  // where it was.
  void start(QWidget* first);
  void stop();
  bool isActive() const { return active_; }

  // The dialog's buttons and fields that take the focus, in reading order.
  std::vector<QWidget*> focusables() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void moveFocus(bool forward);
  QWidget* focusInWindow() const;

  QPointer<QWidget> dialog_;
  std::function<void()> escape_;
  std::function<void()> confirm_;
  QPointer<QWidget> focusBefore_;
  // The row that had the focus, when it was in one: a reload while the
  // dialog showed (a resend) may have given the row another cell.
  std::optional<RowFocus> rowBefore_;
  bool active_ = false;
};

}  // namespace ui
