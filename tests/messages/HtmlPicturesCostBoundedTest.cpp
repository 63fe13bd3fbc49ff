// An HTML message full of large pictures (background pictures of the body,
// of table cells and of many styled paragraphs, and inline pictures far
// larger than a row), or of tiny pictures drawn large, shown as a chat row
// and opened in the web view: the two together add a bounded amount of
// memory, background pictures are never decoded, no picture is decoded
// larger than it is drawn nor held larger than it is, and every read of a
// message shows the same pictures, so its row is as tall as measured.
#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextBlock>
#include <QTextBrowser>
#include <algorithm>

#include "platform/sim/SimQueues.h"
#include "screens/messages/rows/HtmlTableViewCell.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "screens/messages/rows/MessageRowHeights.h"
#include "support/qt/PictureData.h"
#include "support/HeapInUse.h"
#include "support/qt/LargePictures.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/SafeHtmlDocument.h"
#include "ui/UiTestSupport.h"
#include "ui/WebViewController.h"

namespace screens {
namespace {

// A one-colour picture as a data address; WebP is written lossless, a few
// hundred bytes for millions of pixels.
QString dataAddress(const char* format, const char* mime, QSize size, const QColor& colour) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // Lossless WebP; PNG at its strongest compression.
  writer.setQuality(qstrcmp(format, "webp") == 0 ? 100 : 0);
  writer.write(picture);
  return QStringLiteral("data:%1;base64,").arg(mime) + QString::fromLatin1(bytes.toBase64());
}

// The inline pictures a document shows, by the fragments that hold them.
int shownPictures(const QTextDocument& document) {
  int shown = 0;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) shown += it.fragment().charFormat().isImageFormat();
  return shown;
}

std::shared_ptr<data::Message> htmlMessage(const QString& html) {
  auto message = std::make_shared<data::Message>();
  message->messageID = "HTML-1";
  message->msgType = data::MsgTypeHtml;
  message->content = html.toStdString();
  return message;
}

class HtmlPicturesCostBoundedTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Inline pictures are decoded in the background, as the loop runs.
    ui::setBackgroundPool(&pool);
  }
  void TearDown() override {
    loop.runUntilIdle();
    UiTest::TearDown();
    ui::setBackgroundPool(nullptr);
  }
  // The pictures decoded meanwhile come in, and are drawn.
  void picturesCome() {
    loop.runUntilIdle();
    flush();
  }
  platform::sim::SimPool pool{loop};

  // The row of the message in the window with the web view of it over the
  // screen, both drawn: what they add to the heap.
  template <typename Check>
  std::size_t shownWithWebView(const QString& html, Check check) {
    const std::size_t before = testsupport::heapInUse();
    MessageRowSetup setup;
    auto* row = qobject_cast<HtmlTableViewCell*>(messageRow(nullptr, htmlMessage(html), setup));
    EXPECT_NE(row, nullptr);
    if (!row) return 0;
    row->setParent(window.get());
    row->setFrame(QRect(0, 20, 320, static_cast<int>(row->caculateCellHeight()) + 20));
    row->show();
    flush();
    picturesCome();
    const QImage rowDrawn = row->grab().toImage();
    auto web = std::make_unique<ui::WebViewController>();
    web->resize(ui::Device::kScreenWidth, ui::Device::kScreenHeight);
    web->setUrlStr(html);
    web->viewDidLoad();
    web->show();
    picturesCome();
    web->webView()->grab();
    flush();
    const std::size_t shown = testsupport::heapInUse();
    check(*row, rowDrawn, *web);
    web.reset();
    delete row;
    return shown - std::min(before, shown);
  }
};

TEST_F(HtmlPicturesCostBoundedTest, ARowAndTheWebViewOfAMessageFullOfLargePicturesStayBounded) {
  const QString red = dataAddress("webp", "image/webp", {4000, 4000}, Qt::red);
  const QString blue = dataAddress("webp", "image/webp", {4000, 4000}, Qt::blue);
  const QString photo = dataAddress("png", "image/png", {2000, 1500}, QColor(20, 160, 60));
  const QString webpPhoto = dataAddress("webp", "image/webp", {4000, 3000}, Qt::yellow);
  QString html = QStringLiteral("<html><head><style>.tile { background-image: url(%1) }</style></head>"
                                "<body background=\"%1\" style=\"background-image: url(%2)\"><p><b>Plan</b></p>")
                     .arg(red, blue);
  for (int i = 0; i < 20; ++i)
    html += QStringLiteral("<p class=\"tile\" style=\"background-image: url(%1)\">floor %2</p>").arg(i % 2 ? red : blue).arg(i);
  html += QStringLiteral("<table background=\"%1\"><tr>").arg(blue);
  for (int i = 0; i < 5; ++i) html += QStringLiteral("<td background=\"%1\">room</td>").arg(red);
  html += QStringLiteral("</tr></table><img src=\"%1\"><img width=\"100\" src=\"%1\"><img src=\"%2\"></body></html>")
              .arg(photo, webpPhoto);
  ASSERT_LT(html.size(), ui::SafeHtmlDocument::kMaxHtmlLength) << "the whole message is read";

  ui::SafeHtmlDocument::clearPictureCache();
  testsupport::DecodedPictures decoded;
  const std::size_t added = shownWithWebView(html, [](HtmlTableViewCell& row, const QImage&, ui::WebViewController& web) {
    EXPECT_TRUE(web.webView()->toPlainText().contains("floor 19"));
    for (const ui::SafeHtmlDocument* document : {row.document(), web.document()}) {
      ASSERT_NE(document, nullptr);
      EXPECT_GE(document->refusedLoads(), 20) << "the background pictures were asked for and refused";
      EXPECT_EQ(document->loadsAfterReading(), 0);
      EXPECT_EQ(document->picturesAwaited(), 0);
    }
  });
  EXPECT_LT(added, 32u << 20) << "bytes added while the row and the web view show";
  // The photo, once for each size it is kept at (the row's width, the web
  // view's, 100 wide in both, each at the screen's pixel ratio); never a
  // background picture, nor the WebP photo, which would decode whole.
  const double ratio = std::clamp(qGuiApp->devicePixelRatio(), 1.0, 4.0);
  EXPECT_EQ(decoded.count(), 3) << "the web view takes the one 100 wide from the cache";
  for (const QSize& made : decoded.made()) {
    EXPECT_LE(made.width(), ui::Device::kScreenWidth * ratio) << made.width() << " x " << made.height();
    EXPECT_LE(made.height(), made.width()) << "the photo is wider than tall";
  }
}

// 600 one-pixel pictures, each drawn at 180 x 720, in a 90 KB message (read
// to its first 64 KB): each is held at its own pixel and scaled as it is
// drawn, never kept enlarged.
TEST_F(HtmlPicturesCostBoundedTest, TinyPicturesDrawnLargeAreHeldAtTheirOwnSize) {
  QString html;
  std::vector<QColor> colours;
  for (int i = 0; i < 600; ++i) {
    colours.emplace_back(40 + i % 200, 200 - i % 150, (i * 7) % 256);
    html += QStringLiteral("<img width=\"180\" height=\"720\" src=\"%1\">")
                .arg(testsupport::pngDataAddress(colours.back(), {1, 1}));
  }
  ASSERT_GT(html.size(), 90000);
  ui::SafeHtmlDocument::clearPictureCache();
  testsupport::DecodedPictures decoded;
  const std::size_t added = shownWithWebView(html, [&](HtmlTableViewCell& row, const QImage& drawn,
                                                       ui::WebViewController& web) {
    for (const ui::SafeHtmlDocument* document : {row.document(), web.document()}) {
      ASSERT_NE(document, nullptr);
      EXPECT_GT(shownPictures(*document), 300) << "the pictures of the 64 KB read all show";
      const QImage kept = document->resource(QTextDocument::ImageResource,
                                             QUrl(testsupport::pngDataAddress(colours.front(), {1, 1})))
                              .value<QImage>();
      EXPECT_EQ(kept.size(), QSize(1, 1)) << "held at its own size";
    }
    // Drawn at 180 x 720 all the same: the first picture fills the top of the text.
    const QPoint inFirst = row.label()->geometry().topLeft() + QPoint(90, 300);
    EXPECT_EQ(drawn.pixelColor(inFirst), colours.front());
  });
  EXPECT_LT(added, 32u << 20) << "bytes added while the row and the web view show";
  for (const QSize& made : decoded.made()) EXPECT_EQ(made, QSize(1, 1)) << "never decoded larger than it is";
}

// Which pictures show, and so a row's height, is the same at every read of
// a message: cold, with the pictures in the cache, and once the cache has
// let them go; the pictures a document keeps stay within its budget.
TEST_F(HtmlPicturesCostBoundedTest, EveryReadShowsTheSamePicturesAndTheRowIsAsTallAsMeasured) {
  // More pictures drawn at their size than a document may keep: the first
  // ones show, the same ones at every read.
  QString html = QStringLiteral("<p>Many</p>");
  for (int i = 0; i < 40; ++i)
    html += QStringLiteral("<img src=\"%1\">").arg(dataAddress("webp", "image/webp", {180, 720}, QColor(i * 6, 40, 90)));
  ASSERT_LT(html.size(), ui::SafeHtmlDocument::kMaxHtmlLength);
  {
    ui::SafeHtmlDocument::clearPictureCache();
    std::vector<int> shown;
    std::vector<double> heights;
    for (int read = 0; read < 3; ++read) {
      if (read == 2) ui::SafeHtmlDocument::clearPictureCache();
      MessageRowHeights measured;
      const double height = measured.heightForMessage(*htmlMessage(html), 0, 320);
      MessageRowSetup setup;
      auto* row = qobject_cast<HtmlTableViewCell*>(messageRow(nullptr, htmlMessage(html), setup));
      ASSERT_NE(row, nullptr);
      EXPECT_DOUBLE_EQ(row->caculateCellHeight() + 20, height) << "read " << read;
      // The pictures come: the row keeps its height.
      picturesCome();
      EXPECT_EQ(row->document()->picturesAwaited(), 0);
      EXPECT_DOUBLE_EQ(row->caculateCellHeight() + 20, height) << "read " << read;
      shown.push_back(shownPictures(*row->document()));
      heights.push_back(height);
      qint64 kept = 0;
      for (QTextBlock block = row->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
          const QTextCharFormat format = it.fragment().charFormat();
          if (!format.isImageFormat()) continue;
          const QImage picture =
              row->document()->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())).value<QImage>();
          kept += qint64(picture.width()) * picture.height() * 4;
        }
      EXPECT_LE(kept, ui::SafeHtmlDocument::kMaxShownPictureBytes);
      delete row;
    }
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(shown[2], shown[0]);
    EXPECT_EQ(heights[1], heights[0]);
    EXPECT_EQ(heights[2], heights[0]);
    EXPECT_GT(shown[0], 0);
    EXPECT_LT(shown[0], 40) << "the budget holds fewer than all";
  }
}

}  // namespace
}  // namespace screens
