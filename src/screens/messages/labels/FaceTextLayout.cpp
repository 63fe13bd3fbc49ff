#include "screens/messages/labels/FaceTextLayout.h"

#include <QCache>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "screens/messages/labels/EmojiPictures.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/labels/Utf16View.h"
#include "screens/messages/text/ColourEmoji.h"
#include "screens/messages/text/FaceMatches.h"
#include "ui/Fonts.h"

namespace screens {

namespace {

// What a kept layout costs: its texts (the key's, the layout's and the
// shown one) and Qt's shaping of each character, over a fixed part for the
// lines, the pictures and the entry itself. Measured on long texts; an
// estimate on the high side, so that the cache stays under its bound.
constexpr qsizetype kFixedCost = 2048;
constexpr qsizetype kCostPerCharacter = 160;

qsizetype costOf(const QString& text, const QString& styleKey) {
  return kFixedCost + (text.size() + styleKey.size()) * kCostPerCharacter;
}

struct CacheKey {
  QString style;
  int width;
  QString text;
  bool operator==(const CacheKey&) const = default;
};

size_t qHash(const CacheKey& key, size_t seed = 0) { return qHashMulti(seed, key.style, key.width, key.text); }

struct CacheEntry {
  std::shared_ptr<const FaceTextLayout> layout;
};

QCache<CacheKey, CacheEntry>& cache() {
  static QCache<CacheKey, CacheEntry> layouts(FaceTextLayout::kCacheBytes);
  return layouts;
}

// A kept measure costs its key's text (the style's text is shared by every
// key of the style) and a fixed part for the entry, the key and the measure.
constexpr qsizetype kMeasureFixedCost = 160;

QCache<CacheKey, FaceTextMeasure>& measures() {
  static QCache<CacheKey, FaceTextMeasure> kept(FaceTextLayout::kMeasureCacheBytes);
  return kept;
}

qint64& layoutsCounted() {
  static qint64 made = 0;
  return made;
}

// An emoji's picture in its square, kept in proportion and centred.
void drawEmoji(QPainter& painter, const QImage& picture, const QRectF& square) {
  if (picture.isNull()) return;
  const QSizeF fitted = QSizeF(picture.size()).scaled(square.size(), Qt::KeepAspectRatio);
  const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
  painter.drawImage(target, picture);
}

}  // namespace

FaceTextStyle::FaceTextStyle() : font_(ui::systemFont(17)), linkColor_(0x1F, 0x6F, 0xC5) {}

void FaceTextStyle::setFont(const QFont& font) {
  font_ = font;
  key_.clear();
}
void FaceTextStyle::setNumberOfLines(int lines) {
  numberOfLines_ = std::max(0, lines);
  key_.clear();
}
void FaceTextStyle::setLineBreakMode(ui::LineBreakMode mode) {
  lineBreakMode_ = mode;
  key_.clear();
}
void FaceTextStyle::setFacePattern(const QString& pattern) {
  facePattern_ = pattern;
  key_.clear();
}
void FaceTextStyle::setFaceImageMapName(const QString& name) {
  faceImageMap_ = name;
  key_.clear();
}
void FaceTextStyle::setDetectsMentionsAndTopics(bool detects) {
  mentionsAndTopics_ = detects;
  key_.clear();
}
void FaceTextStyle::setLinkColor(const QColor& color) {
  linkColor_ = color;
  key_.clear();
}

double FaceTextStyle::faceSide() const {
  const double size = font_.pixelSize() > 0 ? font_.pixelSize() : font_.pointSizeF();
  return std::round(size * 4.0 / 3.0);
}

const QString& FaceTextStyle::key() const {
  if (key_.isEmpty()) {
    key_ = font_.key() + QChar(0x1F) + QString::number(numberOfLines_) + QChar(0x1F) +
           QString::number(static_cast<int>(lineBreakMode_)) + QChar(0x1F) + facePattern_ + QChar(0x1F) +
           faceImageMap_ + QChar(0x1F) + (mentionsAndTopics_ ? "@#" : "") + QChar(0x1F) +
           linkColor_.name(QColor::HexArgb);
  }
  return key_;
}

std::shared_ptr<const FaceTextLayout> FaceTextLayout::make(const QString& text, int width, const FaceTextStyle& style) {
  CacheKey key{style.key(), width, text};
  if (CacheEntry* hit = cache().object(key)) return hit->layout;
  if (const FaceTextMeasure* measure = measures().object(key))
    return std::make_shared<const FaceTextLayout>(text, width, style, *measure);
  auto layout = std::make_shared<const FaceTextLayout>(text, width, style);
  measures().insert(key, new FaceTextMeasure(layout->measure()), kMeasureFixedCost + text.size() * 2);
  const qsizetype cost = costOf(text, key.style);
  cache().insert(std::move(key), new CacheEntry{layout}, cost);
  return layout;
}

void FaceTextLayout::clearCache() {
  cache().clear();
  measures().clear();
}

int FaceTextLayout::cachedCount() { return static_cast<int>(cache().count()); }

qsizetype FaceTextLayout::cachedBytes() { return cache().totalCost(); }

qsizetype FaceTextLayout::cachedMeasureBytes() { return measures().totalCost(); }

qint64 FaceTextLayout::layoutsMade() { return layoutsCounted(); }

FaceTextLayout::FaceTextLayout(const QString& text, int width, const FaceTextStyle& style) : text_(text), width_(width) {
  layOut(style);
}

FaceTextLayout::FaceTextLayout(const QString& text, int width, const FaceTextStyle& style,
                               const FaceTextMeasure& measure)
    : text_(text), width_(width), pendingStyle_(std::make_unique<FaceTextStyle>(style)), pendingMeasure_(measure) {}

FaceTextMeasure FaceTextLayout::measure() const {
  if (!layout_) return pendingMeasure_;
  return {layout_->size(), layout_->lineCount(), layout_->isTruncated()};
}

const InlineTextLayout& FaceTextLayout::laidOut() const {
  if (!layout_) {
    layOut(*pendingStyle_);
    // Laid out again from a kept measure: kept again, so that the next to
    // ask for it (a paint, a link look-up) finds it laid out.
    if (auto self = weak_from_this().lock()) {
      CacheKey key{pendingStyle_->key(), width_, text_};
      if (!cache().contains(key)) {
        const qsizetype cost = costOf(text_, key.style);
        cache().insert(std::move(key), new CacheEntry{self}, cost);
      }
    }
    pendingStyle_.reset();
  }
  return *layout_;
}

void FaceTextLayout::layOut(const FaceTextStyle& style) const {
  ++layoutsCounted();
  const QString& text = text_;
  const int width = width_;
  const std::u16string_view u = utf16View(text);
  std::vector<FaceMatch> faces;
  if (!style.facePattern().isEmpty() && !style.faceImageMapName().isEmpty()) {
    faces = findFaces(u, TextPattern::shared(utf16View(style.facePattern())),
                      bundleDictionary(style.faceImageMapName().toStdString()));
  }
  // Faces and colour emoji, in text order, each becoming one placeholder.
  struct Picture {
    TextRange range;
    QString faceImage;  // empty for an emoji
  };
  std::vector<Picture> pictures;
  pictures.reserve(faces.size());
  for (const FaceMatch& f : faces) pictures.push_back({f.range, QString::fromStdString(f.imageName)});
  // Both come in text order and faces never overlap: the only face an emoji
  // can fall in is the first one that ends after the emoji begins.
  std::size_t face = 0;
  for (const TextRange& e : colourEmojiClusters(u)) {
    while (face < faces.size() && faces[face].range.end() <= e.location) ++face;
    const bool inFace = face < faces.size() && faces[face].range.intersects(e);
    if (!inFace) pictures.push_back({e, QString()});
  }
  std::sort(pictures.begin(), pictures.end(),
            [](const Picture& a, const Picture& b) { return a.range.location < b.range.location; });

  InlineTextLayout::Spec spec;
  spec.font = style.font();
  spec.width = width;
  spec.numberOfLines = style.numberOfLines();
  spec.lineBreakMode = style.lineBreakMode();
  // `removed[i]` is how many units the pictures before picture i took out,
  // to move the links along.
  const double side = style.faceSide();
  std::vector<int> removed;
  int from = 0, taken = 0;
  spec.text.reserve(text.size());
  for (const Picture& p : pictures) {
    spec.text.append(QStringView(text).mid(from, p.range.location - from));
    spec.objects.push_back({static_cast<int>(spec.text.size()), QSizeF(side, side), false});
    spec.text.append(QChar(InlineTextLayout::kObjectCharacter));
    faceImages_.push_back(p.faceImage);
    emoji_.push_back(p.faceImage.isEmpty() ? text.mid(p.range.location, p.range.length) : QString());
    removed.push_back(taken);
    taken += p.range.length - 1;
    from = p.range.end();
  }
  spec.text.append(QStringView(text).mid(from));

  std::size_t picture = 0;
  for (const TextLink& link : detectLinks(u, style.detectsMentionsAndTopics())) {
    while (picture < pictures.size() && pictures[picture].range.end() <= link.range.location) ++picture;
    // A link that runs into a picture is left as text; the picture stays.
    if (picture < pictures.size() && pictures[picture].range.intersects(link.range)) continue;
    const int shift = picture < pictures.size() ? removed[picture] : taken;
    FaceTextLink l{link.type, link.range.location - shift, link.range.length,
                   text.mid(link.range.location, link.range.length)};
    QTextLayout::FormatRange format;
    format.start = l.start;
    format.length = l.length;
    format.format.setForeground(style.linkColor());
    format.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    spec.formats.append(format);
    links_.push_back(std::move(l));
  }
  layout_ = std::make_unique<InlineTextLayout>(std::move(spec));
}

void FaceTextLayout::draw(QPainter& painter, const QPointF& origin, double boxWidth, Qt::Alignment alignment,
                          const QRectF& visible) const {
  const QRectF shown = visible.isNull() ? QRectF() : visible.translated(-origin);
  laidOut().draw(painter, origin, boxWidth, alignment, shown);
  if (layout_->placedObjects().empty()) return;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const auto [first, end] = layout_->linesToDraw(shown);
  for (const PlacedObject& p : layout_->placedObjects()) {
    if (p.line < first || p.line >= end) continue;
    const QPointF at = origin + QPointF(layout_->lineOffset(p.line, boxWidth, alignment), 0);
    const auto object = static_cast<std::size_t>(p.object);
    const QRectF rect = p.rect.translated(at);
    if (!emoji_[object].isEmpty()) {
      drawEmoji(painter, emojiPicture(emoji_[object], layout_->spec().font), rect);
    } else {
      messageImage(faceImages_[object]).draw(painter, rect);
    }
  }
  painter.restore();
}

const FaceTextLink* FaceTextLayout::linkAt(const QPointF& point, double boxWidth, Qt::Alignment alignment) const {
  const int index = laidOut().indexAt(point, boxWidth, alignment);
  if (index < 0) return nullptr;
  for (const FaceTextLink& l : links_) {
    if (index >= l.start && index < l.start + l.length) return &l;
  }
  return nullptr;
}

}  // namespace screens
