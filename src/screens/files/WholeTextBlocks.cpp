#include "screens/files/WholeTextBlocks.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace screens {

namespace {

// The length of the line end at `at`: 2 for CR LF; 1 for LF, CR, a line or
// a paragraph separator; 0 for any other character.
qsizetype lineEndAt(QStringView text, qsizetype at) {
  const char16_t c = text[at].unicode();
  if (c == u'\r') return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
  return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ? 1 : 0;
}

// The units of the character at `at`: 2 for a surrogate pair.
qsizetype unitsAt(QStringView text, qsizetype at) {
  return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

// What the character whose first unit is `first` costs to lay out.
int characterCost(char16_t first) {
  if ((first >= 0x20 && first < 0x7F) || first == u'\t') return 1;
  const bool costly = QChar::isSurrogate(first) || (first >= 0x20D0 && first <= 0x20FF) ||
                      (first >= 0xFE00 && first <= 0xFE0F);
  return costly ? kCostlyCharacterCost : 4;
}

// Whether lines may break after the character whose first unit is `first`
// (roughly: blanks, and the characters of scripts written without blanks,
// emoji among them), so that it ends a word.
bool endsWord(char16_t first) {
  return first == u' ' || first == u'\t' || (first >= 0x2000 && first <= 0x200B) || (first >= 0x2E80 && first <= 0x9FFF) ||
         (first >= 0xAC00 && first <= 0xD7AF) || (first >= 0xF900 && first <= 0xFAFF) ||
         (first >= 0xFF00 && first <= 0xFFEF) || QChar::isSurrogate(first);
}

// Characters a boundary finder reads on either side of where it looks.
constexpr qsizetype kFinderContext = 32;

// Whether a regional indicator (half of a flag) ends just before `at`.
bool regionalIndicatorBefore(QStringView text, qsizetype at) {
  return at >= 2 && text[at - 2].unicode() == 0xD83C && text[at - 1].unicode() >= 0xDDE6 &&
         text[at - 1].unicode() <= 0xDDFF;
}

// The last place in (from, to] where the text may be broken into lines
// (`type` Line) or between two grapheme clusters (`type` Grapheme), or -1.
// Only a window around that span is analysed, from no earlier than
// `blockStart` (a place between two clusters): regional indicators pair
// into flags counting from the first of a run, so a window never starts
// inside a run.
qsizetype lastBoundary(QStringView text, QTextBoundaryFinder::BoundaryType type, qsizetype blockStart, qsizetype from,
                       qsizetype to) {
  from = std::max(from, blockStart);
  qsizetype windowStart = std::max(blockStart, from - kFinderContext);
  while (windowStart > blockStart && regionalIndicatorBefore(text, windowStart)) windowStart -= 2;
  const qsizetype windowEnd = std::min(text.size(), to + kFinderContext);
  QTextBoundaryFinder finder(type, text.mid(windowStart, windowEnd - windowStart));
  finder.setPosition(to - windowStart);
  for (qsizetype at = finder.position(); at > from - windowStart; at = finder.toPreviousBoundary()) {
    const bool allowed = type == QTextBoundaryFinder::Line
                             ? finder.boundaryReasons().testFlag(QTextBoundaryFinder::BreakOpportunity)
                             : finder.isAtBoundary();
    if (allowed) return windowStart + at;
  }
  return -1;
}

}  // namespace

std::vector<WholeTextBlock> wholeTextBlocks(QStringView text) {
  std::vector<WholeTextBlock> blocks;
  const qsizetype size = text.size();
  qsizetype start = 0;
  for (;;) {
    qsizetype cost = 0;
    qsizetype at = start;
    qsizetype lastLineEnd = -1;  // of those inside the block
    qsizetype wordStart = start;  // of the word `at` is in
    bool full = false;
    bool longWord = false;
    while (at < size) {
      const qsizetype lineEnd = lineEndAt(text, at);
      const char16_t first = text[at].unicode();
      cost += lineEnd ? kLineEndCost : characterCost(first);
      if (cost > kWholeTextBlockCost) {
        full = true;
        break;
      }
      if (lineEnd) {
        lastLineEnd = at;
        at += lineEnd;
        wordStart = at;
        continue;
      }
      const qsizetype units = unitsAt(text, at);
      if (endsWord(first)) {
        wordStart = at + units;
      } else if (at + units - wordStart > kLongestWord) {
        full = longWord = true;
        break;
      }
      at += units;
    }
    if (!full) {
      blocks.push_back({start, size});
      return blocks;
    }
    // A word too long for one block's layout starts a block of its own.
    if (longWord && wordStart > start) {
      blocks.push_back({start, wordStart});
      start = wordStart;
      continue;
    }
    // The block ends at the line end that does not fit, else at the last one
    // that did; the lines after it start the next block.
    const qsizetype endingLine = longWord ? -1 : lineEndAt(text, at) ? at : lastLineEnd;
    if (endingLine >= 0) {
      blocks.push_back({start, endingLine});
      start = endingLine + lineEndAt(text, endingLine);
      continue;
    }
    // One line costs more than a block, or one word is too long: it is cut
    // where a line may break, else between two characters as a person sees
    // them, else between two code points (`at` is one).
    qsizetype cut = lastBoundary(text, QTextBoundaryFinder::Line, start, start + (at - start) * 3 / 4, at);
    if (cut < 0) cut = lastBoundary(text, QTextBoundaryFinder::Grapheme, start, at - kFinderContext, at);
    if (cut < 0) cut = at;
    blocks.push_back({start, cut});
    start = cut;
  }
}

qsizetype layoutCostOf(QStringView text) {
  qsizetype cost = 0;
  for (qsizetype at = 0; at < text.size();) {
    const qsizetype lineEnd = lineEndAt(text, at);
    cost += lineEnd ? kLineEndCost : characterCost(text[at].unicode());
    at += lineEnd ? lineEnd : unitsAt(text, at);
  }
  return cost;
}

QString shownBlockText(QStringView block) {
  // Qt's own replacements: a pass each over the block, no loop of ours
  // over its characters.
  QString shown = block.toString();
  const QChar separator(QChar::LineSeparator);
  if (shown.contains(u'\r')) {
    shown.replace(QStringLiteral("\r\n"), QString(separator));
    shown.replace(u'\r', separator);
  }
  shown.replace(u'\n', separator);
  shown.replace(QChar(QChar::ParagraphSeparator), separator);
  shown.replace(QChar(0xFDD0), QChar(QChar::ReplacementCharacter));
  shown.replace(QChar(0xFDD1), QChar(QChar::ReplacementCharacter));
  return shown;
}

qsizetype textOffsetIn(QStringView text, const WholeTextBlock& block, qsizetype shownOffset) {
  qsizetype at = block.start;
  for (qsizetype unit = 0; unit < shownOffset && at < block.end; ++unit)
    at += text[at] == u'\r' && at + 1 < block.end && text[at + 1] == u'\n' ? 2 : 1;
  return at;
}

qsizetype shownOffsetIn(QStringView text, const WholeTextBlock& block, qsizetype textOffset) {
  const qsizetype to = std::min(textOffset, block.end);
  qsizetype shown = 0;
  for (qsizetype at = block.start; at < to; ++shown)
    at += text[at] == u'\r' && at + 1 < block.end && text[at + 1] == u'\n' ? 2 : 1;
  return shown;
}

}  // namespace screens
