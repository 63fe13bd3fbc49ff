/*
 * Button keeps separate per-state maps for titles, title colours, shadow colours, images and
 * background images. Each setter stores a value and then calls refresh. refresh resolves the
 * current state through lookup, pushes the results into the title label and image view, lays them
 * out and schedules a repaint. computeRects is the one layout routine, and layoutSubviews,
 * titleRect and imageRect all use it. sizeThatFits adds up the natural sizes. paintEvent draws
 * only the background image, darkened while pressed when no pressed image exists.
 */
#include "ui/Button.h"

#include <QPainter>

#include "ui/Fonts.h"

namespace ui {

namespace {
const QColor kSystemTint(0, 122, 255);
}

// The image view is created before the label, and both must exist before the closing refresh.
// System buttons use a 15-point title font and others an 18-point one. Only System buttons get
// preset colours for the normal, highlighted and disabled states.
Button::Button(ButtonType type, QWidget* parent) : Control(parent), type_(type) {
  imageView_ = new ImageView(this);
  imageView_->setContentMode(ContentMode::Center);
  titleLabel_ = new Label(this);
  titleLabel_->setFont(systemFont(type == ButtonType::System ? 15 : 18));
  titleLabel_->setTextAlignment(Qt::AlignHCenter);
  titleLabel_->setLineBreakMode(LineBreakMode::TruncatingMiddle);
  titleLabel_->setShadowOffset(QPointF(0, 0));
  if (type == ButtonType::System) {
    titleColors_[ControlStateNormal] = kSystemTint;
    // The pressed colour is the same tint at alpha 90 out of 255.
    titleColors_[ControlStateHighlighted] = QColor(kSystemTint.red(), kSystemTint.green(), kSystemTint.blue(), 90);
    titleColors_[ControlStateDisabled] = QColor(0x8e, 0x8e, 0x93);
  }
  refresh();
}

// The exact state key is tried first. After that, a combined selected and highlighted state tries
// selected, any disabled state tries disabled, and every state then tries normal before the
// fallback. For example, with entries only for Highlighted and Normal, the state
// Selected|Highlighted gets the Normal entry.
template <typename T>
T Button::lookup(const std::map<unsigned, T>& map, unsigned state, const T& fallback) {
  if (auto it = map.find(state); it != map.end()) return it->second;
  // A pressed selected button shows the selected look, then the normal one.
  if ((state & ControlStateSelected) && (state & ControlStateHighlighted)) {
    if (auto it = map.find(ControlStateSelected); it != map.end()) return it->second;
  }
  if (state & ControlStateDisabled) {
    if (auto it = map.find(ControlStateDisabled); it != map.end()) return it->second;
  }
  if (auto it = map.find(ControlStateNormal); it != map.end()) return it->second;
  return fallback;
}

void Button::setTitle(const QString& title, unsigned state) {
  titles_[state] = title;
  refresh();
}

// The empty fallback makes layoutSubviews hide the label.
QString Button::titleForState(unsigned state) const { return lookup(titles_, state, QString()); }

void Button::setTitleColor(const QColor& color, unsigned state) {
  titleColors_[state] = color;
  refresh();
}

// White is used only when the map has no match and no normal entry either.
QColor Button::titleColorForState(unsigned state) const { return lookup(titleColors_, state, QColor(Qt::white)); }

void Button::setTitleShadowColor(const QColor& color, unsigned state) {
  shadowColors_[state] = color;
  refresh();
}

// A null image erases the entry rather than storing it, so that state falls back through lookup
// again.
void Button::setImage(const Image& image, unsigned state) {
  if (image.isNull()) {
    images_.erase(state);
  } else {
    images_[state] = image;
  }
  refresh();
}

Image Button::imageForState(unsigned state) const { return lookup(images_, state, Image()); }

void Button::setBackgroundImage(const Image& image, unsigned state) {
  if (image.isNull()) {
    backgrounds_.erase(state);
  } else {
    backgrounds_[state] = image;
  }
  refresh();
}

Image Button::backgroundImageForState(unsigned state) const { return lookup(backgrounds_, state, Image()); }

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  contentInsets_ = insets;
  refresh();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleInsets_ = insets;
  refresh();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  refresh();
}

void Button::setContentHorizontalAlignment(Qt::Alignment alignment) {
  // Vertical bits are dropped. computeRects checks AlignLeft, then AlignRight, and centres
  // anything else.
  contentAlignment_ = alignment & Qt::AlignHorizontal_Mask;
  refresh();
}

void Button::setContentMode(ContentMode mode) {
  contentMode_ = mode;
  refresh();
}

// Control calls this whenever the highlighted, enabled or selected flag changes.
void Button::stateChanged() { refresh(); }

// Layout runs after setText because computeRects measures the label with its new text.
void Button::refresh() {
  const unsigned s = state();
  titleLabel_->setText(titleForState(s));
  titleLabel_->setTextColor(titleColorForState(s));
  titleLabel_->setShadowColor(lookup(shadowColors_, s, QColor()));
  const Image image = imageForState(s);
  imageView_->setImage(image);
  // Dimming checks for an exact highlighted entry, not the lookup result, so a pressed image that
  // was set explicitly is never dimmed.
  imageView_->setDimmed(adjustsImageWhenHighlighted_ && (s & ControlStateHighlighted) &&
                        !images_.count(ControlStateHighlighted));
  // The 0.4 alpha applies only to System buttons that are disabled and have no disabled image of
  // their own.
  imageView_->setAlpha((s & ControlStateDisabled) && !images_.count(ControlStateDisabled) && type_ == ButtonType::System
                           ? 0.4
                           : 1.0);
  layoutSubviews();
  update();
}

// The content rectangle is the bounds minus the content insets. The image keeps its natural size,
// bounded to the content size unless the mode is Center or ScaleToFill. The title gets its fitted
// width, clipped to the space left over. For example, content 100 wide, a 30-wide image, title
// insets 5 and 5, and a fitted width of 80 give 60 of room, so the title is 60 wide. The pair then
// totals 90 and, when centred, starts 5 in.
void Button::computeRects(QRect* imageOut, QRect* titleOut) const {
  const QRectF content = QRectF(rect()).adjusted(contentInsets_.left, contentInsets_.top, -contentInsets_.right,
                                                 -contentInsets_.bottom);
  const Image image = imageForState(state());
  QSizeF imageSize = image.isNull() ? QSizeF(0, 0) : image.size();
  if (!image.isNull() && contentMode_ != ContentMode::Center && contentMode_ != ContentMode::ScaleToFill) {
    imageSize = imageSize.boundedTo(content.size());
  }
  const QString title = titleForState(state());
  QSizeF titleSize(0, 0);
  if (!title.isEmpty()) {
    const QSize fit = titleLabel_->sizeThatFits(QSize(0, 0));
    const double availableWidth = std::max(0.0, content.width() - imageSize.width() - titleInsets_.left - titleInsets_.right);
    titleSize = QSizeF(std::min<double>(fit.width(), availableWidth), fit.height());
  }
  const double total = imageSize.width() + titleSize.width();
  double x;
  if (contentAlignment_ & Qt::AlignLeft) {
    x = content.x();
  } else if (contentAlignment_ & Qt::AlignRight) {
    x = content.right() - total;
  } else {
    x = content.x() + (content.width() - total) / 2;
  }
  // Both elements are centred vertically on the content's middle line.
  const double cy = content.y() + content.height() / 2;
  // Each inset moves its element as the platform does: by half the difference
  // of the opposite insets, and left-aligned content by the leading inset.
  auto shift = [this](const EdgeInsets& in) {
    // Left-aligned content moves by the full left-minus-right difference and other alignments by
    // half of it. For example, left 10 and right 0 shift the element 10 when left-aligned and 5
    // when centred. The vertical shift is always half of top minus bottom.
    const bool leading = (contentAlignment_ & Qt::AlignLeft) != 0;
    return QPointF(leading ? in.left - in.right : (in.left - in.right) / 2, (in.top - in.bottom) / 2);
  };
  const QPointF imageShift = shift(imageInsets_);
  const QPointF titleShift = shift(titleInsets_);
  QRectF imageRect(x + imageShift.x(), cy - imageSize.height() / 2 + imageShift.y(), imageSize.width(),
                   imageSize.height());
  // The title starts after the image's width, not after its shifted position, so image insets
  // never move the title.
  QRectF titleRect(x + imageSize.width() + titleShift.x(), cy - titleSize.height() / 2 + titleShift.y(),
                   titleSize.width(), titleSize.height());
  *imageOut = makeRect(imageRect.x(), imageRect.y(), imageRect.width(), imageRect.height());
  *titleOut = makeRect(titleRect.x(), titleRect.y(), titleRect.width(), titleRect.height());
}

// Both rectangles are computed and one is thrown away.
QRect Button::titleRect() const {
  QRect i, t;
  computeRects(&i, &t);
  return t;
}

QRect Button::imageRect() const {
  QRect i, t;
  computeRects(&i, &t);
  return i;
}

void Button::layoutSubviews() {
  QRect i, t;
  computeRects(&i, &t);
  imageView_->setFrame(i);
  titleLabel_->setFrame(t);
  // Visibility follows the resolved state, so a state without its own title or image still shows
  // the normal one.
  imageView_->setVisible(!imageForState(state()).isNull());
  titleLabel_->setVisible(!titleForState(state()).isEmpty());
}

// The size argument is ignored, and title and image insets are not counted. For example, a 20x20
// image, a 60x18 title and content insets of 5 on every side give 90x30. A 100x24 background then
// widens this to 100x30. Fractions are rounded up.
QSize Button::sizeThatFits(const QSize&) const {
  const Image image = imageForState(state());
  const QSizeF imageSize = image.isNull() ? QSizeF(0, 0) : image.size();
  const QSize titleSize = titleForState(state()).isEmpty() ? QSize(0, 0) : titleLabel_->sizeThatFits(QSize(0, 0));
  double w = imageSize.width() + titleSize.width() + contentInsets_.left + contentInsets_.right;
  double h = std::max<double>(imageSize.height(), titleSize.height()) + contentInsets_.top + contentInsets_.bottom;
  const Image background = backgroundImageForState(state());
  if (!background.isNull()) {
    w = std::max(w, background.size().width());
    h = std::max(h, background.size().height());
  }
  return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(h)));
}

// paintBackground runs first, and the background image is drawn at the widget's alpha on top of
// it.
void Button::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBackground(painter);
  const Image background = backgroundImageForState(state());
  if (!background.isNull()) {
    painter.setOpacity(alpha());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (adjustsImageWhenHighlighted_ && isHighlighted() && !backgrounds_.count(ControlStateHighlighted)) {
      // Pressed without a pressed image: the normal one, darkened.
      const double dpr = std::max(1.0, devicePixelRatioF());
      // The image is drawn into an offscreen layer at the device pixel ratio, at least 1.
      // SourceAtop then darkens only the image's painted pixels and leaves its transparent parts
      // clear.
      QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
      layer.setDevicePixelRatio(dpr);
      layer.fill(Qt::transparent);
      QPainter p(&layer);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      background.draw(p, QRectF(rect()));
      p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
      p.fillRect(rect(), QColor(0, 0, 0, 60));
      p.end();
      painter.drawImage(QPointF(0, 0), layer);
    } else {
      background.draw(painter, QRectF(rect()));
    }
  }
}

}  // namespace ui
