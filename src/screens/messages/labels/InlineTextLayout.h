#pragma once
#include <QFont>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTextLayout>
#include <utility>
#include <vector>

#include "ui/Label.h"

class QPainter;

namespace screens {

// A picture laid out inside a line of text. It stands in the text as one
// placeholder character whose advance is the picture's width.
struct InlineObject {
  int position = 0;
  QSizeF size;
  // On the baseline (its height above it), else centred in its line.
  bool onBaseline = false;
};

// Where an inline object was laid out: its line and its rectangle in the
// layout, lines drawn from the left (see lineOffset for other alignments).
struct PlacedObject {
  int object = 0;  // index in Spec::objects
  int line = 0;
  QRectF rect;
};

// Text with inline pictures laid out once on Qt's text layout, and drawn
// from that same layout, so that what is measured is what is drawn. Lines
// wrap at words (or anywhere, for character wrapping) within the width; with
// a number of lines the rest is cut off, and a truncating mode ends the last
// line with "…" (head and middle truncation cut the tail as well).
class InlineTextLayout {
 public:
  // The placeholder that stands for a picture.
  static constexpr char16_t kObjectCharacter = u'\uFF0D';
  static constexpr char16_t kEllipsis = u'\u2026';

  struct Spec {
    QString text;
    QFont font;
    // Colours, underlines and outlines; they must not change the font.
    QList<QTextLayout::FormatRange> formats;
    std::vector<InlineObject> objects;
    int width = 0;
    int numberOfLines = 0;  // 0: as many as the text needs
    ui::LineBreakMode lineBreakMode = ui::LineBreakMode::WordWrap;
  };

  explicit InlineTextLayout(Spec spec);
  InlineTextLayout(const InlineTextLayout&) = delete;
  InlineTextLayout& operator=(const InlineTextLayout&) = delete;

  // The fitted size in whole points: the widest line by the lines' height.
  QSizeF size() const { return size_; }
  int lineCount() const { return lines_; }
  bool isTruncated() const { return truncated_; }
  // The text as laid out: Spec::text, or its kept part and "…".
  const QString& displayText() const { return display_; }
  // How many units of Spec::text are shown.
  int shownLength() const { return shown_; }
  // Where the pictures are, worked out when first asked (GUI thread only).
  const std::vector<PlacedObject>& placedObjects() const;
  const Spec& spec() const { return spec_; }

  // The x offset of a line drawn in a box of `boxWidth` with the alignment.
  double lineOffset(int line, double boxWidth, Qt::Alignment alignment) const;
  QRectF lineRect(int line) const;
  // Where a kept line starts in displayText().
  int lineStart(int line) const;
  // Draws the kept lines with their top left at `origin`, in the painter's
  // pen where no format sets a colour; with `visible` (layout coordinates)
  // only the lines that reach into it. Pictures are the caller's to draw.
  void draw(QPainter& painter, const QPointF& origin, double boxWidth, Qt::Alignment alignment,
            const QRectF& visible = QRectF()) const;
  // The kept lines drawn for a visible part (layout coordinates; a null
  // rectangle: all): those that reach into it and one more on each side,
  // whose ink may reach past their line. The first and one past the last.
  std::pair<int, int> linesToDraw(const QRectF& visible) const;
  // The index in Spec::text of the character under `point` (layout
  // coordinates), or -1 outside every line's text.
  int indexAt(const QPointF& point, double boxWidth, Qt::Alignment alignment) const;

 private:
  int layOut(const QString& text, const QList<QTextLayout::FormatRange>& formats);
  int elisionPoint(int lastLineStart) const;

  Spec spec_;
  QTextLayout layout_;
  QString display_;
  int shown_ = 0;
  int lines_ = 0;
  bool truncated_ = false;
  QSizeF size_{0, 0};
  mutable std::vector<PlacedObject> placed_;
  mutable bool placedYet_ = false;
};

}  // namespace screens
