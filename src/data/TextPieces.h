#pragma once
#include <string_view>
#include <vector>

namespace data {

// The pieces of `text` between the separators, empty ones kept: "a;;b" gives
// "a", "" and "b", and the empty text one empty piece. They view `text`.
inline std::vector<std::string_view> splitPieces(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace data
