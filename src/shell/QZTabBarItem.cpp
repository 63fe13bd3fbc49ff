#include "shell/QZTabBarItem.h"

namespace shell {

QZTabBarItem::QZTabBarItem(const QString& imageName, const QString& highlightImageName, const QString& title,
                           QWidget* parent)
    : QWidget(parent),
      normalImage_(QPixmap(":/images/" + imageName)),
      highlightImage_(QPixmap(":/images/" + highlightImageName)),
      title_(title) {
  bgImageView_ = new QLabel(this);
  bgImageView_->setStyleSheet("background: rgb(20, 24, 28);");
  bgImageView_->hide();
  imageView_ = new QLabel(this);
  imageView_->setAlignment(Qt::AlignCenter);
  fgButton_ = new QPushButton(this);
  fgButton_->setFlat(true);
  fgButton_->setStyleSheet("background: transparent; border: none;");
  fgButton_->setAccessibleName(title);
  redLabel_ = new QLabel(this);
  redLabel_->setFixedSize(15, 15);
  redLabel_->setAlignment(Qt::AlignCenter);
  redLabel_->setStyleSheet(
      "background: rgb(255, 59, 48); color: white; border-radius: 7px; font-size: 10px; font-weight: bold;");
  redLabel_->hide();
  setHighlighted(false);
}

void QZTabBarItem::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  bgImageView_->setVisible(highlighted);
  const QPixmap& image = highlighted ? highlightImage_ : normalImage_;
  if (!image.isNull()) {
    imageView_->setPixmap(image);
  } else {
    imageView_->setText(title_);
    imageView_->setStyleSheet(highlighted ? "color: rgb(74, 163, 255); font-size: 12px;"
                                          : "color: rgb(190, 195, 200); font-size: 12px;");
  }
}

void QZTabBarItem::setShowNewsDot(bool show) {
  if (show) {
    redLabel_->move(imageView_->width() - 27 - redLabel_->width() / 2 + 8, 8 - redLabel_->height() / 2 + 2);
    redLabel_->raise();
  }
  redLabel_->setVisible(show);
}

void QZTabBarItem::resizeEvent(QResizeEvent*) {
  const QRect r(0, 0, width(), height());
  bgImageView_->setGeometry(r);
  imageView_->setGeometry(r);
  fgButton_->setGeometry(r);
  if (!redLabel_->isHidden()) setShowNewsDot(true);
}

}  // namespace shell
