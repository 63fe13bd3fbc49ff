#include "screens/contacts/EnterpriseContactsViewController.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/CustomBarViews.h"

namespace screens {

EnterpriseContactsViewController::EnterpriseContactsViewController(QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized(core::texts::kMenuEnterprise)), parent) {
  setObjectName("EnterpriseContactsViewController");
}

void EnterpriseContactsViewController::viewWillAppear(bool animated) {
  shell::RootScreen::viewWillAppear(animated);
  ui::setRightNavBarItem(this, nullptr);
}

}  // namespace screens
