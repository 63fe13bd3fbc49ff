#pragma once
#include <QString>

#include "ui/View.h"

class QLineEdit;

namespace ui {

class TextField;

// What a text field asks and tells its delegate. Every method is optional;
// the questions default to yes.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
  virtual void textFieldDidBeginEditing(TextField&) {}
  virtual bool textFieldShouldEndEditing(TextField&) { return true; }
  virtual void textFieldDidEndEditing(TextField&) {}
  virtual bool textFieldShouldClear(TextField&) { return true; }
  virtual bool textFieldShouldReturn(TextField&) { return true; }
  // The edit that replaces `length` units at `location` with `replacement`;
  // no keeps the text as it was.
  virtual bool shouldChangeCharactersInRange(TextField&, int /*location*/, int /*length*/,
                                             const QString& /*replacement*/) {
    return true;
  }
};

// A one-line text entry with a placeholder, optionally masked, that asks its
// delegate before and after edits.
class TextField : public View {
  Q_OBJECT
 public:
  enum class BorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };

  explicit TextField(QWidget* parent = nullptr);
  TextField(const QRect& frame, QWidget* parent);
  ~TextField() override;

  QString text() const;
  void setText(const QString& text);
  QString placeholder() const;
  void setPlaceholder(const QString& placeholder);
  void setFont(const QFont& font);
  void setTextColor(const QColor& color);
  void setTextAlignment(Qt::Alignment alignment);
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);
  void setBorderStyle(BorderStyle style);
  void setClearButtonShown(bool shown);
  void setMaxLength(int length);
  void setEnabled(bool enabled);

  TextFieldDelegate* delegate() const { return delegate_; }
  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

  bool isEditing() const { return editing_; }
  bool becomeFirstResponder();
  void resignFirstResponder();
  // The user's actions, as the field's own handlers see them.
  void typeText(const QString& text);
  void pressReturn();

  QLineEdit* lineEdit() const { return edit_; }

 signals:
  void textChanged(const QString& text);
  void editingDidBegin();
  void editingDidEnd();
  void returnPressed();

 protected:
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onEdited(const QString& text);

  QLineEdit* edit_;
  TextFieldDelegate* delegate_ = nullptr;
  QString accepted_;
  bool secure_ = false;
  bool editing_ = false;
  bool reverting_ = false;
  BorderStyle border_ = BorderStyle::None;
};

}  // namespace ui
