#pragma once
#include "data/RecordTypes.h"

namespace data {

// A folder of the document server, filled from its XML listings.
struct DocumentFolder {
  OptionalText ObjID;
  OptionalText type;      // "1" public root, "3" personal root
  OptionalText style;
  OptionalText name;
  OptionalText Ace;       // access-rights code, decimal text
  OptionalText DispName;
  OptionalText rootSize;
  OptionalText usedSize;
  OptionalText mClassID;  // "102" for top-level folders
  OptionalText createName;
  OptionalText parentID;
  OptionalDate createDate;
  bool isRead = false;    // readable, derived from Ace
};

}  // namespace data
