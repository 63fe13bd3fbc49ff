#pragma once
#include <QString>

#include "ui/View.h"

class QPlainTextEdit;

namespace ui {

class TextArea;

// What a multi-line text view asks and tells its delegate (all optional).
class TextAreaDelegate {
 public:
  virtual ~TextAreaDelegate() = default;
  virtual bool textAreaShouldBeginEditing(TextArea&) { return true; }
  virtual void textAreaDidBeginEditing(TextArea&) {}
  virtual bool textAreaShouldEndEditing(TextArea&) { return true; }
  virtual void textAreaDidEndEditing(TextArea&) {}
  virtual bool shouldChangeTextInRange(TextArea&, int /*location*/, int /*length*/, const QString& /*replacement*/) {
    return true;
  }
  virtual void textAreaDidChange(TextArea&) {}
};

// The platform's text view: multi-line text entry that scrolls. Tab and
// Shift+Tab move the focus on, out of the text. Each edit is put to the
// delegate as the range it replaced and its replacement, found from the
// editor's own report of the change: a key costs the same however long the
// text is.
class TextArea : public View {
  Q_OBJECT
 public:
  explicit TextArea(QWidget* parent = nullptr);
  TextArea(const QRect& frame, QWidget* parent);
  ~TextArea() override;

  QString text() const;
  // Whether the text is empty, without reading it.
  bool isEmpty() const;
  void setText(const QString& text);
  void setFont(const QFont& font);
  void setTextColor(const QColor& color);
  void setEditable(bool editable);
  TextAreaDelegate* delegate() const { return delegate_; }
  void setDelegate(TextAreaDelegate* delegate) { delegate_ = delegate; }
  bool isEditing() const { return editing_; }
  bool becomeFirstResponder();
  void resignFirstResponder();
  // Adds text where the caret is, as typing does.
  void insertText(const QString& text);

  QPlainTextEdit* editor() const { return edit_; }
  // The name a screen reader gives the text (the editor's accessible name).
  void setAccessibilityLabel(const QString& label);

 protected:
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The document's report of its last change (positions in UTF-16 units).
  struct Change {
    int position = -1;
    int removed = 0;
    int added = 0;
    // More than one report came before the text's change was handled.
    bool several = false;
  };
  void noteChange(int position, int removed, int added);
  void onChanged();
  // The edit as the whole texts differ: for a change the report does not cover.
  void diffWholeTexts(int& location, int& length, QString& replacement) const;
  // The document's text from `from` to `to`, written as its plain text is.
  QString plainTextBetween(int from, int to) const;

  QPlainTextEdit* edit_;
  TextAreaDelegate* delegate_ = nullptr;
  // The text as the delegate last accepted it, kept up to date edit by edit.
  QString accepted_;
  Change change_;
  bool editing_ = false;
  bool reverting_ = false;
};

}  // namespace ui
