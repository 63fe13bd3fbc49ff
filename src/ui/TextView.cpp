/*
 * Builds a framed, single-row text entry and relays each of its entry's delegate calls to its own
 * delegate, passing itself as the argument. When there is no delegate, the questions answer yes.
 */
#include "ui/TextView.h"

#include "ui/Fonts.h"
#include "ui/RenderMap.h"

namespace ui {

TextView::TextView(const QRect& frame, TextViewDelegate* delegate, QWidget* parent)
    : View(parent), delegate_(delegate) {
  setUserInteractionEnabled(true);
  setFrame(frame);
  addBackgroundImageWithImageName(this, "textFieldBg.png");
  textField_ = new TextArea(QRect(8, 12, 230, 30), nullptr);
  textField_->setDelegate(this);
  textField_->setFont(boldSystemFont(14));
  addSubview(textField_);
}

bool TextView::textAreaShouldBeginEditing(TextArea&) {
  if (delegate_) delegate_->textFieldShouldBeginEditing(*this);
  return true;
}

void TextView::textAreaDidBeginEditing(TextArea&) {
  if (delegate_) delegate_->textFieldDidBeginEditing(*this);
}

bool TextView::textAreaShouldEndEditing(TextArea&) {
  return delegate_ ? delegate_->textFieldShouldEndEditing(*this) : true;
}

void TextView::textAreaDidEndEditing(TextArea&) {
  if (delegate_) delegate_->textFieldDidEndEditing(*this);
}

bool TextView::shouldChangeTextInRange(TextArea&, int location, int length, const QString& replacement) {
  // Return arrives as an insertion of "\n" with an empty range. If textFieldShouldReturn says no,
  // the change is refused. Otherwise shouldChangeCharactersInRange still decides, as it does for
  // any other edit.
  if (delegate_ && replacement == "\n" && length == 0) {
    // Return is the entry's "should return".
    if (!delegate_->textFieldShouldReturn(*this)) return false;
  }
  return delegate_ ? delegate_->shouldChangeCharactersInRange(*this, location, length, replacement) : true;
}

}  // namespace ui
