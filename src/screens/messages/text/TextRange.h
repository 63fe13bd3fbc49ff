#pragma once
#include <cstdint>

namespace screens {

// A run of a text in UTF-16 units (the units both ICU and Qt index by).
struct TextRange {
  std::int32_t location = 0;
  std::int32_t length = 0;

  std::int32_t end() const { return location + length; }
  bool contains(std::int32_t index) const { return index >= location && index < end(); }
  bool intersects(const TextRange& other) const { return location < other.end() && other.location < end(); }
  bool operator==(const TextRange&) const = default;
};

}  // namespace screens
