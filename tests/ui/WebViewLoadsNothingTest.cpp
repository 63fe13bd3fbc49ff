// The web view of an HTML message, shown and painted as a person opens it:
// a picture naming a device, a pipe, a local file (as a plain path, as a
// "file:" address, relative) or a server on this machine is neither read
// nor requested; only the inline picture shows.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "UiTestSupport.h"
#include "support/FolderWatch.h"
#include "platform/sim/SimQueues.h"
#include "support/qt/PictureData.h"
#include "ui/Delays.h"
#include "ui/SafeHtmlDocument.h"
#include "ui/WebViewController.h"

namespace {

using testsupport::pixelsOf;
QString pngDataAddress(const QColor& colour) { return testsupport::pngDataAddress(colour, {40, 30}); }

class WebViewLoadsNothingTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Inline pictures are decoded in the background, as the loop runs.
    ui::setBackgroundPool(&pool);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server.nextPendingConnection()) {
        ++requests;
        s->deleteLater();
      }
    });
    ASSERT_TRUE(folder.isValid());
  }

  void TearDown() override {
    UiTest::TearDown();
    ui::setBackgroundPool(nullptr);
  }

  QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  // The web view pushed over a screen, as the chat does, laid out, painted
  // and scrolled to its end.
  QImage showAndPaint(ui::WebViewController& web) {
    window->setRootViewController(&web);
    flush();
    loop.runUntilIdle();
    flush();
    QTextBrowser* browser = web.webView();
    const QImage drawn = browser->grab().toImage();
    // The rest of the text painted too.
    browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->maximum());
    browser->grab();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    return drawn;
  }

  platform::sim::SimPool pool{loop};
  QTcpServer server;
  int requests = 0;
  QTemporaryDir folder;
};

TEST_F(WebViewLoadsNothingTest, PicturesNamingDevicesPipesFilesAndServersAreNeverReadNorRequested) {
  // A picture file, a pipe that never gives data and a device that never
  // ends, all in the watched folder.
  QImage magenta(40, 30, QImage::Format_RGB32);
  magenta.fill(Qt::magenta);
  ASSERT_TRUE(magenta.save(path("secret.png")));
  ASSERT_TRUE(magenta.save(path("secret@2x.png")));
  ASSERT_EQ(mkfifo(path("pipe.png").toLocal8Bit().constData(), 0600), 0);
  const bool device = mknod(path("zero").toLocal8Bit().constData(), S_IFCHR | 0600, makedev(1, 5)) == 0;
  testsupport::FolderWatch watch(folder.path());
  ASSERT_TRUE(watch.ok());

  const QString remote = QString("http://127.0.0.1:%1").arg(server.serverPort());
  struct Case {
    const char* what;
    QString source;
  };
  const std::vector<Case> cases = {
      {"the device /dev/zero", "/dev/zero"},
      {"a device node in the folder", device ? path("zero") : QString("/dev/zero")},
      {"an absolute path", path("secret.png")},
      {"a file: address", QUrl::fromLocalFile(path("secret.png")).toString()},
      {"a pipe", path("pipe.png")},
      {"a relative name", "secret.png"},
      {"a server on this machine", remote + "/picture.png"},
      {"a resource of the program", "qrc:/images/white-bubble.svg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString html = QString("<p>Minutes of the meeting</p><img src=\"%1\" width=\"40\" height=\"30\">"
                                 "<p style=\"background-image: url(%1)\">more</p>"
                                 "<table background=\"%1\"><tr><td>cell</td></tr></table><img src=\"%2\">")
                             .arg(c.source, pngDataAddress(Qt::green));
    auto* web = new ui::WebViewController;
    web->setUrlStr(html);
    const QImage drawn = showAndPaint(*web);

    ASSERT_NE(web->document(), nullptr);
    EXPECT_TRUE(web->webView()->toPlainText().contains("Minutes of the meeting"));
    EXPECT_EQ(web->document()->loadsAfterReading(), 0) << "layout or drawing asked for a resource";
    EXPECT_EQ(pixelsOf(drawn, Qt::magenta), 0) << "a local picture was shown";
    EXPECT_GT(pixelsOf(drawn, Qt::green), 600) << "the inline picture shows";
    EXPECT_EQ(requests, 0) << "the server was asked";
    EXPECT_EQ(watch.touched(), QStringList()) << "a file in the folder was opened";
    window->setRootViewController(nullptr);
    delete web;
    flush();
  }

  // The watch and the server do see what they are meant to see.
  QFile probe(path("secret.png"));
  ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
  probe.readAll();
  EXPECT_TRUE(watch.touched().contains("secret.png"));
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, server.serverPort());
  ASSERT_TRUE(server.waitForNewConnection(5000));
  EXPECT_EQ(requests, 1);
}

TEST_F(WebViewLoadsNothingTest, APictureIsKeptAtTheWidthOfTheViewAndLinksStillTap) {
  const QString address = testsupport::pngDataAddress(Qt::blue, {2000, 1000});
  auto* web = new ui::WebViewController;
  web->setUrlStr("<a href=\"https://example.org\">agenda</a><img src=\"" + address + "\">");
  showAndPaint(*web);
  ASSERT_NE(web->document(), nullptr);
  const QVariant picture = web->document()->resource(QTextDocument::ImageResource, QUrl(address));
  ASSERT_TRUE(picture.canConvert<QImage>());
  EXPECT_GT(picture.value<QImage>().width(), 100) << "decoded";
  EXPECT_LE(picture.value<QImage>().width(), window->width()) << "kept at the size it is drawn, not 2000 wide";
  EXPECT_FALSE(web->webView()->openLinks());
}

}  // namespace
