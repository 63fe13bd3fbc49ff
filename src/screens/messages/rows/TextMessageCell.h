#pragma once
#include <QString>

#include "screens/messages/rows/MessageCell.h"

namespace ui {
class ActivityIndicator;
}

namespace screens {

class FaceLabel;

// A text message: the face label (faces, links, "@" names and "#" topics)
// at most 180 wide in a bubble that fits it, bottom-aligned while the text
// is one short line, with the spinner beside the bubble while sending.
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
  bool isLoading_ = false;
  bool isGroupMessage_ = false;
  ui::ActivityIndicator* activityView_;
};

}  // namespace screens
