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
  // Asked before an edit of the person's (typing, deleting, pasting,
  // dropping, the clear button) lands: it would replace `length` UTF-16 units
  // at `location` with `replacement`. No refuses the edit whole: the text,
  // the cursor and the undo history stay as they were. Texts set by the
  // program are not asked about.
  virtual bool shouldChangeCharactersInRange(TextField&, int /*location*/, int /*length*/,
                                             const QString& /*replacement*/) {
    return true;
  }
};

// The label of the return key on an on-screen keyboard (the platform's
// values); the field's delegate decides what the key does.
enum class ReturnKeyType { Default = 0, Go = 1, Next = 4, Done = 9 };

// When the field shows its clear button (with text in it).
enum class ClearButtonMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// A one-line text entry with a placeholder, optionally masked, that asks its
// delegate before and after edits. One field edits at a time: a field that
// becomes the first responder ends the editing of the one before it (its
// "did end" comes before this one's "did begin"), without the keyboard
// going in between.
class TextField : public View {
  Q_OBJECT
 public:
  enum class BorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };

  explicit TextField(QWidget* parent = nullptr);
  TextField(const QRect& frame, QWidget* parent);
  ~TextField() override;

  QString text() const;
  // The program's text: the delegate is not asked.
  void setText(const QString& text);
  QString placeholder() const;
  // The placeholder is also the field's accessible name unless one was given.
  void setPlaceholder(const QString& placeholder);
  // The name a screen reader gives the field.
  void setAccessibilityLabel(const QString& label);
  QString accessibilityLabel() const;
  void setFont(const QFont& font);
  void setTextColor(const QColor& color);
  void setTextAlignment(Qt::Alignment alignment);
  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure);
  void setBorderStyle(BorderStyle style);
  // Always or never.
  void setClearButtonShown(bool shown);
  void setClearButtonMode(ClearButtonMode mode);
  ClearButtonMode clearButtonMode() const { return clearButtonMode_; }
  void setMaxLength(int length);
  void setEnabled(bool enabled);
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type);

  TextFieldDelegate* delegate() const { return delegate_; }
  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

  bool isEditing() const { return editing_; }
  // The field being edited now, if any.
  static TextField* editingField();
  bool becomeFirstResponder();
  void resignFirstResponder();
  // The person typing `text` at the end of the field, as one edit (a paste
  // of several characters is one edit too).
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
  class Veto;
  friend class Veto;

  // Whether the line edit may take `now`, its text after the pending edit,
  // with the cursor after it at `cursor`.
  bool allowsEdit(const QString& now, int cursor);
  void onLineEditChanged(const QString& now);
  void beganEditing();
  void finishedEditing();
  void updateClearButton();
  // Asks and ends editing; `dropFocus` false when another field takes the
  // focus.
  bool endEditing(bool dropFocus);

  QLineEdit* edit_;
  TextFieldDelegate* delegate_ = nullptr;
  QString accepted_;  // the text as it stood after the last accepted change
  QString approved_;  // the last edit the delegate let through
  QString accessibilityLabel_;
  bool secure_ = false;
  bool editing_ = false;
  bool settingText_ = false;
  bool asking_ = false;    // the delegate is being asked about an edit
  bool admitted_ = false;  // asked already: the coming focus begins editing
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  ClearButtonMode clearButtonMode_ = ClearButtonMode::Never;
  BorderStyle border_ = BorderStyle::None;
};

}  // namespace ui
