#pragma once
#include <QPointer>
#include <functional>

#include "ui/View.h"

namespace ui {

class ImageView;

// A check box the picker rows use: a tap flips it at once ("checkbox2" /
// "checkbox2_greenpressed") and then, on the next turn of the main loop,
// calls the target's action with the box, if the target still exists.
class QZPickerCheckBox : public View {
  Q_OBJECT
 public:
  explicit QZPickerCheckBox(const QRect& frame, QWidget* parent = nullptr);

  bool checked() const { return checked_; }
  void setChecked(bool checked);
  ImageView* imageView() const { return imageView_; }
  // The target is held weakly.
  void addTargetTouchAction(QObject* target, std::function<void(QZPickerCheckBox*)> action);
  void actionTap();

 protected:
  void layoutSubviews() override;
  // Space or Return flips the box, as a tap does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool checked_ = false;
  ImageView* imageView_;
  QPointer<QObject> target_;
  std::function<void(QZPickerCheckBox*)> action_;
};

}  // namespace ui
