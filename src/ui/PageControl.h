#pragma once
#include "ui/Control.h"

namespace ui {

// The platform's page control: a row of dots, one per page, the current one
// lit. Each dot is a subview (in page order) so that a subclass can dress
// them; a tap left or right of the current dot moves one page and sends
// ValueChanged. A screen reader reads it as "Page 2 of 4"; Tab passes it
// by (the pages' own controls take the keys).
class PageControl : public Control {
  Q_OBJECT
 public:
  explicit PageControl(QWidget* parent = nullptr);
  PageControl(const QRect& frame, QWidget* parent);

  int numberOfPages() const { return pages_; }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  virtual void setCurrentPage(int page);
  bool hidesForSinglePage() const { return hidesForSinglePage_; }
  void setHidesForSinglePage(bool hides);
  void setPageIndicatorTintColor(const QColor& color);
  void setCurrentPageIndicatorTintColor(const QColor& color);
  void updateCurrentPageDisplay() { refreshDots(); }
  // The dot views, in page order.
  std::vector<View*> dots() const { return dots_; }

  static constexpr int kDotSize = 7;
  static constexpr int kDotSpacing = 16;

 protected:
  bool takesTabFocus() const override { return false; }
  void layoutSubviews() override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void refreshDots();

 private:
  int pages_ = 0;
  int current_ = 0;
  bool hidesForSinglePage_ = false;
  QColor dotColor_{255, 255, 255, 110};
  QColor currentColor_{Qt::white};
  std::vector<View*> dots_;
};

}  // namespace ui
