#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/EnterpriseOrg.h"

namespace ui {
class Screen;
}

namespace screens {

// Whose details to show and the conversation they were opened from (handed
// on unchanged to the chat history that "Chek message" opens).
struct UserDetailSubject {
  std::string account;
  // The name the opener knows; shown in the header, and the name of a
  // record that has none.
  std::string name;
  std::string destinationID;
  std::string destinationName;
  // The opening conversation's real type (1 for a group), so that its
  // history shows sender names.
  std::int64_t conversationType = 0;
  bool isSearch = false;
  std::shared_ptr<data::EnterpriseOrg> group;
};

// Pushes the contact details on `from`'s navigation stack (bottom bar
// hidden), made with what the program's contacts tab was given. Without a
// stack, a contacts tab or an account nothing opens.
void openUserDetail(ui::Screen& from, UserDetailSubject subject);
// The details of an account seen outside a conversation: the directory's
// name, and the account's single chat as the conversation.
void openUserDetail(ui::Screen& from, const std::string& account);

}  // namespace screens
