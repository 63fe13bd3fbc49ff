#pragma once
#include "ui/Image.h"
#include "ui/PageControl.h"

namespace ui {

// A page control that draws each dot as an image: the current page's dot
// shows "inactive_page_image" (held as activeImage, tagged 20001), the
// others "active_page_image" (inactiveImage, tagged 20002). Starts at page 1.
class GrayPageControl : public PageControl {
  Q_OBJECT
 public:
  static constexpr int kActiveTag = 20001;
  static constexpr int kInactiveTag = 20002;

  explicit GrayPageControl(const QRect& frame, QWidget* parent = nullptr);

  void setCurrentPage(int page) override;
  void updateDots();

 private:
  Image activeImage_;
  Image inactiveImage_;
};

}  // namespace ui
