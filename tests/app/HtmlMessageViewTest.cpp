// A received HTML message opened in its web view, in the program's window
// against the fake messaging server, as a person taps it: its pictures that
// name local files (plain paths and "file:" addresses), a device and a
// server on this machine are neither read nor requested; the inline
// picture shows. A chat of HTML messages with inline pictures shows them
// once the pool has decoded them, rows as tall as before, and the web view
// of a message takes them from the cache. The pictures go under
// <build>/screenshots/app/.
#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "ProgramFixture.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/messages/rows/HtmlTableViewCell.h"
#include "support/FolderWatch.h"
#include "support/qt/LargePictures.h"
#include "support/qt/PictureData.h"
#include "ui/SafeHtmlDocument.h"
#include "ui/WebViewController.h"

namespace {

using testsupport::pixelsOf;
QString pngDataAddress(const QColor& colour) { return testsupport::pngDataAddress(colour, {60, 40}); }

class HtmlMessageViewTest : public apptest::ProgramTest {};

TEST_F(HtmlMessageViewTest, TappingAnHtmlMessageOpensAViewThatReadsAndRequestsNothing) {
  QTcpServer server;
  int requests = 0;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    while (QTcpSocket* s = server.nextPendingConnection()) {
      ++requests;
      s->deleteLater();
    }
  });
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage magenta(60, 40, QImage::Format_RGB32);
  magenta.fill(Qt::magenta);
  const QString secret = folder.filePath("secret.png");
  ASSERT_TRUE(magenta.save(secret));
  testsupport::FolderWatch watch(folder.path());
  ASSERT_TRUE(watch.ok());

  const QString html = QString("<html><body><p><b>Release notes</b></p><p>Version 2.1 is out.</p>"
                               "<img src=\"%1\"><img src=\"file://%1\"><img src=\"/dev/zero\">"
                               "<img src=\"http://127.0.0.1:%2/tracker.png\"><p>Our new logo:</p><img src=\"%3\">"
                               "</body></html>")
                           .arg(secret)
                           .arg(server.serverPort())
                           .arg(pngDataAddress(QColor(20, 160, 60)));
  logIn();
  peer::PeerMessage m = peer::demoMessages().front();
  m.id = "H-1";
  m.ack = "ACK-H-1";
  m.sender = "zhangwei";
  m.contentType = "Text/Html";
  m.body = html.toStdString();
  center.deliver(m);
  run(1);

  screens::ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  auto index = chat->model().messageArray().indexOfMessageID("H-1");
  ASSERT_TRUE(index);
  auto* row = qobject_cast<screens::HtmlTableViewCell*>(
      chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
  ASSERT_NE(row, nullptr);
  row->tapAction();
  run(1);
  auto* web = qobject_cast<ui::WebViewController*>(messagesTab()->topViewController());
  ASSERT_NE(web, nullptr);
  const QImage drawn = web->webView()->grab().toImage();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(apptest::saveScreenshot(window, "html_message_view"));

  EXPECT_TRUE(web->webView()->toPlainText().contains("Version 2.1 is out."));
  ASSERT_NE(web->document(), nullptr);
  EXPECT_EQ(web->document()->loadsAfterReading(), 0);
  EXPECT_EQ(web->document()->removedPictures(), 4) << "every picture that is not inline";
  EXPECT_EQ(pixelsOf(drawn, Qt::magenta), 0);
  EXPECT_GT(pixelsOf(drawn, QColor(20, 160, 60)), 1000) << "the inline picture shows";
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(watch.touched(), QStringList());
}

TEST_F(HtmlMessageViewTest, AChatOfHtmlMessagesShowsTheirPicturesOnceDecodedAndTheirViewDecodesNothingAgain) {
  ui::SafeHtmlDocument::clearPictureCache();
  logIn();
  // Two messages, each of a line of text and three small pictures of their own colours.
  std::vector<QColor> colours;
  for (const char* id : {"H-1", "H-2"}) {
    QString html = QStringLiteral("<p><b>Floor plans</b> for the move</p>");
    for (int i = 0; i < 3; ++i) {
      colours.push_back(QColor(QColor::fromHsv(static_cast<int>(colours.size()) * 55, 200, 210).rgb()));
      html += QStringLiteral("<img src=\"%1\"> ").arg(testsupport::pngDataAddress(colours.back(), {50, 70}));
    }
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = id;
    m.ack = std::string("ACK-") + id;
    m.sender = "zhangwei";
    m.contentType = "Text/Html";
    m.body = html.toStdString();
    center.deliver(m);
    run(1);
  }

  screens::ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  auto rowOf = [&](const std::string& id) -> screens::HtmlTableViewCell* {
    const auto index = chat->model().messageArray().indexOfMessageID(id);
    if (!index) return nullptr;
    return qobject_cast<screens::HtmlTableViewCell*>(
        chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
  };
  screens::HtmlTableViewCell* row = rowOf("H-1");
  ASSERT_NE(row, nullptr);
  ASSERT_NE(rowOf("H-2"), nullptr);
  EXPECT_EQ(row->document()->picturesAwaited(), 3) << "decoded on the pool, blank meanwhile";
  const int height = row->height();

  // The pool runs: the pictures come into their places.
  run(1);
  EXPECT_EQ(row->document()->picturesAwaited(), 0);
  EXPECT_EQ(row->height(), height) << "as tall as before the pictures came";
  const QImage chatDrawn = window.grab().toImage();
  for (const QColor& colour : colours) EXPECT_GT(pixelsOf(chatDrawn, colour), 50 * 60) << colour.name().toStdString();
  EXPECT_TRUE(apptest::saveScreenshot(window, "html_messages_chat"));

  // Its web view shows the same pictures, none decoded again.
  testsupport::DecodedPictures decoded;
  row->tapAction();
  run(1);
  auto* web = qobject_cast<ui::WebViewController*>(messagesTab()->topViewController());
  ASSERT_NE(web, nullptr);
  ASSERT_NE(web->document(), nullptr);
  EXPECT_EQ(web->document()->picturesAwaited(), 0);
  const QImage opened = web->webView()->grab().toImage();
  for (int i = 0; i < 3; ++i) EXPECT_GT(pixelsOf(opened, colours[i]), 50 * 60) << colours[i].name().toStdString();
  EXPECT_EQ(decoded.count(), 0);
}

}  // namespace
