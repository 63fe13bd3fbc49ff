#pragma once
#include "screens/chat/ChatInputArea.h"

namespace ui {
class Button;
class TextField;
}  // namespace ui

namespace screens {

// A plain input area until the growing input bar and its boards come: a
// one-line text entry with an attachment button and a send button, 45 points
// high. Return or Send sends the untrimmed text when its trim is not empty
// and empties the entry; the attachment button offers the board's items in a
// sheet (the call items only while they are enabled).
class ChatTextInputArea : public ChatInputArea {
  Q_OBJECT
 public:
  static constexpr int kBarHeight = 45;

  explicit ChatTextInputArea(const QRect& frame, QWidget* parent = nullptr);

  void reloadToolView() override;
  void resignInput() override;
  void setCallItemsEnabled(bool enabled) override { callItemsEnabled_ = enabled; }
  bool callItemsEnabled() const { return callItemsEnabled_; }

  ui::TextField* inputField() const { return input_; }
  ui::Button* sendButton() const { return send_; }
  ui::Button* attachmentButton() const { return attach_; }
  // The attachment sheet's rows: board index of each.
  std::vector<int> offeredItems() const;

 protected:
  void layoutSubviews() override;

 private:
  void sendText();
  void showAttachmentItems();

  ui::TextField* input_ = nullptr;
  ui::Button* send_ = nullptr;
  ui::Button* attach_ = nullptr;
  bool callItemsEnabled_ = true;
};

}  // namespace screens
