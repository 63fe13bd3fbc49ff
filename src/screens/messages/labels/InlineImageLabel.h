#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <vector>

#include "screens/messages/labels/InlineTextLayout.h"
#include "screens/messages/text/MarkupParser.h"
#include "ui/View.h"

namespace screens {

class InlineImageLabel;

// An attributed text: its characters, one font over all of them, and the
// colours and outlines of its runs.
struct RichText {
  QString text;
  QFont font;
  QList<QTextLayout::FormatRange> formats;
};

// A link laid over a run of the label's text. `fromClient`: the client
// composed the text it was found in (not a message someone sent).
struct LabelLink {
  QString url;
  int start = 0;
  int length = 0;
  bool fromClient = false;
};

// How a link is drawn.
struct LinkStyle {
  QColor color;
  QTextCharFormat::UnderlineStyle underline = QTextCharFormat::SingleUnderline;
};

// What the label asks about its links (both optional).
class InlineImageLabelDelegate {
 public:
  virtual ~InlineImageLabelDelegate() = default;
  // Whether a tapped link opens; by default it does.
  virtual bool shouldFollowLink(InlineImageLabel&, const LabelLink&) { return true; }
  virtual LinkStyle styleOfLink(InlineImageLabel&, const LabelLink&) { return {QColor(0, 0, 255)}; }
};

// The attributed label of the rich-text builder: an attributed text whose
// pictures stand as placeholders of the pictures' sizes on the baseline.
// The label leaves the pictures' rectangles clear and records them
// (imageInfoArr) for views laid over it; links open through the kit's link
// opener when the delegate lets them.
class InlineImageLabel : public ui::View {
  Q_OBJECT
 public:
  // A picture's place: its image, its rectangle with y measured up from the
  // label's bottom, and the same rectangle in the label's coordinates.
  struct ImageInfo {
    QString fileName;
    QRectF bottomUpRect;
    QRectF rect;
  };

  explicit InlineImageLabel(QWidget* parent = nullptr);

  // The text and its pictures; the links go, the picture records start over.
  void setAttString(const RichText& text, std::vector<PictureDescription> images);
  const RichText& attributedText() const { return text_; }
  const QString& plainText() const { return text_.text; }
  const std::vector<PictureDescription>& images() const { return images_; }
  // The pictures placed in the current frame, in order; a picture that falls
  // below the frame ends the list.
  const std::vector<ImageInfo>& imageInfoArr() const;

  void addLink(const LabelLink& link);
  const std::vector<LabelLink>& links() const { return links_; }

  // 0: as many lines as the text needs (the platform label's default is 1).
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int lines);
  // The platform's line-break mode values: 0 word wrap, 1 character wrap,
  // 2 clip, 3 to 5 truncation; any other value wraps at words.
  int lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(int mode);

  InlineImageLabelDelegate* delegate() const { return delegate_; }
  void setDelegate(InlineImageLabelDelegate* delegate) { delegate_ = delegate; }

  // The size within the box: the width's layout, its lines that fit the
  // box's height (the first line always).
  QSize sizeThatFits(const QSize& size) const override;
  // Lays the text out again before the next paint (a link's look changed).
  void setNeedsDisplay();
  // The layout drawn at the current frame.
  const InlineTextLayout& drawnLayout() const;
  QPointF layoutOrigin() const;
  // The link under a point of the label, if any.
  const LabelLink* linkAt(const QPointF& point) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::unique_ptr<InlineTextLayout> makeLayout(int width) const;
  void changed();

  RichText text_;
  std::vector<PictureDescription> images_;
  std::vector<LabelLink> links_;
  int numberOfLines_ = 1;
  int lineBreakMode_ = 4;
  InlineImageLabelDelegate* delegate_ = nullptr;
  mutable std::unique_ptr<InlineTextLayout> drawn_;
  mutable int drawnWidth_ = -1;
  mutable std::vector<ImageInfo> imageInfo_;
  mutable bool imageInfoValid_ = false;
  int pressedLink_ = -1;
};

}  // namespace screens
