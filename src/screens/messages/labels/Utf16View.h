#pragma once
#include <QString>
#include <cstddef>
#include <string_view>

namespace screens {

// The UTF-16 text of `s` for the message text rules, without a copy; valid
// while `s` is unchanged.
inline std::u16string_view utf16View(const QString& s) {
  return std::u16string_view(reinterpret_cast<const char16_t*>(s.constData()), static_cast<std::size_t>(s.size()));
}

}  // namespace screens
