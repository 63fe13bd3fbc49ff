/*
 * Keeps a vector of screens beside a QStackedWidget, under a fixed-height title label. The
 * vector's back is the visible screen, and its window title is the bar text. Each push or pop
 * updates the vector first and then calls showTop, so the stacked widget and the label follow it.
 */
#include "shell/NavigationStack.h"

#include <QVBoxLayout>

namespace shell {

NavigationStack::NavigationStack(QWidget* root, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  titleLabel_ = new QLabel(this);
  titleLabel_->setFixedHeight(kBarHeight);
  titleLabel_->setAlignment(Qt::AlignCenter);
  titleLabel_->setObjectName("navigationBar");
  // The bar colour of every tab's stack.
  titleLabel_->setStyleSheet("background: rgb(33, 38, 43); color: white; font-size: 17px; font-weight: bold;");
  stack_ = new QStackedWidget(this);
  layout->addWidget(titleLabel_);
  layout->addWidget(stack_, 1);
  screens_.push_back(root);
  stack_->addWidget(root);
  showTop();
}

void NavigationStack::pushViewController(QWidget* screen) {
  screens_.push_back(screen);
  stack_->addWidget(screen);
  showTop();
}

void NavigationStack::popViewController() {
  // With only the root left, a pop does nothing, so screens_ is never empty and back() in showTop
  // stays valid.
  if (screens_.size() < 2) return;
  QWidget* leaving = screens_.back();
  screens_.pop_back();
  showTop();
  stack_->removeWidget(leaving);
  delete leaving;
}

void NavigationStack::showTop() {
  stack_->setCurrentWidget(screens_.back());
  titleLabel_->setText(screens_.back()->windowTitle());
}

}  // namespace shell
