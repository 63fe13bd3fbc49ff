#pragma once
#include <QString>

#include "screens/messages/rows/MessageRowGeometry.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace screens {

// The centred information row: a date on a rounded background (month, day,
// hour and minute of a "yyyy-MM-dd HH:mm:ss" text), a system text on the
// same background, or a type-information text between two lines. No avatar,
// no taps. A reused row keeps nothing of its former kind.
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
  // Shows the text (a date text cut, other kinds whole) and fits the row.
  void setupTxtLabelText(const QString& text);

  ui::Label* txtLabel() const { return txtLabel_; }
  ui::ImageView* bgImageView() const { return bgImageView_; }
  ui::ImageView* lineImageView1() const { return line1_; }
  ui::ImageView* lineImageView2() const { return line2_; }

 protected:
  void layoutSubviews() override;

 private:
  void autoFitSize();

  BubbleType bubbleType_ = BubbleType::None;
  ui::Label* txtLabel_;
  ui::ImageView* bgImageView_;
  ui::ImageView* line1_;
  ui::ImageView* line2_;
};

}  // namespace screens
