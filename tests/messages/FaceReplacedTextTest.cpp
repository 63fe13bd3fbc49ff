// The text a bubble's "Read the whole text" shows and the labels take: its
// face codes turned into face names straight into UTF-16, the same as the
// UTF-8 conversion decoded by Qt, in one string no larger than the text.
#include <gtest/gtest.h>

#include <random>

#include "screens/messages/labels/FaceReplacedText.h"
#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/text/FaceCodes.h"
#include "support/FaceCodeMixes.h"

namespace screens {
namespace {

TEST(FaceReplacedText, GivesTheUtf8ConversionDecoded) {
  std::mt19937 random(20240612);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < 20000; ++i) {
    std::string text = testsupport::faceCodeMix(random);
    // Now and then any byte anywhere: cut and stray UTF-8 sequences next to codes.
    if (i % 3 == 0 && !text.empty()) text.insert(random() % text.size(), 1, static_cast<char>(byte(random)));
    ASSERT_EQ(faceReplacedText(text), QString::fromStdString(faceReplace(text))) << text;
  }
}

TEST(FaceReplacedText, ABubblesWholeTextIsItAndTakesNoMoreRoomThanTheText) {
  EXPECT_EQ(bubbleTextOf(std::nullopt), QString());
  // A byte order mark that begins the text goes, as Qt's decoding drops it;
  // one inside stays; a cut character before a code reads as Qt reads it
  // (a sign for each byte).
  EXPECT_EQ(bubbleTextOf(std::string("\xEF\xBB\xBFok /:wx\xEF\xBB\xBF/:rmb\xE5\xBE/:jiong")),
            QString::fromUtf8("ok [微笑]") + QChar(0xFEFF) + QString::fromUtf8("[人民币]") +
                QString(2, QChar::ReplacementCharacter) + QString::fromUtf8("[囧]"));
  std::string codes;
  while (codes.size() < (1u << 20)) codes += "/:wx/:rmb/:jiong";
  const QString whole = bubbleTextOf(codes);
  EXPECT_EQ(whole, QString::fromStdString(faceReplace(codes)));
  EXPECT_LE(whole.capacity(), static_cast<qsizetype>(codes.size()) + 1);
}

}  // namespace
}  // namespace screens
