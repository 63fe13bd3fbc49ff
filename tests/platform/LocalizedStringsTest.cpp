#include <gtest/gtest.h>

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
