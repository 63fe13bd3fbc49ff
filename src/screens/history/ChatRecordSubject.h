#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/EnterpriseOrg.h"

namespace screens {

// Whose stored messages the history viewer shows: the conversation the
// contact details were opened from, handed on unchanged.
struct ChatRecordSubject {
  std::string destinationID;
  // 0 a single chat, 1 a group (its members' names show), 2 a temporary group.
  std::int64_t conversationType = 0;
  std::string destinationName;
  bool isSearch = false;
  // The group record the details were given, if any; a group conversation
  // whose group is no longer listed gets the "kicked out" alert.
  std::shared_ptr<data::EnterpriseOrg> group;
};

}  // namespace screens
