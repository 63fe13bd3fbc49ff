// An HTML message full of large pictures (background pictures of the body,
// of table cells and of many styled paragraphs, and inline pictures far
// larger than a row), shown as a chat row and opened in the web view: the
// two together add a bounded amount of memory, background pictures are
// never decoded, and no picture is decoded larger than it is drawn.
#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QTextBrowser>
#include <algorithm>

#include "screens/messages/rows/HtmlTableViewCell.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "support/HeapInUse.h"
#include "support/qt/LargePictures.h"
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

class HtmlPicturesCostBoundedTest : public uitest::UiTest {};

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
  const std::size_t before = testsupport::heapInUse();

  auto message = std::make_shared<data::Message>();
  message->msgType = data::MsgTypeHtml;
  message->content = html.toStdString();
  MessageRowSetup setup;
  auto* row = qobject_cast<HtmlTableViewCell*>(messageRow(nullptr, message, setup));
  ASSERT_NE(row, nullptr);
  row->setParent(window.get());
  row->setFrame(QRect(0, 20, 320, static_cast<int>(row->caculateCellHeight()) + 20));
  row->show();
  flush();
  row->grab();
  auto web = std::make_unique<ui::WebViewController>();
  web->resize(ui::Device::kScreenWidth, ui::Device::kScreenHeight);
  web->setUrlStr(html);
  web->viewDidLoad();
  web->show();
  web->webView()->grab();
  flush();
  const std::size_t shown = testsupport::heapInUse();

  EXPECT_LT(shown - std::min(before, shown), 32u << 20) << "bytes added while the row and the web view show";
  EXPECT_TRUE(web->webView()->toPlainText().contains("floor 19"));
  for (const ui::SafeHtmlDocument* document : {row->document(), web->document()}) {
    ASSERT_NE(document, nullptr);
    EXPECT_GE(document->refusedLoads(), 20) << "the background pictures were asked for and refused";
    EXPECT_EQ(document->loadsAfterReading(), 0);
  }
  // The photo, once at the row's width and once at the web view's (each at
  // the screen's pixel ratio), twice for each width it is drawn at; never a
  // background picture, nor the WebP photo, which would decode whole.
  const double ratio = std::clamp(qGuiApp->devicePixelRatio(), 1.0, 4.0);
  EXPECT_LE(decoded.count(), 4);
  for (const QSize& made : decoded.made()) {
    EXPECT_LE(made.width(), ui::Device::kScreenWidth * ratio) << made.width() << " x " << made.height();
    EXPECT_LE(made.height(), made.width()) << "the photo is wider than tall";
  }
  web.reset();
  delete row;
}

}  // namespace
}  // namespace screens
