#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/EnterpriseOrg.h"
#include "data/ImageDecoder.h"
#include "data/QZUser.h"
#include "platform/NotificationCenter.h"
#include "ui/Image.h"

namespace ui {
class Screen;
}

namespace screens {

// The screens the group screens open that other areas make, handed in by
// the program. One that is missing or answers nullptr opens nothing, which
// is what a row does while that screen is not part of the program yet.
struct GroupOpenings {
  // Opens the member picker over `from`. With `picked`, the people ticked
  // come back to it at "Confirm" (the directory's records, or the search
  // overlay's for people it lacks); without it, the picks are added to the
  // named group by its members screen. `presetAccount` is treated as already
  // picked-for (creation from a person's details); empty for none.
  using PickedPeople = std::vector<std::shared_ptr<data::QZUser>>;
  std::function<void(ui::Screen& from, const std::string& presetAccount, const std::string& groupID,
                     const std::string& groupName, std::function<void(PickedPeople)> picked)>
      pickMembers;
  // The chat of a group just created (its ID and name only).
  std::function<ui::Screen*(const std::string& groupID, const std::string& groupName)> newGroupChat;
  // The rows of the group settings: the shared files and the rename editor,
  // each made for the group's ID and name, and pushed by the settings.
  std::function<ui::Screen*(const std::string& groupID, const std::string& groupName)> sharedFiles;
  std::function<ui::Screen*(const std::string& groupID, const std::string& groupName)> rename;
  // The members screen and the removal of members, which push themselves on
  // `from`'s stack.
  std::function<void(ui::Screen& from, const std::string& groupID, const std::string& groupName)> members;
  std::function<void(ui::Screen& from, const std::string& groupID, const std::string& groupName)> removeMembers;
};

// What a group screen is given besides the managers' class accessors.
struct GroupScreenServices {
  platform::NotificationCenter& notifications;
  // The screens' picture of an avatar the directory hands out.
  std::function<ui::Image(const data::ImageRef&)> picture;
  GroupOpenings openings = {};
};

}  // namespace screens
