#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace shell {

// One item of the own tab bar: the image (normal or highlighted), the
// selected background, a transparent button taking the taps and the red count.
class QZTabBarItem : public QWidget {
  Q_OBJECT
 public:
  // Image names are looked up in the resources; a name with no image shows
  // `title` instead.
  QZTabBarItem(const QString& imageName, const QString& highlightImageName, const QString& title,
               QWidget* parent = nullptr);

  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  void setHighlighted(bool highlighted);
  bool isHighlighted() const { return highlighted_; }
  void setShowNewsDot(bool show);
  bool newsDotShown() const { return !redLabel_->isHidden(); }
  QLabel* redLabel() const { return redLabel_; }
  QPushButton* mFgButton() const { return fgButton_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPixmap normalImage_;
  QPixmap highlightImage_;
  QString title_;
  int tag_ = 0;
  bool highlighted_ = false;
  QLabel* bgImageView_;
  QLabel* imageView_;
  QPushButton* fgButton_;
  QLabel* redLabel_;
};

}  // namespace shell
