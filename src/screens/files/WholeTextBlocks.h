#pragma once
#include <QString>
#include <QStringView>
#include <vector>

namespace screens {

// A long text cut into the blocks its view lays out one at a time. Qt lays a
// text view out a block (a paragraph) at a time, and a block as a whole
// once any of it shows: a text of one 64 MiB line would be one layout of 64
// MiB. Here no block costs more than kWholeTextBlockCost to lay out.
//
// The text's lines are packed into a block (a line end inside it shows as a
// line separator, which looks the same) as long as the next one fits; so a
// block ends at one of the text's own line ends wherever it can. Only a
// line that alone costs more is cut: after its last break opportunity in
// the final quarter of what fits, else between two characters as a person
// sees them (grapheme clusters), never inside a character; a cluster longer
// than a block is cut between two code points. A word (characters between
// blanks, in a script written with them) longer than kLongestWord starts a
// block, and is cut at that length: Qt lays out a word wider than a line in
// time growing with the square of its length (4,096 letters without a break
// take 1.3 ms, 16,384 take 15).
//
// Costs, set from Qt's layout as measured: a printable ASCII character (or
// a tab) costs 1 (0.1 to 0.2 us to lay out); any other character 4 (up to
// 1.3 us, for letters of any script, symbols and controls); those that make up
// emoji sequences (characters beyond the Basic Multilingual Plane, the
// combining marks for symbols such as the keycap, variation selectors)
// kCostlyCharacterCost: shaping looks each one up in the fonts, and a colour
// font decodes the compressed picture of its glyph, up to 40 us apiece. A
// line end costs kLineEndCost, a line being more work than a letter. So a
// block lays out in about 2 ms, 5 at worst.

inline constexpr int kWholeTextBlockCost = 16384;
inline constexpr int kCostlyCharacterCost = 256;
inline constexpr int kLineEndCost = 64;
inline constexpr int kLongestWord = 4096;

// A block: the text from `start` to `end`. The line end between two blocks,
// if any, belongs to neither (the view's block separator stands for it).
struct WholeTextBlock {
  qsizetype start = 0;
  qsizetype end = 0;
  bool operator==(const WholeTextBlock&) const = default;
};

// The blocks of a text, in order, at least one (an empty text has one empty
// block). Reads no more than twice each character, and looks for break
// opportunities only near a cut: fit for a 64 MiB text off the main thread.
std::vector<WholeTextBlock> wholeTextBlocks(QStringView text);

// What a text costs to lay out, by the costs above.
qsizetype layoutCostOf(QStringView text);

// A block's text as its view holds it, unit for unit, except that a line end
// inside it (CR LF, LF, CR, a line or paragraph separator) becomes one line
// separator (so a CR LF is one unit for two), and the two characters a text
// document reads as frame marks (U+FDD0, U+FDD1) become the replacement
// character.
QString shownBlockText(QStringView block);

// Where in `text` the place `shownOffset` units into the shown text of
// `block` falls (a CR LF counting as one unit).
qsizetype textOffsetIn(QStringView text, const WholeTextBlock& block, qsizetype shownOffset);
// The other way: how many units into the shown text of `block` the place
// `textOffset` of `text` falls (a place past the block is its end).
qsizetype shownOffsetIn(QStringView text, const WholeTextBlock& block, qsizetype textOffset);

}  // namespace screens
