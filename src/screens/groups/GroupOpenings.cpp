/*
 * Opens the group settings and group creation from other screens, each time finding the navigation
 * stack and contacts tab of `from` and pushing with the bottom bar hidden. The ID-and-name form
 * looks the group up in the directory's group list and then hands off to the record form, which
 * builds the group services from the tab's own.
 */
#include "screens/groups/GroupOpenings.h"

#include "data/UsersManager.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/MemberPicking.h"
#include "screens/groups/CreateGroupViewController.h"
#include "screens/groups/GroupScreenCatalog.h"
#include "ui/NavigationController.h"

namespace screens {

namespace {

void push(ui::NavigationController& navigation, ui::Screen* screen) {
  // Every screen pushed here hides the bottom bar and is pushed animated.
  screen->setHidesBottomBarWhenPushed(true);
  navigation.pushViewController(screen, true);
}

}  // namespace

void openGroupSettings(ui::Screen& from, const data::EnterpriseOrg& group) {
  ui::NavigationController* navigation = from.navigationController();
  EnterpriseContactsViewController* tab = contactsTabOf(from);
  if (!navigation || !tab) return;
  const auto& s = tab->services();
  push(*navigation, makeGroupSettings(programGroupServices(s.notifications, s.picture), group));
}

void openGroupSettings(ui::Screen& from, const std::string& groupID, const std::string& groupName) {
  // A null group array skips the search and goes straight to the bare record.
  if (const auto& groups = data::UsersManager::sharedManager().groupArray())
    for (const auto& g : *groups) {
      if (!g || g->orgID != groupID) continue;
      // A copy, so filling in the name leaves the directory's record unchanged.
      data::EnterpriseOrg listed = *g;
      if (!listed.orgName || listed.orgName->empty()) listed.orgName = groupName;
      // The first matching entry wins; later entries with the same ID are not looked at.
      return openGroupSettings(from, listed);
    }
  data::EnterpriseOrg group;
  group.orgID = groupID;
  group.orgName = groupName;
  openGroupSettings(from, group);
}

void openGroupCreation(ui::Screen& from, std::shared_ptr<data::QZUser> preset) {
  ui::NavigationController* navigation = from.navigationController();
  EnterpriseContactsViewController* tab = contactsTabOf(from);
  // A missing creation opening counts like a missing stack or tab: nothing opens.
  if (!navigation || !tab || !tab->services().openings.groupCreation) return;
  // The creation as the program's contacts tab makes it (with the new
  // group's chat), given the preset member.
  ui::Screen* screen = tab->services().openings.groupCreation();
  if (!screen) return;
  // Only a CreateGroupViewController takes the preset; another screen type, or no preset, is
  // pushed as it came.
  if (auto* creation = qobject_cast<CreateGroupViewController*>(screen); creation && preset)
    creation->setUser(std::move(preset));
  push(*navigation, screen);
}

}  // namespace screens
