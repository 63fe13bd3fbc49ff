// The chat screen's row taps, bar buttons and group notices in the program's
// window, offscreen, against the fake messaging and file servers: a received
// picture downloads, shows its thumbnail and opens the picture viewer; a
// received voice clip downloads and plays on the simulated media; a group
// chat follows a rename and the own removal.
#include <QApplication>
#include <QClipboard>
#include <QBuffer>
#include <QImage>
#include <QKeySequence>
#include <QPointer>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <QPlainTextEdit>
#include <fstream>
#include <functional>
#include <set>

#include "ProgramFixture.h"
#include "app/MainScreenServices.h"
#include "chat/ChatFixture.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "peer/DemoMessages.h"
#include "peer/EveryKindMessages.h"
#include "peer/FakeFileServer.h"
#include "platform/LocalizedStrings.h"
#include "platform/sim/SimMedia.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/files/AllFileDownLoadViewController.h"
#include "screens/files/FilePreviewViewController.h"
#include "screens/files/WholeTextView.h"
#include "screens/messages/rows/TextMessageCell.h"
#include "screens/messages/text/FaceCodes.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "screens/messages/rows/MessageCell.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "screens/messages/rows/SoundMessageCell.h"
#include "shell/MP_ImageBrowser.h"
#include "shell/MP_PhotoImageView.h"
#include "support/qt/LargePictures.h"
#include "ui/AlertView.h"
#include "support/qt/ListKeys.h"
#include "support/qt/ScreenReader.h"
#include "support/qt/TypedKeys.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/FocusRing.h"
#include "ui/GrowingTextView.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/PageControl.h"
#include "ui/ProgressNotice.h"
#include "ui/Device.h"
#include "ui/TableView.h"
#include "ui/TextArea.h"
#include "ui/UiTestSupport.h"
#include "ui/WebViewController.h"

using screens::ChatDestination;
using screens::ChatDetailViewController;

namespace {

class ChatRowTapsTest : public apptest::ProgramTest {
 protected:
  ChatRowTapsTest() { files.listen(world.network, "127.0.0.1", 6663); }

  // A file message from Zhang Wei whose file the file server holds.
  void deliverFile(const std::string& id, const std::string& name, const std::string& fileType,
                   const std::string& fileID, const std::string& bytes) {
    files.putFile(fileID, name, bytes);
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = id;
    m.ack = "ACK-" + id;
    m.sender = "zhangwei";
    m.contentType = "Text/Vkf";
    m.body = peer::PeerMessage::vkfFile(name, std::to_string(bytes.size()), fileType, fileID);
    center.deliver(m);
    run(1);
  }
  template <typename Row>
  Row* visibleRowOf(ChatDetailViewController* chat, const std::string& messageID) {
    auto index = chat->model().messageArray().indexOfMessageID(messageID);
    if (!index) return nullptr;
    return qobject_cast<Row*>(chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
  }
  std::filesystem::path fileFolder() { return *data::ArchiveManager::sharedManager().absoluteFilePath(); }

  // Logs in, makes the window active for key presses and opens Zhang Wei's
  // chat from the list after one message of his.
  void openZhangWeisChat(ChatDetailViewController*& chat, screens::DetailChatToolView*& input) {
    logIn();
    QApplication::setActiveWindow(&window);
    deliver("M-1", "zhangwei");
    chat = openFromList("zhangwei");
    ASSERT_NE(chat, nullptr);
    input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
    ASSERT_NE(input, nullptr);
  }

  // A text sent while the connection is down: it fails, then the
  // connection is back. The failed message.
  std::shared_ptr<data::Message> sendWhileReconnecting(ChatDetailViewController& chat,
                                                       screens::DetailChatToolView& input) {
    root.appDelegate().setUserStatus(core::UserStatusReconnecting);
    input.inputTextView()->typeText("are you there?");
    input.inputTextView()->pressReturn();
    run(0.5);
    root.appDelegate().setUserStatus(core::UserStatusOnline);
    return chat.model().allSendMessageArray().at(0);
  }

  peer::FakeFileServer files;
};

}  // namespace

TEST_F(ChatRowTapsTest, AReceivedPictureDownloadsShowsItsThumbnailAndATapOpensTheViewer) {
  logIn();
  deliverFile("P-1", "board.png", "262144", "PIC-1", apptest::pngBytes(120, 90, QColor(30, 140, 90)));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  auto message = chat->model().messageArray().messageAt(*chat->model().messageArray().indexOfMessageID("P-1"));
  // Shown: its download started, one information request.
  EXPECT_EQ(message->status, data::MsgStatusLoading);
  run(2);
  EXPECT_EQ(message->status, data::MsgStatusDone);
  EXPECT_TRUE(std::filesystem::exists(fileFolder() / "PIC-1_board.png"));
  int fgets = 0;
  for (const auto& c : files.received) fgets += c.GetParam(0) == "fget";
  EXPECT_EQ(fgets, 1);

  auto* row = visibleRowOf<screens::ImageMessageCell>(chat, "P-1");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->isLoadingMode());
  // The thumbnail keeps the picture's shape, not the placeholder's 68 x 50.
  const QSize shown = row->messageImageView()->frame().size();
  EXPECT_NE(shown, QSize(68, 50));
  EXPECT_EQ(shown.width() * 90, shown.height() * 120);

  row->actionBubbleTap();
  // The chat's pictures are found on the pool.
  run(0);
  flush();
  auto* viewer = window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->numberOfPages(), 1);
  EXPECT_EQ(viewer->selectedIndex(), 0);
  run(1);
  EXPECT_EQ(viewer->pageAt(0)->loadedImage().size(), QSizeF(120, 90));
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_picture_viewer"));
  viewer->dismiss();
  run(1);
}

// A tap on a picture while the pool is busy: when the chat's pictures are
// found only after a contact's details were pushed over the chat, no
// viewer opens over the details; the same tap with the chat still on top
// opens it.
TEST_F(ChatRowTapsTest, APictureTapFoundLateOpensTheViewerOnlyOverItsChat) {
  logIn();
  deliverFile("P-1", "board.png", "262144", "PIC-1", apptest::pngBytes(120, 90, QColor(30, 140, 90)));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(2);
  auto* row = visibleRowOf<screens::ImageMessageCell>(chat, "P-1");
  ASSERT_NE(row, nullptr);
  auto viewer = [&] { return window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser"); };

  // The tap hands the search to the pool; before it has run, the person
  // opens Zhang Wei's details.
  row->actionBubbleTap();
  ASSERT_NE(chat->cardItem(), nullptr);
  chat->cardItem()->customButton()->sendActionsForControlEvents(ui::TouchUpInside);
  flush();
  ui::Screen* details = messagesTab()->topViewController();
  ASSERT_NE(details, chat);
  EXPECT_EQ(details->objectName().toStdString(), "UserDetailViewController");
  run(1);
  EXPECT_EQ(viewer(), nullptr) << "nothing opens over the details";
  EXPECT_EQ(messagesTab()->topViewController(), details);

  // Back in the chat, the same tap: the viewer opens over it.
  messagesTab()->popViewController(false);
  run(1);
  ASSERT_EQ(messagesTab()->topViewController(), chat);
  row = visibleRowOf<screens::ImageMessageCell>(chat, "P-1");
  ASSERT_NE(row, nullptr);
  row->actionBubbleTap();
  run(0);
  flush();
  ASSERT_NE(viewer(), nullptr);
  EXPECT_EQ(viewer()->numberOfPages(), 1);
  viewer()->dismiss();
  run(1);
}

namespace {

// The bounds of the sun (reddish, not blue) drawn in a picture of the page.
QRect sunIn(const QImage& drawn) {
  int left = drawn.width(), right = -1, top = drawn.height(), bottom = -1;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (qRed(drawn.pixel(x, y)) > 200 && qBlue(drawn.pixel(x, y)) < 100) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return right < left ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

// A 4:3 photo of a round sun, larger than the page (800 x 600) and a camera's
// small one (480 x 360), opened in the viewer: once loaded, the page is laid
// out for the photo, 4:3 across the screen's width, and the sun is drawn
// round; a double tap zooms it in three times, round still, a drag pans it,
// and a second double tap fits it to the page again.
TEST_F(ChatRowTapsTest, AFourByThreePhotoKeepsItsProportionsInTheViewer) {
  logIn();
  const QSize photos[] = {{800, 600}, {480, 360}};
  for (const QSize photo : photos) {
    const std::string name = std::to_string(photo.width()) + "x" + std::to_string(photo.height());
    SCOPED_TRACE(name);
    QImage sun(photo, QImage::Format_RGB32);
    sun.fill(QColor(40, 90, 200));
    {
      QPainter painter(&sun);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(250, 200, 20));
      painter.drawEllipse(QPointF(photo.width() / 2.0, photo.height() / 2.0), photo.height() / 3.0,
                          photo.height() / 3.0);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(sun.save(&buffer, "PNG"));
    const std::string id = "P-SUN-" + name;
    deliverFile(id, "sun" + name + ".png", "262144", "PIC-SUN-" + name, png.toStdString());
    ChatDetailViewController* chat = openFromList("zhangwei");
    ASSERT_NE(chat, nullptr);
    run(2);
    auto* row = visibleRowOf<screens::ImageMessageCell>(chat, id);
    ASSERT_NE(row, nullptr);
    row->actionBubbleTap();
    run(0);
    flush();
    auto* viewer = window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser");
    ASSERT_NE(viewer, nullptr);
    run(1);
    shell::MP_PhotoImageView* page = viewer->pageAt(viewer->selectedIndex());
    ASSERT_FALSE(page->loadedImage().isNull());
    // The drawn frame: 4:3, the page's width, centred.
    const QRect fitted = page->imageView()->frame();
    EXPECT_EQ(fitted.width(), page->width());
    EXPECT_LE(std::abs(fitted.width() * 3 - fitted.height() * 4), 4) << fitted.width() << " x " << fitted.height();
    EXPECT_LE(std::abs(fitted.center().y() - page->height() / 2), 1);
    // The sun as drawn: as wide as it is high, a third of the frame's height across.
    const QImage drawn = page->imageView()->grab().toImage();
    const QRect disc = sunIn(drawn);
    ASSERT_TRUE(disc.isValid());
    const double ratio = drawn.devicePixelRatio();
    EXPECT_LE(std::abs(disc.width() - disc.height()), 2 * ratio) << "the sun is round";
    EXPECT_LE(std::abs(disc.height() - fitted.height() * ratio * 2 / 3), 3 * ratio);
    EXPECT_TRUE(apptest::saveScreenshot(window, QString::fromStdString("chat_picture_viewer_" + name)));

    // Zoomed in by a double tap on the sun: three times as large, the
    // larger copy loaded, the sun round still.
    const QPoint middle = page->imageView()->rect().center();
    uitest::tap(page->imageView(), middle);
    run(0.1);
    uitest::tap(page->imageView(), middle);
    run(1);
    flush();
    ASSERT_EQ(viewer, window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser")) << "a double tap never closes it";
    EXPECT_DOUBLE_EQ(page->contentScrollView()->zoomScale(), 3.0);
    EXPECT_EQ(page->imageView()->size(), fitted.size() * 3);
    const QRect zoomedDisc = sunIn(page->imageView()->grab().toImage());
    ASSERT_TRUE(zoomedDisc.isValid());
    EXPECT_LE(std::abs(zoomedDisc.width() - zoomedDisc.height()), 3 * ratio) << "round when zoomed";
    // A drag pans the zoomed photo.
    const QPointF before = page->contentScrollView()->contentOffset();
    page->contentScrollView()->dragBy(QPointF(200, 300), QPointF(140, 260));
    run(1);
    EXPECT_EQ(page->contentScrollView()->contentOffset(), before + QPointF(60, 40));
    EXPECT_TRUE(apptest::saveScreenshot(window, QString::fromStdString("chat_picture_viewer_" + name + "_zoomed")));
    // Double tapped again: fitted to the page as before.
    uitest::tap(page->imageView(), page->imageView()->rect().center());
    run(0.1);
    uitest::tap(page->imageView(), page->imageView()->rect().center());
    run(1);
    EXPECT_DOUBLE_EQ(page->contentScrollView()->zoomScale(), 1.0);
    EXPECT_EQ(page->imageView()->frame(), fitted);

    viewer->dismiss();
    run(1);
    messagesTab()->popViewController(false);
    run(1);
  }
}

// A picture whose name, or whose file ID, holds "..": its download is
// written and looked for under one local name, so its row shows it.
TEST_F(ChatRowTapsTest, APictureWhoseNameOrFileIDHoldsTwoDotsShows) {
  logIn();
  deliverFile("P-NAME", "board..v2.png", "262144", "PIC-9", apptest::pngBytes(120, 90, QColor(30, 140, 90)));
  deliverFile("P-GUID", "plan.png", "262144", "PIC..10", apptest::pngBytes(90, 120, QColor(140, 30, 90)));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(3);
  for (const auto& [id, size] : {std::pair{"P-NAME", QSize(120, 90)}, std::pair{"P-GUID", QSize(90, 120)}}) {
    SCOPED_TRACE(id);
    const auto index = chat->model().messageArray().indexOfMessageID(id);
    ASSERT_TRUE(index);
    EXPECT_EQ(chat->model().messageArray().messageAt(*index)->status, data::MsgStatusDone);
    chat->tableView()->scrollToRowAtIndexPath({0, static_cast<int>(*index)}, ui::TableViewScrollPosition::Middle, false);
    run(1);
    auto* row = visibleRowOf<screens::ImageMessageCell>(chat, id);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isLoadingMode());
    const QSize shown = row->messageImageView()->frame().size();
    EXPECT_NE(shown, QSize(68, 50)) << "the picture, not the placeholder";
    EXPECT_EQ(shown.width() * size.height(), shown.height() * size.width());
  }
  EXPECT_TRUE(std::filesystem::exists(fileFolder() / "PIC-9_boardv2.png"));
  EXPECT_TRUE(std::filesystem::exists(fileFolder() / "PIC%2E%2E10_plan.png"));
}

// Photos at the sizes cameras make, up to 96 million pixels, as another
// person sends them: each row shows its thumbnail (the photo's shape, not
// the placeholder) and the viewer shows each photo, decoded at the
// screen's size; nothing is decoded larger than it is shown.
TEST_F(ChatRowTapsTest, PhotosAtTheSizesCamerasMakeShowAsThumbnailsAndInTheViewer) {
  struct Photo {
    const char* format;
    QSize size;
  };
  // Each size in one of the formats (the media manager's tests decode every pair).
  const std::vector<Photo> photos = {{"jpeg", {5000, 3750}}, {"png", {6000, 4000}}, {"jpeg", {12000, 8000}}};
  logIn();
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    ids.push_back("P-" + std::to_string(i));
    const std::string name = std::string("photo.") + (photos[i].format == std::string("png") ? "png" : "jpg");
    deliverFile(ids.back(), name, "262144", "PIC-" + std::to_string(i),
                testsupport::largePicture(photos[i].format, photos[i].size).toStdString());
  }
  testsupport::DecodedPictures decoded;
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(3);
  const double ratio = std::clamp(window.devicePixelRatioF(), 1.0, 4.0);
  const int thumbBox = static_cast<int>(std::ceil(150 * ratio));
  const QSize screen = (QSizeF(ui::Device::mainScreenSize()) * ratio).toSize();
  for (std::size_t i = 0; i < photos.size(); ++i) {
    SCOPED_TRACE(ids[i]);
    auto index = chat->model().messageArray().indexOfMessageID(ids[i]);
    ASSERT_TRUE(index);
    EXPECT_EQ(chat->model().messageArray().messageAt(*index)->status, data::MsgStatusDone);
    chat->tableView()->scrollToRowAtIndexPath({0, static_cast<int>(*index)}, ui::TableViewScrollPosition::Middle, false);
    run(1);
    auto* row = visibleRowOf<screens::ImageMessageCell>(chat, ids[i]);
    ASSERT_NE(row, nullptr);
    const QSize shown = row->messageImageView()->frame().size();
    EXPECT_NE(shown, QSize(68, 50)) << "the thumbnail, not the placeholder";
    EXPECT_NEAR(double(shown.width()) / shown.height(), double(photos[i].size.width()) / photos[i].size.height(), 0.05);
  }
  for (const QSize& made : decoded.made()) EXPECT_LE(std::max(made.width(), made.height()), thumbBox);

  decoded.clear();
  visibleRowOf<screens::ImageMessageCell>(chat, ids.back())->actionBubbleTap();
  run(1);
  auto* viewer = window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser");
  ASSERT_NE(viewer, nullptr);
  ASSERT_EQ(viewer->numberOfPages(), static_cast<int>(photos.size()));
  // The pages in the order of the rows.
  std::vector<QSize> pageSizes;
  for (const auto& shownRow : chat->model().messageArray().rows()) {
    const auto* m = std::get_if<std::shared_ptr<data::Message>>(&shownRow);
    const auto at = m && *m ? std::find(ids.begin(), ids.end(), (*m)->messageID.value_or("")) : ids.end();
    if (at != ids.end()) pageSizes.push_back(photos[static_cast<std::size_t>(at - ids.begin())].size);
  }
  ASSERT_EQ(pageSizes.size(), photos.size());
  for (std::size_t i = 0; i < pageSizes.size(); ++i) {
    viewer->setSelectedIndex(static_cast<int>(i));
    run(1);
    const ui::Image page = viewer->pageAt(static_cast<int>(i))->loadedImage();
    ASSERT_FALSE(page.isNull()) << i;
    EXPECT_EQ(page.bitmap().size(), ui::receivedpictures::fittedSize(pageSizes[i], screen)) << i;
  }
  EXPECT_GE(decoded.count(), static_cast<int>(photos.size()));
  for (const QSize& made : decoded.made()) EXPECT_TRUE(made.width() <= screen.width() && made.height() <= screen.height());
  viewer->dismiss();
  run(1);
}

// A colleague's pasted log of 2,000 lines: its row shows the beginning with
// the sign that it goes on, a tap opens the whole text in the text preview,
// and Copy takes the whole text.
TEST_F(ChatRowTapsTest, APastedLogShowsItsBeginningAndATapOpensItWhole) {
  logIn();
  std::string log;
  for (int i = 0; i < 2000; ++i)
    log += "2024-05-17 10:23:45.123 INFO [worker-3] Dispatcher - request " + std::to_string(100000 + i) +
           " handled in 12 ms\n";
  peer::PeerMessage m = peer::demoMessages().front();
  m.id = "LOG-1";
  m.ack = "ACK-LOG-1";
  m.sender = "zhangwei";
  m.body = peer::PeerMessage::vkfText(log);
  center.deliver(m);
  run(1);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  auto message = chat->model().messageArray().messageAt(*chat->model().messageArray().indexOfMessageID("LOG-1"));
  const QString whole = QString::fromStdString(screens::faceReplace(message->content.value_or("")));
  ASSERT_TRUE(whole.contains("request 101999"));
  auto* row = visibleRowOf<screens::TextMessageCell>(chat, "LOG-1");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->textGoesOn());
  EXPECT_TRUE(row->messageContant().startsWith("2024-05-17 10:23:45.123 INFO [worker-3] Dispatcher - request 100000"));
  EXPECT_FALSE(row->messageContant().contains("request 101999"));
  EXPECT_TRUE(row->cutTextSign()->isVisible());
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_long_text"));

  chat->model().copyItemMessage(*message);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(*message->content)) << "Copy takes it whole";

  row->activate();
  flush();
  auto* preview = qobject_cast<screens::FilePreviewViewController*>(messagesTab()->topViewController());
  ASSERT_NE(preview, nullptr);
  for (int turn = 0; turn < 200 && !preview->isLoaded(); ++turn) run(0.05);
  ASSERT_TRUE(preview->isLoaded());
  EXPECT_EQ(preview->shownText(), whole);
  EXPECT_FALSE(preview->showsBeginningOnly());
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_long_text_whole"));
}

// A pasted text of 300,000 characters on one line, with an emoji whose two
// halves stand on either side of the 262,144th unit (where a file's
// preview stops): "Read the whole text" shows every character, the emoji
// whole, and Copy from the keyboard takes the text as it came.
TEST_F(ChatRowTapsTest, TheWholeTextOfAMessageLongerThanAFilePreviewShowsEveryCharacter) {
  logIn();
  QApplication::setActiveWindow(&window);
  const QString emoji = QString::fromUtf8("😀");
  QString text;
  while (text.size() < 262143) text += "Lorem ipsum dolor sit amet ";
  text.truncate(262143);
  text += emoji;
  ASSERT_TRUE(text.at(262143).isHighSurrogate());
  while (text.size() < 300000) text += " consectetur adipiscing";
  text.truncate(299999);
  text += ".";
  peer::PeerMessage m = peer::demoMessages().front();
  m.id = "LONG-1";
  m.ack = "ACK-LONG-1";
  m.sender = "zhangwei";
  m.body = peer::PeerMessage::vkfText(text.toStdString());
  center.deliver(m);
  run(1);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  auto* row = visibleRowOf<screens::TextMessageCell>(chat, "LONG-1");
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->textGoesOn());

  row->activate();
  flush();
  auto* preview = qobject_cast<screens::FilePreviewViewController*>(messagesTab()->topViewController());
  ASSERT_NE(preview, nullptr);
  for (int turn = 0; turn < 200 && !preview->isLoaded(); ++turn) run(0.05);
  ASSERT_TRUE(preview->isLoaded());
  EXPECT_FALSE(preview->showsBeginningOnly());
  // Every character, the line cut only where the view lays it out in blocks.
  QString shown = preview->shownText();
  shown.remove('\n');
  EXPECT_EQ(shown.size(), text.size());
  EXPECT_EQ(shown, text);
  EXPECT_EQ(shown.mid(262143, 2), emoji);

  // Select all and copy, from the keyboard: the text as it came.
  screens::WholeTextView* view = preview->textView();
  ASSERT_NE(view, nullptr);
  view->setFocus();
  QGuiApplication::clipboard()->clear();
  testsupport::pressKey(&window, Qt::Key_A, Qt::ControlModifier);
  testsupport::pressKey(&window, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
  // A screen reader finds the text by the message's kind.
  const testsupport::Reading reading = testsupport::readingOf(view);
  EXPECT_EQ(reading.role, QAccessible::EditableText);
  EXPECT_EQ(reading.name.toStdString(), "Text message");

  // The view at the emoji, for a person to look at.
  QTextCursor atEmoji = view->textCursor();
  atEmoji.setPosition(view->document()->find(emoji).selectionStart());
  view->setTextCursor(atEmoji);
  view->centerCursor();
  flush();
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_whole_text_across_the_preview_limit"));
}

TEST_F(ChatRowTapsTest, AReceivedVoiceClipDownloadsAndPlaysWithItsAnimation) {
  logIn();
  const auto sample = dir.path() / "sample.amr";
  ASSERT_TRUE(platform::sim::SimMedia::writeSoundFile(sample, 1.5));
  std::ifstream in(sample, std::ios::binary);
  deliverFile("V-1", "note.amr", "8192", "VOI-1", std::string(std::istreambuf_iterator<char>(in), {}));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(2);
  auto* row = visibleRowOf<screens::SoundMessageCell>(chat, "V-1");
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->isLoading());

  row->actionBubbleTap();
  // The media ready the clip off the main thread and answer later.
  run(0.05);
  EXPECT_EQ(world.media.playersMade(), 1);
  run(0.5);
  EXPECT_TRUE(row->isAnimating());
  run(2);
  // The simulated player reported the end: the animation stopped.
  EXPECT_FALSE(row->isAnimating());
}

// Clips are readied off the main thread: a clip whose readying never
// answers (an audio server that stalls) leaves the chat working, and a
// later tap plays; of two taps while the first is readied the last one
// plays; leaving the chat drops a clip still being readied.
TEST_F(ChatRowTapsTest, AVoiceClipThatIsNeverReadiedHoldsNothingUpAndTheLastTapPlays) {
  logIn();
  QApplication::setActiveWindow(&window);
  for (const auto& [id, seconds] : {std::pair{"V-1", 1.5}, std::pair{"V-2", 2.0}}) {
    const auto sample = dir.path() / (std::string(id) + ".amr");
    ASSERT_TRUE(platform::sim::SimMedia::writeSoundFile(sample, seconds));
    std::ifstream in(sample, std::ios::binary);
    deliverFile(id, std::string(id) + ".amr", "8192", std::string("VOI-") + id,
                std::string(std::istreambuf_iterator<char>(in), {}));
  }
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(2);
  auto* first = visibleRowOf<screens::SoundMessageCell>(chat, "V-1");
  auto* second = visibleRowOf<screens::SoundMessageCell>(chat, "V-2");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_FALSE(first->isLoading());
  ASSERT_FALSE(second->isLoading());

  world.media.clipReadyingHangs = true;
  first->actionBubbleTap();
  run(5);
  EXPECT_FALSE(first->isAnimating());
  // The chat still takes what the person does.
  auto* input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  ASSERT_NE(input, nullptr);
  uitest::tap(input->inputTextView()->internalTextView()->editor());
  testsupport::typeKeys(&window, "still here");
  flush();
  EXPECT_EQ(input->inputTextView()->text(), "still here");
  world.media.clipReadyingHangs = false;
  second->actionBubbleTap();
  run(0.5);
  EXPECT_TRUE(second->isAnimating());
  EXPECT_FALSE(first->isAnimating());
  run(2);
  EXPECT_FALSE(second->isAnimating()) << "its end was told";

  // Two taps while the first clip is readied: the one tapped last plays.
  world.media.clipReadying = platform::Duration(300);
  const int made = world.media.playersMade();
  first->actionBubbleTap();
  run(0.1);
  second->actionBubbleTap();
  run(0.5);
  EXPECT_TRUE(second->isAnimating());
  EXPECT_FALSE(first->isAnimating());
  EXPECT_EQ(world.media.playersMade(), made + 1);
  run(2);

  // Leaving the chat while a clip is readied: it is never made.
  first->actionBubbleTap();
  run(0.1);
  messagesTab()->popViewController(false);
  run(1);
  EXPECT_EQ(world.media.playersMade(), made + 1);
  EXPECT_FALSE(root.multimediaManager().isPlaying());
}

// The play animation follows the clip's message, whichever row shows it.
// Tapped at the foot of a long chat and scrolled away before the player
// starts, the clip animates no row that shows another message; scrolled
// back, its row animates; tapped again, a reload (a reply sent) keeps it
// animating; the clip's end stops it.
TEST_F(ChatRowTapsTest, TheVoiceAnimationFollowsThePlayingMessageThroughScrollsAndReloads) {
  logIn();
  const int clips = 16;
  for (int i = 1; i <= clips; ++i) {
    const std::string id = "V-" + std::to_string(i);
    const auto sample = dir.path() / (id + ".amr");
    ASSERT_TRUE(platform::sim::SimMedia::writeSoundFile(sample, i == clips ? 20.0 : 1.0));
    std::ifstream in(sample, std::ios::binary);
    deliverFile(id, id + ".amr", "8192", "VOI-" + id, std::string(std::istreambuf_iterator<char>(in), {}));
  }
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(2);
  const std::string last = "V-" + std::to_string(clips);
  auto* row = visibleRowOf<screens::SoundMessageCell>(chat, last);
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->isLoading());
  ASSERT_EQ(visibleRowOf<screens::SoundMessageCell>(chat, "V-1"), nullptr) << "the chat fits in the window";
  auto animatingRows = [&] {
    std::vector<std::string> shown;
    for (ui::TableViewCell* cell : chat->tableView()->visibleCells())
      if (auto* voice = qobject_cast<screens::SoundMessageCell*>(cell); voice && voice->isAnimating())
        shown.push_back(voice->object() ? voice->object()->messageID.value_or("") : "<none>");
    return shown;
  };

  world.media.clipReadying = platform::Duration(300);
  row->actionBubbleTap();
  run(0.05);
  chat->tableView()->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
  flush();
  run(0.5);
  ASSERT_TRUE(root.multimediaManager().isPlaying());
  EXPECT_EQ(animatingRows(), std::vector<std::string>{}) << "a row of another message animates";

  const int lastRow = static_cast<int>(*chat->model().messageArray().indexOfMessageID(last));
  chat->tableView()->scrollToRowAtIndexPath({0, lastRow}, ui::TableViewScrollPosition::Bottom, false);
  flush();
  run(0.1);
  EXPECT_EQ(animatingRows(), std::vector<std::string>{last});

  // Tapped again, the clip plays from its start; the person sends a reply
  // meanwhile, its day's row redrawing the rows.
  row = visibleRowOf<screens::SoundMessageCell>(chat, last);
  ASSERT_NE(row, nullptr);
  row->actionBubbleTap();
  run(0.5);
  ASSERT_EQ(animatingRows(), std::vector<std::string>{last});
  auto* input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  ASSERT_NE(input, nullptr);
  input->inputTextView()->typeText("listening");
  input->inputTextView()->pressReturn();
  flush();
  run(0.5);
  ASSERT_TRUE(root.multimediaManager().isPlaying());
  EXPECT_EQ(animatingRows(), std::vector<std::string>{last}) << "the reload stopped the clip's animation";

  run(25);
  EXPECT_EQ(animatingRows(), std::vector<std::string>{});
}

// A received voice clip the file server does not have: the download its
// row starts fails quietly, and the row shows the failure mark, read as the
// download it offers. A tap on the clip, and one on its mark, each ask for
// it once and, failing again, say why in a voice message's words; a second
// tap asks again.
TEST_F(ChatRowTapsTest, AFailedVoiceClipIsAskedForAgainFromItsBubbleAndItsMarkAndSaysWhy) {
  logIn();
  peer::PeerMessage m = peer::demoMessages().front();
  m.id = "V-9";
  m.ack = "ACK-V-9";
  m.sender = "zhangwei";
  m.contentType = "Text/Vkf";
  m.body = peer::PeerMessage::vkfFile("gone.amr", "4000", "8192", "VOI-9");
  center.deliver(m);
  run(1);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(2);
  auto message = chat->model().messageArray().messageAt(*chat->model().messageArray().indexOfMessageID("V-9"));
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->status, data::MsgStatusFailed);
  EXPECT_EQ(ui::ProgressNotice::current(), nullptr) << "a download the row started by itself fails quietly";
  auto asks = [this] {
    return std::count_if(files.received.begin(), files.received.end(), [](const core::KvxCommand& c) {
      return c.GetParam(0) == "fget" && c.GetProp("fguid") == std::optional<std::string>("VOI-9");
    });
  };
  const std::string refused = platform::localizedWithCause(
      core::texts::kVoiceClipNotDownloaded, platform::localizedWithCode(core::texts::kFileServerRefusedCode, "1"));
  struct Way {
    const char* name;
    QWidget* (*target)(screens::SoundMessageCell&);
  } ways[] = {
      {"a tap on the clip", [](screens::SoundMessageCell& row) -> QWidget* { return row.bgImageView(); }},
      {"a tap on its mark", [](screens::SoundMessageCell& row) -> QWidget* { return row.errorImageView(); }},
  };
  for (const Way& way : ways) {
    for (int tap = 1; tap <= 2; ++tap) {
      SCOPED_TRACE(std::string(way.name) + ", tap " + std::to_string(tap));
      auto* row = visibleRowOf<screens::SoundMessageCell>(chat, "V-9");
      ASSERT_NE(row, nullptr);
      ASSERT_TRUE(row->isStatueFail());
      ASSERT_FALSE(row->errorImageView()->isHidden());
      EXPECT_EQ(row->errorImageView()->accessibleName().toStdString(),
                platform::localized(core::texts::kNotDownloadedDownloadAgain));
      const auto before = asks();
      uitest::tap(way.target(*row));
      EXPECT_EQ(message->status, data::MsgStatusLoading);
      run(0.5);
      EXPECT_EQ(asks(), before + 1) << "asked for once";
      EXPECT_EQ(message->status, data::MsgStatusFailed);
      auto* notice = ui::ProgressNotice::current();
      ASSERT_NE(notice, nullptr) << "nothing said why";
      EXPECT_EQ(notice->status().toStdString(), refused);
      run(3);
      EXPECT_EQ(ui::ProgressNotice::current(), nullptr);
    }
  }
}

TEST_F(ChatRowTapsTest, AGroupChatFollowsARenameAndTheOwnRemoval) {
  logIn();
  auto group = std::make_shared<data::EnterpriseOrg>();
  group->orgID = "501";
  group->orgName = "Lunch club";
  ChatDetailViewController* chat = nullptr;
  {
    screens::ChatServices services = app::makeChatServices(root);
    auto destination = ChatDestination::makeCreatedGroup("501", 1, "Lunch club", true, group);
    chat = new ChatDetailViewController(services, destination);
    messagesTab()->pushViewController(chat, false);
    flush();
  }
  ASSERT_NE(chat->cardItem(), nullptr);
  EXPECT_EQ(chat->cardItem()->customButton()->accessibleName().toStdString(), core::texts::kGroupSettings);
  ASSERT_NE(chat->inputArea(), nullptr);

  const std::string me = root.myUser().myUserInfo()->userAccount.value_or("");
  auto control = [](const std::string& content) {
    auto m = std::make_shared<data::Message>();
    m->talkId = "korvex.local_501_501";
    m->content = content;
    return std::any(m);
  };
  world.notifications.post(core::notifications::kNotificationGroupReName, control("REG:Lunch%20and%20tea"));
  flush();
  EXPECT_EQ(chat->title().toStdString(), "Lunch and tea");
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_group_renamed"));

  world.notifications.post(core::notifications::kGroupInformationChange, control("DEL:1001;" + me + ":Demo"));
  flush();
  EXPECT_TRUE(chat->inputArea()->isHidden());
  EXPECT_EQ(chat->cardItem(), nullptr);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts().front()->message().toStdString(), core::texts::kKickedOutOfGroup);
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_group_removed_alert"));
  ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
  run(1);
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_group_removed"));

  // Added again: the input comes back, the settings button stays away.
  world.notifications.post(core::notifications::kGroupInformationChange, control("ADD:" + me + ":Demo"));
  flush();
  EXPECT_FALSE(chat->inputArea()->isHidden());
  EXPECT_EQ(chat->cardItem(), nullptr);
}

// The chat's bar button and row taps open the program's own screens of
// other areas, each pushed on the chat's stack and left by its Back.
TEST_F(ChatRowTapsTest, TheCardButtonAvatarsAndFileRowsOpenTheProgramsScreens) {
  logIn();
  deliverFile("F-1", "minutes.txt", "0", "DOC-1", "agreed: more tea");
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  ui::NavigationController* stack = messagesTab();
  auto openedFrom = [&](const std::function<void()>& tap) {
    tap();
    run(1);
    std::string opened = stack->topViewController()->objectName().toStdString();
    if (stack->topViewController() != chat) stack->popViewController(false);
    run(1);
    return opened;
  };

  // A single chat's card button: the person's details.
  ASSERT_NE(chat->cardItem(), nullptr);
  EXPECT_EQ(openedFrom([&] { chat->cardItem()->customButton()->sendActionsForControlEvents(ui::TouchUpInside); }),
            "UserDetailViewController");
  EXPECT_EQ(openedFrom([&] {
              if (auto* row = visibleRowOf<screens::MessageCell>(chat, "F-1")) row->actionAvaterClick();
            }),
            "UserDetailViewController");
  EXPECT_EQ(openedFrom([&] {
              if (auto* row = visibleRowOf<screens::MessageCell>(chat, "F-1")) row->actionBubbleTap();
            }),
            "AttachmentDetailViewController");
  EXPECT_EQ(stack->topViewController(), chat);

  // A group chat's settings button: the group's settings.
  auto group = std::make_shared<data::EnterpriseOrg>();
  group->orgID = "501";
  group->orgName = "Lunch club";
  auto* groupChat = new ChatDetailViewController(app::makeChatServices(root),
                                                 ChatDestination::makeCreatedGroup("501", 1, "Lunch club", true, group));
  stack->pushViewController(groupChat, false);
  flush();
  ASSERT_NE(groupChat->cardItem(), nullptr);
  groupChat->cardItem()->customButton()->sendActionsForControlEvents(ui::TouchUpInside);
  run(1);
  EXPECT_EQ(stack->topViewController()->objectName().toStdString(), "GroupManagerViewController");
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_group_settings_opened"));
}

// Each row kind works from the keyboard (Return or Space while the row has
// the focus) and from a screen reader's press as a tap on its bubble does;
// the avatar is a button of its own that opens the sender.
TEST_F(ChatRowTapsTest, EachRowKindOpensFromTheKeyboardAndAScreenReaderAsATapOnItsBubbleDoes) {
  logIn();
  QApplication::setActiveWindow(&window);
  const auto clip = dir.path() / "clip.amr";
  ASSERT_TRUE(platform::sim::SimMedia::writeSoundFile(clip, 1.0));
  std::ifstream in(clip, std::ios::binary);
  files.putFile("ZW-IMG", "whiteboard.jpg", apptest::pngBytes(120, 90, QColor(200, 60, 60)));
  files.putFile("ZW-VOICE", "note.amr", std::string(std::istreambuf_iterator<char>(in), {}));
  for (const auto& m : peer::messagesOfEveryKind({}, "ZW")) center.deliver(m);
  run(1);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(2);
  ui::NavigationController* stack = messagesTab();
  // What the press opened, then closed again.
  auto opened = [&](int playersBefore) -> std::string {
    // Long enough for the media to ready a clip.
    run(0.05);
    std::string what = "nothing";
    if (auto* viewer = window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser"); viewer && viewer->isVisible()) {
      what = "pictures";
      viewer->dismiss();
    } else if (world.media.playersMade() > playersBefore) {
      what = "played";
    } else if (stack->topViewController() != chat) {
      what = qobject_cast<ui::WebViewController*>(stack->topViewController())
                 ? "web view"
                 : stack->topViewController()->objectName().toStdString();
      stack->popViewController(false);
    }
    run(2);
    return what;
  };
  struct Row {
    const char* id;
    const char* opens;
  };
  const Row rows[] = {
      {"ZW-1", "nothing"},  // text: its links are its own
      {"ZW-2", "pictures"},
      {"ZW-3", "played"},
      {"ZW-4", "AttachmentDetailViewController"},
      {"ZW-5", "AttachmentListlViewController"},
      {"ZW-6", "web view"},
      {"ZW-7", "nothing"},  // mixed without pictures: its file piece is a button (below)
  };
  const std::pair<const char*, std::function<void(ui::TableViewCell*)>> ways[] = {
      {"Return", [&](ui::TableViewCell*) { testsupport::pressKey(&window, Qt::Key_Return); }},
      {"Space", [&](ui::TableViewCell*) { testsupport::pressKey(&window, Qt::Key_Space); }},
      {"a screen reader's press",
       [&](ui::TableViewCell* row) {
         EXPECT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(row),
                                                     QAccessibleActionInterface::pressAction()));
       }},
  };
  for (const Row& r : rows) {
    for (const auto& [way, press] : ways) {
      SCOPED_TRACE(std::string(r.id) + " by " + way);
      const auto index = chat->model().messageArray().indexOfMessageID(r.id);
      ASSERT_TRUE(index.has_value());
      const ui::IndexPath path{0, static_cast<int>(*index)};
      chat->tableView()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::None, false);
      ui::TableViewCell* row = chat->tableView()->cellForRowAtIndexPath(path);
      ASSERT_NE(row, nullptr);
      row->setFocus(Qt::TabFocusReason);
      ASSERT_TRUE(row->hasFocus());
      const int players = world.media.playersMade();
      press(row);
      EXPECT_EQ(opened(players), r.opens);
    }
  }

  // The mixed row's file piece and the incoming avatar are buttons of their own.
  auto* mixed = visibleRowOf<screens::MixTableViewCell>(chat, "ZW-7");
  ASSERT_NE(mixed, nullptr);
  QWidget* piece = nullptr;
  for (QWidget* view : mixed->pieceViews())
    if (testsupport::readingOf(view).role == QAccessible::Button) piece = view;
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(testsupport::readingOf(piece).name, "agenda.pdf");
  piece->setFocus(Qt::TabFocusReason);
  testsupport::pressKey(&window, Qt::Key_Return);
  EXPECT_EQ(opened(world.media.playersMade()), "AttachmentDetailViewController");

  auto* fileRow = visibleRowOf<screens::MessageCell>(chat, "ZW-4");
  ASSERT_NE(fileRow, nullptr);
  const testsupport::Reading avatar = testsupport::readingOf(fileRow->avatarImageView());
  EXPECT_EQ(avatar.role, QAccessible::Button);
  EXPECT_EQ(avatar.name, "Zhang Wei");
  EXPECT_TRUE(avatar.focusable);
  fileRow->avatarImageView()->setFocus(Qt::TabFocusReason);
  testsupport::pressKey(&window, Qt::Key_Space);
  EXPECT_EQ(opened(world.media.playersMade()), "UserDetailViewController");
  EXPECT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(fileRow->avatarImageView()),
                                              QAccessibleActionInterface::pressAction()));
  EXPECT_EQ(opened(world.media.playersMade()), "UserDetailViewController");
}

// A message that could not be sent: its "Not sent" mark is a button that
// offers the resend; the own avatar is no button. Escape and Return leave
// the offer without resending; its "Confirm" resends.
TEST_F(ChatRowTapsTest, TheNotSentMarkIsAButtonThatOffersTheResendAndOnlyItsConfirmResends) {
  ChatDetailViewController* chat = nullptr;
  screens::DetailChatToolView* input = nullptr;
  ASSERT_NO_FATAL_FAILURE(openZhangWeisChat(chat, input));
  const auto failed = sendWhileReconnecting(*chat, *input);
  ASSERT_EQ(failed->status, data::MsgStatusFailed);
  auto* row = visibleRowOf<screens::MessageCell>(chat, *failed->messageID);
  ASSERT_NE(row, nullptr);
  const testsupport::Reading mark = testsupport::readingOf(row->errorImageView());
  EXPECT_EQ(mark.role, QAccessible::Button);
  EXPECT_EQ(mark.name, "Not sent, send again");
  EXPECT_TRUE(mark.focusable);
  const testsupport::Reading ownAvatar = testsupport::readingOf(row->avatarImageView());
  EXPECT_NE(ownAvatar.role, QAccessible::Button) << "the own avatar opens nothing";
  EXPECT_FALSE(ownAvatar.focusable);

  const std::size_t sentBefore = center.sentMessages().size();
  const std::pair<const char*, std::function<void()>> offers[] = {
      {"Return on the mark", [&] {
         row->errorImageView()->setFocus(Qt::TabFocusReason);
         testsupport::pressKey(&window, Qt::Key_Return);
       }},
      {"a screen reader's press", [&] {
         EXPECT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(row->errorImageView()),
                                                     QAccessibleActionInterface::pressAction()));
       }},
  };
  for (const auto& [how, offer] : offers) {
    for (int key : {Qt::Key_Escape, Qt::Key_Return}) {
      SCOPED_TRACE(std::string(how) + (key == Qt::Key_Escape ? ", then Escape" : ", then Return"));
      offer();
      flush();
      ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
      EXPECT_EQ(ui::AlertView::visibleAlerts().front()->message().toStdString(), core::texts::kWhetherToResend);
      testsupport::pressKey(&window, key);
      run(1);
      EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
      EXPECT_EQ(center.sentMessages().size(), sentBefore) << "resent by a key";
      EXPECT_EQ(failed->status, data::MsgStatusFailed);
    }
  }
  testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(row->errorImageView()),
                                  QAccessibleActionInterface::pressAction());
  flush();
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
  run(1);
  EXPECT_EQ(center.sentMessages().size(), sentBefore + 1);
  EXPECT_EQ(failed->status, data::MsgStatusDone);
}

// The picture viewer opened with Return on a picture row has the keys to
// itself: Left and Right (and Page Up and Down) show the picture before and
// after as a swipe does, from the pictures and from its buttons alike, each
// a control a screen reader names; Tab and Shift+Tab go round the pictures,
// Close and Save and never reach the chat beneath, whose typed text Return
// would send. Escape closes it, and the focus is back on the row.
TEST_F(ChatRowTapsTest, ThePictureViewersKeysPageThroughItsPicturesAndTabStaysInIt) {
  ChatDetailViewController* chat = nullptr;
  screens::DetailChatToolView* input = nullptr;
  ASSERT_NO_FATAL_FAILURE(openZhangWeisChat(chat, input));
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    deliverFile("P-" + n, "board" + n + ".png", "262144", "PIC-" + n,
                apptest::pngBytes(120, 90, QColor(30 + 60 * i, 140, 90)));
  }
  run(2);
  input->inputTextView()->typeText("draft");
  const std::size_t sentBefore = center.sentMessages().size();
  auto* row = visibleRowOf<screens::ImageMessageCell>(chat, "P-1");
  ASSERT_NE(row, nullptr);
  row->setFocus(Qt::TabFocusReason);
  testsupport::pressKey(&window, Qt::Key_Return);
  run(0);
  flush();
  QPointer<shell::MP_ImageBrowser> viewer = window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser");
  ASSERT_NE(viewer, nullptr);
  ASSERT_EQ(viewer->numberOfPages(), 3);
  EXPECT_EQ(viewer->pageControl()->currentPage(), 1);
  auto inViewer = [&] {
    QWidget* focus = QApplication::focusWidget();
    return viewer && focus && (focus == viewer || viewer->isAncestorOf(focus));
  };
  ASSERT_TRUE(inViewer());
  EXPECT_EQ(QApplication::focusWidget(), viewer->browseScrollView());
  const testsupport::Reading pictures = testsupport::readingOf(viewer->browseScrollView());
  EXPECT_EQ(pictures.role, QAccessible::Graphic);
  EXPECT_EQ(pictures.name, "Page 2 of 3");

  struct Step {
    int key;
    int page;  // shown after the key; -1: the key moves the focus
  };
  const Step steps[] = {
      {Qt::Key_Right, 2},    {Qt::Key_Right, 2}, {Qt::Key_Left, 1}, {Qt::Key_PageUp, 0},
      {Qt::Key_Left, 0},     {Qt::Key_PageDown, 1}, {Qt::Key_Tab, -1}, {Qt::Key_Right, 2},
      {Qt::Key_Tab, -1},     {Qt::Key_PageUp, 1}, {Qt::Key_Tab, -1},  {Qt::Key_Tab, -1},
      {Qt::Key_Backtab, -1}, {Qt::Key_Backtab, -1}, {Qt::Key_Backtab, -1}, {Qt::Key_Backtab, -1},
  };
  std::set<QWidget*> stops;
  int shown = 1;
  for (const Step& step : steps) {
    SCOPED_TRACE(QKeySequence(step.key).toString().toStdString() + " from " +
                 testsupport::readingOf(QApplication::focusWidget()).name.toStdString());
    testsupport::pressKey(&window, step.key);
    run(0.5);
    flush();
    ASSERT_TRUE(inViewer()) << "the focus left the viewer";
    QWidget* focus = QApplication::focusWidget();
    const testsupport::Reading reading = testsupport::readingOf(focus);
    EXPECT_NE(reading.role, QAccessible::Client);
    EXPECT_FALSE(reading.name.isEmpty());
    if (step.page >= 0) shown = step.page;
    EXPECT_EQ(viewer->pageControl()->currentPage(), shown);
    EXPECT_EQ(viewer->browseScrollView()->contentOffset(), QPointF(shown * ui::Device::kScreenWidth, 0));
    EXPECT_EQ(testsupport::readingOf(viewer->browseScrollView()).name, QString("Page %1 of 3").arg(shown + 1));
    if (step.page < 0) {
      EXPECT_TRUE(ui::FocusRing::isAround(focus));
      stops.insert(focus);
    }
  }
  EXPECT_EQ(stops, (std::set<QWidget*>{viewer->browseScrollView(), viewer->closeButton(), viewer->saveButton()}));

  // Return on the pictures sends nothing; the chat's text stays as typed.
  ASSERT_EQ(QApplication::focusWidget(), viewer->browseScrollView());
  testsupport::pressKey(&window, Qt::Key_Return);
  run(1);
  EXPECT_EQ(center.sentMessages().size(), sentBefore);
  EXPECT_EQ(input->inputTextView()->text(), "draft");
  ASSERT_TRUE(viewer && viewer->isVisible());

  testsupport::pressKey(&window, Qt::Key_Escape);
  run(1);
  flush();
  EXPECT_FALSE(viewer && viewer->isVisible());
  const auto back = ui::TableView::rowFocusOf(QApplication::focusWidget());
  ASSERT_TRUE(back.has_value()) << "the focus is in no row";
  EXPECT_EQ(back->table, chat->tableView());
  EXPECT_EQ(back->indexPath.row, static_cast<int>(*chat->model().messageArray().indexOfMessageID("P-1")));
}

// Tab and Shift+Tab leave the message input as they leave any field; the
// text gets no tab character.
TEST_F(ChatRowTapsTest, TabAndShiftTabLeaveTheMessageInput) {
  ChatDetailViewController* chat = nullptr;
  screens::DetailChatToolView* input = nullptr;
  ASSERT_NO_FATAL_FAILURE(openZhangWeisChat(chat, input));
  QWidget* editor = input->inputTextView()->internalTextView()->editor();
  for (int key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    SCOPED_TRACE(key);
    uitest::tap(editor);
    input->inputTextView()->typeText("hi");
    ASSERT_TRUE(editor->hasFocus());
    testsupport::pressKey(&window, key);
    EXPECT_FALSE(editor->hasFocus()) << "the focus stayed in the input";
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_FALSE(input->inputTextView()->text().contains('\t'));
    input->inputTextView()->setText("");
  }
}

// A board that closed leaves the Tab order with it: after the faces and
// the "+" board were opened and closed, Tab from the input reaches the
// message list in as many presses as before any board was opened, and never
// stops on a key of a board out of sight.
TEST_F(ChatRowTapsTest, AfterTheBoardsClosedTabFromTheInputReachesTheListWithinTheChatsOwnStops) {
  ChatDetailViewController* chat = nullptr;
  screens::DetailChatToolView* input = nullptr;
  ASSERT_NO_FATAL_FAILURE(openZhangWeisChat(chat, input));
  QWidget* editor = input->inputTextView()->internalTextView()->editor();
  ui::TableView* list = chat->tableView();
  // The presses of Tab from the input to the list; -1 when 200 never got there.
  auto tabsToTheList = [&]() {
    uitest::tap(editor);
    flush();
    for (int presses = 1; presses <= 200; ++presses) {
      testsupport::pressKey(&window, Qt::Key_Tab);
      QWidget* focus = QApplication::focusWidget();
      if (testsupport::focusedRowOf(list)) return presses;
      const bool inBoard = focus && ((input->expressionBoard() && input->expressionBoard()->isAncestorOf(focus)) ||
                                     input->attachmentBoard()->isAncestorOf(focus));
      EXPECT_FALSE(inBoard) << "Tab stopped on " << testsupport::readingOf(focus).name.toStdString()
                            << " of a closed board";
      if (inBoard) return -1;
    }
    return -1;
  };
  const int before = tabsToTheList();
  ASSERT_GT(before, 0) << "Tab never reached the list";
  for (ui::Button* button : {input->expressionButton(), input->attachmentButton()}) {
    uitest::tap(button);
    flush();
    uitest::tap(button);
    flush();
  }
  ASSERT_FALSE(input->expressionButton()->isSelected());
  ASSERT_FALSE(input->attachmentButton()->isSelected());
  EXPECT_EQ(tabsToTheList(), before);
}

// The keys pick a downloaded file from the chat's "+" board: where the focus
// goes as the board's File item gives way to the picker shows its ring;
// Space on the row ticks it, as a click does; Tab reaches Confirm with its
// ring, and Space there sends the file.
TEST_F(ChatRowTapsTest, TheKeysPickADownloadedFileWithTheRingOnEveryStop) {
  ChatDetailViewController* chat = nullptr;
  screens::DetailChatToolView* input = nullptr;
  ASSERT_NO_FATAL_FAILURE(openZhangWeisChat(chat, input));
  data::Attachment file;
  file.attachmentGuid = "F-1";
  file.attachmentName = "plan.doc";
  file.attachmentSize = "10";
  ASSERT_TRUE(root.dao().addAttachmentWith(file));
  auto tabTo = [&](QWidget* target) {
    for (int i = 0; i < 30 && QApplication::focusWidget() != target; ++i) testsupport::pressKey(&window, Qt::Key_Tab);
    return QApplication::focusWidget() == target;
  };
  ASSERT_TRUE(tabTo(input->attachmentButton())) << "Tab never reached the \"+\" button";
  testsupport::pressKey(&window, Qt::Key_Space);
  flush();
  ASSERT_TRUE(tabTo(input->attachmentItems().at(2))) << "Tab never reached the board's File item";
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.5);
  auto* picker = qobject_cast<screens::AllFileDownLoadViewController*>(messagesTab()->topViewController());
  ASSERT_NE(picker, nullptr);
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  ASSERT_TRUE(picker->isAncestorOf(focus)) << "the focus stayed behind the picker";
  EXPECT_TRUE(ui::FocusRing::isAround(focus)) << testsupport::readingOf(focus).name.toStdString() << " shows no ring";

  ASSERT_TRUE(testsupport::tabInto(&window, picker->tableView(), 10)) << "Tab never reached the list";
  EXPECT_TRUE(ui::FocusRing::isAround(QApplication::focusWidget()));
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_EQ(picker->chosenFileID(), "F-1") << "Space on the row ticked nothing";
  ASSERT_TRUE(tabTo(picker->finishPickButton())) << "Tab never reached Confirm";
  EXPECT_TRUE(ui::FocusRing::isAround(picker->finishPickButton()));
  testsupport::pressKey(&window, Qt::Key_Space);
  run(1);
  EXPECT_EQ(messagesTab()->topViewController(), chat);
  EXPECT_TRUE(chat->model().messageArray().indexOfAttachmentGuid("F-1").has_value()) << "the file was not sent";
}

// A resend from the keyboard: Return on the "Not sent" mark, Tab to
// "Confirm", Return. The row is drawn again as it goes out; the focus is on
// that row afterwards, so the next key works there and nowhere else.
TEST_F(ChatRowTapsTest, AResendFromTheKeyboardLeavesTheFocusOnItsRow) {
  ChatDetailViewController* chat = nullptr;
  screens::DetailChatToolView* input = nullptr;
  ASSERT_NO_FATAL_FAILURE(openZhangWeisChat(chat, input));
  const auto failed = sendWhileReconnecting(*chat, *input);
  const int index = static_cast<int>(*chat->model().messageArray().indexOfMessageID(*failed->messageID));
  auto* row = visibleRowOf<screens::MessageCell>(chat, *failed->messageID);
  ASSERT_NE(row, nullptr);
  row->errorImageView()->setFocus(Qt::TabFocusReason);
  const std::size_t sentBefore = center.sentMessages().size();
  for (int key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Return}) {
    testsupport::pressKey(&window, key);
    flush();
  }
  run(1);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(center.sentMessages().size(), sentBefore + 1);
  EXPECT_EQ(failed->status, data::MsgStatusDone);
  ui::TableViewCell* now = chat->tableView()->cellForRowAtIndexPath({0, index});
  ASSERT_NE(now, nullptr);
  QWidget* focus = QApplication::focusWidget();
  EXPECT_TRUE(focus == now || now->isAncestorOf(focus))
      << "the focus went to " << (focus ? focus->metaObject()->className() : "nothing");
}

// Escape goes back from a pushed screen as its Back button does; with an
// alert open it only closes the alert.
TEST_F(ChatRowTapsTest, EscapeInAChatGoesBackToTheListAndInAnAlertOnlyClosesIt) {
  ChatDetailViewController* chat = nullptr;
  screens::DetailChatToolView* input = nullptr;
  ASSERT_NO_FATAL_FAILURE(openZhangWeisChat(chat, input));
  QWidget* editor = input->inputTextView()->internalTextView()->editor();
  uitest::tap(editor);
  ASSERT_TRUE(editor->hasFocus());
  auto* alert = new ui::AlertView("Prompt", "Stay here?", nullptr, "Confirm");
  alert->show(&window);
  flush();
  testsupport::pressKey(&window, Qt::Key_Escape);
  run(1);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(messagesTab()->topViewController(), chat) << "the alert's Escape went on to the chat";
  // In the message input, and with the focus nowhere.
  for (bool inInput : {true, false}) {
    SCOPED_TRACE(inInput ? "in the input" : "focus nowhere");
    if (!inInput) {
      chat = openFromList("zhangwei");
      ASSERT_NE(chat, nullptr);
      if (QWidget* focus = window.focusWidget()) focus->clearFocus();
    } else {
      uitest::tap(editor);
    }
    testsupport::pressKey(&window, Qt::Key_Escape);
    run(1);
    EXPECT_EQ(messagesTab()->viewControllers().size(), 1u);
    EXPECT_EQ(qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->topViewController()),
              messagesTab()->viewControllers().front());
  }
  // At the list Escape does nothing more.
  testsupport::pressKey(&window, Qt::Key_Escape);
  run(1);
  EXPECT_EQ(messagesTab()->viewControllers().size(), 1u);
}
