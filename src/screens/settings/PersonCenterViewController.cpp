#include "screens/settings/PersonCenterViewController.h"

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/Label.h"

namespace screens {

PersonCenterViewController::PersonCenterViewController(std::function<void()> onLogout,
                                                       platform::NotificationCenter* notifications, QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized(core::texts::kTabSettings)), parent),
      logout_(std::move(onLogout)),
      notifications_(notifications) {
  setObjectName("PersonCenterViewController");
  const QString title = QString::fromStdString(platform::localized(core::texts::kLogout));
  logoutButton_ = new ui::Button(ui::ButtonType::Custom, this);
  logoutButton_->setObjectName("logoutButton");
  logoutButton_->setTitle(title);
  logoutButton_->setTitleColor(Qt::white);
  logoutButton_->setBackgroundImage(ui::Image::named("btn_bg_red").stretchableImage(15, 15));
  logoutButton_->setBackgroundImage(ui::Image::named("btn_pressed_bg_red").stretchableImage(15, 15),
                                    ui::ControlStateHighlighted);
  logoutButton_->titleLabel()->setFont(ui::boldSystemFont(17));
  logoutButton_->setAccessibleName(title);
  logoutButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { logout(); });
}

void PersonCenterViewController::logout() {
  if (logout_) logout_();
}

void PersonCenterViewController::layoutSubviews() {
  shell::RootScreen::layoutSubviews();
  logoutButton_->setFrame(QRect(10, bodyBottom() + 20, width() - 20, 44));
}

void PersonCenterViewController::viewWillAppear(bool animated) {
  shell::RootScreen::viewWillAppear(animated);
  // From the first showing on, for as long as the screen lives.
  if (notifications_ && !signedOut_)
    signedOut_ = notifications_->observe(core::notifications::kNotificationLoginOut,
                                         [this](const platform::Notification&) { logout(); });
}

}  // namespace screens
