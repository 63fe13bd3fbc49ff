/*
 * Builds a tappable check box from an image view whose highlighted image marks the checked state.
 * Taps and the Space or Return keys both go through actionTap, which flips the state and then
 * posts the callback.
 */
#include "ui/QZPickerCheckBox.h"

#include <QKeyEvent>

#include "ui/Delays.h"
#include "ui/ImageView.h"
#include "ui/TapGestureRecognizer.h"

namespace ui {

QZPickerCheckBox::QZPickerCheckBox(const QRect& frame, QWidget* parent) : View(parent) {
  setUserInteractionEnabled(true);
  setFocusPolicy(Qt::TabFocus);
  setBackgroundColor(Qt::transparent);
  imageView_ = new ImageView(QRect(), this);
  imageView_->setImage(Image::named("checkbox2"));
  imageView_->setHighlightedImage(Image::named("checkbox2_greenpressed"));
  addGestureRecognizer(this, new TapGestureRecognizer([this](GestureRecognizer*) { actionTap(); }));
  setFrame(frame);
}

void QZPickerCheckBox::addTargetTouchAction(QObject* target, std::function<void(QZPickerCheckBox*)> action) {
  target_ = target;
  action_ = std::move(action);
}

void QZPickerCheckBox::setChecked(bool checked) {
  checked_ = checked;
  imageView_->setHighlighted(checked);
}

void QZPickerCheckBox::actionTap() {
  // The look changes at once, but the callback is deferred by a zero delay, and both pointers are
  // guarded so that neither a destroyed box nor a destroyed target receives it.
  setChecked(!checked_);
  QPointer<QObject> target = target_;
  QPointer<QZPickerCheckBox> self(this);
  after(this, 0, [self, target] {
    if (self && target && self->action_) self->action_(self);
  });
}

void QZPickerCheckBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    actionTap();
    return;
  }
  View::keyPressEvent(event);
}

void QZPickerCheckBox::layoutSubviews() {
  // The image keeps its own size, sitting 10 in from the left and centred vertically.
  const QSizeF s = imageView_->image().size();
  imageView_->setFrame(makeRect(10, (height() - s.height()) / 2, s.width(), s.height()));
}

}  // namespace ui
