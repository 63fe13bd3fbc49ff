/*
 * Opens the member picker. contactsTabOf scans the tab container's stacks for one rooted at the
 * contacts tab. openMemberPicker builds a new contacts screen from that tab's services, hands it
 * the request and pushes it.
 */
#include "screens/contacts/MemberPicking.h"

#include "screens/contacts/EnterpriseContactsViewController.h"
#include "shell/ScreenFactory.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"

namespace screens {

EnterpriseContactsViewController* contactsTabOf(ui::Screen& from) {
  ui::TabBarController* tabs = from.tabBarController();
  if (!tabs) return nullptr;
  for (ui::Screen* tab : tabs->viewControllers()) {
    auto* stack = qobject_cast<ui::NavigationController*>(tab);
    // Tabs that are not navigation stacks, or whose stacks are empty, are passed over; the first
    // matching root is returned.
    if (!stack || stack->viewControllers().empty()) continue;
    if (auto* contacts = qobject_cast<EnterpriseContactsViewController*>(stack->viewControllers().front()))
      return contacts;
  }
  return nullptr;
}

void openMemberPicker(ui::Screen& from, MemberPickRequest request) {
  ui::NavigationController* navigation = from.navigationController();
  EnterpriseContactsViewController* tab = contactsTabOf(from);
  if (!navigation || !tab) return;
  auto* picker = new EnterpriseContactsViewController(tab->services());
  picker->setMemberPickRequest(std::move(request), &from);
  picker->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(picker, true);
}

}  // namespace screens
