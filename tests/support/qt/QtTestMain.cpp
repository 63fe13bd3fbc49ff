#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "platform/LocalizedStrings.h"
#include "ui/PictureDecodeLimit.h"

namespace {

// Every key the screens of a test looked up in the string table must have
// an English entry: a screen shown to an English desktop would otherwise
// show the bare key (or its Chinese text).
class EnglishTableCheck : public ::testing::Environment {
 public:
  void SetUp() override { platform::LocalizedStrings::shared().recordLookups(true); }
  void TearDown() override {
    platform::LocalizedStrings english;
    ASSERT_TRUE(english.load(KVX_ENGLISH_STRING_TABLE)) << KVX_ENGLISH_STRING_TABLE;
    std::string missing;
    for (const std::string& key : platform::LocalizedStrings::shared().lookedUpKeys()) {
      if (!english.hasEntry(key)) missing += "\n  \"" + key + "\"";
    }
    EXPECT_TRUE(missing.empty()) << "The English string table (resources/Localizable.strings) has no entry for "
                                    "these keys the screens looked up:"
                                 << missing;
    platform::LocalizedStrings::shared().recordLookups(false);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  // As the program does at its start.
  ui::setPictureDecodeLimit();
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new EnglishTableCheck);
  return RUN_ALL_TESTS();
}
