#pragma once
#include <QList>
#include <QVariantMap>
#include <vector>

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

class Button;
class CustomSegmentedControl;

// What a segmented control tells its delegate (all optional): the index of
// the segment touched.
class CustomSegmentedControlDelegate {
 public:
  virtual ~CustomSegmentedControlDelegate() = default;
  virtual void touchDownAtSegmentIndex(unsigned) {}
  virtual void touchUpInsideSegmentIndex(unsigned) {}
  virtual void touchUpOutsideSegmentIndex(unsigned) {}
};

// A row (or column) of image buttons acting as tabs. Each segment is
// described by a map with "button-image" (normal image name),
// "button-highlight-image" (pressed and selected image name) and, optionally,
// "title". Every segment is the rectangle's size (or its image's where the
// rectangle gives 0); the control spans them.
class CustomSegmentedControl : public View {
  Q_OBJECT
 public:
  CustomSegmentedControl(const QList<QVariantMap>& segments, const Image& dividerImage, int fontSize,
                         const QRectF& segmentRect, int defaultSelect, int tag,
                         CustomSegmentedControlDelegate* delegate, QWidget* parent = nullptr);

  const std::vector<Button*>& buttonsArray() const { return buttons_; }
  CustomSegmentedControlDelegate* mDelegate() const { return delegate_; }
  void setMDelegate(CustomSegmentedControlDelegate* delegate) { delegate_ = delegate; }
  // The title insets; a change applies to the titles at once.
  int offsetTop() const { return offsetTop_; }
  void setOffsetTop(int offset);
  int offsetLeft() const { return offsetLeft_; }
  void setOffsetLeft(int offset);
  int offsetBottom() const { return offsetBottom_; }
  void setOffsetBottom(int offset);
  int offsetRight() const { return offsetRight_; }
  void setOffsetRight(int offset);
  // 0 lays the segments left to right, any other value top to bottom; a
  // change lays them out again.
  unsigned mArrangement() const { return arrangement_; }
  void setMArrangement(unsigned arrangement);

  // Selects the button and clears the others.
  void dimAllButtonsExcept(Button* button);

  // A segment button from the second description form ("titles",
  // "capPoint", "buttonImage", "buttonHighlightImage", "fontSize"), cut from
  // the stretched images; no targets are added.
  Button* buttonForButtonSizeAtIndex(const QVariantMap& description, const QSizeF& size, unsigned index);
  // One segment's slice of a stretched image: kind 0 leaves its right cap
  // outside, 1 both caps, 2 the left cap; other kinds give a clear image.
  static Image imageWithCapCapWidthButtonWidth(const Image& image, int kind, unsigned capWidth, unsigned buttonWidth);

 private:
  void touchDownAction(Button* button);
  void touchUpInsideAction(Button* button);
  void touchUpOutsideAction(Button* button);
  unsigned indexOf(Button* button) const;
  void applyTitleInsets();
  void layoutSegments();

  std::vector<Button*> buttons_;
  CustomSegmentedControlDelegate* delegate_;
  int offsetTop_ = 0, offsetLeft_ = 0, offsetBottom_ = 0, offsetRight_ = 0;
  unsigned arrangement_ = 0;
  QPointF origin_;
};

}  // namespace ui
