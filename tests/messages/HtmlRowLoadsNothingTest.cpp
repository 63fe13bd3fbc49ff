// An HTML message names remote pictures, style sheets, scripts and local
// files: its row draws it all without one request to a server on this
// machine and without reading a local file; only inline pictures show.
#include <QBuffer>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

#include "screens/messages/rows/HtmlTableViewCell.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "support/qt/PictureData.h"
#include "ui/SafeHtmlDocument.h"
#include "support/TempDir.h"
#include "platform/sim/SimQueues.h"
#include "ui/Delays.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

using testsupport::pixelsOf;
// Each inline picture is 30 x 20, so a fully shown one has 600 pixels of its colour.
QString pngDataAddress(const QColor& colour) { return testsupport::pngDataAddress(colour, {30, 20}); }

// Every connection to the local server is counted, so any attempt by the row to fetch a remote
// reference shows up in `requests`.
class HtmlRowLoadsNothingTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Inline pictures are decoded in the background, as the loop runs.
    ui::setBackgroundPool(&pool);
    // The server listens on a free local port; the HTML's remote addresses are built from that
    // port, so any fetch they caused would reach it.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      // One newConnection signal can stand for several queued connections, so all pending ones are
      // drained and each is counted once.
      while (QTcpSocket* s = server.nextPendingConnection()) {
        ++requests;
        s->deleteLater();
      }
    });
  }
  void TearDown() override {
    UiTest::TearDown();
    ui::setBackgroundPool(nullptr);
  }
  platform::sim::SimPool pool{loop};
  QTcpServer server;
  int requests = 0;
};

TEST_F(HtmlRowLoadsNothingTest, RemoteAndLocalReferencesAreNeverFetched) {
  // A picture on disk the HTML names in several ways.
  testsupport::TempDir dir;
  const QString local = QString::fromStdString((dir.path() / "secret.png").string());
  QImage magenta(30, 20, QImage::Format_RGB32);
  magenta.fill(Qt::magenta);
  ASSERT_TRUE(magenta.save(local));
  // A remote base address of this server, so every `%1` reference in the HTML points at the
  // counter.
  const QString remote = QString("http://127.0.0.1:%1").arg(server.serverPort());

  const QString html = QString(R"html(<html><head>
      <link rel="stylesheet" href="%1/style.css">
      <style>@import url(%1/import.css); p { background-image: url(%1/bg.png); }</style>
      <script src="%1/script.js"></script><script>document.write('<img src="%1/written.png">');</script>
    </head><body background="%1/body.png" style="background: url(file://%2)">
      <p>Quarterly <b>report</b></p>
      <img src="%1/remote.png" width="30" height="20">
      <img src="file://%2"><img src="%2"><img src="secret.png"><img src="qrc:/images/white-bubble.svg">
      <table background="%1/table.png"><tr><td background="file://%2">cell</td></tr></table>
      <img src="%3">
      <iframe src="%1/frame.html"></iframe><object data="%1/object.swf"></object>
    </body></html>)html")
                           .arg(remote, local, pngDataAddress(Qt::green));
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
  // Running the loop lets the background pool decode the inline picture; the second flush draws it
  // into the row before the grab.
  loop.runUntilIdle();
  flush();
  const QImage drawn = row->grab().toImage();
  // Extra event turns give a late connection attempt time to reach the newConnection handler
  // before `requests` is checked.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

  EXPECT_EQ(requests, 0) << "the row asked the server for something";
  EXPECT_EQ(pixelsOf(drawn, Qt::magenta), 0) << "a local file was read";
  EXPECT_GT(pixelsOf(drawn, Qt::green), 200) << "the inline picture shows";
  EXPECT_EQ(row->document()->removedPictures(), 5) << "every picture that is not inline";
  EXPECT_TRUE(row->document()->toPlainText().contains("Quarterly report"));
  EXPECT_FALSE(row->document()->toPlainText().contains("document.write")) << "scripts are not text either";

  // The server does answer: a real connection is seen.
  QTcpSocket probe;
  // The probe checks that the counter itself works: after waitForNewConnection accepts the probe,
  // exactly one request is counted, so the earlier zero means the row sent nothing.
  probe.connectToHost(QHostAddress::LocalHost, server.serverPort());
  ASSERT_TRUE(server.waitForNewConnection(5000));
  EXPECT_EQ(requests, 1);
  delete row;
}

}  // namespace
}  // namespace screens
