#pragma once
#include <functional>
#include <memory>
#include <string>

#include "data/EnterpriseOrg.h"
#include "screens/history/ChatRecordSubject.h"

namespace ui {
class Screen;
}

namespace screens {

// The screens a tap on the contacts tab opens, handed in by the program: the
// chat with a person (by account, with the display name and whether a
// search is active), a group's chat (its ID, name and record), group
// creation and a conversation's history. One that is missing or answers nullptr opens nothing, which is
// what the tab does while that screen is not part of the program yet.
struct ContactsOpenings {
  std::function<ui::Screen*(const std::string& account, const std::string& name, bool isSearch)> singleChat;
  std::function<ui::Screen*(const std::shared_ptr<data::EnterpriseOrg>& group)> groupChat;
  std::function<ui::Screen*()> groupCreation;
  // A conversation's history viewer (the contact details' "Chek message").
  std::function<ui::Screen*(const ChatRecordSubject& subject)> chatRecord;
};

}  // namespace screens
