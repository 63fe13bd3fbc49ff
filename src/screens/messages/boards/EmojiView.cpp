/*
 * Draws one glyph centred in its rectangle in the size-17 system font and takes no input, so every
 * touch reaches the board's handlers.
 */
#include "screens/messages/boards/EmojiView.h"

#include <QPainter>

#include "ui/Fonts.h"

namespace screens {

EmojiView::EmojiView(const QString& emoji, QWidget* parent) : View(parent), emoji_(emoji) {
  setUserInteractionEnabled(false);
  setAccessibleName(emoji);
}

void EmojiView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(ui::systemFont(17));
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, emoji_);
}

}  // namespace screens
