#include "shell/RootScreen.h"

#include <QVBoxLayout>

namespace shell {

RootScreen::RootScreen(const QString& title, QWidget* parent) : QWidget(parent) {
  setWindowTitle(title);
  setAttribute(Qt::WA_StyledBackground, true);
  setStyleSheet("background: rgb(250, 250, 250);");
  auto* layout = new QVBoxLayout(this);
  body_ = new QLabel(this);
  body_->setWordWrap(true);
  body_->setStyleSheet("color: rgb(60, 60, 60); font-size: 15px;");
  body_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  layout->addWidget(body_);
}

void RootScreen::setBodyText(const QString& text) { body_->setText(text); }

}  // namespace shell
