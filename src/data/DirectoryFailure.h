#pragma once
#include <string>

#include "data/RecordTypes.h"

namespace data {

// A group or contact operation the server refused with "ERR", or one that
// never left because the client went offline (then `errCode` is absent).
struct DirectoryFailure {
  std::string verb;      // the operation's verb ("AUIX", "DEV"...)
  OptionalText errCode;  // the server's error code
  OptionalText subject;  // the group (or shared file) the operation named, when known
};

}  // namespace data
