/*
 * Assembles the group screens' services for the program: the notification centre and avatar
 * picture, plus openings that route to the member picker, rename editor, shared files and member
 * screens, with newGroupChat left empty. makeGroupCreation and makeGroupSettings then build their
 * screens from such services.
 */
#include "screens/groups/GroupScreenCatalog.h"

#include "screens/contacts/MemberPicking.h"
#include "screens/groupfiles/GroupShareFileViewController.h"
#include "screens/groups/GroupMemberScreens.h"
#include "screens/groups/CreateGroupViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/settings/ModifySignViewController.h"

namespace screens {

GroupScreenServices programGroupServices(platform::NotificationCenter& notifications,
                                         std::function<ui::Image(const data::ImageRef&)> picture) {
  // openings starts empty and is filled field by field below.
  GroupScreenServices services{notifications, std::move(picture), {}};
  GroupOpenings& open = services.openings;
  // Packs the arguments into a MemberPickRequest; an empty `picked` is passed on as it is.
  open.pickMembers = [](ui::Screen& from, const std::string& presetAccount, const std::string& groupID,
                        const std::string& groupName, std::function<void(GroupOpenings::PickedPeople)> picked) {
    MemberPickRequest request;
    request.presetAccount = presetAccount;
    request.groupID = groupID;
    request.groupName = groupName;
    request.picked = std::move(picked);
    openMemberPicker(from, std::move(request));
  };
  // The centre is captured by reference, so it has to outlive these services and every rename
  // screen opened through them.
  open.rename = [&notifications](const std::string& groupID, const std::string& groupName) -> ui::Screen* {
    return new ModifySignViewController(QString::fromStdString(groupName), QString::fromStdString(groupID), true,
                                        notifications);
  };
  open.sharedFiles = [&notifications](const std::string& groupID, const std::string& groupName) -> ui::Screen* {
    return new groupfiles::GroupShareFileViewController(groupID, notifications, {}, groupName);
  };
  // members and removeMembers push their own screens and return nothing, while rename and
  // sharedFiles hand back a screen for the settings to push.
  open.members = [](ui::Screen& from, const std::string& groupID, const std::string& groupName) {
    openGroupMembers(from, groupID, groupName);
  };
  open.removeMembers = [](ui::Screen& from, const std::string& groupID, const std::string& groupName) {
    openMemberRemoval(from, groupID, groupName);
  };
  return services;
}

ui::Screen* makeGroupCreation(const GroupScreenServices& services, std::shared_ptr<data::QZUser> preset) {
  auto* screen = new CreateGroupViewController(services);
  // A null preset leaves the creation with no preset member.
  if (preset) screen->setUser(std::move(preset));
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

ui::Screen* makeGroupSettings(const GroupScreenServices& services, const data::EnterpriseOrg& group) {
  // The screen is made without a parent widget, the constructor's default.
  return new GroupManagerViewController(services, group);
}

}  // namespace screens
