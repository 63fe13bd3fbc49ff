/*
 * Connects the group settings' member rows to the members and removal screens, building their
 * services from the contacts tab that contactsTabOf finds for `from`.
 */
#include "screens/groups/GroupMemberScreens.h"

#include <optional>

#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/MemberPicking.h"
#include "screens/groups/ContactgroupViewController.h"
#include "screens/groups/DeletGroupContactsViewController.h"
#include "screens/looks/PushScreen.h"
#include "ui/NavigationController.h"

namespace screens {

GroupMemberServices groupMemberServices(const EnterpriseContactsViewController& tab) {
  const auto& s = tab.services();
  // Only the notification centre, picture and single-chat opening are copied from the tab; the
  // composer slot stays nullptr.
  return GroupMemberServices{s.notifications, s.picture, s.openings.singleChat, nullptr};
}

namespace {

std::optional<GroupMemberServices> servicesFor(ui::Screen& from) {
  EnterpriseContactsViewController* tab = contactsTabOf(from);
  // With no contacts tab there are no services, and the callers below then push nothing.
  if (!tab) return std::nullopt;
  return groupMemberServices(*tab);
}

}  // namespace

void openGroupMembers(ui::Screen& from, const std::string& groupID, const std::string& groupName) {
  if (auto services = servicesFor(from))
    pushScreen(from, new ContactgroupViewController(*services, groupID, "", groupName, &from));
}

void openMemberRemoval(ui::Screen& from, const std::string& groupID, const std::string& groupName) {
  if (auto services = servicesFor(from))
    pushScreen(from, new DeletGroupContactsViewController(*services, groupID, "", groupName, &from));
}

}  // namespace screens
