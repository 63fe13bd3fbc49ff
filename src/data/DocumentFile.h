#pragma once
#include "data/RecordTypes.h"

namespace data {

// A file of the document server.
struct DocumentFile {
  OptionalText ObjID;
  OptionalText style;
  OptionalText name;
  OptionalText createName;
  OptionalText fileSize;
  OptionalText version;
  OptionalText userData;
  OptionalText parentID;
  OptionalText Ace;
  OptionalDate createDate;
  OptionalDate modifyDate;
  bool isRead = false;
  bool isDownLoad = false;  // may be downloaded, derived from Ace
  CustomInfo customInfo;    // transfer state while downloading
};

}  // namespace data
