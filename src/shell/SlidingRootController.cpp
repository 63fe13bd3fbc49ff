#include "shell/SlidingRootController.h"

namespace shell {

SlidingRootController::SlidingRootController(QWidget* parent) : QWidget(parent) {
  setObjectName("SlidingRootController");
}

void SlidingRootController::setTopViewController(QWidget* top) {
  clearTopViewController();
  top_ = top;
  if (top_) {
    top_->setParent(this);
    top_->show();
    top_->raise();
  }
  open_ = false;
  layout();
}

void SlidingRootController::clearTopViewController() {
  delete top_;
  top_ = nullptr;
  // The menu belongs to the screen it switches; a new main screen makes its own.
  delete underLeft_;
  underLeft_ = nullptr;
  underLeftIsMenu_ = false;
  open_ = false;
}

void SlidingRootController::setUnderLeftViewController(QWidget* underLeft, bool isSlideMenu) {
  delete underLeft_;
  underLeft_ = underLeft;
  underLeftIsMenu_ = underLeft && isSlideMenu;
  if (underLeft_) {
    underLeft_->setParent(this);
    underLeft_->setVisible(open_);
    underLeft_->lower();
  }
  layout();
}

void SlidingRootController::anchorTopViewToRight() {
  open_ = true;
  if (underLeft_) underLeft_->show();
  layout();
}

void SlidingRootController::resetTopView() {
  open_ = false;
  if (underLeft_) underLeft_->hide();
  layout();
}

void SlidingRootController::resizeEvent(QResizeEvent*) { layout(); }

void SlidingRootController::layout() {
  // The menu takes the full width; the top view covers all of it but the reveal.
  if (underLeft_) underLeft_->setGeometry(0, 0, width(), height());
  if (top_) top_->setGeometry(open_ ? reveal_ : 0, 0, width(), height());
}

}  // namespace shell
