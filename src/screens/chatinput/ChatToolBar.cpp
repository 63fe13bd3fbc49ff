/*
 * Builds the chat's growing input bar. loadToolBar lays the stretched background, then the text
 * input with a speech-bubble picture and a placeholder label inside it. Items added on the left
 * and right are packed from each edge at every layout, and the input is stretched over the gap
 * between them. The input's events go on to the bar's delegate. The keyboard is reported through
 * the model at zero height. Return sends only when the model's rule allows, and the input is then
 * emptied.
 */
#include "screens/chatinput/ChatToolBar.h"

#include <QPlainTextEdit>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "core/SharedInstance.h"
#include "data/AppPrefsManager.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/Fonts.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace screens {

double ChatToolBar::oneLineInputHeight() {
  auto* prefs = core::SharedInstance<data::AppPrefsManager>::get();
  // With no preferences object, the shorter height is used.
  return prefs && prefs->isOSSeven ? ChatToolBarModel::kOneLineHeightTall : ChatToolBarModel::kOneLineHeight;
}

// Rounded up to a whole point: a spacing of 17.9 becomes 18.
double ChatToolBar::lineHeight() { return std::ceil(QFontMetricsF(ui::systemFont(15)).lineSpacing()); }

// ---- ToolBar

void ToolBar::loadToolBar() { _addBackgroupImageView(); }

void ToolBar::_addBackgroupImageView() {
  // The background fills the bar, follows its size, lets clicks pass through and sits behind every
  // other view.
  auto* background = new ui::ImageView(ui::Image::named("bg_chat_bar").resizableImage({2, 0, 0, 0}), this);
  background->setFrame(bounds());
  ui::setAutoresizingMask(background, ui::FlexibleWidth | ui::FlexibleHeight);
  background->setUserInteractionEnabled(false);
  sendSubviewToBack(background);
  background->show();
}

// ---- ChatToolBar

ChatToolBar::ChatToolBar(const QRect& frame, QWidget* parent) : ToolBar(frame, parent) {
  setObjectName("ChatToolBar");
}

void ChatToolBar::loadToolBar() {
  ToolBar::loadToolBar();
  _loadInputTextView();
}

void ChatToolBar::_loadInputTextView() {
  const double oneLine = oneLineInputHeight();
  // The model sets the input's top from the bar's height and the one-line height.
  inputTextView_ = new ui::GrowingTextView(ui::makeRect(0, ChatToolBarModel::inputTop(height(), oneLine), width(), oneLine),
                                           this);
  inputTextView_->setObjectName("ChatToolBarInput");
  inputTextView_->setAccessibilityLabel(QString::fromStdString(platform::localized(core::texts::kMessageInput)));
  inputTextView_->setContentInset({0, 5, 0, 5});
  inputTextView_->setFont(ui::systemFont(15));
  // Both heights are taken once, when the input is built; later changes to the preferences or font
  // are not seen by it.
  inputTextView_->setHeightForLines([oneLine, line = lineHeight()](int lines) {
    return ChatToolBarModel::inputHeightForLines(lines, oneLine, line);
  });
  inputTextView_->setMinNumberOfLines(ChatToolBarModel::kMinLines);
  inputTextView_->setMaxNumberOfLines(ChatToolBarModel::kMaxLines);
  inputTextView_->setBackgroundColor(Qt::transparent);
  ui::setAutoresizingMask(inputTextView_, ui::FlexibleWidth);
  inputTextView_->setDelegate(this);

  // The bubble picture lives inside the input and stretches with it, behind its text.
  inputBackground_ =
      new ui::ImageView(ui::Image::named("hvtoolbar_speech.png").stretchableImage(5, 8), inputTextView_);
  inputBackground_->setFrame(inputTextView_->bounds());
  ui::setAutoresizingMask(inputBackground_, ui::FlexibleWidth | ui::FlexibleHeight);
  inputBackground_->setUserInteractionEnabled(false);
  inputTextView_->sendSubviewToBack(inputBackground_);

  // Indented 14 points, and as large as the input when built.
  placeHolder_ = new ui::Label(ui::makeRect(14, 0, inputTextView_->width(), inputTextView_->height()), inputTextView_);
  placeHolder_->setTextColor(Qt::gray);
  placeHolder_->setBackgroundColor(Qt::transparent);
  placeHolder_->setFont(ui::systemFont(15));
  placeHolder_->setUserInteractionEnabled(false);
  ui::setAutoresizingMask(placeHolder_, ui::FlexibleLeftMargin | ui::FlexibleWidth | ui::FlexibleRightMargin);
  addSubview(inputTextView_);
  // Shows or hides the placeholder for the text already present.
  _changeInputTipState();
}

void ChatToolBar::setPlaceHolderText(const QString& text) {
  if (placeHolder_) placeHolder_->setText(text);
}

void ChatToolBar::addLeftButtonItems(const std::vector<QWidget*>& items) {
  for (QWidget* item : items) {
    ui::setAutoresizingMask(item, ui::FlexibleTopMargin);
    addSubview(item);
    // Held as QPointer, so an item deleted elsewhere turns null and the layout skips it.
    leftItems_.emplace_back(item);
  }
  layoutItems();
}

void ChatToolBar::addRightButtonItems(const std::vector<QWidget*>& items) {
  for (QWidget* item : items) {
    ui::setAutoresizingMask(item, ui::FlexibleTopMargin);
    addSubview(item);
    rightItems_.emplace_back(item);
  }
  layoutItems();
}

void ChatToolBar::layoutSubviews() { layoutItems(); }

// Each item keeps its y and size; the input spans the room between the columns.
void ChatToolBar::layoutItems() {
  // Example: spacing 8 with left items 30 and 40 wide places them at x 8 and 46, leaving left at
  // 94. In a 320-wide bar, one right item 30 wide goes at 282, leaving right at 274. The input
  // then spans 94 to 274, 180 wide.
  double left = kItemSpacing;
  for (QWidget* item : leftItems_) {
    if (!item) continue;
    item->setGeometry(ui::makeRect(left, item->y(), item->width(), item->height()));
    left += item->width() + kItemSpacing;
  }
  double right = width() - kItemSpacing;
  for (QWidget* item : rightItems_) {
    if (!item) continue;
    right -= item->width();
    item->setGeometry(ui::makeRect(right, item->y(), item->width(), item->height()));
    right -= kItemSpacing;
  }
  // With no items, the input keeps the frame it was built with.
  if (!inputTextView_ || (leftItems_.empty() && rightItems_.empty())) return;
  const QRect input = inputTextView_->frame();
  const double inputLeft = leftItems_.empty() ? input.x() : left;
  // QRect::right is x + width - 1, so 1 is added back to reach the true edge.
  const double inputRight = rightItems_.empty() ? input.right() + 1 : right;
  // A bar too crowded for the input gives it zero width, never a negative one.
  inputTextView_->setFrame(ui::makeRect(inputLeft, input.y(), std::max(0.0, inputRight - inputLeft), input.height()));
}

std::string ChatToolBar::text() const { return inputTextView_ ? inputTextView_->text().toStdString() : std::string(); }

void ChatToolBar::setDefaultContent(const QString& text) {
  if (inputTextView_) inputTextView_->setText(text);
}

void ChatToolBar::sendText() {
  if (!inputTextView_) return;
  // The delegate gets the text before it is cleared; the input is emptied even with no delegate.
  if (delegate_) delegate_->chatToolBarDidSendText(*this, text());
  inputTextView_->setText(QString());
}

void ChatToolBar::resignFirstResponder() {
  if (inputTextView_) inputTextView_->resignFirstResponder();
}

void ChatToolBar::_changeInputTipState() {
  // Asked at every key: the input answers without reading its text.
  if (placeHolder_) placeHolder_->setHidden(inputTextView_ && !inputTextView_->isEmpty());
}

void ChatToolBar::growingTextViewDidBeginEditing(ui::GrowingTextView&) {
  if (delegate_) delegate_->chatToolBarDidBeginEditing(*this);
  // Only this bar's own input brings the stand-in keyboard up.
  const auto shown = model_.keyboardWillShow(kKeyboardHeight, kKeyboardDuration);
  if (delegate_) delegate_->keyboardChangeWithHeight(shown.height, shown.duration, false);
}

void ChatToolBar::growingTextViewDidEndEditing(ui::GrowingTextView&) {
  if (delegate_) delegate_->chatToolBarDidEndEditing(*this);
  // A hide is reported only when the model returns one.
  if (const auto hidden = model_.keyboardWillHide(kKeyboardHeight, kKeyboardDuration); hidden && delegate_)
    delegate_->keyboardChangeWithHeight(hidden->height, hidden->duration, true);
}

void ChatToolBar::growingTextViewDidChange(ui::GrowingTextView&) { _changeInputTipState(); }

bool ChatToolBar::growingTextViewShouldChangeTextInRange(ui::GrowingTextView&, int location, int length,
                                                         const QString& replacement) {
  // With no delegate, every edit is allowed.
  return !delegate_ || delegate_->chatToolBarEditingShouldChangeTextInRange(*this, location, length, replacement);
}

bool ChatToolBar::growingTextViewShouldReturn(ui::GrowingTextView&) {
  // Whether the text is sent is the model's rule; text it refuses stays in the input.
  if (ChatToolBarModel::returnSends(text())) sendText();
  // Never a line break; the input keeps the focus.
  return true;
}

void ChatToolBar::growingTextViewDidChangeSelection(ui::GrowingTextView& view) {
  lastSelectedLocation_ = view.selectedLocation();
}

void ChatToolBar::growingTextViewWillChangeHeight(ui::GrowingTextView& view, double height) {
  // The delta is the new height less the current one, negative when the input shrinks; growing
  // from 36 to 54 reports 18.
  if (delegate_) delegate_->chatToolBarWillChangeDeltaHeight(*this, height - view.height());
}

}  // namespace screens
