#pragma once
#include <string>

#include "data/RecordTypes.h"

// An optional text as the tables' cells write it: "<none>" when absent.
namespace cells {

inline constexpr const char* kNone = "<none>";

inline data::OptionalText field(const std::string& f) {
  return f == kNone ? data::OptionalText() : data::OptionalText(f);
}

inline std::string show(const data::OptionalText& t) { return t ? *t : kNone; }

}  // namespace cells
