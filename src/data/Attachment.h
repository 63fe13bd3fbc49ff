#pragma once
#include "data/RecordTypes.h"

namespace data {

// One file of a message, an announcement, the file server or the document
// server. Held by shared pointer: the file-server client and the screens see
// the same record and its transfer state.
struct Attachment {
  OptionalText attachmentName;        // the file name (stored form: file ID, "_", name)
  OptionalText attachmentGuid;        // the file ID on the file server (document server: object ID)
  OptionalText attachmentSize;        // decimal byte count
  OptionalText attachmenttype;        // "3" for a file piece of a mixed body
  OptionalText attachmentError;       // the file server's error code text
  OptionalText attachmentCreater;     // the creator's name
  OptionalDate attachmentCreateDate;
  OptionalDate attachmentModifyDate;
  bool isDocFile = false;             // kept in the account's Document folder
  CustomInfo customInfo;              // transfer state (file-server client)
};

}  // namespace data
