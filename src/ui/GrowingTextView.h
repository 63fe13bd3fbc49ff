#pragma once
#include <QFont>
#include <QString>
#include <functional>

#include "ui/EdgeInsets.h"
#include "ui/TextArea.h"
#include "ui/View.h"

namespace ui {

class GrowingTextView;

// What a growing text view tells and asks its delegate (all optional).
class GrowingTextViewDelegate {
 public:
  virtual ~GrowingTextViewDelegate() = default;
  virtual void growingTextViewDidBeginEditing(GrowingTextView&) {}
  virtual void growingTextViewDidEndEditing(GrowingTextView&) {}
  virtual void growingTextViewDidChange(GrowingTextView&) {}
  virtual bool growingTextViewShouldChangeTextInRange(GrowingTextView&, int /*location*/, int /*length*/,
                                                      const QString& /*replacement*/) {
    return true;
  }
  // The Return key; true means no line break goes in.
  virtual bool growingTextViewShouldReturn(GrowingTextView&) { return false; }
  virtual void growingTextViewDidChangeSelection(GrowingTextView&) {}
  // The view is about to become `height` tall to fit its lines.
  virtual void growingTextViewWillChangeHeight(GrowingTextView&, double /*height*/) {}
};

// A text entry that grows with its text between a least and a most number
// of lines and scrolls beyond that. Its inner text view takes the presses;
// the content inset keeps the text off the view's edges.
class GrowingTextView : public View, private TextAreaDelegate {
  Q_OBJECT
 public:
  explicit GrowingTextView(const QRect& frame, QWidget* parent = nullptr);
  ~GrowingTextView() override;

  GrowingTextViewDelegate* delegate() const { return delegate_; }
  void setDelegate(GrowingTextViewDelegate* delegate) { delegate_ = delegate; }

  QString text() const { return textView_->text(); }
  bool isEmpty() const { return textView_->isEmpty(); }
  // Sets the text (no should-change question) and fits the height to it.
  void setText(const QString& text);
  QFont font() const { return font_; }
  void setFont(const QFont& font);
  void setContentInset(const EdgeInsets& inset);
  EdgeInsets contentInset() const { return inset_; }
  void setMinNumberOfLines(int lines);
  void setMaxNumberOfLines(int lines);
  int minNumberOfLines() const { return minLines_; }
  int maxNumberOfLines() const { return maxLines_; }
  // The height for a number of lines; by default the frame's height at
  // creation plus a line spacing of the font for each further line.
  void setHeightForLines(std::function<double(int)> heightForLines);

  TextArea* internalTextView() const { return textView_; }
  // The name a screen reader gives the text.
  void setAccessibilityLabel(const QString& label) {
    setAccessibleName(label);
    textView_->setAccessibilityLabel(label);
  }
  // The lines the text takes at the view's width (wrapped lines count),
  // counted no further than the most the view shows: 1 to maxNumberOfLines.
  int numberOfLines() const;
  // The caret or selection, in UTF-16 units.
  int selectedLocation() const;
  int selectedLength() const;
  void setSelectedRange(int location, int length);
  // Puts the caret at the end of the range and scrolls it into view.
  void scrollRangeToVisible(int location, int length);

  bool becomeFirstResponder() { return textView_->becomeFirstResponder(); }
  void resignFirstResponder() { textView_->resignFirstResponder(); }
  bool isFirstResponder() const { return textView_->isEditing(); }

  // Typing and the Return key as a person does them (tests, scripted runs).
  void typeText(const QString& text);
  void pressReturn();

 protected:
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // TextAreaDelegate
  void textAreaDidBeginEditing(TextArea&) override;
  void textAreaDidEndEditing(TextArea&) override;
  bool shouldChangeTextInRange(TextArea&, int location, int length, const QString& replacement) override;
  void textAreaDidChange(TextArea&) override;

  void refreshHeight();
  double heightForLines(int lines) const;

  TextArea* textView_;
  GrowingTextViewDelegate* delegate_ = nullptr;
  QFont font_;
  EdgeInsets inset_;
  int minLines_ = 1;
  int maxLines_ = 3;
  double oneLineHeight_;
  std::function<double(int)> heightForLines_;
};

}  // namespace ui
