/*
 * Builds a red rounded badge whose frame follows its text. refreshViewByTextFont measures the
 * text, resizes the badge, its label and the inner shadow, then restores the earlier centre, and
 * paintEvent draws that shadow over the background.
 */
#include "ui/QZBadge.h"

#include <QPainter>

#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/RectSize.h"

namespace ui {

QZBadge::QZBadge(const QRect& frame, QWidget* parent) : View(parent), textFont_(systemFont(12)) {
  setBackgroundColor(QColor(226, 16, 24));
  setCornerRadius(3);
  setClipsToBounds(true);
  textLabel_ = new Label(QRect(), this);
  textLabel_->setBackgroundColor(Qt::transparent);
  textLabel_->setFont(systemFont(12));
  textLabel_->setTextAlignment(Qt::AlignHCenter);
  textLabel_->setTextColor(Qt::white);
  textLabel_->setShadowOffset(QPointF(0, 1));
  shadow_.setCornerRadius(3);
  shadow_.setInnerShadowOpacity(0.5);
  shadow_.setInnerShadowColor(QColor(Qt::darkGray));
  setFrame(frame);
}

QZBadge::QZBadge(const QString& text, const QFont& font, QWidget* parent) : QZBadge(QRect(), parent) {
  refreshViewByTextFont(text, font);
}

QZBadge::QZBadge(const QString& text, QWidget* parent) : QZBadge(text, systemFont(12), parent) {}

void QZBadge::setText(const QString& text) {
  text_ = text;
  refreshViewByTextFont(text_, textFont_);
}

void QZBadge::setTextFont(const QFont& font) {
  textFont_ = font;
  refreshViewByTextFont(text_, textFont_);
}

// For example, 5 shows "5", while 0 or -3 give an empty text and a zero frame.
void QZBadge::setCount(int count) { setText(count > 0 ? QString::number(count) : QString()); }

void QZBadge::refreshViewByTextFont(const QString& text, const QFont& font) {
  const QPointF centre = center();
  if (!text.isEmpty()) {
    // Measured against a width of 80; the extra 8 gives 4 of padding on each side, matching the
    // label's x of 4.
    const QSizeF size = labelSizeWithWidth(text, 80, font);
    setFrame(makeRect(0, 0, size.width() + 8, size.height()));
    textLabel_->setFrame(makeRect(4, 0, size.width(), size.height()));
    textLabel_->setText(text);
    textLabel_->setFont(font);
    shadow_.setFrame(QRectF(0, 0, size.width() + 8, size.height()));
  } else {
    setFrame(QRect());
  }
  // The centre is read before resizing so that the badge grows or shrinks around the same point.
  setCenter(centre);
  update();
}

void QZBadge::paintEvent(QPaintEvent* event) {
  View::paintEvent(event);
  QPainter p(this);
  shadow_.drawInContext(p);
}

}  // namespace ui
