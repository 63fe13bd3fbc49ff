#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "screens/messages/rows/ConversationCellDelegate.h"
#include "screens/messages/rows/MixPieces.h"
#include "ui/Device.h"
#include "ui/Image.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace screens {

class FaceLabel;

// A mixed message: its texts, pictures and files stacked in one white
// bubble, always on the left whatever its direction; no failure mark,
// spinner or menu. Built once from its pieces (the screens make a new row
// for each display).
class MixTableViewCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  using PicturesTapBlock = std::function<void(const std::vector<ui::Image>& pictures)>;
  // The tapped file piece's index among the pieces, as a decimal text.
  using MixFileTapBlock = std::function<void(const QString& index)>;

  explicit MixTableViewCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::ImageView* avatarImageView() const { return avatarImageView_; }
  ui::ImageView* bgImageView() const { return bgImageView_; }
  // The sender-name line; made for group rows only.
  ui::Label* displayLabel() const { return displayLabel_; }
  const std::vector<ui::Image>& imagesArray() const { return imagesArray_; }
  // The views that show the pieces, one for each piece in piece order:
  // pictures that follow one another share one view (a MixPicturesView).
  const std::vector<QWidget*>& pieceViews() const { return pieceViews_; }

  bool isGroupMessage() const { return isGroupMessage_; }
  // Set before cellAddImageView: adds the name line.
  void setIsGroupMessage(bool group) { isGroupMessage_ = group; }
  bool isLeftDirection() const { return isLeftDirection_; }
  void setIsLeftDirection(bool left) { isLeftDirection_ = left; }
  const MessageObject& object() const { return object_; }
  void setObject(MessageObject object) { object_ = std::move(object); }

  MessageCellActionBlock avatarPressedBlock;
  PicturesTapBlock bubbleTapBlock;
  MixFileTapBlock fileTapBlock;
  // The text piece after which the message's texts go on (see
  // mixDisplayPieces) shows the sign under it; a tap on the piece or a press
  // of the sign runs this, which opens the message's texts whole (mixWholeText).
  std::function<void()> wholeTextTapBlock;

  // Builds the row from its pieces in a row `width` wide (large pictures
  // are scaled down to fit it); the text sizes `texts` keeps are not laid
  // out again.
  void cellAddImageView(const std::vector<MixDisplayPiece>& pieces, double width = ui::Device::kScreenWidth,
                        MixTextSizes* texts = nullptr);
  // The pieces' height; the row is 20 higher.
  double caculateCellHeight() const { return cellHeight_; }

  void actionAvaterClick();
  void actionBubbleTap();
  void tapAction(int pieceIndex);
  // Return or Space on the row, and assistive technology's press: what a
  // tap on a picture does (the viewer over the row's pictures); a row
  // without pictures has its file pieces as buttons of their own.
  void activate() override;

 private:
  QWidget* makeFileItem(const data::FileModel& file, int index, const QRectF& frame);
  // One view for the pictures [first, end).
  QWidget* makePictureRun(const std::vector<MixDisplayPiece>& pieces, const std::vector<QRectF>& frames,
                          std::size_t first, std::size_t end);
  QWidget* makeTextPiece(const QString& text, bool goesOn, const QRectF& frame);

  ui::ImageView* avatarImageView_;
  ui::ImageView* bgImageView_;
  ui::Label* displayLabel_ = nullptr;
  std::vector<ui::Image> imagesArray_;
  std::vector<QWidget*> pieceViews_;
  double cellHeight_ = 0;
  bool isGroupMessage_ = false;
  bool isLeftDirection_ = true;
  MessageObject object_;
};

}  // namespace screens
