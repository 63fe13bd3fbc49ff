#pragma once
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

}  // namespace data
