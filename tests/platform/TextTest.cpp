#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/Text.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

const std::string kMixed = "Hi 你好, 世界! 😀 café ok 🇨🇳 end";

// Byte offsets at which a character of `utf8` starts, plus its end.
std::vector<std::size_t> characterStarts(const std::string& utf8) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(utf8.size());
  return starts;
}

Utf8Status statusNamed(const std::string& name) {
  if (name == "valid") return Utf8Status::Valid;
  if (name == "incomplete") return Utf8Status::IncompleteAtEnd;
  return Utf8Status::Invalid;
}

}  // namespace

TEST(Utf8, SplitAtEveryByteHoldsBackOnlyTheCutCharacter) {
  const auto starts = characterStarts(kMixed);
  for (std::size_t cut = 0; cut <= kMixed.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    const std::string head = kMixed.substr(0, cut);
    std::size_t prefix = 999;
    Utf8Status status = checkUtf8(head, &prefix);
    // The last character start at or before the cut is where the held-back tail begins.
    std::size_t lastStart = *std::prev(std::upper_bound(starts.begin(), starts.end(), cut));
    if (lastStart == cut) {
      EXPECT_EQ(status, Utf8Status::Valid);
      EXPECT_EQ(prefix, cut);
    } else {
      EXPECT_EQ(status, Utf8Status::IncompleteAtEnd);
      EXPECT_EQ(prefix, lastStart);
      // The rest on its own starts with a continuation byte: that is invalid, not incomplete.
      std::size_t restPrefix = 999;
      EXPECT_EQ(checkUtf8(std::string_view(kMixed).substr(cut), &restPrefix), Utf8Status::Invalid);
      EXPECT_EQ(restPrefix, 0u);
    }
    // A reader that keeps the cut bytes for the next chunk gets the text back whole.
    std::string carried = head.substr(prefix) + kMixed.substr(cut);
    EXPECT_EQ(checkUtf8(carried), Utf8Status::Valid);
    EXPECT_EQ(head.substr(0, prefix) + carried, kMixed);
  }
}

TEST(Utf8, TellsIncompleteAtTheEndFromInvalid) {
  for (const auto& row : testsupport::readTable("utf8_cases.tsv")) {
    SCOPED_TRACE(row.at(0) + " / " + row.at(1));
    std::size_t prefix = 999;
    EXPECT_EQ(checkUtf8(row.at(0), &prefix), statusNamed(row.at(1)));
    EXPECT_EQ(prefix, std::stoul(row.at(2)));
  }
}

TEST(Utf8, SanitizeReplacesEachBadByteAndKeepsGoodText) {
  EXPECT_EQ(sanitizeUtf8(kMixed), kMixed);
  EXPECT_EQ(sanitizeUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(sanitizeUtf8("ok\xE4\xB8"), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(checkUtf8(sanitizeUtf8("\xC0\xAF\xED\xA0\x80x\xF0\x9F")), Utf8Status::Valid);
  // Long runs of ASCII are checked a word at a time: a bad byte at any
  // place of a word is found there.
  for (std::size_t at : {0u, 7u, 8u, 13u, 63u}) {
    std::string text = std::string(64, 'a') + "\xE4\xB8\xAD" + std::string(64, 'b');
    text[at] = '\xFF';
    std::size_t prefix = 999;
    EXPECT_EQ(checkUtf8(text, &prefix), Utf8Status::Invalid) << at;
    EXPECT_EQ(prefix, at);
    std::string expected = text;
    expected.replace(at, 1, "\xEF\xBF\xBD");
    EXPECT_EQ(sanitizeUtf8(text), expected) << at;
  }
}

TEST(Gb18030, ChineseTextRoundTrips) {
  const std::string text = "文档服务器：会议纪要（第3版）ABC 123 €😀";
  const std::string gb = utf8ToGb18030(text);
  EXPECT_EQ(gb.substr(0, 4), "\xCE\xC4\xB5\xB5");  // 文档
  EXPECT_EQ(gb18030ToUtf8(gb), text);
  EXPECT_EQ(utf8ToGb18030("中文"), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(utf8ToGb18030("€"), "\xA2\xE3");
  EXPECT_EQ(utf8ToGb18030("😀"), "\x94\x39\xFC\x36");  // four-byte form
  EXPECT_EQ(utf8ToGb18030("plain"), "plain");
  EXPECT_EQ(utf8ToGb18030(""), "");
  // Bad input becomes U+FFFD rather than being dropped or stopping the text.
  EXPECT_EQ(gb18030ToUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(gb18030ToUtf8(utf8ToGb18030("x\xFFy")), "x\xEF\xBF\xBDy");
}

namespace {

// ICU's conversion of the text in one piece: what the reading must give,
// however it goes about it.
std::string icuWholeGb18030ToUtf8(std::string_view gb) {
  std::string out(gb.size() * 4 + 8, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = ucnv_convert("UTF-8", "GB18030", out.data(), static_cast<int32_t>(out.size()), gb.data(),
                                 static_cast<int32_t>(gb.size()), &status);
  EXPECT_TRUE(U_SUCCESS(status));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

std::string repeated(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

}  // namespace

TEST(Gb18030, ReadsAsIcuReadsTheWholeText) {
  const std::string listing = utf8ToGb18030("<FILE Name=\"报告 1.docx\"/>😀 mixed 丂A 文档€");
  const std::string cases[] = {
      listing,
      "\x81\x40" "A",              // a trail byte in the ASCII range
      "A\x81",                     // a lead byte cut off at the end
      "\x81\x30\x20" "AB",         // a four-byte form broken by a space
      "\x81\x30\x81\x20\x81\x41",  // a broken four-byte form before a whole character
      "x\x80y\xFF" "z",            // bytes that lead nothing
      "\x84\x31\xA5\x30 \xE4\x30\x81\x30",  // well-formed four-byte forms without a character
      "\xA1\x7F" "b",              // a trail byte out of range
      std::string(70000, 'a') + "\xD6\xD0" + std::string(3, 'b'),
      repeated("\xD6\xD0", 70000) + "end" + repeated("\xD6\xD0", 3),  // a long run, then a short one
  };
  for (const std::string& gb : cases) {
    SCOPED_TRACE(gb.substr(0, 40));
    EXPECT_EQ(gb18030ToUtf8(gb), icuWholeGb18030ToUtf8(gb));
  }
}

TEST(Gb18030, CompletePrefixAtEverySplit) {
  const std::string text = "会议A😀纪要€ 1";
  // Character boundaries in the encoded bytes, from encoding each character alone.
  std::set<std::size_t> boundaries{0};
  std::size_t offset = 0;
  auto starts = characterStarts(text);
  for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
    offset += utf8ToGb18030(text.substr(starts[k], starts[k + 1] - starts[k])).size();
    boundaries.insert(offset);
  }
  const std::string gb = utf8ToGb18030(text);
  ASSERT_EQ(offset, gb.size());
  for (std::size_t cut = 0; cut <= gb.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    std::size_t expected = *std::prev(boundaries.upper_bound(cut));
    EXPECT_EQ(gb18030CompletePrefix(std::string_view(gb).substr(0, cut)), expected);
  }
}

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
  for (const auto& row : testsupport::readTable("base64_rfc4648.tsv")) {
    SCOPED_TRACE(row.at(1));
    EXPECT_EQ(base64Encode(row.at(0)), row.at(1));
    EXPECT_EQ(base64Decode(row.at(1)), row.at(0));
  }
  EXPECT_EQ(base64Decode("Zm9v\r\nYmFy\n"), "foobar");  // line breaks of wrapped text
}

TEST(Base64, RejectsWhatIsNotBase64) {
  for (const auto& row : testsupport::readTable("base64_invalid.tsv")) {
    SCOPED_TRACE(row.at(0) + ": " + row.at(1));
    EXPECT_EQ(base64Decode(row.at(0)), std::nullopt);
  }
}

TEST(Md5, MatchesTheReferenceDigests) {
  for (const auto& row : testsupport::readTable("md5_rfc1321.tsv")) {
    SCOPED_TRACE(row.at(0));
    EXPECT_EQ(md5Hex(row.at(0)), row.at(1));
  }
}

TEST(Uuid, Is32UpperCaseHexDigitsAndNeverRepeats) {
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    std::string uuid = newUuidText();
    ASSERT_EQ(uuid.size(), 32u) << uuid;
    for (char c : uuid) ASSERT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << uuid;
    EXPECT_EQ(uuid[12], '4') << uuid;  // version 4 (random)
    EXPECT_NE(std::string("89AB").find(uuid[16]), std::string::npos) << uuid;
    EXPECT_TRUE(seen.insert(uuid).second) << uuid;
  }
}

TEST(AsciiText, CaseAndTrimLeaveOtherBytesAlone) {
  EXPECT_EQ(toLowerAscii("ABC 中文 Xy"), "abc 中文 xy");
  EXPECT_EQ(toUpperAscii("abc é"), "ABC é");
  EXPECT_EQ(trimWhitespace(" \t\r\n a b \n"), "a b");
  EXPECT_EQ(trimWhitespace("   "), "");
}
