/*
 * Builds the row of a mixed message. The constructor makes the avatar and the bubble;
 * cellAddImageView lays the pieces out with rowgeometry::mixRowFrames and adds one view for each
 * run of pictures, each text and each file. Taps go out through the cell's blocks: the avatar to
 * avatarPressedBlock with object_, pictures to bubbleTapBlock with all of imagesArray_, a file to
 * fileTapBlock with its piece index as text, and the cut sign or a cut text to wholeTextTapBlock.
 * pieceViews_ holds one entry for each piece, repeating a picture run's view for every picture in
 * it.
 */
#include "screens/messages/rows/MixTableViewCell.h"

#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/rows/MessageRowParts.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "screens/messages/rows/MixFileItemView.h"
#include "screens/messages/rows/MixPicturesView.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MixGestureRecognizer.h"
#include "ui/PressableView.h"
#include "ui/TapGestureRecognizer.h"

namespace screens {

namespace {
constexpr int kAvatarTag = 101;
constexpr int kBubbleTag = 102;
}  // namespace

MixTableViewCell::MixTableViewCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier, parent) {
  // The chat's background shows through, as behind the other rows.
  setBackgroundColor(Qt::transparent);
  avatarImageView_ = makeRowAvatar(this, [this] { actionAvaterClick(); });
  avatarImageView_->setTag(kAvatarTag);
  // The bubble starts white with an empty frame; cellAddImageView gives it its frame.
  bgImageView_ = new ui::ImageView(bubbleImage(true), nullptr);
  bgImageView_->setFrame(QRect());
  bgImageView_->setTag(kBubbleTag);
  addSubview(bgImageView_);
}

void MixTableViewCell::cellAddImageView(const std::vector<MixDisplayPiece>& pieces, double width,
                                        MixTextSizes* texts) {
  // The sender's name label exists only in group chats and is created once.
  if (isGroupMessage_ && !displayLabel_) {
    displayLabel_ = new ui::Label(QRect(68, 10, 170, 20), nullptr);
    displayLabel_->setBackgroundColor(Qt::transparent);
    displayLabel_->setTextColor(ui::colorWithHex("#191919", 1));
    displayLabel_->setFont(ui::systemFont(12));
    addSubview(displayLabel_);
  }
  setSelectionStyle(ui::CellSelectionStyle::None);
  contentView()->setUserInteractionEnabled(true);

  // frames.pieces lines up with `pieces` index by index.
  const auto frames = rowgeometry::mixRowFrames(isGroupMessage_, mixPieceBoxes(pieces, width, texts));
  for (std::size_t i = 0; i < pieces.size();) {
    const MixDisplayPiece& piece = pieces[i];
    const QRectF& frame = frames.pieces[i];
    if (piece.kind == rowgeometry::MixPieceKind::Picture) {
      std::size_t end = i;
      while (end < pieces.size() && pieces[end].kind == rowgeometry::MixPieceKind::Picture) ++end;
      QWidget* run = makePictureRun(pieces, frames.pieces, i, end);
      addSubview(run);
      // The run's view is added once for each picture it holds, so pictures at 1 to 3 fill entries
      // 1, 2 and 3 and later indexes still match `pieces`.
      pieceViews_.insert(pieceViews_.end(), end - i, run);
      i = end;
      continue;
    }
    QWidget* view = piece.kind == rowgeometry::MixPieceKind::Text
                        ? makeTextPiece(piece.text, piece.textGoesOn, frame)
                        : makeFileItem(piece.file, static_cast<int>(i), frame);
    addSubview(view);
    pieceViews_.push_back(view);
    ++i;
  }
  bgImageView_->setFrame(toRect(frames.bubble));
  cellHeight_ = frames.cellHeight;
}

QWidget* MixTableViewCell::makePictureRun(const std::vector<MixDisplayPiece>& pieces, const std::vector<QRectF>& frames,
                                          std::size_t first, std::size_t end) {
  QRectF bounds;
  for (std::size_t i = first; i < end; ++i) bounds |= frames[i];
  std::vector<MixPicturesView::Picture> pictures;
  pictures.reserve(end - first);
  for (std::size_t i = first; i < end; ++i) {
    // Frames are moved into the run's own coordinates: with the run at (60, 40), a frame at (60,
    // 150) becomes (0, 110).
    pictures.push_back({pieces[i].picture, frames[i].translated(-bounds.topLeft())});
    // imagesArray_ collects the pictures of every run in order; a tap on any picture passes the
    // whole list.
    imagesArray_.push_back(pieces[i].picture);
  }
  auto* run = new MixPicturesView(std::move(pictures));
  run->setFrame(toRect(bounds));
  run->tapped = [this] { actionBubbleTap(); };
  return run;
}

QWidget* MixTableViewCell::makeTextPiece(const QString& text, bool goesOn, const QRectF& frame) {
  auto* label = new FaceLabel(nullptr);
  setUpBubbleLabel(*label);
  label->setText(text);
  // A text that is not cut takes the frame the layout gave it.
  if (!goesOn) {
    label->setFrame(toRect(frame));
    return label;
  }
  // A cut text is sized to fit kTextWidth instead, and its sign goes below it, with 4 more points
  // of height.
  const QSize fitted = label->sizeThatFits(QSize(static_cast<int>(rowgeometry::kTextWidth), 0));
  label->setFrame(QRect(toRect(frame).topLeft(), fitted));
  auto* sign = makeCutTextSign(nullptr);
  sign->setFrame(cutTextSignFrame(QRect(label->frame().topLeft(), fitted + QSize(0, 4))));
  sign->setHidden(false);
  sign->setUserInteractionEnabled(true);
  addSubview(sign);
  // The message's texts are read whole only when asked for, and not here.
  const auto open = [this] {
    // Nothing opens without a block or a message.
    if (wholeTextTapBlock && object_) wholeTextTapBlock();
  };
  ui::makePressable(sign, open);
  for (QWidget* tapped : {static_cast<QWidget*>(label), static_cast<QWidget*>(sign)})
    ui::addGestureRecognizer(tapped, new ui::TapGestureRecognizer([open](ui::GestureRecognizer*) { open(); }));
  return label;
}

QWidget* MixTableViewCell::makeFileItem(const data::FileModel& file, int index, const QRectF& frame) {
  auto* item = new MixFileItemView(toRect(frame), messageImage(rowtexts::mixFileIconName(file)),
                                   shownNameOf(file.fileName.value_or("")), rowtexts::mixFileSizeText(file.fileSize));
  item->setUserInteractionEnabled(true);
  auto* tap = new ui::MixGestureRecognizer;
  // The index is stored in the recognizer and read back when it fires; the pressable captures the
  // same index directly.
  tap->setInfo(index);
  tap->addTarget([this](ui::GestureRecognizer* g) { tapAction(static_cast<ui::MixGestureRecognizer*>(g)->info()); });
  ui::addGestureRecognizer(item, tap);
  ui::makePressable(item, [this, index] { tapAction(index); });
  return item;
}

void MixTableViewCell::actionAvaterClick() {
  if (avatarPressedBlock) avatarPressedBlock(object_);
}

void MixTableViewCell::activate() {
  // Only a row that has pictures responds.
  if (!imagesArray_.empty()) actionBubbleTap();
}

void MixTableViewCell::actionBubbleTap() {
  if (bubbleTapBlock) bubbleTapBlock(imagesArray_);
}

void MixTableViewCell::tapAction(int pieceIndex) {
  if (fileTapBlock) fileTapBlock(QString::number(pieceIndex));
}

}  // namespace screens
