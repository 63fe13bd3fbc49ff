/*
 * Shows a title and a wrapping body label inset by 12 points. setBodyText lays out again at once,
 * and layoutSubviews sizes the label to its text's height at the inset width.
 */
#include "shell/RootScreen.h"

#include "ui/Fonts.h"
#include "ui/Label.h"

namespace shell {

namespace {
constexpr int kMargin = 12;
}

RootScreen::RootScreen(const QString& title, QWidget* parent) : ui::Screen(parent) {
  setObjectName(title);
  setTitle(title);
  setBackgroundColor(QColor(250, 250, 250));
  body_ = new ui::Label(this);
  body_->setFont(ui::systemFont(15));
  body_->setTextColor(QColor(60, 60, 60));
  body_->setNumberOfLines(0);
  body_->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void RootScreen::setBodyText(const QString& text) {
  body_->setText(text);
  layoutSubviews();
}

QString RootScreen::bodyText() const { return body_->text(); }

int RootScreen::bodyBottom() const { return body_->geometry().bottom() + 1; }

void RootScreen::layoutSubviews() {
  const int w = width() - 2 * kMargin;
  // An empty body takes no height, so bodyBottom returns just the margin, 12. The 10000 height
  // lets sizeThatFits return the full wrapped height.
  const int h = body_->text().isEmpty() ? 0 : body_->sizeThatFits(QSize(w, 10000)).height();
  body_->setFrame(QRect(kMargin, kMargin, w, h));
}

}  // namespace shell
