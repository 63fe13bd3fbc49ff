/*
 * Rows of the conversation list. ChatHistoryCell shows the name, a right-aligned date, a one-line
 * message summary drawn with faces and an unread dot with its count; ChatHistoryAnnounceCell shows
 * only the unread dot and count. setMessageContant stores the text and presence and asks for
 * layout; layout places the labels from the base cell's frames and then shortens the summary and
 * sets it. showUnreadCount shows or hides a row's dot and count.
 */
#include "screens/conversations/ChatHistoryCell.h"

#include <array>

#include "screens/messages/labels/FaceLabel.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace screens {

namespace {

// The first `units` UTF-16 units, one fewer when the last would be the first half of a pair.
QString leftWhole(const QString& text, int units) {
  // For "ab😀" (units a, b, high, low) and units 3, the third unit is a high surrogate, so 2 units
  // are kept: "ab".
  if (units < text.size() && units > 0 && text.at(units - 1).isHighSurrogate()) --units;
  return text.left(units);
}

ui::ImageView* makeUnreadDot(QWidget* parent) {
  auto* dot = new ui::ImageView(QRect(0, 0, 15, 15), parent);
  dot->setImage(ui::Image::named("tab_news_red"));
  dot->hide();
  return dot;
}

// On the row itself, so it lies above the dot.
ui::Label* makeUnreadCount(QWidget* row) {
  auto* count = new ui::Label(QRect(0, 0, 12, 12), row);
  count->setBackgroundColor(Qt::transparent);
  count->setFont(ui::systemFont(10));
  count->setTextAlignment(Qt::AlignCenter);
  count->setTextColor(Qt::white);
  count->hide();
  return count;
}

// The dot centred on the avatar's top right corner, the count 2 points lower.
void placeUnreadMark(const QRect& avatar, ui::View* content, ui::ImageView* dot, ui::Label* count) {
  const QPointF corner(avatar.x() + avatar.width(), avatar.y());
  dot->setCenter(corner);
  content->bringSubviewToFront(dot);
  // The count lives on the row, not the content view, so the corner is shifted by the content
  // view's offset within the row.
  const QPoint inRow = content->mapToParent(QPoint(0, 0));
  count->setCenter(corner + QPointF(inRow) + QPointF(0, 2));
  count->raise();
}

}  // namespace

void showUnreadCount(ui::ImageView* dot, ui::Label* count, int unread) {
  // The count's text is set even for zero, where both dot and count are hidden.
  count->setText(QString::number(unread));
  dot->setVisible(unread != 0);
  count->setVisible(unread != 0);
}

// ------------------------------------------------------------------ conversation row

ChatHistoryCell::ChatHistoryCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::DetailContactCell(style, reuseIdentifier, parent) {
  dateLabel_ = new ui::Label(contentView());
  dateLabel_->setFont(detailTextLabel()->font());
  dateLabel_->setTextColor(detailTextLabel()->textColor());
  dateLabel_->setBackgroundColor(Qt::transparent);
  dateLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);

  messageLabel_ = new FaceLabel(contentView());
  messageLabel_->setBackgroundColor(Qt::transparent);
  messageLabel_->setTextAlignment(Qt::AlignLeft);
  messageLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  messageLabel_->setFont(ui::systemFont(15));
  messageLabel_->setTextColor(ui::colorWithHex("#333333", 1));
  messageLabel_->setUpFaces();

  unReadImageV_ = makeUnreadDot(contentView());
  textLable_ = makeUnreadCount(this);
}

void ChatHistoryCell::setMessageContant(const QString& text, const QString& presence) {
  messageContant_ = text;
  presence_ = presence;
  setNeedsLayout();
}

void ChatHistoryCell::layoutSubviews() {
  ui::DetailContactCell::layoutSubviews();
  const QRect name = textLabel()->frame();
  const QRect detail = detailTextLabel()->frame();
  // The name moves 7 right and 8 up and loses 40 points; the date takes a 60-point slot ending 10
  // points from the content's right edge.
  textLabel()->setFrame(QRect(name.x() + 7, name.y() - 8, name.width() - 40, name.height()));
  dateLabel_->setFrame(QRect(contentView()->width() - 70, name.y() - 8, 60, 18));
  detailTextLabel()->setFrame(QRect(detail.x() + 7, detail.y(), detail.width() - 70, detail.height()));
  // The summary in the detail line's font and colour.
  messageLabel_->setFont(detailTextLabel()->font());
  // The summary takes the detail line's place, 3 points higher and 70 narrower, clear of the date.
  messageLabel_->setFrame(QRect(detail.x() + 7, detail.y() - 3, detail.width() - 70, detail.height()));
  messageLabel_->setTextColor(detailTextLabel()->textColor());
  placeUnreadMark(imageView()->frame(), contentView(), unReadImageV_, textLable_);
  drawEmoji();
}

// A summary of at most 20 UTF-16 units. With no "]" in the first 13 units it is the first 12 plus
// "..."; with five or more "]" it is the text between the leading empty pieces and the fifth "]",
// plus "]..."; otherwise the text itself. Then anything over 20 units is cut, keeping surrogate
// pairs whole.
QString ChatHistoryCell::shortenedSummary(const QString& text) {
  constexpr int kPiecesTaken = 5;
  constexpr qsizetype kShownUnits = 20;
  // Where the first five "]" stand: no list of pieces is made of the text.
  std::array<qsizetype, kPiecesTaken> brackets{};
  int found = 0;
  for (qsizetype from = 0; found < kPiecesTaken; ++found) {
    const qsizetype at = text.indexOf(u']', from);
    if (at < 0) break;
    brackets[static_cast<std::size_t>(found)] = at;
    from = at + 1;
  }
  // With no "]" the whole text counts as the first piece, so a 13-unit text without one is cut to
  // 12 plus "...".
  const qsizetype firstPiece = found > 0 ? brackets[0] : text.size();
  QString t;
  if (firstPiece >= 13) {
    t = leftWhole(text, 12) + "...";
  } else if (found == kPiecesTaken) {
    // Six pieces or more: the first five joined by "]", where empty pieces
    // met while nothing is built yet add no "]". Past 20 units nothing shows.
    qsizetype leading = 0;
    while (leading < kPiecesTaken && brackets[static_cast<std::size_t>(leading)] == leading) ++leading;
    // When the first five units are all "]", t is only "]...".
    if (leading < kPiecesTaken) t = text.mid(leading, std::min(brackets[kPiecesTaken - 1] - leading, kShownUnits + 1));
    t += "]...";
  } else {
    t = text.left(kShownUnits + 1);
  }
  if (t.size() > kShownUnits) t = leftWhole(t, kShownUnits);
  return t;
}

void ChatHistoryCell::drawEmoji() {
  // A summary starting with the presence keeps it whole and shortens only what follows.
  if (!presence_.isEmpty() && messageContant_.startsWith(presence_))
    messageContant_ = presence_ + shortenedSummary(messageContant_.mid(presence_.size()));
  else
    messageContant_ = shortenedSummary(messageContant_);
  messageLabel_->setText(messageContant_);
}

// ------------------------------------------------------------------ announcements row

ChatHistoryAnnounceCell::ChatHistoryAnnounceCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::DetailContactCell(style, reuseIdentifier, parent) {
  unReadImageV_ = makeUnreadDot(contentView());
  textLable_ = makeUnreadCount(this);
}

void ChatHistoryAnnounceCell::layoutSubviews() {
  ui::DetailContactCell::layoutSubviews();
  placeUnreadMark(imageView()->frame(), contentView(), unReadImageV_, textLable_);
  // The announcement title moves 8 points right.
  textLabel()->setFrame(textLabel()->frame().translated(8, 0));
}

}  // namespace screens
