#include "screens/calls/CallViews.h"

#include <QPainter>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace screens {

CallViewBase::CallViewBase(QWidget* parent) : ui::View(parent) {
  setBackgroundColor(QColor(33, 38, 43));
  nameLabel_ = new ui::Label(this);
  nameLabel_->setTextColor(Qt::white);
  nameLabel_->setTextAlignment(Qt::AlignHCenter);
  QFont font;
  font.setPixelSize(20);
  nameLabel_->setFont(font);
  hangUp_ = new ui::Button(ui::ButtonType::Custom, this);
  const QString title = QString::fromStdString(platform::localized(core::texts::kHangUp));
  hangUp_->setTitle(title);
  hangUp_->setAccessibleName(title);
  hangUp_->setTitleColor(Qt::white);
  hangUp_->setBackgroundColor(QColor(229, 57, 53));
  hangUp_->setCornerRadius(22);
  hangUp_->addTarget(ui::TouchUpInside, [this](ui::Control*) { hangUpPressed(); });
}

void CallViewBase::layoutSubviews() {
  nameLabel_->setFrame(QRect(20, height() / 2 - 10, width() - 40, 30));
  hangUp_->setFrame(QRect(width() / 2 - 60, height() - 90, 120, 44));
}

void CallingView::paintEvent(QPaintEvent* event) {
  CallViewBase::paintEvent(event);
  if (remoteAvatar.isNull()) return;
  QPainter p(this);
  p.drawImage(QRect(width() / 2 - 40, height() / 2 - 110, 80, 80), remoteAvatar);
}

}  // namespace screens
