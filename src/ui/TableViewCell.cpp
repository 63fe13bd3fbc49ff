/*
 * Builds one table row as a widget: the constructor creates a content view holding an image view
 * and labels chosen by the cell style, plus a hidden separator line. The accessory and background
 * setters replace and delete the previous view, then ask for layout. layoutSubviews narrows the
 * content view by the accessory's width, fits the background views to the cell, and then places
 * the image and labels. Selection and highlight changes go through updateHighlightState to the
 * child views, while paintEvent draws the gray selection fill and any built-in accessory glyph.
 * Key presses and Tab focus reach the owning TableView through table().
 */
#include "ui/TableViewCell.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace ui {

namespace {
// Used as the left and right inset of the content and as the gap around the accessory.
constexpr int kCellMargin = 15;
// Painted only when the cell is lit and has no selected background view.
const QColor kSelectionGray(217, 217, 217);
const QColor kDetailGray(142, 142, 147);
// Also the color of the drawn checkmark and the detail button.
const QColor kValue2Blue(0, 122, 255);
}  // namespace

TableViewCell::TableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : View(parent), style_(style), reuseIdentifier_(reuseIdentifier) {
  setBackgroundColor(Qt::white);
  setUserInteractionEnabled(true);
  // Tab focus only, so a mouse click does not move focus to the row.
  setFocusPolicy(Qt::TabFocus);
  contentView_ = new View(this);
  contentView_->setUserInteractionEnabled(true);
  // Presses on the content go on to the table, which tracks selection.
  imageView_ = new ImageView(contentView_);
  textLabel_ = new Label(contentView_);
  textLabel_->setFont(systemFont(17));
  textLabel_->setHighlightedTextColor(Qt::black);
  // For Default, detailTextLabel_ stays nullptr, and the Default layout branch never touches it.
  switch (style) {
    case CellStyle::Default:
      break;
    case CellStyle::Value1:
      detailTextLabel_ = new Label(contentView_);
      detailTextLabel_->setFont(systemFont(17));
      detailTextLabel_->setTextColor(kDetailGray);
      detailTextLabel_->setTextAlignment(Qt::AlignRight);
      break;
    case CellStyle::Value2:
      // In Value2 this label sits in a fixed 67-pixel column set by layoutStandardViews.
      textLabel_->setFont(boldSystemFont(12));
      textLabel_->setTextColor(kValue2Blue);
      textLabel_->setTextAlignment(Qt::AlignRight);
      detailTextLabel_ = new Label(contentView_);
      detailTextLabel_->setFont(systemFont(15));
      break;
    case CellStyle::Subtitle:
      detailTextLabel_ = new Label(contentView_);
      detailTextLabel_->setFont(systemFont(12));
      break;
  }
  // The line stays hidden until setSeparator shows it.
  separatorLine_ = new View(this);
  separatorLine_->setUserInteractionEnabled(false);
  separatorLine_->hide();
  // Starting size until a caller sets another.
  setFrame(QRect(0, 0, 320, 44));
}

void TableViewCell::setAccessoryType(CellAccessoryType type) {
  accessoryType_ = type;
  // The accessory's width changes the content view's width, so a relayout is needed, and the
  // repaint redraws the glyph.
  setNeedsLayout();
  update();
}

void TableViewCell::setAccessoryView(QWidget* view) {
  // Without this check, the delete below would destroy the very view being installed.
  if (accessoryView_ == view) return;
  // The cell owns the accessory view, so the old one is destroyed here.
  delete accessoryView_;
  accessoryView_ = view;
  if (view) addSubview(view);
  setNeedsLayout();
  // Positions the new view at once instead of on the next layout pass.
  layoutIfNeeded();
}

void TableViewCell::setBackgroundView(QWidget* view) {
  if (backgroundView_ == view) return;
  delete backgroundView_;
  backgroundView_ = nullptr;
  // The view keeps its frame until the next layout, which fits it to the cell.
  if (view) insertSubview(view, 0);
  backgroundView_ = view;
  setNeedsLayout();
  update();
}

void TableViewCell::setSelectedBackgroundView(QWidget* view) {
  if (selectedBackgroundView_ == view) return;
  delete selectedBackgroundView_;
  selectedBackgroundView_ = nullptr;
  // Stacks it just above the background view when there is one, so it stays behind the content.
  if (view) insertSubview(view, backgroundView_ ? 1 : 0);
  selectedBackgroundView_ = view;
  setNeedsLayout();
  // Shows the new view only if the cell is currently lit.
  updateHighlightState();
}

void TableViewCell::setSelectionStyle(CellSelectionStyle style) {
  selectionStyle_ = style;
  updateHighlightState();
}

// The animated flag is ignored; setting the same value returns early without repainting.
void TableViewCell::setSelected(bool selected, bool) {
  if (selected_ == selected) return;
  selected_ = selected;
  updateHighlightState();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  updateHighlightState();
}

// Only stored; it causes neither a relayout nor a repaint.
void TableViewCell::setEditing(bool editing, bool) { editing_ = editing; }

void TableViewCell::updateHighlightState() {
  // A cell with selection style None never lights, even when selected. paintEvent uses the same
  // rule.
  const bool lit = (selected_ || highlighted_) && selectionStyle_ != CellSelectionStyle::None;
  if (selectedBackgroundView_) selectedBackgroundView_->setVisible(lit);
  // The labels and the image switch to their highlighted looks.
  for (QObject* child : contentView_->children()) {
    if (auto* label = qobject_cast<Label*>(child)) label->setHighlighted(lit);
    if (auto* image = qobject_cast<ImageView*>(child)) image->setHighlighted(lit);
  }
  update();
}

void TableViewCell::setSeparator(bool shown, const QColor& color, int leftInset) {
  separatorShown_ = shown;
  separatorInset_ = leftInset;
  separatorLine_->setBackgroundColor(color);
  separatorLine_->setVisible(shown);
  // For example, a cell 320 wide and 44 tall with inset 15 gets a line at (15, 43) that is 305
  // wide. layoutSubviews recomputes it from separatorInset_ after a resize.
  separatorLine_->setFrame(QRect(leftInset, height() - 1, width() - leftInset, 1));
  // Keeps the line above background views inserted later.
  separatorLine_->raise();
}

int TableViewCell::accessoryWidth() const {
  // For example, a 30-wide accessory view reserves 45.
  if (accessoryView_) return accessoryView_->width() + kCellMargin;
  switch (accessoryType_) {
    case CellAccessoryType::DisclosureIndicator:
      // Glyph width plus the margin plus a 5-pixel gap: 28 for disclosure, 34 for checkmark, 42
      // for the detail button.
      return 8 + kCellMargin + 5;
    case CellAccessoryType::Checkmark:
      return 14 + kCellMargin + 5;
    case CellAccessoryType::DetailDisclosureButton:
      return 22 + kCellMargin + 5;
    default:
      return 0;
  }
}

void TableViewCell::layoutSubviews() {
  const int accessory = accessoryWidth();
  // For example, a 320-wide cell with a disclosure indicator gets a 292-wide content view.
  contentView_->setFrame(QRect(0, 0, std::max(0, width() - accessory), height()));
  if (accessoryView_) {
    // The view keeps its own size, right-aligned at the margin and centered vertically.
    accessoryView_->setGeometry(width() - kCellMargin - accessoryView_->width(),
                                (height() - accessoryView_->height()) / 2, accessoryView_->width(),
                                accessoryView_->height());
    accessoryView_->raise();
  }
  if (backgroundView_) backgroundView_->setGeometry(rect());
  if (selectedBackgroundView_) selectedBackgroundView_->setGeometry(rect());
  separatorLine_->setFrame(QRect(separatorInset_, height() - 1, width() - separatorInset_, 1));
  separatorLine_->raise();
  // Must run last, because it reads the content view's size set above.
  layoutStandardViews();
}

void TableViewCell::layoutStandardViews() {
  const int w = contentView_->width(), h = contentView_->height();
  // A null image counts as zero size, so no image slot is reserved.
  const QSizeF imageSize = imageView_->image().isNull() ? QSizeF(0, 0) : imageView_->image().size();
  int x = kCellMargin;
  if (!imageSize.isEmpty()) {
    // Images are only scaled down, keeping their aspect ratio. For example, a 60×80 image in a
    // 44-high cell becomes 33×44, and the text starts at 15+33+15=63.
    const double ih = std::min<double>(imageSize.height(), h);
    const double iw = imageSize.width() * (ih / imageSize.height());
    imageView_->setFrame(makeRect(kCellMargin, (h - ih) / 2, iw, ih));
    x = kCellMargin + static_cast<int>(std::lround(iw)) + kCellMargin;
  } else {
    imageView_->setFrame(QRect());
  }
  const int right = w - kCellMargin;
  switch (style_) {
    case CellStyle::Default:
      textLabel_->setFrame(QRect(x, 0, std::max(0, right - x), h));
      break;
    case CellStyle::Subtitle: {
      const int th = textLabel_->sizeThatFits(QSize()).height();
      // An empty detail gets zero height, so the title is centered on its own.
      const int dh = detailTextLabel_->text().isEmpty() ? 0 : detailTextLabel_->sizeThatFits(QSize()).height();
      // Centers the stacked pair: a title 20 high and a detail 15 high in a 44-high cell start at
      // 4.
      const int top = (h - th - dh) / 2;
      textLabel_->setFrame(QRect(x, top, std::max(0, right - x), th));
      detailTextLabel_->setFrame(QRect(x, top + th, std::max(0, right - x), dh));
      break;
    }
    case CellStyle::Value1: {
      // The detail keeps its natural width, capped at the free space; the title takes the rest
      // minus a 6-pixel gap.
      const int dw = std::min(detailTextLabel_->sizeThatFits(QSize()).width(), std::max(0, right - x));
      detailTextLabel_->setFrame(QRect(right - dw, 0, dw, h));
      textLabel_->setFrame(QRect(x, 0, std::max(0, right - dw - 6 - x), h));
      break;
    }
    case CellStyle::Value2:
      // Value2 ignores the image offset: a 67-wide label column plus a 6-pixel gap puts the detail
      // at 15+73.
      textLabel_->setFrame(QRect(kCellMargin, 0, 67, h));
      detailTextLabel_->setFrame(QRect(kCellMargin + 67 + 6, 0, std::max(0, right - kCellMargin - 73), h));
      break;
  }
}

void TableViewCell::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintBackground(p);
  const bool lit = (selected_ || highlighted_) && selectionStyle_ != CellSelectionStyle::None;
  if (lit && !selectedBackgroundView_) p.fillRect(rect(), kSelectionGray);
  // A custom accessory view draws itself, so no glyph is painted.
  if (accessoryView_ || accessoryType_ == CellAccessoryType::None) return;
  p.setRenderHint(QPainter::Antialiasing);
  const double cy = height() / 2.0;
  const double right = width() - kCellMargin;
  if (accessoryType_ == CellAccessoryType::DisclosureIndicator || accessoryType_ == CellAccessoryType::DetailDisclosureButton) {
    QPen pen(QColor(199, 199, 204), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath chevron;
    chevron.moveTo(right - 7, cy - 6);
    chevron.lineTo(right - 1, cy);
    chevron.lineTo(right - 7, cy + 6);
    p.drawPath(chevron);
    if (accessoryType_ == CellAccessoryType::DetailDisclosureButton) {
      p.setPen(QPen(kValue2Blue, 1.2));
      // The circle is centered 24 pixels left of the edge, left of the chevron, and the 20×20 text
      // box shares its center.
      p.drawEllipse(QPointF(right - 24, cy), 10, 10);
      p.setFont(boldSystemFont(13));
      p.drawText(QRectF(right - 34, cy - 10, 20, 20), Qt::AlignCenter, "i");
    }
  } else if (accessoryType_ == CellAccessoryType::Checkmark) {
    QPen pen(kValue2Blue, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath tick;
    tick.moveTo(right - 13, cy);
    tick.lineTo(right - 8, cy + 5);
    tick.lineTo(right, cy - 6);
    p.drawPath(tick);
  }
}

TableView* TableViewCell::table() const {
  // Walks every ancestor, not just the direct parent.
  for (QWidget* p = parentWidget(); p; p = p->parentWidget()) {
    if (auto* table = qobject_cast<TableView*>(p)) return table;
  }
  return nullptr;
}

void TableViewCell::activate() {
  TableView* owner = table();
  if (!owner) return;
  // A cell with no index path in its table does nothing.
  if (const auto ip = owner->indexPathForCell(this)) owner->tapRowAtIndexPath(*ip);
}

void TableViewCell::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  // Auto-repeat is ignored, so holding the key taps the row only once.
  if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) && !event->isAutoRepeat()) {
    event->accept();
    activate();
    return;
  }
  View::keyPressEvent(event);
}

void TableViewCell::focusInEvent(QFocusEvent* event) {
  View::focusInEvent(event);
  // Only Tab and Backtab scroll the row into view; mouse or programmatic focus does not.
  if (event->reason() != Qt::TabFocusReason && event->reason() != Qt::BacktabFocusReason) return;
  TableView* owner = table();
  if (!owner) return;
  if (const auto ip = owner->indexPathForCell(this)) owner->scrollToRowAtIndexPath(*ip, TableViewScrollPosition::None, false);
}

}  // namespace ui
