#pragma once
#include <functional>
#include <memory>

#include "data/EnterpriseOrg.h"
#include "data/QZUser.h"
#include "screens/groups/GroupScreenServices.h"

namespace ui {
class Screen;
}

namespace screens {

// The group screens as the program's tabs open them, with the openings of
// the other areas that are part of the program.
GroupScreenServices programGroupServices(platform::NotificationCenter& notifications,
                                         std::function<ui::Image(const data::ImageRef&)> picture);
// Group creation, with the contact whose details opened it (or none).
ui::Screen* makeGroupCreation(const GroupScreenServices& services, std::shared_ptr<data::QZUser> preset = nullptr);
// The settings of a group (the group chat's card button).
ui::Screen* makeGroupSettings(const GroupScreenServices& services, const data::EnterpriseOrg& group);

}  // namespace screens
