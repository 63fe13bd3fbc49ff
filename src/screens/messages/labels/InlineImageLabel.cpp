/*
 * Lays out and draws an attributed text whose pictures stand as placeholders of their size, and
 * opens links tapped in it. Every setter ends in changed(), which drops the cached layout and
 * picture records and schedules a repaint. drawnLayout() rebuilds the layout lazily for the
 * current width, and layoutOrigin(), imageInfoArr(), linkAt() and painting all read from it. The
 * delegate, when set, styles links while the layout is built and decides whether a tapped link
 * opens. A link opens only when press and release fall on the same link.
 */
#include "screens/messages/labels/InlineImageLabel.h"

#include <QMouseEvent>
#include <algorithm>
#include <QPainter>
#include <cmath>

#include "ui/LinkOpener.h"

namespace screens {

namespace {

// Turns the platform's line-break values into the kit's modes; 0 and any unknown value wrap at
// words.
ui::LineBreakMode modeFor(int platformValue) {
  switch (platformValue) {
    case 1: return ui::LineBreakMode::CharWrap;
    case 2: return ui::LineBreakMode::Clip;
    case 3: return ui::LineBreakMode::TruncatingHead;
    case 4: return ui::LineBreakMode::TruncatingTail;
    case 5: return ui::LineBreakMode::TruncatingMiddle;
    default: return ui::LineBreakMode::WordWrap;
  }
}

}  // namespace

InlineImageLabel::InlineImageLabel(QWidget* parent) : View(parent) {}

void InlineImageLabel::setAttString(const RichText& text, std::vector<PictureDescription> images) {
  // The old links index into the old text, so they are dropped with it.
  images_ = std::move(images);
  text_ = text;
  links_.clear();
  setAccessibleName(text.text);
  changed();
}

void InlineImageLabel::addLink(const LabelLink& link) {
  // Rejects empty or negative runs and runs past the text's end: start 3 and length 5 on a 6-unit
  // text gives 8 > 6, so that link is skipped.
  if (link.start < 0 || link.length <= 0 || link.start + link.length > text_.text.size()) return;
  links_.push_back(link);
  changed();
}

void InlineImageLabel::setNumberOfLines(int lines) {
  // A negative count becomes 0, which sets no line limit.
  numberOfLines_ = std::max(0, lines);
  changed();
}

void InlineImageLabel::setLineBreakMode(int mode) {
  lineBreakMode_ = mode;
  changed();
}

void InlineImageLabel::setNeedsDisplay() { changed(); }

void InlineImageLabel::changed() {
  drawn_.reset();
  imageInfoValid_ = false;
  // Cleared so that a pending press cannot match an index that now names another link.
  pressedLink_ = -1;
  update();
}

std::unique_ptr<InlineTextLayout> InlineImageLabel::makeLayout(int width) const {
  InlineTextLayout::Spec spec;
  spec.text = text_.text;
  spec.font = text_.font;
  spec.formats = text_.formats;
  for (const LabelLink& link : links_) {
    // Without a delegate, links are blue with a single underline.
    LinkStyle style{QColor(0, 0, 255)};
    if (delegate_) style = delegate_->styleOfLink(const_cast<InlineImageLabel&>(*this), link);
    QTextLayout::FormatRange r;
    r.start = link.start;
    r.length = link.length;
    r.format.setForeground(style.color);
    r.format.setUnderlineStyle(style.underline);
    r.format.setUnderlineColor(style.color);
    spec.formats.append(r);
  }
  for (const PictureDescription& p : images_) {
    // Each picture sits on the baseline at its location's character, at the picture's own size.
    spec.objects.push_back({p.location, QSizeF(p.width, p.height), true});
  }
  spec.width = width;
  spec.numberOfLines = numberOfLines_;
  spec.lineBreakMode = modeFor(lineBreakMode_);
  return std::make_unique<InlineTextLayout>(std::move(spec));
}

const InlineTextLayout& InlineImageLabel::drawnLayout() const {
  // Built on first use and again whenever the width has changed; the picture records came from the
  // old layout, so they go too.
  if (!drawn_ || drawnWidth_ != width()) {
    drawn_ = makeLayout(width());
    drawnWidth_ = width();
    imageInfoValid_ = false;
  }
  return *drawn_;
}

QPointF InlineImageLabel::layoutOrigin() const {
  const double h = drawnLayout().size().height();
  // Centres the layout vertically, rounded down; a layout taller than the label starts at the top.
  // Height 50 with a layout of 31 gives 19 / 2 = 9.5, so 9.
  return QPointF(0, std::floor(std::max(0.0, (height() - h) / 2)));
}

const std::vector<InlineImageLabel::ImageInfo>& InlineImageLabel::imageInfoArr() const {
  // Asked first because rebuilding the layout clears imageInfoValid_.
  const InlineTextLayout& layout = drawnLayout();
  if (imageInfoValid_) return imageInfo_;
  imageInfo_.clear();
  imageInfoValid_ = true;
  const QPointF origin = layoutOrigin();
  for (std::size_t i = 0; i < images_.size(); ++i) {
    const auto& placed = layout.placedObjects();
    auto it = std::find_if(placed.begin(), placed.end(), [&](const PlacedObject& p) { return p.object == static_cast<int>(i); });
    // A picture with no placement, cut off by the line limit or the ellipsis, ends the list there.
    if (it == placed.end()) break;
    const QRectF rect = it->rect.translated(origin);
    // A picture below the frame is not recorded, nor any after it.
    if (rect.bottom() > height()) break;
    // The bottom-up rectangle flips y: in a label 100 high, a picture at y 20 and 16 high gets y
    // 100 - 20 - 16 = 64.
    imageInfo_.push_back({QString::fromStdString(images_[i].fileName),
                          QRectF(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height()), rect});
  }
  return imageInfo_;
}

QSize InlineImageLabel::sizeThatFits(const QSize& size) const {
  const std::unique_ptr<InlineTextLayout> layout = makeLayout(size.width());
  double width = 0, height = 0;
  for (int i = 0; i < layout->lineCount(); ++i) {
    const QRectF line = layout->lineRect(i);
    // The first line is always kept, even if it is taller than the box.
    if (i > 0 && line.bottom() > size.height()) break;
    width = std::max(width, line.width());
    height = line.bottom();
  }
  return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

const LabelLink* InlineImageLabel::linkAt(const QPointF& point) const {
  // The point is moved into layout coordinates by taking off the vertical origin.
  const int index = drawnLayout().indexAt(point - layoutOrigin(), width(), Qt::AlignLeft);
  if (index < 0) return nullptr;
  for (const LabelLink& l : links_) {
    if (index >= l.start && index < l.start + l.length) return &l;
  }
  return nullptr;
}

void InlineImageLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBackground(painter);
  // An empty text paints only the background.
  if (text_.text.isEmpty()) return;
  painter.setOpacity(alpha());
  painter.setPen(Qt::black);
  painter.setClipRect(rect());
  // The pictures' rectangles stay clear: their placeholders draw nothing,
  // and the views laid over them show the pictures.
  drawnLayout().draw(painter, layoutOrigin(), width(), Qt::AlignLeft);
}

void InlineImageLabel::mousePressEvent(QMouseEvent* event) {
  pressedLink_ = -1;
  const LabelLink* link = event->button() == Qt::LeftButton ? linkAt(event->position()) : nullptr;
  if (!link) {
    event->ignore();
    return;
  }
  // Kept as an index, which changed() resets.
  pressedLink_ = static_cast<int>(link - links_.data());
  event->accept();
}

void InlineImageLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (pressedLink_ < 0) {
    event->ignore();
    return;
  }
  const int pressed = pressedLink_;
  pressedLink_ = -1;
  const LabelLink* link = linkAt(event->position());
  // A release on no link, or on another link, ends the tap without opening anything.
  if (!link || link - links_.data() != pressed) return;
  // Copied so the delegate works with its own value, whatever it changes on the label while it
  // decides.
  const LabelLink tapped = *link;
  if (!delegate_ || delegate_->shouldFollowLink(*this, tapped)) ui::openLink(QUrl(tapped.url));
}

}  // namespace screens
