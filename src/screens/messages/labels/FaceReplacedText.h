#pragma once
#include <QString>
#include <string_view>

namespace screens {

// A received text with its face codes turned into face names, as the labels
// take it: what QString::fromStdString(faceReplace(text)) gives, made in
// one pass into one string no longer than the text's bytes (a face name
// takes no more UTF-16 units than its code takes bytes). A whole text of
// the largest size read costs only what the result holds.
QString faceReplacedText(std::string_view text);

}  // namespace screens
