#include "screens/contacts/MyContactsViewController.h"

#include <QLayout>

#include "platform/LocalizedStrings.h"
#include "shell/SlidingRootController.h"

namespace screens {

MyContactsViewController::MyContactsViewController(shell::SlidingRootController* sliding, QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized("Personal")), parent), sliding_(sliding) {
  setObjectName("MyContactsViewController");
  auto* menu = new QPushButton(QString::fromStdString(platform::localized("Menu")), this);
  menu->setObjectName("menuButton");
  layout()->addWidget(menu);
  connect(menu, &QPushButton::clicked, this, [this] { actionShowSideMenu(); });
}

void MyContactsViewController::actionShowSideMenu() {
  if (sliding_) sliding_->anchorTopViewToRight();
}

}  // namespace screens
