#pragma once
#include <string>

#include "data/RecordTypes.h"

namespace data {

// A group or contact operation the server refused with "ERR", or one that
// was never answered because the client went offline or its connection
// ended (then `errCode` is absent).
struct DirectoryFailure {
  std::string verb;      // the operation's verb ("AUIX", "DEV"...)
  OptionalText errCode;  // the server's error code
  OptionalText subject;  // the group (or shared file) the operation named, or the creation that asked
};

// The server made a new group: its ID and the subject the creation gave.
struct NewGroupReply {
  std::string groupID;
  OptionalText creation;
};

}  // namespace data
