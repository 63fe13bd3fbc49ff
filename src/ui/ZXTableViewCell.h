#pragma once
#include "ui/TableViewCell.h"

namespace ui {

class ImageView;
class Label;
class TapGestureRecognizer;

// A row base with its own avatar view, title and detail labels and two
// separator lines in a choice of colour schemes, with switches for hiding
// the avatar, keeping the label frames, avatar taps and the selection
// highlight.
class ZXTableViewCell : public TableViewCell {
  Q_OBJECT
 public:
  ZXTableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  ImageView* hvImageView() const { return hvImageView_; }
  Label* hvTextLabel() const { return hvTextLabel_; }
  Label* hvDetailLabel() const { return hvDetailLabel_; }
  View* separatorHeaderView() const { return separatorHeaderView_; }
  View* separatorFooterView() const { return separatorFooterView_; }

  int cellStyle() const { return cellStyle_; }
  void setCellStyle(int style) { cellStyle_ = style; setNeedsLayout(); }
  unsigned separtorColorType() const { return separtorColorType_; }
  void setSepartorColorType(unsigned type) { separtorColorType_ = type; setNeedsLayout(); }
  unsigned slectedBGType() const { return slectedBGType_; }
  void setSlectedBGType(unsigned type) { slectedBGType_ = type; }
  bool hideImageView() const { return hideImageView_; }
  void setHideImageView(bool hide) { hideImageView_ = hide; setNeedsLayout(); }
  bool labelFrameEnabled() const { return labelFrameEnabled_; }
  void setLabelFrameEnabled(bool enabled) { labelFrameEnabled_ = enabled; setNeedsLayout(); }
  bool imageTapEabled() const { return imageTapEabled_; }
  void setImageTapEabled(bool enabled) { imageTapEabled_ = enabled; setNeedsLayout(); }
  bool hightEabled() const { return hightEabled_; }
  void setHightEabled(bool enabled) { hightEabled_ = enabled; }

  void setSelected(bool selected, bool animated = false) override;
  // The avatar's tap action; it does nothing.
  void avatarTap() {}

 protected:
  void layoutSubviews() override;

 private:
  ImageView* hvImageView_;
  Label* hvTextLabel_;
  Label* hvDetailLabel_;
  View* separatorHeaderView_;
  View* separatorFooterView_;
  int cellStyle_;
  unsigned separtorColorType_ = 0;
  unsigned slectedBGType_ = 0;
  bool hideImageView_ = false;
  bool labelFrameEnabled_ = false;
  bool imageTapEabled_ = false;
  bool hightEabled_ = true;
};

}  // namespace ui
