#pragma once
#include "data/RecordTypes.h"

namespace data {

// The chat screens' copy of one file piece of a mixed body.
struct FileModel {
  OptionalText fileName;
  OptionalText fileSize;
  OptionalText fileInfo;  // text whose part before the first ";" is the file name
  OptionalText filType;   // decimal type; "2" marks a folder
};

}  // namespace data
