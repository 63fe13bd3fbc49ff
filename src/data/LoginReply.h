#pragma once
#include <map>
#include <string>

#include "data/QZUser.h"
#include "data/RecordTypes.h"

namespace data {

// The values of a successful login reply ("USR") that the records take:
// items 2, 3, 4 and 9 of its parameter list and its named properties. The
// connection manager fills it from the received command.
struct LoginReply {
  OptionalText userServerId;  // item 2
  OptionalText account;       // item 3, as received
  OptionalText name;          // item 4, as received
  OptionalText itemIndex;     // item 9
  std::map<std::string, std::string> properties;

  OptionalText property(const std::string& key) const;

  // The own user as the directory keeps it: typed ID, account and name as
  // received, signature from "note", online (code 1), no parent list.
  QZUser directoryUser() const;

  // The own account's form: blanks for "%20", then lower case.
  static std::string ownAccountForm(const std::string& account);
};

}  // namespace data
