/*
 * Builds a strip of custom buttons that act as exclusive tabs. The constructor makes one button
 * per segment description, sizes it from the given rectangle or from its normal image, wires its
 * touch events to the private actions, and then lays the buttons end to end. Each touch action
 * selects the touched button through dimAllButtonsExcept and reports its index to the optional
 * delegate. The inset and arrangement setters apply their change to the existing buttons at once.
 * A separate path cuts one segment's background out of a stretched strip image, for buttons built
 * from the other description form.
 */
#include "ui/CustomSegmentedControl.h"


#include <QPainter>

#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Device.h"
#include "ui/Fonts.h"

namespace ui {

namespace {
// The image stretches from its middle: a 40x30 image gets caps of 20 and 15. A null image stays
// null.
Image stretchedHalf(const Image& image) {
  return image.isNull() ? Image()
                        : image.stretchableImage(static_cast<int>(image.width() / 2), static_cast<int>(image.height() / 2));
}
}  // namespace

CustomSegmentedControl::CustomSegmentedControl(const QList<QVariantMap>& segments, const Image&, int fontSize,
                                               const QRectF& rect, int defaultSelect, int tag,
                                               CustomSegmentedControlDelegate* delegate, QWidget* parent)
    : View(parent), delegate_(delegate), origin_(rect.topLeft()) {
  setTag(tag);
  setUserInteractionEnabled(true);
  setAccessibleRole(this, QAccessible::PageTabList);
  buttons_.reserve(segments.size());
  for (int i = 0; i < segments.size(); ++i) {
    const QVariantMap& d = segments[i];
    const Image normal = Image::named(d.value("button-image").toString());
    const Image highlight = Image::named(d.value("button-highlight-image").toString());
    auto* button = new Button(ButtonType::Custom, this);
    if (d.contains("title")) {
      button->setTitle(d.value("title").toString(), ControlStateNormal);
      button->setTitleColor(Qt::white, ControlStateNormal);
      // One half-transparent black serves for both the pressed and the selected title.
      const QColor dark = colorWithHex("#000000", 0.5);
      button->setTitleColor(dark, ControlStateHighlighted);
      button->setTitleColor(dark, ControlStateSelected);
      button->titleLabel()->setFont(boldSystemFont(fontSize));
      // All four offsets are still 0 here, since no setter can run before the constructor; later
      // changes arrive through applyTitleInsets.
      button->setTitleEdgeInsets(EdgeInsets{double(offsetTop_), double(offsetLeft_), double(offsetBottom_),
                                            double(offsetRight_)});
    }
    // Selected reuses the highlight image, so the selected tab looks pressed.
    button->setBackgroundImage(stretchedHalf(normal), ControlStateNormal);
    button->setBackgroundImage(stretchedHalf(highlight), ControlStateHighlighted);
    button->setBackgroundImage(stretchedHalf(highlight), ControlStateSelected);
    button->setAdjustsImageWhenHighlighted(false);
    QSizeF size(rect.width(), rect.height());
    // A zero side falls back to the normal image's: a 0x44 rectangle with an 80x40 image gives
    // 80x44, and 0x0 gives 80x40.
    if (rect.width() == 0 && rect.height() == 0) {
      size = normal.size();
    } else if (rect.width() == 0) {
      size = QSizeF(normal.width(), rect.height());
    } else if (rect.height() == 0) {
      size = QSizeF(rect.width(), normal.height());
    }
    // Only the size counts here; layoutSegments sets each button's origin.
    button->setFrame(makeRect(0, 0, size.width(), size.height()));
    // The lambdas capture this; the buttons are Qt children of the control and are deleted with
    // it.
    button->addTarget(TouchDown, [this](Control* c) { touchDownAction(static_cast<Button*>(c)); });
    button->addTarget(TouchUpInside, [this](Control* c) { touchUpInsideAction(static_cast<Button*>(c)); });
    button->addTarget(TouchUpOutside, [this](Control* c) { touchUpOutsideAction(static_cast<Button*>(c)); });
    // Dragging out of or back into a button selects it again, without telling the delegate.
    button->addTarget(TouchDragOutside | TouchDragInside,
                      [this](Control* c) { dimAllButtonsExcept(static_cast<Button*>(c)); });
    // A defaultSelect outside 0..count-1, such as -1, leaves every segment unselected.
    if (i == defaultSelect) button->setSelected(true);
    setAccessibleRole(button, QAccessible::PageTab);
    buttons_.push_back(button);
  }
  layoutSegments();
}

// Places the buttons one after another from (0,0) and sizes the control to span them.
// Horizontally, two 80x40 buttons land at x 0 and 80 and the control becomes 160x40 at origin_;
// vertically the heights add instead. The cross size is taken from the last button, not the
// largest.
void CustomSegmentedControl::layoutSegments() {
  double x = 0, y = 0, w = 0, h = 0;
  for (Button* button : buttons_) {
    button->setFrame(makeRect(x, y, button->width(), button->height()));
    if (arrangement_ == 0) {
      x += button->width();
      w += button->width();
      h = button->height();
    } else {
      y += button->height();
      h += button->height();
      w = button->width();
    }
  }
  setFrame(makeRect(origin_.x(), origin_.y(), w, h));
}

// A button not in the list gives the button count, one past the last index.
unsigned CustomSegmentedControl::indexOf(Button* button) const {
  auto it = std::find(buttons_.begin(), buttons_.end(), button);
  return static_cast<unsigned>(it - buttons_.begin());
}

void CustomSegmentedControl::dimAllButtonsExcept(Button* selected) {
  for (Button* button : buttons_) {
    if (button == selected) {
      button->setSelected(true);
      button->setHighlighted(!button->isSelected());
    } else {
      button->setSelected(false);
      button->setHighlighted(false);
    }
  }
}

void CustomSegmentedControl::touchDownAction(Button* button) {
  dimAllButtonsExcept(button);
  // The touched button is selected before the delegate hears of it, so the delegate already sees
  // the new selection.
  if (delegate_) delegate_->touchDownAtSegmentIndex(indexOf(button));
}

void CustomSegmentedControl::touchUpInsideAction(Button* button) {
  dimAllButtonsExcept(button);
  if (delegate_) delegate_->touchUpInsideSegmentIndex(indexOf(button));
}

void CustomSegmentedControl::touchUpOutsideAction(Button* button) {
  dimAllButtonsExcept(button);
  if (delegate_) delegate_->touchUpOutsideSegmentIndex(indexOf(button));
}

// Writes the same four insets onto every button; each offset setter calls it after changing one
// value.
void CustomSegmentedControl::applyTitleInsets() {
  for (Button* button : buttons_) {
    button->setTitleEdgeInsets(
        EdgeInsets{double(offsetTop_), double(offsetLeft_), double(offsetBottom_), double(offsetRight_)});
  }
}

void CustomSegmentedControl::setOffsetTop(int offset) {
  offsetTop_ = offset;
  applyTitleInsets();
}
void CustomSegmentedControl::setOffsetLeft(int offset) {
  offsetLeft_ = offset;
  applyTitleInsets();
}
void CustomSegmentedControl::setOffsetBottom(int offset) {
  offsetBottom_ = offset;
  applyTitleInsets();
}
void CustomSegmentedControl::setOffsetRight(int offset) {
  offsetRight_ = offset;
  applyTitleInsets();
}

// Any nonzero value means top to bottom: 2 acts like 1.
void CustomSegmentedControl::setMArrangement(unsigned arrangement) {
  arrangement_ = arrangement;
  layoutSegments();
}

Image CustomSegmentedControl::imageWithCapCapWidthButtonWidth(const Image& image, int kind, unsigned capWidth,
                                                               unsigned buttonWidth) {
  // Draws at the larger of the screen scale and the image's own, so a 1x image on a 2x screen is
  // rendered at 2x.
  const double scale = std::max(Device::mainScreenScale(), image.isNull() ? 1.0 : image.scale());
  const double c = capWidth, b = buttonWidth, h = image.isNull() ? 1 : image.height();
  // The canvas is the button width by the image height, in pixels and at least 1x1: width 100 and
  // height 30 at scale 2 give 200x60.
  QImage out(QSize(static_cast<int>(std::ceil(b * scale)), static_cast<int>(std::ceil(h * scale))).expandedTo(QSize(1, 1)),
             QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.scale(scale, scale);
  switch (kind) {
    case 0:
      // With cap 10 and width 100, kind 0 draws the strip over 0..110, so its right cap falls off
      // the canvas.
      image.draw(p, QRectF(0, 0, b + c, h));
      break;
    case 1:
      // Kind 1 shifts left by the cap and widens by two caps, spanning -10..110, so both caps are
      // cut off.
      image.draw(p, QRectF(-c, 0, b + 2 * c, h));
      break;
    case 2:
      // Kind 2 spans -10..100, so only the left cap is cut off.
      image.draw(p, QRectF(-c, 0, b + c, h));
      break;
    default:
      break;
  }
  p.end();
  // The scale travels with the pixels, so the image reports its size in points.
  return Image(out, scale);
}

Button* CustomSegmentedControl::buttonForButtonSizeAtIndex(const QVariantMap& d, const QSizeF& size, unsigned index) {
  const QStringList titles = d.value("titles").toStringList();
  const QPointF cap = d.value("capPoint").toPointF();
  const Image normal = Image::named(d.value("buttonImage").toString())
                           .stretchableImage(static_cast<int>(cap.x()), static_cast<int>(cap.y()));
  const Image highlight = Image::named(d.value("buttonHighlightImage").toString())
                              .stretchableImage(static_cast<int>(cap.x()), static_cast<int>(cap.y()));
  // Index 0 gives kind 0, the last title's index gives 2, and any other index gives 1. Three
  // titles give 0, 1, 2 for indexes 0, 1, 2; a single title gives 0.
  const int kind = index == 0 ? 0 : (titles.size() > 0 && index == static_cast<unsigned>(titles.size() - 1) ? 2 : 1);
  const unsigned c = static_cast<unsigned>(cap.x()), bw = static_cast<unsigned>(size.width());
  // The button has no parent until the caller adds it somewhere.
  auto* button = new Button(ButtonType::Custom);
  button->setFrame(makeRect(0, 0, size.width(), size.height()));
  button->titleLabel()->setFont(boldSystemFont(d.value("fontSize").toDouble()));
  // An index past the titles leaves the button without a title.
  if (index < static_cast<unsigned>(titles.size())) button->setTitle(titles[index], ControlStateNormal);
  button->setTitleEdgeInsets(EdgeInsets{double(offsetTop_), double(offsetLeft_), double(offsetBottom_), double(offsetRight_)});
  button->setBackgroundImage(imageWithCapCapWidthButtonWidth(normal, kind, c, bw), ControlStateNormal);
  const Image cutHighlight = imageWithCapCapWidthButtonWidth(highlight, kind, c, bw);
  button->setBackgroundImage(cutHighlight, ControlStateHighlighted);
  button->setBackgroundImage(cutHighlight, ControlStateSelected);
  button->setAdjustsImageWhenHighlighted(false);
  return button;
}

}  // namespace ui
