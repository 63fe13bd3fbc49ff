#pragma once
#include "ui/TextArea.h"
#include "ui/View.h"

namespace ui {

class TextField;
class TextView;

// What a TextView passes on from its text entry (all optional; the
// questions default to yes).
class TextViewDelegate {
 public:
  virtual ~TextViewDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextView&) { return true; }
  virtual void textFieldDidBeginEditing(TextView&) {}
  virtual bool textFieldShouldEndEditing(TextView&) { return true; }
  virtual void textFieldDidEndEditing(TextView&) {}
  virtual bool textFieldShouldClear(TextView&) { return true; }
  virtual bool textFieldShouldReturn(TextView&) { return true; }
  virtual bool shouldChangeCharactersInRange(TextView&, int /*location*/, int /*length*/,
                                             const QString& /*replacement*/) {
    return true;
  }
};

// A framed text entry ("textFieldBg" behind a multi-line text entry at
// (8, 12, 230, 30), bold 14) that passes its entry's calls on to its own
// delegate with itself as the argument.
class TextView : public View, public TextAreaDelegate {
  Q_OBJECT
 public:
  TextView(const QRect& frame, TextViewDelegate* delegate, QWidget* parent = nullptr);

  TextViewDelegate* delegate() const { return delegate_; }
  void setDelegate(TextViewDelegate* delegate) { delegate_ = delegate; }
  TextArea* textField() const { return textField_; }
  // Not made by the view itself.
  TextField* nameField() const { return nameField_; }
  void setNameField(TextField* field) { nameField_ = field; }

  // TextAreaDelegate
  bool textAreaShouldBeginEditing(TextArea&) override;
  void textAreaDidBeginEditing(TextArea&) override;
  bool textAreaShouldEndEditing(TextArea&) override;
  void textAreaDidEndEditing(TextArea&) override;
  bool shouldChangeTextInRange(TextArea&, int location, int length, const QString& replacement) override;

 private:
  TextViewDelegate* delegate_;
  TextArea* textField_;
  TextField* nameField_ = nullptr;
};

}  // namespace ui
