/*
 * Shows the centred information row. The kind set by setBubbleType decides, in autoFitSize, the
 * one label's font, colour and alignment, and rowgeometry::bubbleRowFrames turns the text's
 * measured size into the frames of the label, the background and the two lines. A system text goes
 * through textPart with kSystemTextLimits, and only a cut one lets a tap run wholeTextBlock. Each
 * new text clears that block first. autoFitSize runs after each text and on each layout, so a row
 * set up before it has its width is fitted again.
 */
#include "screens/messages/rows/BubbleCell.h"

#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/rows/MessageRowParts.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/RectSize.h"
#include "ui/TapGestureRecognizer.h"

namespace screens {

namespace {

ui::Image timeBackground(bool halfHeightCap) {
  const ui::Image image = messageImage(QStringLiteral("bg_time"));
  // The horizontal cap is half the picture's width. The vertical cap is half its height only when
  // the argument is true, which autoFitSize passes only for a system text; otherwise it is 0.
  return image.stretchableImage(static_cast<int>(image.width() / 2), halfHeightCap ? static_cast<int>(image.height() / 2) : 0);
}

ui::Image separatorLine() {
  const ui::Image image = messageImage(QStringLiteral("chatDetailSpeLine"));
  return image.stretchableImage(static_cast<int>(image.width() / 2), 0);
}

}  // namespace

BubbleCell::BubbleCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier, parent) {
  setSelectionStyle(ui::CellSelectionStyle::None);
  setBackgroundColor(Qt::transparent);
  contentView()->setBackgroundColor(Qt::transparent);
  bgImageView_ = new ui::ImageView;
  line1_ = new ui::ImageView;
  line2_ = new ui::ImageView;
  txtLabel_ = new ui::Label;
  txtLabel_->setFont(ui::systemFont(14));
  txtLabel_->setTextColor(Qt::white);
  txtLabel_->setBackgroundColor(Qt::transparent);
  txtLabel_->setUserInteractionEnabled(false);
  txtLabel_->setNumberOfLines(0);
  txtLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
  // The label is added last, so it lies above the background and both lines.
  for (QWidget* w : {static_cast<QWidget*>(bgImageView_), static_cast<QWidget*>(line1_),
                     static_cast<QWidget*>(line2_), static_cast<QWidget*>(txtLabel_)}) {
    contentView()->addSubview(w);
  }
  // The row's own tap runs the block only while the shown text is cut and a block is set;
  // otherwise the tap does nothing here.
  ui::addGestureRecognizer(this, new ui::TapGestureRecognizer([this](ui::GestureRecognizer*) {
                             if (textGoesOn_ && wholeTextBlock) wholeTextBlock();
                           }));
}

void BubbleCell::setBubbleType(BubbleType type) {
  bubbleType_ = type;
  setNeedsLayout();
}

void BubbleCell::setupTxtLabelText(const QString& text) {
  // A system text goes through setupTxtLabelPart, which sets textGoesOn_ from the part's cut flag;
  // the other kinds reset the tap state below and never count as cut.
  if (bubbleType_ == BubbleType::System) {
    setupTxtLabelPart(textPart(text, kSystemTextLimits));
    return;
  }
  // Cleared so that a reused row cannot run a block that was set for its former text.
  wholeTextBlock = {};
  textGoesOn_ = false;
  txtLabel_->setText(rowtexts::bubbleRowText(bubbleType_, text));
  autoFitSize();
}

void BubbleCell::setupTxtLabelPart(const TextPart& part) {
  wholeTextBlock = {};
  textGoesOn_ = part.cut;
  txtLabel_->setText(rowtexts::systemRowText(part));
  autoFitSize();
}

// When the text goes on, activation opens the whole text as a tap does; otherwise the table cell's
// own activation runs.
void BubbleCell::activate() {
  if (textGoesOn_ && wholeTextBlock) {
    wholeTextBlock();
    return;
  }
  ui::TableViewCell::activate();
}

void BubbleCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // Fitted again on each layout because the frames depend on the content view's current width.
  autoFitSize();
}

void BubbleCell::autoFitSize() {
  // These defaults (system font 12, white, centred) stand for System and None. Date only makes the
  // font bold; TypeInfo is bold, half-transparent black and aligned left.
  QFont font = ui::systemFont(12);
  QColor colour = Qt::white;
  Qt::Alignment alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  switch (bubbleType_) {
    case BubbleType::Date: font = ui::boldSystemFont(12); break;
    case BubbleType::System: break;
    case BubbleType::TypeInfo:
      font = ui::boldSystemFont(12);
      colour = ui::colorWithHex("#000000", 0.5);
      alignment = Qt::AlignLeft | Qt::AlignVCenter;
      break;
    case BubbleType::None: break;
  }
  txtLabel_->setFont(font);
  txtLabel_->setTextColor(colour);
  txtLabel_->setTextAlignment(alignment);
  // Measured at most kBubbleMaxWidth (280) wide with this kind's font, so the font has to be
  // chosen before measuring.
  const QSizeF text = ui::labelSizeWithWidth(txtLabel_->text(), kBubbleMaxWidth, font);
  const auto f = rowgeometry::bubbleRowFrames(bubbleType_, text, contentView()->width());
  txtLabel_->setFrame(toRect(f.content));
  // The images a kind does not use are cleared.
  bgImageView_->setImage(f.background.isNull() ? ui::Image() : timeBackground(bubbleType_ == BubbleType::System));
  bgImageView_->setFrame(toRect(f.background));
  line1_->setImage(f.line1.isNull() ? ui::Image() : separatorLine());
  line1_->setFrame(toRect(f.line1));
  line2_->setImage(f.line2.isNull() ? ui::Image() : separatorLine());
  line2_->setFrame(toRect(f.line2));
  txtLabel_->setHidden(bubbleType_ == BubbleType::None);
}

}  // namespace screens
