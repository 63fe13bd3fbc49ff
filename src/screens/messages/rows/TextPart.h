#pragma once
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace screens {

// What a row shows of a text that may be very long (a pasted log): its
// first lines, at most so many characters, so that laying it out and
// drawing it cost a bounded time and memory whatever came. A cut text shows
// a sign that it goes on, and a tap opens it whole; copying, forwarding and
// searching take the whole text from the message.
struct TextPartLimits {
  int lines = 0;
  int characters = 0;
};
// Text bubbles and the text pieces of mixed rows.
inline constexpr TextPartLimits kBubbleTextLimits{200, 4000};
// System rows, whose plain label lays its text out at each paint.
inline constexpr TextPartLimits kSystemTextLimits{20, 1000};

struct TextPart {
  QString text;
  bool cut = false;  // the text goes on past `text`
};

// The first `limits.lines` lines (a line feed, a carriage return or a line
// or paragraph separator ends a line) and at most `limits.characters`
// characters of a text: cut by the characters, it ends with the last whole
// line when that ends in its second half, and never inside a character.
TextPart textPart(const QString& text, TextPartLimits limits);

// The same of a message's UTF-8 text after `convert` (the face codes turned
// into face names), converting only as much of it as the part can need.
TextPart textPartOf(std::string_view text, TextPartLimits limits, std::string (*convert)(std::string_view) = nullptr);
// The bytes of a message's text that its part under `limits` can need
// (and one more, to tell whether it goes on).
std::size_t textPartSourceBytes(TextPartLimits limits);

// A message's optional text as a view, never copied: empty without one.
inline std::string_view viewOf(const std::optional<std::string>& text) {
  return text ? std::string_view(*text) : std::string_view();
}

// A received name as labels, titles and assistive technology are given it
// (core::shownName, as a QString).
QString shownNameOf(std::string_view name);

}  // namespace screens
