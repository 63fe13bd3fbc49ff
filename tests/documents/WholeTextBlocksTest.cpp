// The blocks a long text is cut into for its view: lines packed up to a
// block's cost, a line longer than that cut where a line may break, else
// between characters as a person sees them, never inside one; the view's
// text of a block and the way back from it to the text.
#include <gtest/gtest.h>

#include <QString>

#include "screens/files/WholeTextBlocks.h"

using screens::WholeTextBlock;

namespace {

// Every block within its cost, the blocks in order over the whole text,
// with only a line end (or nothing, where a line was cut) between two.
void expectSoundBlocks(const QString& text, const std::vector<WholeTextBlock>& blocks) {
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks.front().start, 0);
  EXPECT_EQ(blocks.back().end, text.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const QStringView inside = QStringView(text).mid(blocks[i].start, blocks[i].end - blocks[i].start);
    EXPECT_LE(screens::layoutCostOf(inside), screens::kWholeTextBlockCost) << "block " << i;
    if (i + 1 == blocks.size()) continue;
    const QStringView between = QStringView(text).mid(blocks[i].end, blocks[i + 1].start - blocks[i].end);
    EXPECT_TRUE(between.isEmpty() || between == u"\n" || between == u"\r\n" || between == u"\r")
        << "block " << i << " is followed by " << between.toString().toStdString();
  }
}

// The blocks' texts joined, with what stands between them.
QString rejoined(const QString& text, const std::vector<WholeTextBlock>& blocks) {
  QString joined;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const qsizetype next = i + 1 < blocks.size() ? blocks[i + 1].start : text.size();
    joined += QStringView(text).mid(blocks[i].start, next - blocks[i].start);
  }
  return joined;
}

TEST(WholeTextBlocksTest, ShortTextsAreOneBlockWithTheirLinesInside) {
  EXPECT_EQ(screens::wholeTextBlocks(u""), (std::vector<WholeTextBlock>{{0, 0}}));
  const QString text = QStringLiteral("a\nb\r\nc\rd\u2029e\n");
  EXPECT_EQ(screens::wholeTextBlocks(text), (std::vector<WholeTextBlock>{{0, text.size()}}));
  // Each line end shows as one line separator; the text's frame marks as a
  // replacement character.
  EXPECT_EQ(screens::shownBlockText(text), QStringLiteral("a\u2028b\u2028c\u2028d\u2028e\u2028"));
  EXPECT_EQ(screens::shownBlockText(u"x\uFDD0y\uFDD1"), QStringLiteral("x\uFFFDy\uFFFD"));
  // Back from the shown text: a CR LF is one unit there, two here.
  const WholeTextBlock whole{0, text.size()};
  EXPECT_EQ(screens::textOffsetIn(text, whole, 3), 3);  // after "a", the line end, "b"
  EXPECT_EQ(screens::textOffsetIn(text, whole, 4), 5);  // and after the CR LF
  EXPECT_EQ(screens::textOffsetIn(text, whole, 100), text.size());
}

TEST(WholeTextBlocksTest, LinesArePackedAndABlockEndsAtALineEnd) {
  struct Case {
    const char* name;
    QString line;
    QString lineEnd;
  } cases[] = {
      {"a log", QString("2024-05-17 10:23:45 INFO request handled in 12 ms"), "\n"},
      {"a log from Windows", QString("2024-05-17 10:23:45 INFO request handled in 12 ms"), "\r\n"},
      {"empty lines", QString(), "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString text;
    for (int i = 0; i < 3000; ++i) text += c.line + c.lineEnd;
    const auto blocks = screens::wholeTextBlocks(text);
    expectSoundBlocks(text, blocks);
    EXPECT_EQ(rejoined(text, blocks), text);
    // Packed: every block but the last is nearly full, and none cuts a line.
    const qsizetype lineCost = screens::layoutCostOf(c.line + c.lineEnd);
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
      const QStringView inside = QStringView(text).mid(blocks[i].start, blocks[i].end - blocks[i].start);
      EXPECT_GT(screens::layoutCostOf(inside), screens::kWholeTextBlockCost - lineCost);
      EXPECT_EQ(blocks[i].start % (c.line.size() + c.lineEnd.size()), 0) << "block " << i;
    }
  }
}

TEST(WholeTextBlocksTest, ALongLineIsCutWhereItMayBreakElseBetweenCharactersNeverInsideOne) {
  const QString flag = QString::fromUtf8("🇫🇷");
  struct Case {
    const char* name;
    QString text;
    // Whether each block but the last ends after a blank.
    bool afterBlanks;
  } cases[] = {
      {"prose", QString("Lorem ipsum dolor sit amet, consectetur ").repeated(2000), true},
      {"base64", QString("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo").repeated(2000), false},
      // The cost limit falls between the two halves of a flag, and of an emoji.
      {"flags", "a" + flag.repeated(400), false},
      {"emoji", QString("a").repeated(4095) + QString::fromUtf8("😀").repeated(100), false},
      {"keycaps", QString::fromUtf8("#\uFE0F\u20E3").repeated(400), false},
      // One character with thousands of marks: cut between its code points.
      {"marks", "a" + QString(6000, QChar(0x0301)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto blocks = screens::wholeTextBlocks(c.text);
    ASSERT_GT(blocks.size(), 1u);
    expectSoundBlocks(c.text, blocks);
    EXPECT_EQ(rejoined(c.text, blocks), c.text) << "only cut, nothing left out";
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i) {
      const qsizetype cut = blocks[i].end;
      EXPECT_EQ(blocks[i + 1].start, cut);
      EXPECT_FALSE(c.text.at(cut).isLowSurrogate()) << "inside a character at " << cut;
      if (c.afterBlanks) {
        EXPECT_EQ(c.text.at(cut - 1), QChar(' ')) << cut;
      }
    }
  }
  // A flag is two characters and one grapheme: no cut between them.
  const QString flags = "a" + flag.repeated(400);
  const auto flagBlocks = screens::wholeTextBlocks(flags);
  for (std::size_t i = 1; i < flagBlocks.size(); ++i) EXPECT_EQ((flagBlocks[i].start - 1) % flag.size(), 0) << i;
  // The prose fills its blocks to their last quarter at least.
  const auto prose = screens::wholeTextBlocks(cases[0].text);
  EXPECT_GE(prose.front().end, screens::kWholeTextBlockCost * 3 / 4);
}

// A word longer than Qt lays out in bounded time (a run without blanks, a
// paste of one character) starts a block of its own and is cut at the
// longest word; words of a script written without blanks are no such run.
TEST(WholeTextBlocksTest, AWordTooLongToLayOutAtOnceStartsABlockAndIsCut) {
  const qsizetype longest = screens::kLongestWord;
  const QString text = "a few words " + QString(2 * longest + 100, QChar(']')) + " and the end";
  const auto blocks = screens::wholeTextBlocks(text);
  expectSoundBlocks(text, blocks);
  EXPECT_EQ(rejoined(text, blocks), text);
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0], (WholeTextBlock{0, 12})) << "the words before it";
  EXPECT_EQ(blocks[1], (WholeTextBlock{12, 12 + longest}));
  EXPECT_EQ(blocks[2], (WholeTextBlock{12 + longest, 12 + 2 * longest}));
  EXPECT_EQ(blocks[3].end, text.size());
  // Lines break around an ideograph: letters with ideographs between them,
  // longer than the longest word, are no long word.
  const QString mixed = QString::fromUtf8("word中").repeated(2000);
  ASSERT_GT(mixed.size(), longest);
  EXPECT_EQ(screens::wholeTextBlocks(mixed).size(), 1u);
}

}  // namespace
