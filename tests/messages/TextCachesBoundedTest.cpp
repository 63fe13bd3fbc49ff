// What message texts make the program keep is bounded in bytes, however
// many distinct texts and emoji come: the emoji pictures, the text layouts
// and the row heights; and only real emoji become pictures.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/labels/EmojiPictures.h"
#include "screens/messages/labels/FaceTextLayout.h"
#include "screens/messages/rows/MessageRowHeights.h"
#include "platform/sim/SimQueues.h"
#include "platform/sim/SimRunLoop.h"
#include "support/HeapInUse.h"
#include "support/qt/PictureData.h"
#include "ui/Delays.h"
#include "ui/Fonts.h"
#include "ui/SafeHtmlDocument.h"

namespace screens {
namespace {

// What a piece of work left on the heap (never negative).
template <typename Work>
std::size_t keptBy(Work&& work) {
  const std::size_t before = testsupport::heapInUse();
  work();
  const std::size_t after = testsupport::heapInUse();
  return after > before ? after - before : 0;
}

int darkPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128 && qAlpha(image.pixel(x, y)) > 128;
  return n;
}

QImage drawn(const FaceTextLayout& layout) {
  QImage canvas(200, 60, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  painter.setPen(Qt::black);
  layout.draw(painter, QPointF(0, 0), 200, Qt::AlignLeft);
  return canvas;
}

// The n-th of many distinct emoji clusters: three pictographs joined by
// zero-width joiners make one cluster (faces U+1F600 to U+1F64F and the
// weather and sky U+1F300 to U+1F320, all shown as emoji by default).
QString emojiCluster(int n) {
  const char32_t parts[] = {U'\U0001F600' + static_cast<char32_t>(n % 80),
                            U'\U0001F600' + static_cast<char32_t>(n / 80 % 80),
                            U'\U0001F300' + static_cast<char32_t>(n / 6400 % 33)};
  return QString::fromUcs4(&parts[0], 1) + QChar(0x200D) + QString::fromUcs4(&parts[1], 1) + QChar(0x200D) +
         QString::fromUcs4(&parts[2], 1);
}

class TextCachesBoundedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FaceTextLayout::clearCache();
    clearEmojiPictures();
  }
  void TearDown() override {
    FaceTextLayout::clearCache();
    clearEmojiPictures();
  }
};

TEST_F(TextCachesBoundedTest, ALetterAskingForEmojiIsDrawnAsTheLetter) {
  const auto letter = FaceTextLayout::make(QString("X") + QChar(0xFE0F), 180, bubbleTextStyle());
  EXPECT_TRUE(letter->emoji().empty());
  EXPECT_GT(darkPixels(drawn(*letter)), 20) << "the letter in the pen's colour";
  EXPECT_EQ(emojiPictureBytes(), 0) << "no picture was made";
  // A heart asking for emoji is one.
  const auto heart = FaceTextLayout::make(QString(QChar(0x2764)) + QChar(0xFE0F), 180, bubbleTextStyle());
  EXPECT_EQ(heart->emoji().size(), 1u);
}

TEST_F(TextCachesBoundedTest, ManyDistinctEmojiKeepTheirPicturesUnderTheBound) {
  // In the bubble's font a picture takes about 10 kB: a few thousand
  // distinct clusters are several times the bound. (Each first drawing
  // shapes its text, about a millisecond under the sanitizers, so the count
  // stays in the thousands.)
  const QFont font = bubbleTextStyle().font();
  const FaceTextStyle style = bubbleTextStyle();
  const std::size_t kept = keptBy([&] {
    // A message of a thousand distinct clusters, laid out and drawn: each
    // is a picture of its own.
    QString text;
    for (int i = 0; i < 1000; ++i) text += emojiCluster(i);
    const auto layout = FaceTextLayout::make(text, 4000, style);
    ASSERT_EQ(layout->emoji().size(), 1000u);
    QImage canvas(4000, 1000, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    layout->draw(painter, QPointF(0, 0), 4000, Qt::AlignLeft);
    painter.end();
    EXPECT_GT(emojiPictureBytes(), 0);
    for (int i = 1000; i < 5000; ++i) emojiPicture(emojiCluster(i), font);
  });
  EXPECT_LE(emojiPictureBytes(), kEmojiPictureBytes);
  EXPECT_GT(emojiPictureBytes(), kEmojiPictureBytes / 2) << "the cache is used up to its bound";
  EXPECT_LT(kept, static_cast<std::size_t>(kEmojiPictureBytes + FaceTextLayout::kCacheBytes) * 5 / 4);
}

TEST_F(TextCachesBoundedTest, LongAndManyTextsKeepTheirLayoutsUnderTheBound) {
  struct Case {
    const char* what;
    int texts;
    int length;
  };
  const Case cases[] = {{"long texts", 100, 8000}, {"many texts", 12000, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FaceTextLayout::clearCache();
    const std::size_t kept = keptBy([&] {
      for (int i = 0; i < c.texts; ++i) {
        const QString text = QString::number(i) + ' ' + QString("word ").repeated(c.length / 5);
        FaceTextLayout::make(text, 180, bubbleTextStyle());
      }
    });
    EXPECT_LE(FaceTextLayout::cachedBytes(), FaceTextLayout::kCacheBytes);
    EXPECT_LE(FaceTextLayout::cachedMeasureBytes(), FaceTextLayout::kMeasureCacheBytes);
    EXPECT_LT(kept, static_cast<std::size_t>(FaceTextLayout::kCacheBytes + FaceTextLayout::kMeasureCacheBytes) * 5 / 4)
        << "the caches' counts are too low";
  }
}

// Scrolling back through a long chat: a text whose layout has left the cache
// is measured again from its kept measure, and laid out only when drawn,
// exactly as it was (faces, links and all).
TEST_F(TextCachesBoundedTest, ATextWhoseLayoutWentIsMeasuredAgainAndDrawnTheSame) {
  const FaceTextStyle style = bubbleTextStyle();
  const QString text = QString::fromUtf8("[微笑] see http://wiki.korvex.example/pages/7 for the plan of the week");
  const auto first = FaceTextLayout::make(text, 180, style);
  const QImage firstDrawn = drawn(*first);
  const FaceTextMeasure measure = first->measure();
  const std::size_t links = first->links().size();
  ASSERT_EQ(links, 1u);
  ASSERT_EQ(first->faceImages().size(), 1u);

  // Other texts until the cache is full and lets its oldest layout, the
  // first text's, go.
  ASSERT_EQ(FaceTextLayout::cachedCount(), 1);
  for (int made = 0; FaceTextLayout::cachedCount() == made + 1 && made < 20000; ++made)
    FaceTextLayout::make(QString::number(made) + ' ' + QString("word ").repeated(12), 180, style);

  const auto again = FaceTextLayout::make(text, 180, style);
  EXPECT_NE(again, first) << "the layout had left the cache";
  EXPECT_FALSE(again->isLaidOut()) << "measured from the kept measure";
  EXPECT_EQ(again->size(), measure.size);
  EXPECT_EQ(again->lineCount(), measure.lineCount);
  EXPECT_EQ(again->isTruncated(), measure.truncated);
  EXPECT_EQ(drawn(*again), firstDrawn);
  EXPECT_TRUE(again->isLaidOut());
  ASSERT_EQ(again->links().size(), links);
  EXPECT_EQ(again->links().front().text, first->links().front().text);
  EXPECT_EQ(again->faceImages(), first->faceImages());

  // Laid out again, it went back into the cache: whoever asks next (a paint,
  // a link look-up, a press) finds it laid out.
  const qint64 made = FaceTextLayout::layoutsMade();
  const auto next = FaceTextLayout::make(text, 180, style);
  EXPECT_EQ(next, again);
  EXPECT_EQ(drawn(*next), firstDrawn);
  EXPECT_EQ(next->linkAt(QPointF(1, 1), 180, Qt::AlignLeft), nullptr);
  EXPECT_EQ(FaceTextLayout::layoutsMade(), made) << "not laid out again";
}

TEST_F(TextCachesBoundedTest, RowHeightsKeepNoTextOfTheirMessages) {
  // Long texts (one layout, kept once) in many messages: the heights keep a
  // few bytes each, never a copy of the text.
  const std::string longText = QString("a long line of text ").repeated(2000).toStdString();
  MessageRowHeights heights;
  data::Message message;
  message.msgType = data::MsgTypeText;
  message.direction = data::MsgDirectionIn;
  message.status = data::MsgStatusDone;
  message.content = longText;
  message.messageID = "first";
  heights.heightForMessage(message, 0, 320);  // the text's layout, made once
  const std::size_t kept = keptBy([&] {
    for (int i = 0; i < 5000; ++i) {
      message.messageID = "M" + std::to_string(i);
      heights.heightForMessage(message, 0, 320);
    }
  });
  EXPECT_EQ(heights.keptCount(), 5001u);
  EXPECT_LE(heights.keptBytes(), MessageRowHeights::kMaxKeptBytes);
  EXPECT_LT(kept, 5000u * 1024) << "about a kilobyte a row at most";
}

TEST_F(TextCachesBoundedTest, HtmlRowsKeepTheirPicturesAtTheSizeTheyAreDrawn) {
  // A picture of 3000 x 2000 pixels inline in a message, measured for many rows.
  const QString address = testsupport::pngDataAddress(Qt::darkYellow, {3000, 2000});
  const std::string html = ("<p>Site plan</p><img src=\"" + address + "\">").toStdString();
  ASSERT_LT(html.size(), static_cast<std::size_t>(ui::SafeHtmlDocument::kMaxHtmlLength));
  ui::SafeHtmlDocument::clearPictureCache();
  // The picture is decoded in the background, as the loop runs.
  platform::sim::SimRunLoop loop;
  platform::sim::SimPool pool(loop);
  ui::setBackgroundPool(&pool);
  struct PoolReset {
    ~PoolReset() { ui::setBackgroundPool(nullptr); }
  } poolReset;
  MessageRowHeights heights;
  const std::size_t kept = keptBy([&] {
    for (int i = 0; i < 50; ++i) {
      data::Message message;
      message.msgType = data::MsgTypeHtml;
      message.messageID = "H" + std::to_string(i);
      message.content = html;
      heights.heightForMessage(message, 0, 320);
    }
    loop.runUntilIdle();
  });
  const HtmlBubbleText text = htmlBubbleText(QString::fromStdString(html));
  EXPECT_EQ(text.document->picturesAwaited(), 0) << "taken from the cache";
  const QImage shown = text.document->resource(QTextDocument::ImageResource, QUrl(address)).value<QImage>();
  ASSERT_FALSE(shown.isNull());
  EXPECT_GE(shown.width(), 180) << "decoded, not the blank shown meanwhile";
  EXPECT_LE(shown.width(), 180 * 4) << "no wider than the bubble (at the screen's pixel ratio)";
  // One picture kept for all the rows, of the size it is drawn.
  EXPECT_LE(ui::SafeHtmlDocument::cachedPictureBytes(), shown.sizeInBytes() + 1024);
  EXPECT_LT(kept, 4u * 1024 * 1024) << "not 24 MB a decoded picture";
}

}  // namespace
}  // namespace screens
