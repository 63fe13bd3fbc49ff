#pragma once
#include <QSizeF>

#include "screens/messages/rows/MessageCell.h"
#include "ui/Image.h"

namespace ui {
class ActivityIndicator;
class View;
}  // namespace ui

namespace screens {

// A picture message: the thumbnail (or the placeholder) with rounded
// corners, bottom-aligned in its bubble; while loading a dark mask with a
// spinner lies over the picture.
class ImageMessageCell : public MessageCell {
  Q_OBJECT
 public:
  explicit ImageMessageCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::ImageView* messageImageView() const { return messageImageView_; }
  ui::View* imageMask() const { return imageMask_; }
  ui::ActivityIndicator* activityView() const { return activityView_; }

  // Shows the picture at the given size (an empty size: an empty bubble).
  void setMessageImage(const ui::Image& image, const QSizeF& boundsSize);
  const QSizeF& imageSize() const { return imageSize_; }
  bool isLoadingMode() const { return isLoadingMode_; }
  void setIsLoadingMode(bool loading);
  double progress() const { return progress_; }
  void setProgress(double progress) { progress_ = progress; }
  bool isGroupMessage() const { return isGroupMessage_; }
  void setIsGroupMessage(bool group) { isGroupMessage_ = group; }

  // An upright copy of a picture taken in any orientation; a null picture
  // stays null.
  static ui::Image fixOrientation(const ui::Image& image);

 protected:
  void layoutSubviews() override;

 private:
  ui::ImageView* messageImageView_;
  ui::View* imageMask_;
  ui::ActivityIndicator* activityView_;
  QSizeF imageSize_;
  bool isLoadingMode_ = false;
  double progress_ = 0;
  bool isGroupMessage_ = false;
};

}  // namespace screens
