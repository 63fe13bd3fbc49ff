#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The plain text of a rich-text (RTF) document: paragraphs and line breaks
// become "\n", tabs "\t"; font, colour and style tables, pictures and other
// destinations are skipped; "\'hh" bytes are decoded in the document's ANSI
// code page and "\uN" characters taken as Unicode. A document of valid
// UTF-8 gives valid UTF-8 no longer than itself: characters are kept or
// skipped whole. Nothing when the text is not an RTF document (it must open
// with "{\rtf").
std::optional<std::string> rtfToPlainText(std::string_view rtf);

}  // namespace core
