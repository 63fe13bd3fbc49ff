#pragma once
#include <QString>

#include "screens/messages/rows/MessageCell.h"
#include "screens/messages/rows/MessageRowParts.h"

namespace ui {
class ActivityIndicator;
}

namespace screens {

class FaceLabel;

// A text and one file in the same bubble: the text on top, the file's icon,
// name, separator and size below it; without a text the file alone, without
// a file name a bubble that fits the text. The spinner and the failure mark
// stand beside the bubble.
class GroupMessageCell : public MessageCell {
  Q_OBJECT
 public:
  explicit GroupMessageCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  FaceLabel* messageLabel() const { return messageLabel_; }
  const QString& messageContant() const { return messageContant_; }
  void setMessageContant(const QString& text);
  void setMessageLableFrame(const QRect& frame);
  const QString& filename() const { return filename_; }
  void setFilename(const QString& name);
  const QString& filesize() const { return filesize_; }
  void setFilesize(const QString& size);
  const QString& filetype() const { return filetype_; }
  void setFiletype(const QString& type) { filetype_ = type; }
  bool isLoading() const { return isLoading_; }
  void setIsLoading(bool loading);
  bool isGroupMessage() const { return isGroupMessage_; }
  void setIsGroupMessage(bool group);

  const FileParts& fileParts() const { return parts_; }
  ui::ActivityIndicator* activityView() const { return activityView_; }
  // The size a text takes in this row (at most 180 wide).
  static QSizeF requiredSize(const QString& text);

 protected:
  void layoutSubviews() override;

 private:
  FaceLabel* messageLabel_;
  QString messageContant_, filename_, filesize_, filetype_;
  bool isLoading_ = false;
  bool isGroupMessage_ = false;
  FileParts parts_;
  ui::ActivityIndicator* activityView_;
};

}  // namespace screens
