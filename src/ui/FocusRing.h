#pragma once
#include <QFocusFrame>
#include <QPointer>

namespace ui {

// The visible keyboard focus of a window: a blue ring drawn over the control
// that has the focus once a key press moved it there (Tab, Shift+Tab, a
// shortcut, a list's arrows, Page and Home/End keys), following the focus as
// the keys move it, until the next click.
// A click gives no ring: the pressed control shows itself. Qt moves the
// focus on by itself when the focused widget hides (with the Tab reason): no
// key moved it, so no ring shows, except where the ringed control went with
// a view holding it (a key opened a screen over it): while the person works
// with the keys the ring goes where the focus went. Based on QFocusFrame so that assistive
// technology leaves it out of the window's tree, as it does Qt's own focus
// frame.
class FocusRing : public QFocusFrame {
  Q_OBJECT
 public:
  explicit FocusRing(QWidget* window);
  ~FocusRing() override;

  // The control the ring is around now, or nullptr when it is hidden.
  QWidget* target() const { return isVisible() ? target_.data() : nullptr; }

  // Whether the ring of `widget`'s window is around it now.
  static bool isAround(const QWidget* widget);

  // A key press that a handler of its own takes before the ring sees it (a
  // dialog's Tab): the ring of `receiver`'s window hears of it all the same.
  static void keyPressTaken(QWidget* receiver, int key);

  // The view that shows `control` to the person, where the control itself
  // shows nothing of its own (a row's clear button over its check box): the
  // ring goes around that view while it shows. nullptr: the control itself.
  static void setShownBy(QWidget* control, QWidget* face);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow(QWidget* widget);
  // The control the ring was last around went out of sight with a view
  // holding it, not by hiding itself.
  bool leftWithItsScreen() const;
  // What the ring goes around for its control now.
  QWidget* shownTarget() const;
  void place();
  void release();
  void keyPressed(int key);

  QPointer<QWidget> target_;
  // The control the ring was last around, also after it left.
  QPointer<QWidget> lastRinged_;
  // The person works with the keys: a key press moved the focus, and no
  // click came since.
  bool keyboard_ = false;
  // A Tab or Shift+Tab press is being handled: the focus it moves is the
  // person's move.
  bool tabPressed_ = false;
  // A key that walks a list (an arrow, Page Up or Down, Home, End) is being
  // handled: a focus it moves is the person's move.
  bool walkingKeyPressed_ = false;
};

}  // namespace ui
