#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace data {

// The type name the search screen hands to the contact search with a text,
// chosen by the text's first character: "Chinese" for U+4E01 to U+9FFE,
// "NSNumber" for a digit from "1" to "8" (the contact search then looks in
// the phone columns), "PinYin" for a character from "B" to "y"; nothing for
// any other first character or an empty text.
std::optional<std::string> isIncludeStringTypeInString(std::string_view text);

}  // namespace data
