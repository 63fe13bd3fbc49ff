// The text a received file previews as, from any bytes, and the blocks its
// view cuts any text into: decoded without fault; the blocks cover the text
// in order, leaving out only the line ends between them; none costs more
// than the view lays out at once or ends inside a character; and the view's
// text of a block maps back onto the text unit for unit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QString>

#include "screens/files/TextPreviewConversion.h"
#include "screens/files/WholeTextBlocks.h"

namespace {
void check(bool condition) {
  if (!condition) std::abort();
}

bool isLineEnd(QStringView between) {
  return between.isEmpty() || between == u"\r\n" || between == u"\n" || between == u"\r" ||
         between == QStringView(u"\u2028") || between == QStringView(u"\u2029");
}

void checkBlocks(const QString& text) {
  const auto blocks = screens::wholeTextBlocks(text);
  check(!blocks.empty());
  check(blocks.front().start == 0 && blocks.back().end == text.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const screens::WholeTextBlock& block = blocks[i];
    check(block.start <= block.end);
    const QStringView inside = QStringView(text).mid(block.start, block.end - block.start);
    check(screens::layoutCostOf(inside) <= screens::kWholeTextBlockCost);
    if (i + 1 < blocks.size()) {
      check(isLineEnd(QStringView(text).mid(block.end, blocks[i + 1].start - block.end)));
      // Not inside a character.
      if (block.end > 0 && block.end < text.size())
        check(!(text.at(block.end - 1).isHighSurrogate() && text.at(block.end).isLowSurrogate()));
    }
    const QString shown = screens::shownBlockText(inside);
    for (const QChar c : shown) check(c != QChar('\n') && c != QChar('\r') && c != QChar(QChar::ParagraphSeparator));
    check(screens::textOffsetIn(text, block, shown.size()) == block.end);
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const QString text = screens::previewText(bytes);
  checkBlocks(text);
  // The same text many times over, so that its lines outgrow a block.
  if (!text.isEmpty() && text.size() < 256) checkBlocks(text.repeated(8192 / text.size() + 1));
  return 0;
}
