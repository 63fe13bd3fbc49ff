// What the screens show of a received text or name: a bounded beginning,
// cut where a character starts, never empty, never half a UTF-8 sequence.
#include <gtest/gtest.h>

#include <string>

#include "core/ShownText.h"
#include "core/Utf16.h"

namespace {

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text.append(piece);
  return text;
}

std::size_t unitsOf(std::string_view text) { return core::utf8ToUtf16(text).size(); }

const std::string kGrin = "\xF0\x9F\x98\x80";                                        // U+1F600: a surrogate pair
const std::string kFamily = kGrin + "\xE2\x80\x8D" + kGrin + "\xE2\x80\x8D" + kGrin;  // joined by ZWJ: one character
const std::string kAcute = "\xCC\x81";                                               // U+0301, a combining mark
const std::string kZhong = "\xE4\xB8\xAD";                                           // U+4E2D

TEST(ShownText, APartIsTheTextsBeginningCutWhereACharacterStarts) {
  struct Case {
    const char* what;
    std::string text;
    std::string part;
  };
  const std::string a3999(3999, 'a');
  const Case cases[] = {
      {"empty", "", ""},
      {"short", "Hello [smile]", "Hello [smile]"},
      {"exactly the bound", std::string(4000, 'a'), std::string(4000, 'a')},
      {"one unit over", std::string(4001, 'a'), std::string(4000, 'a')},
      {"a pair across the bound stays out", a3999 + kGrin + "b", a3999},
      {"a pair ending at the bound stays in", std::string(3998, 'a') + kGrin + "b", std::string(3998, 'a') + kGrin},
      {"an emoji sequence across the bound stays out", std::string(3996, 'a') + kFamily, std::string(3996, 'a')},
      {"a letter's marks across the bound stay with it", a3999 + "e" + kAcute + kAcute + "x", a3999},
      {"three-byte characters count one unit", repeated(kZhong, 5000), repeated(kZhong, 4000)},
      {"bytes that are not UTF-8 count one each", std::string(5000, '\xFF'), std::string(4000, '\xFF')},
      // Thousands of marks on one letter: the character is longer than the
      // part, which then ends inside it at a code point rather than be empty.
      {"one character longer than the part", "e" + repeated(kAcute, 5000), "e" + repeated(kAcute, 3999)},
      {"a text of marks alone", repeated(kAcute, 5000), repeated(kAcute, 4000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string_view part = core::shownPart(c.text);
    EXPECT_EQ(part.size(), c.part.size());
    EXPECT_TRUE(part == c.part);
    EXPECT_EQ(part.data(), c.text.data()) << "a part is the text's own beginning";
    EXPECT_LE(unitsOf(part), core::kShownTextUnits);
  }
  EXPECT_EQ(core::shownPart("abc", 2), "ab");
  EXPECT_EQ(core::shownPart(kGrin + "x", 1), kGrin) << "the first character always shows";
}

TEST(ShownText, APartNeverEndsInsideAUtf8Sequence) {
  // Every mix of one- to four-byte characters and stray bytes, at every
  // bound near the cut.
  const std::string pieces[] = {"a", "\xC3\xA9", kZhong, kGrin, "\x80", kAcute};
  std::string text;
  for (int i = 0; text.size() < 6000; ++i) text += pieces[(i * 7 + i / 3) % 6];
  // Decoded, a part is the beginning of the decoded text: no character of
  // it is decoded otherwise for having lost its end.
  const std::u16string whole = core::utf8ToUtf16(text);
  for (std::size_t units = 1; units < 64; ++units) {
    const std::u16string part = core::utf8ToUtf16(core::shownPart(text, 3000 + units));
    ASSERT_FALSE(part.empty());
    ASSERT_LE(part.size(), whole.size());
    EXPECT_EQ(whole.compare(0, part.size(), part), 0) << units;
  }
}

TEST(ShownText, ALongNameKeepsItsBeginningAndItsEnd) {
  struct Case {
    const char* what;
    std::string name;
    std::string shown;
  };
  const std::string longName = std::string(1 << 20, 'x') + ".pdf";
  const Case cases[] = {
      {"a short name", "report.pdf", "report.pdf"},
      {"exactly the bound", std::string(256, 'n'), std::string(256, 'n')},
      {"one over", std::string(257, 'n'), std::string(192, 'n') + "\xE2\x80\xA6" + std::string(63, 'n')},
      {"a 1 MiB file name", longName, std::string(192, 'x') + "\xE2\x80\xA6" + std::string(59, 'x') + ".pdf"},
      {"a pair at the end's start stays whole", repeated(kGrin, 300),
       repeated(kGrin, 96) + "\xE2\x80\xA6" + repeated(kGrin, 31)},
      {"marks at the end's start go with their letter", std::string(300, 'a') + "e" + repeated(kAcute, 62) + "z",
       std::string(192, 'a') + "\xE2\x80\xA6" + "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = core::shownName(c.name);
    EXPECT_EQ(shown.size(), c.shown.size());
    EXPECT_TRUE(shown == c.shown);
    EXPECT_LE(unitsOf(shown), core::kShownNameUnits);
  }
}

}  // namespace
