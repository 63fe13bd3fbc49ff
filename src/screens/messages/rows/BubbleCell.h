#pragma once
#include <QString>
#include <functional>

#include "screens/messages/rows/MessageRowGeometry.h"
#include "screens/messages/rows/TextPart.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace screens {

// The centred information row: a date on a rounded background (month, day,
// hour and minute of a "yyyy-MM-dd HH:mm:ss" text), a system text on the
// same background, or a type-information text between two lines. No avatar,
// and no taps but one: a system text cut short (see TextPart) runs
// `wholeTextBlock` when tapped or pressed. A reused row keeps nothing of its
// former kind.
class BubbleCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  using BubbleType = rowgeometry::BubbleKind;
  static constexpr int kBubbleMinWidth = 50;
  static constexpr int kBubbleMaxWidth = 280;

  explicit BubbleCell(const QString& reuseIdentifier, QWidget* parent = nullptr);

  BubbleType bubbleType() const { return bubbleType_; }
  // Set before the text.
  void setBubbleType(BubbleType type);
  // Shows the text (a date text cut, a system text's part, other kinds
  // whole) and fits the row.
  void setupTxtLabelText(const QString& text);
  // A system text's part, as setupTxtLabelText shows it.
  void setupTxtLabelPart(const TextPart& part);
  // The text shown is the beginning of a longer one.
  bool textGoesOn() const { return textGoesOn_; }
  // Run by a tap on a row whose text goes on; cleared with each new text.
  std::function<void()> wholeTextBlock;
  void activate() override;

  ui::Label* txtLabel() const { return txtLabel_; }
  ui::ImageView* bgImageView() const { return bgImageView_; }
  ui::ImageView* lineImageView1() const { return line1_; }
  ui::ImageView* lineImageView2() const { return line2_; }

 protected:
  void layoutSubviews() override;

 private:
  void autoFitSize();

  BubbleType bubbleType_ = BubbleType::None;
  bool textGoesOn_ = false;
  ui::Label* txtLabel_;
  ui::ImageView* bgImageView_;
  ui::ImageView* line1_;
  ui::ImageView* line2_;
};

}  // namespace screens
