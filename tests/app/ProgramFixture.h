#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QEvent>
#include <QString>

#include "FakeServerAddress.h"
#include "app/ClientRoot.h"
#include "app/DesktopWindow.h"
#include "data/EnterpriseOrg.h"
#include "data/MyUserManager.h"
#include "peer/DemoMessages.h"
#include "peer/FakeFileServer.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/sim/SimWorld.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/labels/FaceTextLayout.h"
#include "screens/messages/rows/MessageCell.h"
#include "shell/MainTabViewController.h"
#include "shell/QZTabBar.h"
#include "shell/QZTabBarItem.h"
#include "support/FakeDesktop.h"
#include "support/RecordingAlertSounds.h"
#include "support/TempDir.h"
#include "support/qt/EnglishScreens.h"
#include "ui/Animations.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/UiTestSupport.h"

namespace apptest {

// Saves a picture of the widget as <build>/screenshots/app/<name>.png for a
// person to look at; the program's own texts in it must show whole.
inline bool saveScreenshot(QWidget& widget, const QString& name) {
  const QString folder = QString(KVX_SCREENSHOT_DIR) + "/app";
  if (!QDir().mkpath(folder)) return false;
  QCoreApplication::processEvents();
  const QStringList cut = testsupport::cutProgramTexts(&widget);
  EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ": " << cut.join("; ").toStdString();
  return widget.grab().save(folder + "/" + name + ".png");
}

// A PNG file's bytes: a picture of that size in one colour.
inline std::string pngBytes(int width, int height, QColor colour) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

// A point on a link's first character in a row's text, in the label; (-1, -1)
// when the label shows no such link.
inline QPoint linkPoint(screens::FaceLabel& label, const QString& text) {
  const auto layout = label.drawnLayout();
  for (const auto& link : layout->links()) {
    if (link.text != text) continue;
    for (int x = 0; x < label.width(); ++x)
      for (int y = 0; y < label.height(); ++y) {
        const auto* hit = layout->linkAt(QPointF(x, y) - label.layoutOrigin(), label.width(), label.textAlignment());
        if (hit && hit->start == link.start) return QPoint(x + 2, y + 2);
      }
  }
  return QPoint(-1, -1);
}

// The messages tab's badge text ("" when it shows none).
inline QString messagesBadge(app::DesktopWindow& window) {
  auto* item = window.mainScreen()->qzTabBar()->itemAtRow(0);
  return item->newsDotShown() ? item->redLabel()->text() : QString();
}

// The chat's row of a message as its table makes it (nullptr when the chat shows no such message).
inline screens::MessageCell* rowOfMessage(screens::ChatDetailViewController& chat, const std::string& messageID) {
  const auto index = chat.model().messageArray().indexOfMessageID(messageID);
  if (!index) return nullptr;
  return dynamic_cast<screens::MessageCell*>(chat.tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
}

// The program's window and composition root on the simulated world (the
// kit's delays on its virtual clock), logged in by hand-off to a fake
// messaging server that can deliver messages and announcements.
class ProgramTest : public ::testing::Test {
 protected:
  static constexpr const char* kUrl = kDemoLoginUrl;

  ProgramTest() {
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    // As a real server does after every login: what was not acknowledged is announced again.
    session.onLoggedIn = [this](const std::string&) { center.announceWaiting(); };
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
  }
  ~ProgramTest() override { flush(); }

  // Runs posted events and deletes what was deleted later (replaced screens
  // go once the switch has unwound).
  static void flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void run(double s) {
    world.loop.runFor(platform::seconds(s));
    flush();
  }
  void logIn() {
    root.appDelegate().applicationOpenURL(kUrl);
    run(2);
  }
  void deliver(const std::string& id, const std::string& sender) {
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = id;
    m.ack = "ACK-" + id;
    m.sender = sender;
    center.deliver(m);
    run(1);
  }
  // A file message from `sender` (a picture, by its name), the file held by
  // the file server under `fileID`.
  void deliverFileMessage(const std::string& id, const std::string& sender, const std::string& name,
                          std::size_t size, const std::string& fileID) {
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = id;
    m.ack = "ACK-" + id;
    m.sender = sender;
    m.contentType = "Text/Vkf";
    m.body = peer::PeerMessage::vkfFile(name, std::to_string(size), "262144", fileID);
    center.deliver(m);
    run(1);
  }
  QString badge() { return messagesBadge(window); }
  // Zhang Wei's picture message "P-1", its picture (a 90 x 60 PNG of that
  // colour) on the file server as "PIC-1".
  void deliverZhangWeisPicture(peer::FakeFileServer& files, QColor colour) {
    files.putFile("PIC-1", "photo.png", pngBytes(90, 60, colour));
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = "P-1";
    m.ack = "ACK-P-1";
    m.sender = "zhangwei";
    m.contentType = "Text/Vkf";
    m.body = peer::PeerMessage::vkfFile("photo.png", std::to_string(files.file("PIC-1")->size), "262144", "PIC-1");
    center.deliver(m);
    run(1);
  }
  // The chat's attachment board "Photo", clicked as a person does.
  static void clickPhoto(screens::ChatDetailViewController* chat) {
    auto* area = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
    ASSERT_NE(area, nullptr);
    if (!area->attachmentButton()->isSelected()) uitest::tap(area->attachmentButton());
    flush();
    uitest::tap(area->attachmentItems().at(1));
    flush();
  }
  // The picture dialog that shows, answered with `file` and Open.
  static void chooseInPictureDialog(const QString& file) {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "PictureDialog");
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
    flush();
  }
  // The commands of that verb the messaging server received since `mark`.
  std::size_t sentSince(std::size_t mark, const std::string& verb) const {
    std::size_t n = 0;
    for (std::size_t i = mark; i < server.received().size(); ++i)
      if (server.received()[i].GetParam(0) == verb) ++n;
    return n;
  }

  // The messages tab's stack, its tab selected.
  ui::NavigationController* messagesTab() {
    auto* main = window.mainScreen();
    main->setSelectedIndex(0);
    return main->navigationControllerAt(0);
  }
  // Taps the conversation list's row of that conversation and answers the
  // chat screen it opened (nullptr when none did).
  screens::ChatDetailViewController* openFromList(const std::string& conversationID) {
    auto* history = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
    // Row 0 is the announcements; the conversations follow.
    const auto& rows = history->model()->conversations();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->conversationID == conversationID)
        history->tableView()->tapRowAtIndexPath({0, static_cast<int>(i) + 1});
    flush();
    return qobject_cast<screens::ChatDetailViewController*>(messagesTab()->topViewController());
  }

  // The group "Lunch club" (501), owned by the logged-in account.
  std::shared_ptr<data::EnterpriseOrg> ownGroup() {
    auto g = std::make_shared<data::EnterpriseOrg>();
    g->orgID = "501";
    g->orgName = "Lunch club";
    g->orgType = std::string("8");
    g->parentID = std::string("0");
    g->ownerID = root.myUser().myUserInfo()->userID;
    return g;
  }

  ui::ScopedAnimationsOff animationsOff;
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
  testsupport::FakeDesktop desktop;  // reachability and local notices
  testsupport::RecordingAlertSounds sounds;  // what the media manager plays
  app::ClientRoot root{world.platform(), &sounds};
  app::DesktopWindow window{root};
};

}  // namespace apptest
