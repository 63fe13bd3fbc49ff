#pragma once
#include <QColor>
#include <QWidget>
#include <vector>

namespace ui {

// The platform's autoresizing flags: how a subview follows its superview's
// size changes.
enum Autoresizing : int {
  AutoresizingNone = 0,
  FlexibleLeftMargin = 1,
  FlexibleWidth = 2,
  FlexibleRightMargin = 4,
  FlexibleTopMargin = 8,
  FlexibleHeight = 16,
  FlexibleBottomMargin = 32,
};

// Builds an integer frame from the platform's floating-point one.
QRect makeRect(double x, double y, double width, double height);

// The kit's view: a widget with the platform view's look and its habits:
// background colour, rounded corners, border, alpha, tag, autoresizing of
// subviews and a layoutSubviews pass. Views that are not a ui::View (a
// QLineEdit, say) work as subviews all the same.
class View : public QWidget {
  Q_OBJECT
 public:
  explicit View(QWidget* parent = nullptr);
  explicit View(const QRect& frame, QWidget* parent = nullptr);

  QRect frame() const { return geometry(); }
  // Sets the frame and, when the size changed, resizes the subviews by their
  // autoresizing flags and lays them out at once. Use it rather than
  // QWidget::setGeometry, which does that only when the view is visible.
  void setFrame(const QRect& frame);
  QRect bounds() const { return rect(); }
  QPointF center() const;
  void setCenter(const QPointF& center);

  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& color);
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips);
  void setBorder(double width, const QColor& color);
  double borderWidth() const { return borderWidth_; }
  QColor borderColor() const { return borderColor_; }
  // Alpha of the view's own drawing.
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);

  bool isUserInteractionEnabled() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }
  void setUserInteractionEnabled(bool enabled);

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  // This view or the first descendant with the tag.
  QWidget* viewWithTag(int tag);

  // Subview handling in the platform's terms; each works on any widget.
  void addSubview(QWidget* view);
  void insertSubview(QWidget* view, int index);
  void insertSubviewBelow(QWidget* view, QWidget* sibling);
  void bringSubviewToFront(QWidget* view);
  void sendSubviewToBack(QWidget* view);
  // The child widgets, bottom first.
  std::vector<QWidget*> subviews() const;

  virtual QSize sizeThatFits(const QSize& size) const;
  void sizeToFit();

  // Asks for a layoutSubviews pass before the next paint.
  void setNeedsLayout();
  // Runs a pending layoutSubviews pass now.
  void layoutIfNeeded();
  // Resizes the subviews for a size change they have not followed yet
  // (a resize made through QWidget while hidden), without a layout pass.
  void applyPendingAutoresizing();

 protected:
  // Lays out the subviews; runs after every size change and on request.
  virtual void layoutSubviews() {}
  // Runs after setUserInteractionEnabled.
  virtual void interactionChanged() {}

  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  // Paints the background, rounded corners and border; subclasses paint on top.
  void paintBackground(QPainter& painter);

 private:
  void applyAutoresizing(const QSize& oldSize, const QSize& newSize);

  QColor backgroundColor_ = Qt::transparent;
  double cornerRadius_ = 0;
  bool clipsToBounds_ = false;
  double borderWidth_ = 0;
  QColor borderColor_ = Qt::black;
  double alpha_ = 1.0;
  int tag_ = 0;
  bool needsLayout_ = false;
  bool layoutPosted_ = false;
};

// Helpers that treat any widget as a platform view.
void addSubview(QWidget* parent, QWidget* child);
void insertSubview(QWidget* parent, QWidget* child, int index);
// Takes the view out of the tree (it stays alive, hidden from the screen,
// until its owner deletes it).
void removeFromSuperview(QWidget* view);
// The view's superview, or nullptr when it is not in a tree.
QWidget* superview(const QWidget* view);
void setAutoresizingMask(QWidget* view, int mask);
int autoresizingMask(const QWidget* view);
int tagOf(const QWidget* view);
void setTagOf(QWidget* view, int tag);
// The first of `root` and its descendants with the tag.
QWidget* viewWithTag(QWidget* root, int tag);
// The child widgets of any widget, bottom first.
std::vector<QWidget*> subviewsOf(const QWidget* view);
// Whether the view is explicitly hidden (the platform's `hidden`).
bool isViewHidden(const QWidget* view);

}  // namespace ui
