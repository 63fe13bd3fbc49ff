#include "screens/settings/PersonCenterViewController.h"

#include <QLayout>
#include <QPushButton>

#include "core/NotificationNames.h"
#include "platform/LocalizedStrings.h"

namespace screens {

PersonCenterViewController::PersonCenterViewController(std::function<void()> onLogout,
                                                       platform::NotificationCenter* notifications, QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized("Settings")), parent),
      logout_(std::move(onLogout)),
      notifications_(notifications) {
  setObjectName("PersonCenterViewController");
  auto* button = new QPushButton(QString::fromStdString(platform::localized("Logout")), this);
  button->setObjectName("logoutButton");
  layout()->addWidget(button);
  connect(button, &QPushButton::clicked, this, [this] { logout(); });
}

void PersonCenterViewController::logout() {
  if (logout_) logout_();
}

void PersonCenterViewController::showEvent(QShowEvent* event) {
  // From the first showing on, for as long as the screen lives.
  if (notifications_ && !signedOut_)
    signedOut_ = notifications_->observe(core::notifications::kNotificationLoginOut,
                                         [this](const platform::Notification&) { logout(); });
  shell::RootScreen::showEvent(event);
}

}  // namespace screens
