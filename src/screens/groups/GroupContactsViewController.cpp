#include "screens/groups/GroupContactsViewController.h"

#include "platform/LocalizedStrings.h"

namespace screens {

GroupContactsViewController::GroupContactsViewController(QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized("Group")), parent) {
  setObjectName("GroupContactsViewController");
}

}  // namespace screens
