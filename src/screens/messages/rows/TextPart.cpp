#include "screens/messages/rows/TextPart.h"

#include <algorithm>

#include "core/ShownText.h"
#include "ui/ShownText.h"

namespace screens {

namespace {

bool endsTextLine(const QString& text, qsizetype i) {
  const QChar c = text[i];
  if (c == u'\r') return i + 1 >= text.size() || text[i + 1] != u'\n';  // "\r\n" ends at its "\n"
  return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// A face code is at most this many bytes and becomes a face name of at
// least a third as many characters; a UTF-8 character is at most four
// bytes. So this many bytes of the source hold at least `characters`
// characters once converted.
std::size_t sourceBytesFor(int characters) { return static_cast<std::size_t>(characters) * 12 + 64; }

}  // namespace

TextPart textPart(const QString& text, TextPartLimits limits) {
  qsizetype end = std::min<qsizetype>(text.size(), std::max(0, limits.characters));
  int lines = 0;
  qsizetype lastLineEnd = -1;
  for (qsizetype i = 0; i < end; ++i) {
    if (!endsTextLine(text, i)) continue;
    lastLineEnd = text[i] == u'\n' && i > 0 && text[i - 1] == u'\r' ? i - 1 : i;
    if (++lines == limits.lines) {
      if (i + 1 >= text.size()) return {text, false};  // nothing but the line's end
      return {text.left(lastLineEnd), true};
    }
  }
  if (end >= text.size()) return {text, false};
  // Cut at the end of a whole line when one ends in the part's second half.
  if (lastLineEnd >= end / 2) return {text.left(lastLineEnd), true};
  // Else at the start of a character (a surrogate pair, an emoji sequence),
  // or inside a first character longer than the part.
  return {ui::shownPart(text, end), true};
}

std::size_t textPartSourceBytes(TextPartLimits limits) { return sourceBytesFor(limits.characters) + 1; }

TextPart textPartOf(std::string_view text, TextPartLimits limits, std::string (*convert)(std::string_view)) {
  // The source up to its `lines`-th line feed and one byte more (whether
  // the text goes on), or as many bytes as the part can need: a text
  // counted in other line ends stops there sooner.
  std::size_t end = std::min(text.size(), sourceBytesFor(limits.characters));
  int lines = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n' && ++lines == limits.lines) {
      end = std::min(text.size(), i + 2);
      break;
    }
  }
  const bool whole = end >= text.size();
  const std::string_view source = text.substr(0, end);
  TextPart part =
      textPart(convert ? QString::fromStdString(convert(source)) : QString::fromUtf8(source.data(), source.size()), limits);
  part.cut = part.cut || !whole;
  return part;
}

QString shownNameOf(std::string_view name) { return QString::fromStdString(core::shownName(name)); }

}  // namespace screens
