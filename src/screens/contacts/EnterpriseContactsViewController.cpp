#include "screens/contacts/EnterpriseContactsViewController.h"

#include "platform/LocalizedStrings.h"

namespace screens {

EnterpriseContactsViewController::EnterpriseContactsViewController(QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized("Enterprise")), parent) {
  setObjectName("EnterpriseContactsViewController");
}

}  // namespace screens
