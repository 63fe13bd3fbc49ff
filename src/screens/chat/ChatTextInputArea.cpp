/*
 * Implements the one-line chat input bar and the factory that makes it. reloadToolView recreates
 * the attachment button, text field and send button. It wires them to sendText,
 * showAttachmentItems and the delegate's callbacks, lays them out and reports the bar height.
 * layoutSubviews does nothing until that first call. The attachment sheet maps its rows back to
 * board indices through offeredItems, so hiding the call items does not shift the indices the
 * delegate receives.
 */
#include "screens/chat/ChatTextInputArea.h"

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/TextField.h"

namespace screens {

namespace {

QString localizedText(const char* key) { return QString::fromStdString(platform::localized(key)); }

// The board's captions by index.
constexpr const char* kItemCaptions[] = {core::texts::kBoardCamera,    core::texts::kBoardPhoto,
                                         core::texts::kBoardFile,      core::texts::kBoardVideoCall,
                                         core::texts::kBoardAudioCall, core::texts::kBoardShortVideo};

// The title doubles as the accessible name; callers may override it afterwards.
ui::Button* barButton(const QString& title, QWidget* parent) {
  auto* button = new ui::Button(ui::ButtonType::System, parent);
  button->setTitle(title);
  button->setAccessibleName(title);
  return button;
}

}  // namespace

ChatInputArea* makeChatInputArea(const QRect& frame, QWidget* parent) { return new ChatTextInputArea(frame, parent); }

ChatTextInputArea::ChatTextInputArea(const QRect& frame, QWidget* parent) : ChatInputArea(parent) {
  setFrame(frame);
  setBackgroundColor(QColor(244, 244, 246));
  setObjectName("ChatTextInputArea");
}

void ChatTextInputArea::reloadToolView() {
  // Earlier children are deleted so repeated reloads do not pile up widgets; on the first call
  // these are null and deleting null does nothing.
  delete input_;
  delete send_;
  delete attach_;
  attach_ = barButton("+", this);
  attach_->setAccessibleName(localizedText(core::texts::kAttachment));
  attach_->addTarget(ui::TouchUpInside, [this](ui::Control*) { showAttachmentItems(); });
  input_ = new ui::TextField(this);
  input_->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
  input_->setAccessibleName(localizedText(core::texts::kMessageInput));
  QFont font;
  font.setPixelSize(15);
  input_->setFont(font);
  connect(input_, &ui::TextField::returnPressed, this, [this] { sendText(); });
  connect(input_, &ui::TextField::editingDidBegin, this, [this] {
    if (delegate()) delegate()->chatToolViewDidBeginEditing(*this);
  });
  connect(input_, &ui::TextField::editingDidEnd, this, [this] {
    if (delegate()) delegate()->chatToolViewDidEndEditing(*this);
  });
  send_ = barButton(localizedText(core::texts::kSend), this);
  send_->addTarget(ui::TouchUpInside, [this](ui::Control*) { sendText(); });
  layoutSubviews();
  for (QWidget* w : {static_cast<QWidget*>(attach_), static_cast<QWidget*>(input_), static_cast<QWidget*>(send_)})
    w->show();
  // The height is reported with duration 0, so the bar appears at once; resignInput reports it
  // with 0.25.
  if (delegate()) delegate()->chatToolViewWillChangeShowHeight(*this, kBarHeight, 0);
}

void ChatTextInputArea::layoutSubviews() {
  // Before reloadToolView there are no children to place.
  if (!input_) return;
  const int w = width();
  // At width 375 the send button spans 319 to 369 and the field spans 46 to 313, leaving 6-point
  // gaps around the field.
  attach_->setFrame(QRect(6, 6, 34, 33));
  send_->setFrame(QRect(w - 56, 6, 50, 33));
  input_->setFrame(QRect(46, 6, w - 46 - 62, 33));
}

void ChatTextInputArea::resignInput() {
  if (input_) input_->resignFirstResponder();
  if (delegate()) delegate()->chatToolViewWillChangeShowHeight(*this, kBarHeight, 0.25);
}

void ChatTextInputArea::sendText() {
  if (!input_) return;
  const std::string text = input_->text().toStdString();
  // Whitespace-only text is not sent, but the text that is sent stays untrimmed.
  if (core::trim(text).empty()) return;
  if (delegate()) delegate()->chatToolViewDidSendText(*this, text);
  // The entry is cleared only after the delegate has the text.
  input_->setText(QString());
}

std::vector<int> ChatTextInputArea::offeredItems() const {
  std::vector<int> items;
  for (int i = 0; i < 6; ++i)
    if (callItemsEnabled_ || (i != 3 && i != 4)) items.push_back(i);
  return items;
}

void ChatTextInputArea::showAttachmentItems() {
  QStringList titles;
  const std::vector<int> items = offeredItems();
  for (int i : items) titles << localizedText(kItemCaptions[i]);
  auto* sheet = new ui::ActionSheet(QString(), nullptr, localizedText(core::texts::kCancle), QString(), titles);
  // items is copied into the handler, so the mapping stays as it was when the sheet was shown.
  sheet->onClicked = [this, items](ui::ActionSheet& s, int index) {
    const int first = s.firstOtherButtonIndex();
    // Rows count from the first other button: with that at 1, index 4 is row 3, which is board
    // item 5 when calls are off.
    const int row = index - first;
    if (index == s.cancelButtonIndex() || row < 0 || row >= static_cast<int>(items.size())) return;
    if (delegate()) delegate()->chatToolViewAttachmentItemPressedAtIndex(*this, items[static_cast<std::size_t>(row)]);
  };
  sheet->showInView(this);
}

}  // namespace screens
