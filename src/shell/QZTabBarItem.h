#pragma once
#include "ui/Image.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

namespace shell {

// One item of the program's own tab bar. From bottom to top: the selected
// background (shown only while selected), the picture (the normal image, or
// the highlight image while selected), a transparent full-size button that
// takes the taps, and the red count. Items start with zero size; their views
// fill them once the bar gives them a frame.
class QZTabBarItem : public ui::View {
  Q_OBJECT
 public:
  QZTabBarItem();
  // Images named in the application's resources; `caption` names the item
  // for people who cannot see its picture.
  QZTabBarItem(const QString& imageName, const QString& highlightImageName, const QString& caption = {});

  ui::Image normalImage() const { return normalImage_; }
  void setNormalImage(const ui::Image& image);
  ui::Image highlightImage() const { return highlightImage_; }
  void setHighlightImage(const ui::Image& image) { highlightImage_ = image; }
  ui::Image selectedBackgroundImage() const { return selectedBackgroundImage_; }
  void setSelectedBackgroundImage(const ui::Image& image);
  // Shows the new highlight image at once when the old one is showing.
  void replaceHighlightImageWithName(const QString& name);

  // Shows (centred at the picture's width - 27, 8) or hides the red count.
  void setShowNewsDot(bool show);
  bool newsDotShown() const;

  ui::ImageView* mBgImageView() const { return bgImageView_; }
  ui::ImageView* mImageView() const { return imageView_; }
  ui::Button* mFgButton() const { return fgButton_; }
  ui::Label* redLabel() const { return redLabel_; }

 protected:
  // Keeps a shown count in its place as the item is sized.
  void layoutSubviews() override;

 private:
  void initialize();

  ui::Image normalImage_;
  ui::Image highlightImage_;
  ui::Image selectedBackgroundImage_;
  ui::ImageView* bgImageView_ = nullptr;
  ui::ImageView* imageView_ = nullptr;
  ui::Button* fgButton_ = nullptr;
  ui::Label* redLabel_ = nullptr;
};

}  // namespace shell
