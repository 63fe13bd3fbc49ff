#pragma once
#include <QString>

#include "screens/messages/rows/MessageCell.h"

namespace ui {
class ActivityIndicator;
class Label;
}  // namespace ui

namespace screens {

class FaceLabel;

// A text message: the face label (faces, links, "@" names and "#" topics)
// at most 180 wide in a bubble that fits it, bottom-aligned while the text
// is one short line, with the spinner beside the bubble while sending. A
// text cut short has the sign that it goes on under it, in the bubble.
class TextMessageCell : public MessageCell {
  Q_OBJECT
 public:
  explicit TextMessageCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  // The label is exposed so that the screen can take its link taps.
  FaceLabel* messageLabel() const { return messageLabel_; }
  // The text shown, face codes already turned into face names; the label
  // gets it at the next layout.
  const QString& messageContant() const { return messageContant_; }
  void setMessageContant(const QString& text);
  // The text shown is the beginning of a longer one: the sign that it goes
  // on shows under it.
  bool textGoesOn() const { return textGoesOn_; }
  void setTextGoesOn(bool goesOn);
  ui::Label* cutTextSign() const { return cutTextSign_; }
  void setMessageLableFrame(const QRect& frame);
  bool isLoading() const { return isLoading_; }
  void setIsLoading(bool loading);
  bool isGroupMessage() const { return isGroupMessage_; }
  void setIsGroupMessage(bool group);
  ui::ActivityIndicator* activityView() const { return activityView_; }

 protected:
  void layoutSubviews() override;

 private:
  FaceLabel* messageLabel_;
  QString messageContant_;
  bool textGoesOn_ = false;
  ui::Label* cutTextSign_;
  bool isLoading_ = false;
  bool isGroupMessage_ = false;
  ui::ActivityIndicator* activityView_;
};

}  // namespace screens
