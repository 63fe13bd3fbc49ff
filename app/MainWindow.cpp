/*
 * A fixed 320 by 568 window laid out top to bottom: the status label at index 0, then either the
 * current screen or an empty stretch.
 */
#include "app/MainWindow.h"

namespace app {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
  setWindowTitle("KorvexIM");
  setFixedSize(kWidth, kHeight);
  // Closing hides the window rather than deleting it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  status_ = new QLabel(this);
  status_->setFixedHeight(kStatusBarHeight);
  status_->setAlignment(Qt::AlignCenter);
  status_->setStyleSheet("background: rgb(33, 38, 43); color: white;");
  layout_->addWidget(status_);
  layout_->addStretch(1);
}

void MainWindow::setStatusText(const QString& text) { status_->setText(text); }

void MainWindow::setScreen(QWidget* screen) {
  // Removes everything after the status label, old screen or stretch alike, so exactly one item is
  // left below it.
  while (layout_->count() > 1) {
    QLayoutItem* item = layout_->takeAt(1);
    if (QWidget* old = item->widget()) {
      old->hide();
      // The old screen may be the one whose code is running now.
      old->deleteLater();
    }
    delete item;
  }
  screen_ = screen;
  if (screen_) {
    screen_->setParent(this);
    layout_->addWidget(screen_, 1);
    screen_->show();
  } else {
    layout_->addStretch(1);
  }
}

}  // namespace app
