/*
 * Tests for the Preferences store and the flat property-list reader and writer it sits on.
 * Preferences keeps string, integer and boolean values by key in one plist file, converting
 * between those kinds on read and falling back to a caller's default when a key is missing or
 * unreadable. A file that cannot be parsed gives an empty store that the next write replaces, and
 * a write that cannot reach disk still updates memory but makes synchronize report false. The
 * plist functions turn a flat dictionary into text or files and back, rejecting anything nested or
 * malformed.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/Files.h"
#include "platform/Preferences.h"
#include "platform/PropertyList.h"
#include "support/TempDir.h"

using namespace platform;

TEST(Preferences, ValuesSurviveARestartInOneFileUnderTheConfigFolder) {
  // The default constructor takes its file from the config home, so that home is pointed at a
  // scoped folder first.
  testsupport::ScopedXdgHome home;
  {
    Preferences prefs;
    EXPECT_EQ(prefs.file(), home.configHome() / kAppFolderName / "preferences.plist");
    prefs.setString("korvexIMAccount", "zhang.san@例子");
    prefs.setString("korvexIMIP", "");
    prefs.setInteger("korvexIMPort", 6660);
    prefs.setBoolean("flag", true);
    prefs.setString("gone", "x");
    prefs.remove("gone");
  }
  // A fresh object built after the first one is gone shows the values reached the file, not just
  // memory.
  Preferences again;
  EXPECT_EQ(again.string("korvexIMAccount"), "zhang.san@例子");
  EXPECT_EQ(again.string("korvexIMIP"), "");  // empty text is kept, not taken for absent
  EXPECT_EQ(again.integer("korvexIMPort"), 6660);
  EXPECT_TRUE(again.boolean("flag"));
  EXPECT_FALSE(again.contains("gone"));
}

TEST(Preferences, MissingKeysReadAsTheDefaults) {
  testsupport::TempDir dir;
  Preferences prefs(dir.path() / "p.plist");
  EXPECT_EQ(prefs.string("korvexIMAccount"), std::nullopt);
  EXPECT_EQ(prefs.integer("korvexIMPort"), 0);
  EXPECT_EQ(prefs.integer("korvexIMPort", 6660), 6660);
  EXPECT_FALSE(prefs.boolean("isAutomaticLogin"));
  EXPECT_TRUE(prefs.boolean("isAutomaticLogin", true));
  EXPECT_FALSE(prefs.contains("isAutomaticLogin"));
}

TEST(Preferences, ValuesReadAcrossTypesAsThePhoneReadsThem) {
  testsupport::TempDir dir;
  Preferences prefs(dir.path() / "p.plist");
  // The switches are stored as "%d" text and read back as booleans.
  const std::pair<const char*, bool> texts[] = {{"1", true},   {"0", false},  {"", false},    {"YES", true},
                                                {"yes", true}, {"true", true}, {"NO", false}, {"false", false},
                                                {"  007", true}, {"-1", true}, {"000", false}, {"abc", false}};
  // Numeric text reads true when its value is nonzero ("  007" and "-1" are true, "000" is false),
  // the words YES, yes and true read true, and any other text, including the empty one, reads
  // false.
  for (auto [text, expected] : texts) {
    prefs.setString("isRememberPassword", text);
    EXPECT_EQ(prefs.boolean("isRememberPassword"), expected) << '"' << text << '"';
  }
  // Conversions go both ways: the integer 42 reads as the text "42", and true is stored so that it
  // reads as "1" and as the integer 1.
  prefs.setInteger("n", 42);
  EXPECT_EQ(prefs.string("n"), "42");
  EXPECT_TRUE(prefs.boolean("n"));
  prefs.setBoolean("b", true);
  EXPECT_EQ(prefs.string("b"), "1");
  EXPECT_EQ(prefs.integer("b"), 1);
  prefs.setString("port", "6661");
  EXPECT_EQ(prefs.integer("port"), 6661);
  // Text that is not a number falls back to the given default, 7 here, not to 0.
  prefs.setString("port", "not a number");
  EXPECT_EQ(prefs.integer("port", 7), 7);
}

TEST(Preferences, UnreadableFileStartsEmptyAndIsReplacedOnTheNextWrite) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "p.plist";
  // Cut-off plist text fails to parse, so the store starts empty instead of failing, and the next
  // setter writes a whole new file.
  ASSERT_TRUE(writeFileAtomically(file, "<plist><dict><key>a</key>"));  // cut off
  Preferences prefs(file);
  EXPECT_FALSE(prefs.contains("a"));
  prefs.setInteger("a", 1);
  EXPECT_EQ(Preferences(file).integer("a"), 1);
}

TEST(Preferences, WriteThatCannotLandIsReported) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "taken";
  // A folder at the file's path makes the write fail: the setter still keeps the value in memory
  // and synchronize returns false.
  std::filesystem::create_directory(file);  // a folder where the file should be
  Preferences prefs(file);
  prefs.setString("k", "v");  // kept in memory all the same
  EXPECT_EQ(prefs.string("k"), "v");
  EXPECT_FALSE(prefs.synchronize());
}

TEST(PropertyList, RoundTripsEveryKindOfValue) {
  // Escape characters, non-ASCII text, an empty string, markup signs in a key and the int64
  // extremes must all survive a round trip unchanged.
  const PlistDict dict{
      {"text", std::string("a & b <c> \"q\" 'x' ]]> \t tab\nline\r\nCRLF")},
      {"chinese", std::string("中文 😀")},
      {"empty", std::string()},
      {"key with <&> signs", std::string("v")},
      {"zero", std::int64_t{0}},
      {"min", std::numeric_limits<std::int64_t>::min()},
      {"max", std::numeric_limits<std::int64_t>::max()},
      {"real", 0.1},
      {"negative real", -2.5e300},
      {"whole real", 3.0},
      {"yes", true},
      {"no", false},
  };
  const std::string text = writePlistText(dict);
  auto back = readPlistText(text);
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_EQ(*back, dict);
  // A real stays a real even when its value is whole.
  EXPECT_TRUE(std::holds_alternative<double>(back->at("whole real")));

  testsupport::TempDir dir;
  // The folder "a" does not exist yet, so writing the file also has to create it.
  ASSERT_TRUE(writePlistFile(dir.path() / "a" / "UserConfig.plist", dict));
  EXPECT_EQ(readPlistFile(dir.path() / "a" / "UserConfig.plist"), dict);
  // A missing file reads as no dictionary at all rather than an empty one.
  EXPECT_EQ(readPlistFile(dir.path() / "missing.plist"), std::nullopt);
}

TEST(PropertyList, ReadsThePhoneFormWithItsDoctype) {
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n"
      "  <key>beepOnNewMsg</key>\n  <true/>\n"
      "  <key>count</key>\n  <integer> 12 </integer>\n"
      "  <key>name</key>\n  <string>A &amp; B</string>\n"
      "</dict>\n</plist>\n";
  // The phone's form adds a declaration, a doctype and spaces around the integer; the reader skips
  // all three and decodes &amp;.
  auto dict = readPlistText(text);
  ASSERT_TRUE(dict.has_value());
  EXPECT_EQ(dict->at("beepOnNewMsg"), PlistValue(true));
  EXPECT_EQ(dict->at("count"), PlistValue(std::int64_t{12}));
  EXPECT_EQ(dict->at("name"), PlistValue(std::string("A & B")));
}

TEST(PropertyList, RejectsTextThatIsNotAFlatPlist) {
  const char* bad[] = {
      "",
      "not xml",
      "<plist version=\"1.0\"><array/></plist>",
      "<dict><key>a</key><true/></dict>",
      "<plist><dict><key>a</key></dict></plist>",  // key without value
      "<plist><dict><key>a</key><key>b</key><true/></dict></plist>",
      "<plist><dict><true/></dict></plist>",         // value without key
      "<plist><dict><key>a</key><dict/></dict></plist>",
      "<plist><dict><key>a</key><integer>12abc</integer></dict></plist>",
      "<plist><dict><key>a</key><integer>99999999999999999999</integer></dict></plist>",
      "<plist><dict><key>a</key><real>1,5</real></dict></plist>",
  };
  // Each case is refused whole rather than half-read: missing plist wrapper, a non-dict root, an
  // unpaired key or value, a nested dict, trailing letters, an integer past int64, and a comma as
  // decimal point.
  for (const char* text : bad) EXPECT_EQ(readPlistText(text), std::nullopt) << text;
}
