#pragma once
#include <string>

#include "data/RecordTypes.h"

namespace data {

// A group or contact operation the server refused with "ERR", or one that
// was never answered because the client went offline or its connection
// ended (then `errCode` is absent). A member list ("LIM") fails the same way.
struct DirectoryFailure {
  std::string verb;      // the operation's verb ("AUIX", "DEV", "LIM"...)
  OptionalText errCode;  // the server's error code
  // The group (or shared file) the operation named, the creation that
  // asked, or for "LIM" the list's typed ID (as kLIMFinishNotification names it).
  OptionalText subject;
};

// The server made a new group: its ID and the subject the creation gave.
struct NewGroupReply {
  std::string groupID;
  OptionalText creation;
};

}  // namespace data
