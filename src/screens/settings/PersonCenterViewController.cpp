#include "screens/settings/PersonCenterViewController.h"

#include <QLayout>
#include <QPushButton>

#include "platform/LocalizedStrings.h"

namespace screens {

PersonCenterViewController::PersonCenterViewController(std::function<void()> onLogout, QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized("Settings")), parent), logout_(std::move(onLogout)) {
  setObjectName("PersonCenterViewController");
  auto* button = new QPushButton(QString::fromStdString(platform::localized("Logout")), this);
  button->setObjectName("logoutButton");
  layout()->addWidget(button);
  connect(button, &QPushButton::clicked, this, [this] { logout(); });
}

void PersonCenterViewController::logout() {
  if (logout_) logout_();
}

}  // namespace screens
