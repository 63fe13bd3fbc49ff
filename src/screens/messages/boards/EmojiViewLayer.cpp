/*
 * Paints the magnifier: the balloon image stretched to 82 by 111, then the glyph in white at size
 * 40, centred in a 55-point square set 13 from the left and 10 from the top.
 */
#include "screens/messages/boards/EmojiViewLayer.h"

#include <QPainter>

#include "screens/messages/labels/MessageArt.h"
#include "ui/QZUIFont.h"

namespace screens {

EmojiViewLayer::EmojiViewLayer(QWidget* parent) : View(parent) {
  setUserInteractionEnabled(false);
  resize(kWidth, kHeight);
}

void EmojiViewLayer::setMEmoji(const QString& emoji) {
  emoji_ = emoji;
  // Schedules a repaint, so a new glyph shows without the board redrawing anything.
  update();
}

void EmojiViewLayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::Antialiasing);
  messageImage("emoji_touch.png").draw(painter, QRectF(0, 0, kWidth, kHeight));
  painter.setPen(Qt::white);
  painter.setFont(ui::QZFontWithSize(40));
  painter.drawText(QRectF(13, 10, 55, 55), Qt::AlignCenter, emoji_);
}

}  // namespace screens
