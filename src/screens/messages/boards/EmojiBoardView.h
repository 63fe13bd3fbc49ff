#pragma once
#include "ui/ScrollView.h"
#include "ui/View.h"

namespace ui {
class PageControl;
}

namespace screens {

class EmojiBoard;
class EmojiViewDelegate;

// The emoji panel: a background, the paged emoji board and its page dots.
class EmojiBoardView : public ui::View, public ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  EmojiBoardView(const QRect& frame, int rows, EmojiViewDelegate* delegate, QWidget* parent = nullptr);

  ui::PageControl* mUipgcPages() const { return pages_; }
  EmojiBoard* mEmojiBoard() const { return board_; }

  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void _uipgcPagesValueChanged();

 private:
  ui::PageControl* pages_ = nullptr;
  EmojiBoard* board_ = nullptr;
};

}  // namespace screens
