#pragma once
#include <QFocusFrame>
#include <QPointer>

namespace ui {

// The visible keyboard focus of a window: a blue ring drawn over the control
// that has the focus while the person works with the keyboard (from a key
// press on, until the next click), following it as it moves. A click gives
// no ring: the pressed control shows itself. Based on QFocusFrame so that assistive technology
// leaves it out of the window's tree, as it does Qt's own focus frame.
class FocusRing : public QFocusFrame {
  Q_OBJECT
 public:
  explicit FocusRing(QWidget* window);
  ~FocusRing() override;

  // The control the ring is around now, or nullptr when it is hidden.
  QWidget* target() const { return isVisible() ? target_.data() : nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void follow(QWidget* widget);
  void place();
  void release();

  QPointer<QWidget> target_;
  bool keyboard_ = false;
};

}  // namespace ui
