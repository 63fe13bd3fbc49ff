// HTML rows are measured and drawn on the main thread while their inline
// pictures are decoded elsewhere: small ones on the pool, those that would
// be large to decode (a progressive photo, one with bytes between its
// segments) on the large-decode queue, even while it is busy. Nothing is
// decoded on the main thread; the row takes the pictures' places from their
// headers, shows them once they are decoded, and is as tall before as after;
// the web view of the message then takes them from the cache. Two messages
// at the picture budget on one screen are read again and again without
// decoding their pictures again.
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ThreadLargeDecodeQueue.h"
#include "platform/ThreadQueues.h"
#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/rows/HtmlTableViewCell.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "screens/messages/rows/MessageRowHeights.h"
#include "support/qt/LargePictures.h"
#include "support/qt/PictureData.h"
#include "ui/Delays.h"
#include "ui/ReceivedPictures.h"
#include "ui/SafeHtmlDocument.h"
#include "ui/UiTestSupport.h"
#include "ui/WebViewController.h"

namespace screens {
namespace {

namespace pictures = ui::receivedpictures;
using testsupport::pixelsOf;

// One colour as a progressive JPEG: a few kilobytes, and a decode that
// keeps the whole picture's coefficients.
QByteArray progressiveJpeg(QSize size, const QColor& colour) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setProgressiveScanWrite(true);
  writer.write(picture);
  return bytes;
}

// The same with bytes between its first two segments, which libjpeg passes over.
QByteArray withJunkAfterFirstSegment(QByteArray jpeg) {
  const int end = 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
  jpeg.insert(end, QByteArray("junk\0\xff\x00", 7));
  return jpeg;
}

QByteArray pngOf(QSize size, const QColor& colour) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

QString inlineAddress(const QByteArray& bytes, const char* mime) {
  return QStringLiteral("data:%1;base64,").arg(mime) + QString::fromLatin1(bytes.toBase64());
}

std::shared_ptr<data::Message> htmlMessageOf(const QString& html, const std::string& id = "HTML-1") {
  auto message = std::make_shared<data::Message>();
  message->messageID = id;
  message->msgType = data::MsgTypeHtml;
  message->content = html.toStdString();
  return message;
}

// Once armed, holds the first decode that begins (on the queue's thread)
// until opened, and notes the thread of every decode's beginning.
class HeldDecodes {
 public:
  HeldDecodes() {
    pictures::setDecodeBeginObserver([this](const pictures::Decoded&) {
      std::unique_lock lock(mutex_);
      if (!armed_) return;
      threads_.push_back(std::this_thread::get_id());
      if (threads_.size() > 1) return;
      changed_.notify_all();
      // The deadline only keeps a broken program from hanging the test.
      changed_.wait_for(lock, std::chrono::seconds(60), [&] { return open_; });
    });
  }
  ~HeldDecodes() {
    open();
    pictures::setDecodeBeginObserver({});
  }
  void arm() {
    std::lock_guard lock(mutex_);
    armed_ = true;
  }
  bool held() {
    std::lock_guard lock(mutex_);
    return !threads_.empty() && !open_;
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread::id> threads_;
  bool armed_ = false;
  bool open_ = false;
};

class HtmlPicturesOffMainThreadTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::setBackgroundPool(&pool);
    pictures::setLargeDecodeQueue(&queue);
    ui::SafeHtmlDocument::clearPictureCache();
  }
  void TearDown() override {
    held.open();
    pictures::setLargeDecodeQueue(nullptr);
    ui::setBackgroundPool(nullptr);
    queue.stop();
    UiTest::TearDown();
  }
  // Turns the main loop (the pool's and the queue's completions, Qt's
  // events) until `done`; the deadline only bounds a wait for real threads.
  bool turnUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      loop.runUntilIdle();
      flush();
      std::this_thread::yield();
    }
    return done();
  }

  platform::ThreadLargeDecodeQueue queue{loop};
  platform::ThreadPool pool{loop, 2};
  HeldDecodes held;
};

TEST_F(HtmlPicturesOffMainThreadTest, ALargeInlinePictureIsDecodedOffTheMainThreadAndTheRowKeepsItsHeight) {
  // A picture of 2400 x 2400 whose decode keeps its coefficients, and one
  // with bytes between its segments; their sizes come only from their headers.
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"a progressive photo", progressiveJpeg({2400, 2400}, QColor(200, 40, 40))},
      {"with bytes between its segments", withJunkAfterFirstSegment(progressiveJpeg({2400, 2400}, QColor(200, 40, 40)))},
  };
  // A large decode already running on the queue: a progressive photo the
  // viewer asked for, held at its beginning.
  QTemporaryDir folder;
  const QString photo = folder.filePath("photo.jpg");
  {
    QFile file(photo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testsupport::largeProgressiveJpeg({3000, 2000}));
  }
  held.arm();
  pictures::decodeInBackground(
      nullptr, platform::LargeDecodeQueue::Asker::Person, [photo] { return pictures::plan(photo, true, {320, 320}); },
      [](QImage) {});
  ASSERT_TRUE(turnUntil([&] { return held.held(); }));

  const auto main = std::this_thread::get_id();
  std::vector<std::unique_ptr<HtmlTableViewCell>> rows;
  std::vector<double> heights;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(pictures::planBytes(c.bytes, true, {180, 180}).large());
    const QString html = QStringLiteral("<p>Site</p><img src=\"%1\">").arg(inlineAddress(c.bytes, "image/jpeg"));
    ASSERT_LT(html.size(), ui::SafeHtmlDocument::kMaxHtmlLength) << "the whole message is read";

    // Measured and drawn on the main thread while the queue is held:
    // nothing waits, nothing is decoded here.
    MessageRowHeights measured;
    const double height = measured.heightForMessage(*htmlMessageOf(html), 0, 320);
    MessageRowSetup setup;
    std::unique_ptr<HtmlTableViewCell> row(
        qobject_cast<HtmlTableViewCell*>(messageRow(nullptr, htmlMessageOf(html), setup)));
    ASSERT_NE(row, nullptr);
    EXPECT_DOUBLE_EQ(row->caculateCellHeight() + 20, height);
    EXPECT_GT(row->caculateCellHeight(), 180) << "the picture takes its place";
    EXPECT_EQ(row->document()->picturesAwaited(), 1);
    EXPECT_EQ(row->document()->loadsAfterReading(), 0);
    row->setParent(window.get());
    row->setFrame(QRect(0, 20, 320, static_cast<int>(row->caculateCellHeight()) + 20));
    row->show();
    flush();
    // The picture ends the text.
    const QPoint inPicture = row->label()->geometry().bottomLeft() + QPoint(90, -90);
    EXPECT_EQ(row->grab().toImage().pixelColor(inPicture), QColor(0xEE, 0xEE, 0xEE)) << "blank meanwhile";
    rows.push_back(std::move(row));
    heights.push_back(height);
  }
  EXPECT_TRUE(held.held());
  for (const auto& thread : held.threads()) EXPECT_NE(thread, main) << "a decode began on the main thread";

  // The queue goes on: the pictures come into their places, and the rows are drawn again.
  std::vector<int> redrawn(rows.size(), 0);
  for (std::size_t i = 0; i < rows.size(); ++i)
    QObject::connect(rows[i]->document()->documentLayout(), &QAbstractTextDocumentLayout::update, rows[i].get(),
                     [&redrawn, i] { ++redrawn[i]; });
  held.open();
  ASSERT_TRUE(turnUntil([&] {
    for (const auto& row : rows)
      if (row->document()->picturesAwaited() > 0) return false;
    return true;
  }));
  for (const auto& thread : held.threads()) EXPECT_NE(thread, main);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_GT(redrawn[i], 0);
    EXPECT_DOUBLE_EQ(rows[i]->caculateCellHeight() + 20, heights[i]);
    const QColor shown =
        rows[i]->grab().toImage().pixelColor(rows[i]->label()->geometry().bottomLeft() + QPoint(90, -90));
    EXPECT_GT(shown.red(), 150) << shown.name().toStdString();
    EXPECT_LT(shown.blue(), 100) << shown.name().toStdString();

    // Read again: taken from the cache, the same height, nothing decoded.
    testsupport::DecodedPictures decoded;
    const QString html = QStringLiteral("<p>Site</p><img src=\"%1\">").arg(inlineAddress(cases[i].bytes, "image/jpeg"));
    MessageRowHeights again;
    EXPECT_DOUBLE_EQ(again.heightForMessage(*htmlMessageOf(html, "HTML-2"), 0, 320), heights[i]);
    EXPECT_EQ(htmlBubbleText(html).document->picturesAwaited(), 0);
    EXPECT_EQ(decoded.count(), 0);
  }
}

TEST_F(HtmlPicturesOffMainThreadTest, SmallInlinePicturesAreDecodedOnThePoolAndTheWebViewTakesThemFromTheCache) {
  // Three small pictures, each of its own colour, one above the other.
  const QColor colours[] = {QColor(220, 30, 30), QColor(30, 160, 40), QColor(40, 60, 220)};
  QString html = QStringLiteral("<p>Site</p>");
  for (const QColor& colour : colours) {
    const QByteArray bytes = pngOf({120, 90}, colour);
    ASSERT_FALSE(pictures::planBytes(bytes, true, {120, 90}).large());
    html += QStringLiteral("<img src=\"%1\"><br>").arg(inlineAddress(bytes, "image/png"));
  }
  const auto main = std::this_thread::get_id();
  // The first decode to begin is held on its thread until opened.
  held.arm();
  testsupport::DecodedPictures decoded;

  // Measured and built on the main thread: the pictures take their places
  // from their headers, blank meanwhile.
  MessageRowHeights measured;
  const double height = measured.heightForMessage(*htmlMessageOf(html), 0, 320);
  MessageRowSetup setup;
  std::unique_ptr<HtmlTableViewCell> row(
      qobject_cast<HtmlTableViewCell*>(messageRow(nullptr, htmlMessageOf(html), setup)));
  ASSERT_NE(row, nullptr);
  EXPECT_DOUBLE_EQ(row->caculateCellHeight() + 20, height);
  EXPECT_GE(row->caculateCellHeight(), 3 * 90) << "each picture takes its place";
  EXPECT_EQ(row->document()->picturesAwaited(), 3);
  row->setParent(window.get());
  row->setFrame(QRect(0, 20, 320, static_cast<int>(row->caculateCellHeight()) + 20));
  row->show();
  flush();
  const QImage meanwhile = row->grab().toImage();
  for (const QColor& colour : colours) EXPECT_EQ(pixelsOf(meanwhile, colour), 0);
  EXPECT_GT(pixelsOf(meanwhile, QColor(0xEE, 0xEE, 0xEE)), 3 * 120 * 80) << "blank in their places";
  ASSERT_TRUE(turnUntil([&] { return held.held(); }));

  // The pool goes on: the pictures come into their places, drawn at once.
  held.open();
  ASSERT_TRUE(turnUntil([&] { return row->document()->picturesAwaited() == 0; }));
  flush();
  EXPECT_EQ(held.threads().size(), 3u);
  for (const auto& thread : held.threads()) EXPECT_NE(thread, main) << "a decode began on the main thread";
  EXPECT_DOUBLE_EQ(row->caculateCellHeight() + 20, height) << "as tall as measured";
  const QImage shown = row->grab().toImage();
  for (const QColor& colour : colours) EXPECT_GT(pixelsOf(shown, colour), 120 * 80) << colour.name().toStdString();
  EXPECT_EQ(decoded.count(), 3);

  // The message opened in its web view: the same pictures, from the cache.
  ui::WebViewController web;
  web.resize(320, 480);
  web.setUrlStr(html);
  web.viewDidLoad();
  web.show();
  flush();
  ASSERT_NE(web.document(), nullptr);
  EXPECT_EQ(web.document()->picturesAwaited(), 0);
  const QImage opened = web.webView()->grab().toImage();
  for (const QColor& colour : colours) EXPECT_GT(pixelsOf(opened, colour), 120 * 80) << colour.name().toStdString();
  EXPECT_EQ(decoded.count(), 3) << "nothing decoded again";
}

// Two messages, each with as many pictures as one document may show, on
// one screen: reading them in turn, as a chat measures and draws its rows,
// while their pictures are decoded and after, decodes each picture once.
TEST_F(HtmlPicturesOffMainThreadTest, TwoMessagesAtThePictureBudgetOnOneScreenAreNotDecodedAgainAtEveryRead) {
  // As many pictures of 180 x 720 as the budget holds.
  const int count = static_cast<int>(ui::SafeHtmlDocument::kMaxShownPictureBytes / (180 * 720 * 4));
  auto messageOf = [count](int hue) {
    QString html = QStringLiteral("<p>Floors</p>");
    for (int i = 0; i < count; ++i) {
      QImage picture(180, 720, QImage::Format_RGB32);
      picture.fill(QColor::fromHsv(hue, 40 + i * 5, 200));
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      QImageWriter writer(&buffer, "webp");
      writer.setQuality(100);
      writer.write(picture);
      html += QStringLiteral("<img src=\"%1\">").arg(inlineAddress(bytes, "image/webp"));
    }
    return html;
  };
  const QString first = messageOf(0), second = messageOf(200);
  ASSERT_LT(first.size(), ui::SafeHtmlDocument::kMaxHtmlLength);
  ASSERT_GT(qint64(count + 1) * 180 * 720 * 4, ui::SafeHtmlDocument::kMaxShownPictureBytes)
      << "each message is at the budget";

  testsupport::DecodedPictures decoded;
  std::vector<int> shown, awaited;
  auto readBoth = [&] {
    for (const QString& html : {first, second}) {
      const HtmlBubbleText text = htmlBubbleText(html);
      int pictures = 0;
      for (QTextBlock block = text.document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) pictures += it.fragment().charFormat().isImageFormat();
      shown.push_back(pictures);
      awaited.push_back(text.document->picturesAwaited());
    }
  };
  // Read twice while the pictures are decoded, then until they are all in.
  readBoth();
  readBoth();
  ASSERT_TRUE(turnUntil([&] {
    return htmlBubbleText(first).document->picturesAwaited() == 0 &&
           htmlBubbleText(second).document->picturesAwaited() == 0;
  }));
  EXPECT_EQ(decoded.count(), 2 * count);
  shown.clear();
  awaited.clear();
  for (int read = 0; read < 4; ++read) readBoth();
  EXPECT_EQ(decoded.count(), 2 * count) << "each picture once, whatever the number of reads";
  for (int pictures : shown) EXPECT_EQ(pictures, count);
  for (int pictures : awaited) EXPECT_EQ(pictures, 0) << "all from the cache";
}

}  // namespace
}  // namespace screens
