/*
 * Shows a message text through a FaceTextLayout and turns presses on its links into delegate
 * calls. Setters that change the text or the style drop the held layout (style changes also drop
 * the last measured width), so the next paint lays the text out again. sizeThatFits records the
 * width it measured at, and drawnLayout reuses that measure's layout when the frame ends up
 * exactly as wide as it fitted. Paints, link look-ups and keyboard presses all go through
 * drawnLayout, offset by layoutOrigin. A tapped link fires only when the press and the release
 * land on the same link, matched by its start.
 */
#include "screens/messages/labels/FaceLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "screens/messages/text/FaceMaps.h"
#include "screens/messages/text/FaceSpeech.h"
#include "screens/messages/text/MessagePatterns.h"

namespace screens {

FaceLabel::FaceLabel(QWidget* parent) : View(parent) {}

FaceLabel::FaceLabel(const QRect& frame, QWidget* parent) : FaceLabel(parent) { setFrame(frame); }

void FaceLabel::setText(const QString& text) {
  // Equal text returns early, keeping the held layout and any link press in progress.
  if (text_ == text) return;
  text_ = text;
  drawn_.reset();
  // Faces read by their names, as the pictures show them.
  setAccessibleName(QString::fromStdU16String(spokenText(text.toStdU16String())));
  // A pending press refers to a link start in the old text, so it is forgotten.
  pressedLink_ = -1;
  update();
}

void FaceLabel::setFont(const QFont& font) {
  style_.setFont(font);
  styleChanged();
}

void FaceLabel::setTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

void FaceLabel::setNumberOfLines(int lines) {
  style_.setNumberOfLines(lines);
  styleChanged();
}

void FaceLabel::setLineBreakMode(ui::LineBreakMode mode) {
  style_.setLineBreakMode(mode);
  styleChanged();
}

void FaceLabel::setTextAlignment(Qt::Alignment alignment) {
  // Only the horizontal bits are kept, since vertical placement is always centring by
  // layoutOrigin.
  alignment_ = alignment & Qt::AlignHorizontal_Mask;
  update();
}

void FaceLabel::setFacePattern(const QString& pattern) {
  style_.setFacePattern(pattern);
  styleChanged();
}

void FaceLabel::setFaceImageMapName(const QString& name) {
  style_.setFaceImageMapName(name);
  styleChanged();
}

void FaceLabel::setUpFaces() {
  style_.setFacePattern(QString::fromUtf16(patterns::kFaceName));
  style_.setFaceImageMapName(QString::fromUtf8(kFaceImageMapResource));
  styleChanged();
}

void FaceLabel::setDetectsMentionsAndTopics(bool detects) {
  style_.setDetectsMentionsAndTopics(detects);
  styleChanged();
}

void FaceLabel::setLinkColor(const QColor& color) {
  style_.setLinkColor(color);
  styleChanged();
}

void FaceLabel::styleChanged() {
  // -1 means no measure applies, so drawnLayout lays out at the frame's width until sizeThatFits
  // runs again.
  measuredWidth_ = -1;
  drawn_.reset();
  pressedLink_ = -1;
  update();
}

QSize FaceLabel::sizeThatFits(const QSize& size) const {
  // Recorded in a const method (the field is mutable) so drawnLayout can reuse this layout; a
  // negative width counts as 0.
  measuredWidth_ = std::max(0, size.width());
  const QSizeF fitted = FaceTextLayout::make(text_, measuredWidth_, style_)->size();
  return QSize(static_cast<int>(fitted.width()), static_cast<int>(fitted.height()));
}

std::shared_ptr<const FaceTextLayout> FaceLabel::drawnLayout() const {
  // The held layout stays valid only while the frame width and the measured width both match those
  // it was made for; text and style changes reset drawn_ themselves.
  if (drawn_ && drawnWidth_ == width() && drawnMeasuredWidth_ == measuredWidth_) return drawn_;
  drawnWidth_ = width();
  drawnMeasuredWidth_ = measuredWidth_;
  // Only the width matters: a row may give the label more height than the
  // text (it is centred in it). Laying the text out again at the fitted width
  // could wrap it differently, since the widest line's ink may reach past it.
  if (measuredWidth_ >= 0) {
    auto measured = FaceTextLayout::make(text_, measuredWidth_, style_);
    // Example: measured within 300 and fitted 212 wide, a frame 212 wide reuses that layout, while
    // a frame 250 wide lays the text out at 250.
    if (measured->size().width() == width()) return drawn_ = std::move(measured);
  }
  return drawn_ = FaceTextLayout::make(text_, width(), style_);
}

QPointF FaceLabel::layoutOrigin() const {
  const double h = drawnLayout()->size().height();
  // Vertically centred, as the platform's labels are.
  return QPointF(0, std::floor(std::max(0.0, (height() - h) / 2)));
}

void FaceLabel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  paintBackground(painter);
  if (text_.isEmpty()) return;
  painter.setOpacity(alpha());
  painter.setPen(textColor_);
  painter.setClipRect(rect());
  // Only the lines of the part being painted: a long text shows a screen of it at a time.
  const QRectF painted = QRectF(event->rect()) & QRectF(rect());
  if (painted.isEmpty()) return;
  drawnLayout()->draw(painter, layoutOrigin(), width(), alignment_, painted);
}

const FaceTextLink* FaceLabel::linkAt(const QPointF& point) const {
  return drawnLayout()->linkAt(point - layoutOrigin(), width(), alignment_);
}

void FaceLabel::mousePressEvent(QMouseEvent* event) {
  pressedLink_ = -1;
  // Only left-button presses on a link are claimed; the rest are ignored so they reach the views
  // below.
  const FaceTextLink* link = event->button() == Qt::LeftButton ? linkAt(event->position()) : nullptr;
  if (!link) {
    event->ignore();
    return;
  }
  // The link's start stands for it until release, where it is compared with the link found there.
  pressedLink_ = link->start;
  event->accept();
}

void FaceLabel::press() {
  const auto layout = drawnLayout();
  // Does nothing when there is no link or no delegate.
  if (!layout || layout->links().empty() || !delegate_) return;
  const FaceTextLink& link = layout->links().front();
  delegate_->faceLabelDidSelectLink(*this, link.text, link.type);
}

void FaceLabel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
    event->accept();
    press();
    return;
  }
  View::keyPressEvent(event);
}

void FaceLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A release with no claimed press is passed on, as its press was.
  if (pressedLink_ < 0) {
    event->ignore();
    return;
  }
  const int pressed = pressedLink_;
  pressedLink_ = -1;
  const FaceTextLink* link = linkAt(event->position());
  // Releasing off the link, or over a different link, cancels the tap without telling the
  // delegate.
  if (!link || link->start != pressed || !delegate_) return;
  // Text and type are copied first, so the call does not rely on the link staying valid if the
  // delegate changes the label.
  const QString text = link->text;
  const LinkType type = link->type;
  delegate_->faceLabelDidSelectLink(*this, text, type);
}

}  // namespace screens
