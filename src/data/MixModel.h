#pragma once
#include "data/RecordTypes.h"

namespace data {

// One piece of a mixed body, in document order. A text or mention piece has
// `type` "1" and `fileType` "1024"; a "File" piece carries its attributes.
struct MixModel {
  OptionalText name;
  OptionalText size;
  OptionalText fshost;
  OptionalText fileType;
  OptionalText type;
  OptionalText fileInfo;  // the piece's text
  OptionalText textInfo;  // declared; nothing sets or reads it

  bool operator==(const MixModel&) const = default;
};

}  // namespace data
