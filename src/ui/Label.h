#pragma once
#include <QFont>
#include <QString>

#include "ui/View.h"

namespace ui {

// The platform's line break modes.
enum class LineBreakMode {
  WordWrap = 0,
  CharWrap = 1,
  Clip = 2,
  TruncatingHead = 3,
  TruncatingTail = 4,
  TruncatingMiddle = 5,
};

// A read-only text view like the platform's label: one or more lines,
// vertically centred, drawn in its text colour (or its highlighted colour
// while highlighted), with an optional shadow. Takes no touches by default.
//
// It keeps its text whole (copying takes it all) but measures, elides and
// draws no more of it than can show: its width's worth of units per line,
// for the lines it has room for, so a label given a name or a text of any
// length paints in the time its frame takes.
class Label : public View {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent = nullptr);
  explicit Label(const QRect& frame, QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  QFont font() const { return font_; }
  void setFont(const QFont& font);
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color);
  QColor highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(const QColor& color);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  bool isLabelEnabled() const { return enabled_; }
  void setLabelEnabled(bool enabled);
  // Left, Center or Right (Qt::AlignLeft, AlignHCenter, AlignRight).
  Qt::Alignment textAlignment() const { return alignment_; }
  void setTextAlignment(Qt::Alignment alignment);
  // 0 means as many lines as fit.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode mode);
  QColor shadowColor() const { return shadowColor_; }
  void setShadowColor(const QColor& color);
  QPointF shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(const QPointF& offset);
  // Shrinks a one-line text to the width, down to the minimum size.
  void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsFontSize_ = adjusts; update(); }
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setMinimumFontSize(double size) { minimumFontSize_ = size; update(); }
  double minimumFontSize() const { return minimumFontSize_; }

  // Labels take part in the copy menu (see Clipboard).
  bool canBecomeFirstResponder() const { return true; }

  QSize sizeThatFits(const QSize& size) const override;
  // The font a one-line text is drawn in after shrinking to fit.
  QFont fittedFont() const;
  // Whether the whole text shows in the frame as it is drawn: no line
  // elided, no word wider than the frame, no line cut off at the foot.
  bool showsWholeText() const;
  // Where the text is drawn in the label (the whole text's box, before any cut).
  QRectF drawnTextRect() const;
  // What the label lays out of its text with `lines` lines of `width`
  // points (0: not known yet): the text itself while it is no longer than
  // such lines can show, else the part of it they can show with "…" where
  // it is cut (at the end; at the start or the middle for a one-line label
  // truncating there).
  QString laidOutText(double width, int lines) const;
  // The most UTF-16 units `lines` lines of `width` points are given.
  static qsizetype unitsThatShow(double width, int lines);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int textFlags() const;
  QString displayedText(const QFontMetricsF& metrics, double width, int lines) const;
  // The lines of text the frame has room for.
  int linesWithRoom(const QFontMetricsF& metrics) const;

  QString text_;
  QFont font_;
  QColor textColor_ = Qt::black;
  QColor highlightedTextColor_;
  bool highlighted_ = false;
  bool enabled_ = true;
  Qt::Alignment alignment_ = Qt::AlignLeft;
  int numberOfLines_ = 1;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncatingTail;
  QColor shadowColor_;
  QPointF shadowOffset_{0, -1};
  bool adjustsFontSize_ = false;
  double minimumFontSize_ = 0;
};

}  // namespace ui
