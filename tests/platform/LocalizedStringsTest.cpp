#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/LocalizedStrings.h"
#include "support/TempDir.h"

using namespace platform;

TEST(LocalizedStrings, LooksUpByEnglishKeyAndShowsAMissingKeyItself) {
  LocalizedStrings strings;
  strings.loadText(
      "// comment line \"not\" = \"an entry\";\n"
      "\"Login\" = \"登录\";\n"
      "  \"Say \\\"hi\\\"\"  =  \"说\\\"你好\\\"\\n\\tnext\" ;\n"
      "\"Blank\" = \"\";\n"
      "\"Broken\" = \"no end;\n"
      "no quotes = here;\n"
      "\"929\" = \"密码错误\";\n");
  EXPECT_EQ(strings.lookup("Login"), "登录");
  EXPECT_EQ(strings.lookup("Say \"hi\""), "说\"你好\"\n\tnext");
  EXPECT_EQ(strings.lookup("929"), "密码错误");
  EXPECT_EQ(strings.lookup("Login timeout, please check your network and retry"),
            "Login timeout, please check your network and retry");
  EXPECT_EQ(strings.lookup("Blank"), "Blank");
  EXPECT_EQ(strings.lookup("Broken"), "Broken");
  EXPECT_EQ(strings.lookup("not"), "not");
  EXPECT_EQ(strings.lookup(""), "");
}

TEST(LocalizedStrings, LoadsTheShippedTableAndReportsAMissingFile) {
  LocalizedStrings strings;
  EXPECT_TRUE(strings.load(testsupport::testDataPath("../../resources/Localizable.strings")));
  testsupport::TempDir dir;
  EXPECT_FALSE(strings.load(dir.path() / "missing.strings"));
  EXPECT_EQ(localized("A key nobody wrote"), "A key nobody wrote");
}

// A word whose text ends in a separator keeps it only when something follows.
TEST(LocalizedStrings, AWordFollowedByNothingDropsItsSeparator) {
  struct Case {
    std::string text, following, expected;
  };
  const std::vector<Case> cases = {
      {"On · ", "Selling", "On · Selling"},
      {"On · ", "", "On"},
      {"Off ·", "", "Off"},
      {"Off: ", "", "Off"},
      {"Off - ", "", "Off"},
      {"Offline", "", "Offline"},
      {"Offline", "Selling", "OfflineSelling"},
      {"在线", "", "在线"},
      // The key itself (no entry) stays whole.
      {"", "", "Word"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + "|" + c.following);
    LocalizedStrings::shared().clear();
    if (!c.text.empty()) LocalizedStrings::shared().set("Word", c.text);
    EXPECT_EQ(localizedFollowedBy("Word", c.following), c.expected);
  }
  LocalizedStrings::shared().clear();
}

// A cause joins its sentence in the one form a server's code takes: in
// brackets before the sentence's end mark, its own full stop dropped.
TEST(LocalizedStrings, ACauseJoinsItsSentenceAsACodeDoes) {
  struct Case {
    std::string sentence, cause, expected;
  };
  const std::vector<Case> cases = {
      {"The download failed.", "The document server did not answer", "The download failed (The document server did not answer)."},
      {"The download failed.", "The server closed the connection.", "The download failed (The server closed the connection)."},
      {"The download failed.", "no element \"opusenc\"\n", "The download failed (no element \"opusenc\")."},
      {"The download failed.", "", "The download failed."},
      {"The download failed.", " \n", "The download failed."},
      {"Could it be saved?", "disk full", "Could it be saved (disk full)?"},
      {"保存失败。", "磁盘已满。", "保存失败 (磁盘已满)。"},
      // A sentence without an end mark (a key shown as itself) takes the cause after it.
      {"", "disk full", "Sentence (disk full)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence + "|" + c.cause);
    LocalizedStrings::shared().clear();
    if (!c.sentence.empty()) LocalizedStrings::shared().set("Sentence", c.sentence);
    EXPECT_EQ(localizedWithCause("Sentence", c.cause), c.expected);
  }
  // The code's own form, from the shipped table, for the same sentence.
  LocalizedStrings::shared().clear();
  LocalizedStrings::shared().set("Coded", "The download failed (error %@).");
  LocalizedStrings::shared().set("Plain", "The download failed.");
  EXPECT_EQ(localizedWithCode("Coded", "23"), "The download failed (error 23).");
  EXPECT_EQ(localizedWithCause("Plain", "error 23"), localizedWithCode("Coded", "23"));
  LocalizedStrings::shared().clear();
}

// A text with several values takes them in the order of their marks, and a
// value's own "%" marks stay as they are.
TEST(LocalizedStrings, ATextWithValuesTakesThemInPlaceOfTheirMarks) {
  struct Case {
    std::string text;
    std::vector<std::string> values;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Signed in as %1. Log out first to sign in as %2.", {"demo", "bob"},
       "Signed in as demo. Log out first to sign in as bob."},
      {"%2 before %1", {"a", "b"}, "b before a"},
      {"Values %1 and %2", {"%2", "x"}, "Values %2 and x"},
      {"Only %1 of %3", {"one"}, "Only one of %3"},
      {"100% sure, %1", {"yes"}, "100% sure, yes"},
      // The key itself (no entry) takes them too.
      {"", {"demo", "bob"}, "Key demo, bob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    LocalizedStrings::shared().clear();
    if (!c.text.empty()) LocalizedStrings::shared().set("Key %1, %2", c.text);
    EXPECT_EQ(localizedWithValues("Key %1, %2", c.values), c.expected);
  }
  LocalizedStrings::shared().clear();
}
