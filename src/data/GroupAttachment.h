#pragma once
#include <memory>
#include <vector>

#include "data/RecordTypes.h"

namespace data {

// One file shared in a group, from one "LVF" reply (property in comments).
struct GroupAttachment {
  OptionalText groupAttachName;       // "filename"
  OptionalText groupAttachGuid;       // "fileid"
  OptionalText groupAttachSize;       // "filesize"
  OptionalDate groupAttachSendDate;   // "senddate", a GMT server time
  OptionalText groupAttachSendID;     // "sendid"
  OptionalText groupAttachSendName;   // "sendname"
  OptionalText groupAttachSendLogin;  // "sendlogin"
  OptionalText groupAttachStatus;     // "filestatus"
  OptionalText groupAttachID;         // "id"
  OptionalText groupAttachMD5;        // "filemd5"
};

// The object of "GroupAttachList": the directory manager's own list of
// shared files and the group whose "LVF" the replies answered. The replies
// name no group; the manager takes it from its outstanding requests, in the
// order they went out (absent when none was outstanding).
struct GroupAttachListing {
  OptionalText groupID;
  std::shared_ptr<std::vector<std::shared_ptr<GroupAttachment>>> files;
};

}  // namespace data
