// The text of a message as shown: faces drawn in line, links, "@" names and "#" topics.
#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <memory>

#include "screens/messages/labels/FaceTextLayout.h"
#include "ui/Accessibility.h"
#include "ui/View.h"

namespace screens {

class FaceLabel;

// What a face label tells its link delegate (optional).
class FaceLabelDelegate {
 public:
  virtual ~FaceLabelDelegate() = default;
  // A tapped link, as written in the text, and its kind.
  virtual void faceLabelDidSelectLink(FaceLabel& /*label*/, const QString& /*link*/, LinkType /*type*/) {}
};

// The attributed-text label of the message display: face names of its face
// image map drawn as pictures in line with the text, web addresses, e-mail
// addresses and phone numbers (and, when asked, "@" names and "#" topics)
// underlined and reported when tapped. It sizes itself to fit a width and
// draws the layout it measured. Presses outside a link pass to the views
// below.
class FaceLabel : public ui::View, public ui::Pressable {
  Q_OBJECT
 public:
  explicit FaceLabel(QWidget* parent = nullptr);
  explicit FaceLabel(const QRect& frame, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  void setText(const QString& text);
  const QFont& font() const { return style_.font(); }
  void setFont(const QFont& font);
  const QColor& textColor() const { return textColor_; }
  void setTextColor(const QColor& color);
  // 0: as many lines as the text needs.
  int numberOfLines() const { return style_.numberOfLines(); }
  void setNumberOfLines(int lines);
  ui::LineBreakMode lineBreakMode() const { return style_.lineBreakMode(); }
  void setLineBreakMode(ui::LineBreakMode mode);
  Qt::Alignment textAlignment() const { return alignment_; }
  void setTextAlignment(Qt::Alignment alignment);
  // The face label set-up: the face pattern and the face image map's
  // resource name. setUpFaces gives both the message display's own.
  void setFacePattern(const QString& pattern);
  void setFaceImageMapName(const QString& name);
  void setUpFaces();
  bool detectsMentionsAndTopics() const { return style_.detectsMentionsAndTopics(); }
  void setDetectsMentionsAndTopics(bool detects);
  void setLinkColor(const QColor& color);
  const FaceTextStyle& style() const { return style_; }

  FaceLabelDelegate* linkDelegate() const { return delegate_; }
  void setLinkDelegate(FaceLabelDelegate* delegate) { delegate_ = delegate; }

  // The size the text takes within the width of `size` (its height is not
  // a limit; the number of lines is).
  QSize sizeThatFits(const QSize& size) const override;
  // The layout drawn at the current frame: the one last measured when the
  // frame is as wide as it fitted, else the text laid out at the frame's width.
  // The label holds it until its text, style or width change, so paints and
  // presses use it again however long the text.
  std::shared_ptr<const FaceTextLayout> drawnLayout() const;
  // Where the drawn layout's top left is in the label.
  QPointF layoutOrigin() const;
  // Selects the text's first link, as a tap on it does (assistive
  // technology's press; Return or Space while the label has the focus).
  void press() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void styleChanged();
  const FaceTextLink* linkAt(const QPointF& point) const;

  QString text_;
  FaceTextStyle style_;
  QColor textColor_ = Qt::black;
  Qt::Alignment alignment_ = Qt::AlignLeft;
  FaceLabelDelegate* delegate_ = nullptr;
  mutable int measuredWidth_ = -1;
  mutable std::shared_ptr<const FaceTextLayout> drawn_;
  mutable int drawnWidth_ = -1;
  mutable int drawnMeasuredWidth_ = -1;
  int pressedLink_ = -1;
};

}  // namespace screens
