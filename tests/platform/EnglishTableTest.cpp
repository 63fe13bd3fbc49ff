// The shipped English string table against the code's own key constants,
// and the language the program chooses from the desktop's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/LocalizedStrings.h"
#include "support/TempDir.h"

using platform::LocalizedStrings;

namespace {

std::string utf8Of(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// The text of a C++ string literal's inside (the escapes the key constants use).
std::string unescape(const std::string& literal) {
  std::string out;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    // A plain character, or a backslash that ends the text, is copied as is.
    if (literal[i] != '\\' || i + 1 >= literal.size()) {
      out += literal[i];
      continue;
    }
    const char e = literal[++i];
    if (e == 'u' && i + 4 < literal.size()) {
      out += utf8Of(static_cast<char32_t>(std::stoul(literal.substr(i + 1, 4), nullptr, 16)));
      i += 4;
    } else {
      // Only \n and \t are translated; any other escaped character, such as a quote or a
      // backslash, stands for itself.
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
  }
  return out;
}

// The key constants of the code's texts namespace, in every header that
// holds part of it: name -> key.
std::map<std::string, std::string> keyConstants() {
  std::map<std::string, std::string> keys;
  // A constant's value may be several adjacent string literals; group 2 takes them all up to the
  // semicolon, and piece then pulls out each literal's inside so they can be joined as the
  // compiler would join them.
  const std::regex constant(R"re(constexpr const char\* (k\w+) =\s*((?:"(?:[^"\\]|\\.)*"\s*)+);)re");
  const std::regex piece(R"re("((?:[^"\\]|\\.)*)")re");
  for (const char* file : {"../../src/core/UserTexts.h", "../../src/core/CallTexts.h"}) {
    const auto header = platform::readWholeFile(testsupport::testDataPath(file));
    EXPECT_TRUE(header.has_value()) << file;
    if (!header) continue;
    // Either namespace spelling is accepted; the body runs up to the first closing namespace
    // comment after it, or to the end of the header if there is none.
    const std::size_t begin = header->find("namespace texts {") != std::string::npos
                                  ? header->find("namespace texts {")
                                  : header->find("namespace core::texts {");
    const std::size_t end = header->find("}  // namespace", begin);
    EXPECT_NE(begin, std::string::npos) << file;
    if (begin == std::string::npos) continue;
    const std::string body = header->substr(begin, end - begin);
    for (auto it = std::sregex_iterator(body.begin(), body.end(), constant); it != std::sregex_iterator(); ++it) {
      std::string key;
      const std::string pieces = (*it)[2];
      for (auto p = std::sregex_iterator(pieces.begin(), pieces.end(), piece); p != std::sregex_iterator(); ++p)
        key += unescape((*p)[1]);
      keys[(*it)[1]] = key;
    }
  }
  return keys;
}

bool hasChinese(const std::string& utf8) {
  // The CJK blocks start at U+2E80 (E2 BA 80); their UTF-8 lead bytes run E2 to E9
  // for U+2E80..U+9FFF. Full-width forms (EF BC/BD) count too.
  for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
    if ((b0 >= 0xE3 && b0 <= 0xE9) || (b0 == 0xE2 && b1 >= 0xBA) || (b0 == 0xEF && (b1 == 0xBC || b1 == 0xBD)))
      return true;
  }
  return false;
}

std::string shippedTable() {
  const auto text = platform::readWholeFile(testsupport::testDataPath("../../resources/Localizable.strings"));
  EXPECT_TRUE(text.has_value());
  return text.value_or("");
}

}  // namespace

TEST(EnglishTable, HasAnEntryForEveryKeyConstantOfTheCode) {
  LocalizedStrings english;
  english.loadText(shippedTable());
  const auto keys = keyConstants();
  // A floor on the count, so that a regex matching nothing fails here instead of passing with
  // nothing to check.
  ASSERT_GT(keys.size(), 100u) << "the key constants were not found";
  std::string missing;
  for (const auto& [name, key] : keys) {
    if (!english.hasEntry(key)) missing += "\n  " + name + " \"" + key + "\"";
  }
  EXPECT_TRUE(missing.empty()) << "No English entry for:" << missing;
}

// Each entry is one line; a key written twice would hide the first text.
TEST(EnglishTable, EntriesAreEnglishNonEmptyAndWrittenOnce) {
  const std::string text = shippedTable();
  std::set<std::string> seen;
  std::string problems;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    // Each line is parsed alone in a fresh table, so it must hold a whole entry by itself; a line
    // yielding no entry is allowed only if it is blank or a // comment.
    LocalizedStrings one;
    one.loadText(line);
    if (one.entries().empty()) {
      if (!line.empty() && line.rfind("//", 0) != 0) problems += "\n  not an entry: " + line;
      continue;
    }
    const auto& [key, value] = *one.entries().begin();
    // The set keeps every key seen so far, and insert reports false for a repeat.
    if (!seen.insert(key).second) problems += "\n  written twice: " + key;
    if (value.empty()) problems += "\n  empty text: " + key;
    if (hasChinese(value)) problems += "\n  not English: " + line;
  }
  EXPECT_TRUE(problems.empty()) << problems;
}

TEST(EnglishTable, TheLanguageFollowsTheDesktopsAndChineseShowsTheKeys) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"en-US", "en"}, {"en", "en"},          {"fr-FR", "en"},     {"C", "en"},         {"", "en"},
      {"zh-CN", "zh-Hans"}, {"zh_TW", "zh-Hans"}, {"zh-Hant-HK", "zh-Hans"}, {"zh", "zh-Hans"}, {"zu-ZA", "en"},
  };
  // Every zh variant, whatever its region or separator, maps to zh-Hans; all other desktops,
  // including the empty one and C, fall back to en.
  for (const auto& [desktop, language] : cases) EXPECT_EQ(LocalizedStrings::languageForDesktop(desktop), language) << desktop;

  testsupport::TempDir dir;
  const auto table = dir.path() / "Localizable.strings";
  {
    std::ofstream out(table);
    out << "\"Voice prompt\" = \"Sound\";\n";
  }
  LocalizedStrings strings;
  EXPECT_TRUE(strings.chooseLanguage(LocalizedStrings::kEnglish, table));
  EXPECT_EQ(strings.language(), "en");
  EXPECT_EQ(strings.lookup("Voice prompt"), "Sound");
  // Under Chinese the lookup gives back the key itself, even though the table maps it to Sound.
  EXPECT_TRUE(strings.chooseLanguage(LocalizedStrings::kChinese, table));
  EXPECT_EQ(strings.language(), "zh-Hans");
  EXPECT_EQ(strings.lookup("Voice prompt"), "Voice prompt");
  // A missing table makes the choice fail, and the lookup still answers with the key.
  EXPECT_FALSE(strings.chooseLanguage(LocalizedStrings::kEnglish, dir.path() / "missing.strings"));
  EXPECT_EQ(strings.lookup("Voice prompt"), "Voice prompt");
}
