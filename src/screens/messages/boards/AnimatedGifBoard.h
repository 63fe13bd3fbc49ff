#pragma once
#include <QSizeF>
#include <QString>
#include <vector>

#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class Button;
class PageControl;
}  // namespace ui

namespace screens {

// What the sticker keyboard tells its host.
class AnimatedGifDelegate {
 public:
  virtual ~AnimatedGifDelegate() = default;
  virtual void didSelectAnimatedGif(const QString& stickerCode) = 0;
};

// The sticker keyboard: pages of 8 stickers in 2 rows of 4, each key its
// picture at its own size at the top left of its cell. Its keys are made on
// the GUI thread (Qt makes views nowhere else), in table order.
class AnimatedGifBoard : public ui::View, public ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kFirstTag = 1000;

  explicit AnimatedGifBoard(const QRect& frame, QWidget* parent = nullptr);

  ui::PageControl* uipgcPages() const { return uipgcPages_; }
  ui::ScrollView* uiscvAnimatedGif() const { return uiscvAnimatedGif_; }
  AnimatedGifDelegate* delegate = nullptr;
  const std::vector<ui::Button*>& stickerButtons() const { return buttons_; }

  void _emojiButtonClicked(ui::Button* button);
  void _uipgcPagesValueChanged();
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  // The largest size with the image's aspect ratio inside the box.
  static QSizeF _getImageConstantRatioSize(const QSizeF& image, float maxSizeWidth, float maxSizeHeight);

 private:
  void _makeView();
  void _loadGif();

  ui::PageControl* uipgcPages_ = nullptr;
  ui::ScrollView* uiscvAnimatedGif_ = nullptr;
  std::vector<ui::Button*> buttons_;
  std::vector<std::string> codes_;
};

}  // namespace screens
