#pragma once
#include <QPointer>
#include <QString>
#include <vector>

#include "screens/chatinput/ChatToolBarModel.h"
#include "ui/GrowingTextView.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace screens {

class ChatToolBar;

// What the growing input bar tells its owner, the chat input area (all
// optional).
class ChatToolBarDelegate {
 public:
  virtual ~ChatToolBarDelegate() = default;
  // The text input is about to change its height by `delta` points.
  virtual void chatToolBarWillChangeDeltaHeight(ChatToolBar&, double /*delta*/) {}
  virtual void chatToolBarDidBeginEditing(ChatToolBar&) {}
  virtual void chatToolBarDidEndEditing(ChatToolBar&) {}
  // The text to send, as typed.
  virtual void chatToolBarDidSendText(ChatToolBar&, const std::string& /*text*/) {}
  // The keyboard is about to show (hidden false) or hide.
  virtual void keyboardChangeWithHeight(double /*height*/, double /*duration*/, bool /*hidden*/) {}
  virtual bool chatToolBarEditingShouldChangeTextInRange(ChatToolBar&, int /*location*/, int /*length*/,
                                                         const QString& /*replacement*/) {
    return true;
  }
};

// A plain bar: a stretched background picture behind its content.
class ToolBar : public ui::View {
  Q_OBJECT
 public:
  using ui::View::View;
  virtual void loadToolBar();

 private:
  void _addBackgroupImageView();
};

// The one-row input bar of the chat: a text input that grows from one to
// five lines between a column of items on the left and one on the right.
// Return sends the text; the bar reports its growth and the keyboard to its
// delegate. The desktop has no on-screen keyboard: the bar reports one of no
// height while its own input has the focus.
class ChatToolBar : public ToolBar, private ui::GrowingTextViewDelegate {
  Q_OBJECT
 public:
  static constexpr double kItemSpacing = 8;
  // The stand-in keyboard: no height, the platform's usual slide.
  static constexpr double kKeyboardHeight = 0;
  static constexpr double kKeyboardDuration = 0.25;

  explicit ChatToolBar(const QRect& frame, QWidget* parent = nullptr);
  // The text input's one-line height: the taller one when the preferences
  // ask for the newer look.
  static double oneLineInputHeight();
  // What each further line adds: the input font's line spacing, whole.
  static double lineHeight();

  ChatToolBarDelegate* delegate() const { return delegate_; }
  void setDelegate(ChatToolBarDelegate* delegate) { delegate_ = delegate; }

  // Lays the background and builds the text input.
  void loadToolBar() override;
  ui::GrowingTextView* inputTextView() const { return inputTextView_; }
  ui::Label* placeHolder() const { return placeHolder_; }
  void setPlaceHolderText(const QString& text);
  // Places views from the left edge, or from the right edge leftwards, and
  // narrows the text input to the room left (again whenever the bar's width
  // changes).
  void addLeftButtonItems(const std::vector<QWidget*>& items);
  void addRightButtonItems(const std::vector<QWidget*>& items);

  // The input's text as the delegate gets it, and setting it.
  std::string text() const;
  void setDefaultContent(const QString& text);
  // Sends the text as typed and empties the input.
  void sendText();
  void resignFirstResponder();
  // The input's last selection, in UTF-16 units.
  int lastSelectedLocation() const { return lastSelectedLocation_; }
  const ChatToolBarModel& model() const { return model_; }

 protected:
  void layoutSubviews() override;

 private:
  void _loadInputTextView();
  void layoutItems();
  void _changeInputTipState();

  // GrowingTextViewDelegate
  void growingTextViewDidBeginEditing(ui::GrowingTextView&) override;
  void growingTextViewDidEndEditing(ui::GrowingTextView&) override;
  void growingTextViewDidChange(ui::GrowingTextView&) override;
  bool growingTextViewShouldChangeTextInRange(ui::GrowingTextView&, int location, int length,
                                              const QString& replacement) override;
  bool growingTextViewShouldReturn(ui::GrowingTextView&) override;
  void growingTextViewDidChangeSelection(ui::GrowingTextView&) override;
  void growingTextViewWillChangeHeight(ui::GrowingTextView&, double height) override;

  ChatToolBarDelegate* delegate_ = nullptr;
  ChatToolBarModel model_;
  ui::GrowingTextView* inputTextView_ = nullptr;
  ui::ImageView* inputBackground_ = nullptr;
  ui::Label* placeHolder_ = nullptr;
  int lastSelectedLocation_ = 0;
  std::vector<QPointer<QWidget>> leftItems_;
  std::vector<QPointer<QWidget>> rightItems_;
};

}  // namespace screens
