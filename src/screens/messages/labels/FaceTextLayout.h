#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <memory>
#include <vector>

#include "screens/messages/labels/InlineTextLayout.h"
#include "screens/messages/text/TextLinks.h"
#include "ui/Label.h"

class QPainter;

namespace screens {

// How a face label lays its text out. Everything here changes the layout,
// so a style has a key that the layout cache is keyed by.
class FaceTextStyle {
 public:
  FaceTextStyle();

  const QFont& font() const { return font_; }
  void setFont(const QFont& font);
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  ui::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(ui::LineBreakMode mode);
  // The face label set-up: the pattern that finds face names and the name
  // of the face image map resource; faces are drawn only with both.
  const QString& facePattern() const { return facePattern_; }
  void setFacePattern(const QString& pattern);
  const QString& faceImageMapName() const { return faceImageMap_; }
  void setFaceImageMapName(const QString& name);
  bool detectsMentionsAndTopics() const { return mentionsAndTopics_; }
  void setDetectsMentionsAndTopics(bool detects);
  const QColor& linkColor() const { return linkColor_; }
  void setLinkColor(const QColor& color);

  // The side of a face picture in this style's font.
  double faceSide() const;
  const QString& key() const;

 private:
  QFont font_;
  int numberOfLines_ = 0;
  ui::LineBreakMode lineBreakMode_ = ui::LineBreakMode::WordWrap;
  QString facePattern_;
  QString faceImageMap_;
  bool mentionsAndTopics_ = false;
  QColor linkColor_;
  mutable QString key_;
};

// A link of a laid-out text: its kind, its place in the laid-out text and
// its text as written.
struct FaceTextLink {
  LinkType type = LinkType::URL;
  int start = 0;
  int length = 0;
  QString text;
};

// A text laid out for a face label at a width: face names of the face image
// map and colour emoji become pictures in line with the text, links are
// found and underlined.
// What a row needs of a laid-out text to be measured again.
struct FaceTextMeasure {
  QSizeF size;
  int lineCount = 0;
  bool truncated = false;
};

// Layouts are made once per text, width and style and kept in a cache, so a
// row measured for its height draws the very layout it was measured with.
// The cache holds at most kCacheBytes of layouts, the least recently used
// going first (a text too long for it is laid out each time). Beside it, a
// text's measure (size and lines, a few bytes) is kept for many more texts,
// at most kMeasureCacheBytes: a text whose layout has gone is measured
// again from it, and laid out only when it is drawn or its links are asked
// for; laid out, it goes back into the cache. GUI thread only.
class FaceTextLayout : public std::enable_shared_from_this<FaceTextLayout> {
 public:
  static constexpr qsizetype kCacheBytes = 32 * 1024 * 1024;
  static constexpr qsizetype kMeasureCacheBytes = 8 * 1024 * 1024;

  static std::shared_ptr<const FaceTextLayout> make(const QString& text, int width, const FaceTextStyle& style);
  static void clearCache();
  static int cachedCount();
  // What the kept layouts cost, as the cache counts it.
  static qsizetype cachedBytes();
  // What the kept measures cost, as their cache counts it.
  static qsizetype cachedMeasureBytes();
  // How many times a text has been laid out in this process.
  static qint64 layoutsMade();

  FaceTextLayout(const QString& text, int width, const FaceTextStyle& style);
  // A layout known by its measure, laid out when first drawn.
  FaceTextLayout(const QString& text, int width, const FaceTextStyle& style, const FaceTextMeasure& measure);

  const QString& text() const { return text_; }
  int width() const { return width_; }
  QSizeF size() const { return measure().size; }
  int lineCount() const { return measure().lineCount; }
  bool isTruncated() const { return measure().truncated; }
  FaceTextMeasure measure() const;
  // Whether the text has been laid out (a layout made from a kept measure
  // is laid out when drawn).
  bool isLaidOut() const { return layout_ != nullptr; }
  const InlineTextLayout& layout() const { return laidOut(); }
  // The face image of each inline object, by object index; empty for an
  // emoji, whose cluster is in emoji().
  const std::vector<QString>& faceImages() const {
    laidOut();
    return faceImages_;
  }
  const std::vector<QString>& emoji() const {
    laidOut();
    return emoji_;
  }
  const std::vector<FaceTextLink>& links() const {
    laidOut();
    return links_;
  }

  // Draws text and faces with the top left at `origin`, lines aligned in a
  // box of `boxWidth`; text in the painter's pen. With `visible` (in the
  // painter's coordinates) only the lines that reach into it are drawn.
  void draw(QPainter& painter, const QPointF& origin, double boxWidth, Qt::Alignment alignment,
            const QRectF& visible = QRectF()) const;
  // The link under a point of the layout, if any.
  const FaceTextLink* linkAt(const QPointF& point, double boxWidth, Qt::Alignment alignment) const;

 private:
  const InlineTextLayout& laidOut() const;
  void layOut(const FaceTextStyle& style) const;

  QString text_;
  int width_;
  // Until laid out: the style, and the measure the layout will have.
  mutable std::unique_ptr<FaceTextStyle> pendingStyle_;
  FaceTextMeasure pendingMeasure_;
  mutable std::unique_ptr<InlineTextLayout> layout_;
  mutable std::vector<QString> faceImages_;
  mutable std::vector<QString> emoji_;
  mutable std::vector<FaceTextLink> links_;
};

}  // namespace screens
