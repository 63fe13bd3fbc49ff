// The phone's touches and the desktop's stand-ins for them, in the program's
// window (offscreen) against the fake messaging and file servers, driven with
// real wheel, mouse and key events: one table, one row per stand-in.
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <fstream>
#include <functional>

#include "ProgramFixture.h"
#include "app/MainScreenServices.h"
#include "app/WindowLifeCycle.h"
#include "chat/ChatFixture.h"
#include "core/FileTransfers.h"
#include "core/PropertyKeys.h"
#include "core/Verbs.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "platform/LocalizedStrings.h"
#include "platform/sim/SimMedia.h"
#include "screens/chat/CameraPictureViewController.h"
#include "screens/history/ChatRecordToolView.h"
#include "screens/history/ChatRecordViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/chat/ShortVideoViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/files/AllFileDownLoadViewController.h"
#include "screens/files/DownLoadFileCell.h"
#include "screens/login/LoginServerSettingViewController.h"
#include "screens/login/LoginViewController.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "screens/messages/rows/TextMessageCell.h"
#include "support/qt/ScreenReader.h"
#include "support/qt/TypedKeys.h"
#include "shell/MP_ImageBrowser.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/LinkOpener.h"
#include "ui/PageControl.h"
#include "ui/ProgressNotice.h"
#include "ui/SearchBar.h"
#include "ui/TabStops.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

using screens::ChatDestination;
using screens::ChatDetailViewController;
namespace texts = core::texts;

// Qt lets this one function send an event as the window system would (QtTest
// does the same): a wheel event only travels up to the parents then.
bool qt_sendSpontaneousEvent(QObject* receiver, QEvent* event) {
  return QCoreApplication::sendSpontaneousEvent(receiver, event);
}

namespace {

// A picture file whose PNG is a few tens of kilobytes (it crosses several
// of the file server's pieces).
std::string pictureBytes(int width, int height, int seed) {
  // The channels come from x, y and seed, so pictures with different seeds differ, and the masks
  // keep each channel in 0..255; for example x=10 with seed=1 gives red (70+1)&0xFF = 71.
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb((x * 7 + seed) & 0xFF, (y * 13) & 0xFF, (x * y + seed) & 0xFF));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  // Callers use the size of these bytes as the file size announced in the picture message.
  return bytes.toStdString();
}

// A camera frame of one colour.
platform::VideoFrame cameraFrame(int width, int height, std::uint8_t red) {
  // Four bytes per pixel, so a 64×48 frame holds 12288 bytes; the stride passed below is width*4
  // for the same reason.
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width * height * 4));
  // Each pixel is written as red, 40, 200, 255, so only the first byte depends on the argument.
  for (std::size_t i = 0; i < pixels->size(); i += 4) {
    (*pixels)[i] = red;
    (*pixels)[i + 1] = 40;
    (*pixels)[i + 2] = 200;
    (*pixels)[i + 3] = 255;
  }
  return platform::VideoFrame{width, height, width * 4, pixels};
}

// Fixture shared by every row of the table. It uses the window, world, root, center, dir and home
// of ProgramTest, adds a fake file server, and records each link the program asks to open.
class DesktopStandIns : public apptest::ProgramTest {
 public:
  DesktopStandIns() {
    // The window has the keyboard, as the person's desktop gives it.
    QApplication::setActiveWindow(&window);
    // The fake file server listens on the simulated network so the program's file transfers reach
    // it.
    files.listen(world.network, "127.0.0.1", 6663);
    // Saved pictures go to a Pictures folder of the test's own.
    std::ofstream(home.configHome() / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << picturesFolder().string() << "\"\n";
    std::filesystem::create_directories(picturesFolder());
    // Links go into `opened` instead of to the desktop, so rows can check exactly which URLs the
    // program tried to open.
    ui::setLinkOpener([this](const QUrl& url) { opened.push_back(url.toString().toStdString()); });
  }
  // The opener is reset to empty so the lambda that captures this fixture is never called after
  // the fixture is gone.
  ~DesktopStandIns() override { ui::setLinkOpener({}); }

  // ---- The rows of the table
  void wheelAtTheTopOfTheChatLoadsTheOlderPage();
  void wheelAtTheTopOfTheHistoryShowsTheOlderPage();
  void wheelAndClicksReachTheListWhileTheInputHasFocus();
  void theWheelOverTheSearchBarLeavesTheListUnderTheResultsAlone();
  void aFailedPictureDownloadShowsThePlaceholderAndATapFetchesIt();
  void aDownloadThatEndsWhileDetailsCoverTheChatIsRecorded();
  void aFailedPictureIsAskedForAgainFromItsMarkAndSaysWhyItFailed();
  void theShortVideoItemFilmsWithTheCameraAndSendsTheClip();
  void theCameraItemTakesAPictureAndSendsIt();
  void theCameraItemsFollowTheDesktopsCameras();
  void aCameraLostDuringThePreviewIsSaidAndTakesNoPicture();
  void aClipThatEndsWithoutTheButtonIsDroppedAndTheScreenSaysSo();
  void aClipAboutToPassTheReceiversLimitIsStoppedAndSentWithANotice();
  void shiftReturnBreaksTheLineAndReturnSends();
  void aTextOfBlanksAndLineBreaksIsNeverSent();
  void receiptsWaitUntilTheWindowIsActive();
  void aDownloadedFileWithAHostileNameIsForwarded();
  void aZoomedSecondPicturePans();
  void escapeAndTheCloseControlCloseTheViewerAndSaveWritesThePicture();
  void openingABoardKeepsTheNewestMessageInView();
  void focusingALoginOrServerSettingsFieldMovesNothing();
  void aMailLinkWithoutAMailProgramShowsNoEmailAccount();
  void thePhotoDialogOpensInAFolderWithAnEmptyName();

 protected:
  std::filesystem::path picturesFolder() const { return dir.path() / "Pictures"; }
  // Dereferences the archive's optional path, so it is only called after logIn in the rows that
  // use it.
  std::filesystem::path fileFolder() { return *root.archive().absoluteFilePath(); }

  // A chat opened with the program's own services.
  ChatDetailViewController* push(ChatDestination destination) {
    // The chat gets the same services the program builds from the root, so its sends and downloads
    // reach the fake servers.
    auto* chat = new ChatDetailViewController(app::makeChatServices(root), std::move(destination));
    // Pushed without animation and flushed so the chat's layout is final when the caller reads it.
    messagesTab()->pushViewController(chat, false);
    flush();
    return chat;
  }
  template <typename Screen>
  Screen* top() {
    // Null when the top screen is of another type, so rows compare the result with an expected
    // screen or with null.
    return qobject_cast<Screen*>(messagesTab()->topViewController());
  }
  static screens::DetailChatToolView* input(ChatDetailViewController* chat) {
    // Null when the chat's input area is not a DetailChatToolView.
    return qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  }
  // `count` stored incoming messages of a conversation a minute apart (IDs
  // L0, L1...), loaded as at login.
  void storeConversation(const std::string& id, int count) {
    // Message times start at one fixed second and step by 60, so L0 is the oldest; with count 25,
    // L24 is the newest.
    data::Conversation c;
    c.conversationID = id;
    c.conversationName = "Li Na";
    // An ASSERT in a void helper only returns from the helper, so the calling row goes on even
    // after a failed store.
    ASSERT_TRUE(root.dao().addConversation(c));
    data::RecordList<data::Message> stored;
    for (int i = 0; i < count; ++i)
      stored.push_back(chattest::storedMessage("L" + std::to_string(i), id, 1780000000 + i * 60));
    ASSERT_TRUE(root.dao().addMessagesToConversation(stored, id));
    // Reloading makes the conversation manager read the rows just stored, as it does at login.
    root.conversationManager().loadAllConversation();
  }
  // A message from Zhang Wei with the body given.
  void deliverBody(const std::string& id, const std::string& body) {
    // Starts from the first demo message so fields not set here keep their demo values; the ack is
    // built from the ID, for example P-1 gives ACK-P-1.
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = id;
    m.ack = "ACK-" + id;
    m.sender = "zhangwei";
    m.contentType = "Text/Vkf";
    m.body = body;
    center.deliver(m);
    // One simulated second lets the delivery reach the program before the caller looks.
    run(1);
  }
  void deliverPicture(const std::string& id, const std::string& fileID, const std::string& bytes) {
    // The file is on the server before the message arrives, so a download started at once finds
    // it; the file ID is also the name stem, so PIC-1 is announced as PIC-1.png with the real byte
    // count.
    files.putFile(fileID, fileID + ".png", bytes);
    deliverBody(id, peer::PeerMessage::vkfFile(fileID + ".png", std::to_string(bytes.size()), "262144", fileID));
  }
  data::Message* messageOf(ChatDetailViewController* chat, const std::string& id) {
    // The pointer goes into the model's array and stays valid only while the model keeps that
    // message; null when the ID is absent.
    auto index = chat->model().messageArray().indexOfMessageID(id);
    return index ? chat->model().messageArray().messageAt(*index).get() : nullptr;
  }
  template <typename Row>
  Row* rowOf(ChatDetailViewController* chat, const std::string& id) {
    auto index = chat->model().messageArray().indexOfMessageID(id);
    if (!index) return nullptr;
    // The row is scrolled into view and laid out before the table is asked for its cell, so a row
    // below the visible part still has a cell to return.
    chat->tableView()->scrollToRowAtIndexPath({0, static_cast<int>(*index)}, ui::TableViewScrollPosition::None, false);
    flush();
    return qobject_cast<Row*>(chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
  }
  std::optional<std::uint64_t> storedStatus(const std::string& id) {
    // Reads the database rather than the model, so it shows what was persisted; looks only at the
    // one conversation the picture rows use, and gives nullopt when the ID is not stored there.
    for (const auto& m : root.dao().getMessagesWithId(std::string("zhangwei")))
      if (m->messageID == id) return m->status;
    return std::nullopt;
  }
  // The wheel turned by `notches` (up: positive) over a point of a widget,
  // delivered as the window system delivers it: to the widget under the
  // pointer, passed on to its parents while they leave it unused.
  void wheel(QWidget* target, const QPoint& at, int notches) {
    // The event is placed in the window's coordinates; 120 per notch is one standard wheel step in
    // angleDelta, so notches=2 sends 240, and a positive value scrolls up.
    QWidget* top = target->window();
    const QPointF inWindow(target->mapTo(top, at));
    const QPointF global(top->mapToGlobal(inWindow.toPoint()));
    QWheelEvent event(inWindow, global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Sent to the QWindow rather than the widget, so Qt picks the widget under the point itself,
    // as real input does.
    qt_sendSpontaneousEvent(top->windowHandle(), &event);
  }
  // A key pressed where the keyboard's focus is.
  void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    // Falls back to the window when nothing has focus; both press and release are sent, so widgets
    // that act on release also see the key.
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
  }
  // A press, a drag in steps and a release, through the window.
  void drag(QWidget* target, const QPoint& from, const QPoint& to) {
    uitest::press(target, from);
    // Five moves in equal fifths; for example from (160,300) to (220,240) the first move reaches
    // (172,288), so gesture code sees a continuous motion.
    for (int step = 1; step <= 5; ++step) uitest::moveTo(target, from + (to - from) * step / 5);
    uitest::release(target, to);
  }
  // A widget's rectangle in the window's coordinates.
  QRect inWindow(QWidget* widget) { return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size()); }
  std::string notice() {
    // Empty when no progress notice is showing, so rows can compare against a text either way.
    auto* shown = ui::ProgressNotice::current();
    return shown ? shown->status().toStdString() : std::string();
  }
  std::size_t uploadsOf(const std::string& nameEnd) {
    // Counts upload commands whose file-name property ends with nameEnd; a command without the
    // property counts as an empty name.
    std::size_t n = 0;
    for (const auto& c : files.received)
      if (c.GetParam(0) == core::verbs::kFupload && c.GetProp(core::props::kFname).value_or("").ends_with(nameEnd))
        ++n;
    return n;
  }
  // The attachment board's item, clicked as a person does: the board opens first.
  void clickBoardItem(ChatDetailViewController* chat, int index) {
    auto* area = input(chat);
    // The button toggles the board, so it is tapped only while unselected. In these rows item 0
    // opens the camera, 1 the photo dialog, 2 the file picker and 5 the short video screen; at()
    // throws on an index out of range.
    if (!area->attachmentButton()->isSelected()) uitest::tap(area->attachmentButton());
    flush();
    uitest::tap(area->attachmentItems().at(static_cast<std::size_t>(index)));
    flush();
  }

  // The file server the program's transfers talk to; rows set its piece size, drop connections,
  // add files and read the commands it received.
  peer::FakeFileServer files;
  // Each URL the link opener was asked to open, in order.
  std::vector<std::string> opened;
};

void DesktopStandIns::wheelAtTheTopOfTheChatLoadsTheOlderPage() {
  logIn();
  storeConversation("lina", 25);
  ChatDetailViewController* chat = push(ChatDestination::make("lina", 0, "Li Na", false));
  // Of the 25 stored messages the chat first shows the newest ten, L15 to L24.
  ASSERT_EQ(chat->model().messageArray().messageRowCount(), 10u);
  ui::TableView* table = chat->tableView();
  ASSERT_GT(table->contentOffset().y(), 0) << "opened at the newest message";
  const QPoint over(160, 120);
  // The wheel scrolls up to the top and stops there.
  for (int i = 0; i < 60 && table->contentOffset().y() > 0; ++i) wheel(table, over, 1);
  EXPECT_EQ(table->contentOffset().y(), 0);
  EXPECT_EQ(table->tableHeaderView(), nullptr) << "reaching the top loads nothing yet";
  // One more notch pulls past the top, as a drag does: the older page comes.
  wheel(table, over, 1);
  ASSERT_NE(table->tableHeaderView(), nullptr);
  // 2.1 seconds let the loading finish: ten more rows come in and the loading header goes.
  run(2.1);
  EXPECT_EQ(chat->model().messageArray().messageRowCount(), 20u);
  EXPECT_EQ(table->tableHeaderView(), nullptr);
  // The message that was the oldest shown stays where the reader was, at the top.
  const auto index = chat->model().messageArray().indexOfMessageID("L15");
  ASSERT_TRUE(index);
  EXPECT_NEAR(table->rectForRowAtIndexPath({0, static_cast<int>(*index)}).top(), table->contentOffset().y(), 1);
}

void DesktopStandIns::wheelAtTheTopOfTheHistoryShowsTheOlderPage() {
  logIn();
  storeConversation("lina", 25);
  auto* viewer = new screens::ChatRecordViewController(app::makeChatServices(root), "lina", 0, "Li Na", false,
                                                       std::nullopt);
  messagesTab()->pushViewController(viewer, false);
  flush();
  auto pageIDs = [&] {
    std::vector<std::string> ids;
    for (const auto& m : viewer->pages().pageMessages()) ids.push_back(m->messageID.value_or(""));
    return ids;
  };
  // With 25 messages in pages of ten from L0, there are three pages (L0..L9, L10..L19, L20..L24),
  // and the viewer opens on the last one.
  ASSERT_EQ(pageIDs().front(), "L20");
  ui::TableView* table = viewer->tableView();
  const QPoint over(160, 200);
  // The same 60-notch bound as in the chat row.
  for (int i = 0; i < 60 && table->contentOffset().y() > 0; ++i) wheel(table, over, 1);
  EXPECT_EQ(pageIDs().front(), "L20") << "the top of the page is reached first";
  // One notch past the top turns to the previous page, whose first message is L10, and the label
  // reads 2/3.
  wheel(table, over, 1);
  flush();
  ASSERT_EQ(pageIDs().front(), "L10");
  EXPECT_EQ(viewer->chatView()->pageLable()->text(), "2/3");
  // The older page shows its newest messages, right above the ones read before.
  const QRectF last = table->rectForRowAtIndexPath({0, table->numberOfRowsInSection(0) - 1});
  // The last row's bottom minus the offset equals the table height, so the older page is shown
  // scrolled to its end.
  EXPECT_NEAR(last.bottom() - table->contentOffset().y(), table->height(), 1);
  run(1);
  EXPECT_EQ(pageIDs().front(), "L10") << "letting the wheel go turns no further page";
}

void DesktopStandIns::wheelAndClicksReachTheListWhileTheInputHasFocus() {
  logIn();
  storeConversation("zhangwei", 15);
  // A text message holding a link, so the link can be clicked while the typing cover is up.
  deliverBody("LINK", peer::PeerMessage::vkfText("see www.korvex.cn"));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  auto* area = input(chat);
  // Focusing the input shows the cancel cover over the list.
  uitest::tap(area->inputTextView());
  flush();
  ASSERT_TRUE(area->inputTextView()->isFirstResponder());
  ASSERT_NE(area->cancelView(), nullptr);
  ASSERT_FALSE(area->cancelView()->isHidden()) << "the cover lies over the list while typing";

  // The first click on a link opens it.
  auto* row = rowOf<screens::TextMessageCell>(chat, "LINK");
  ASSERT_NE(row, nullptr);
  // A negative x would mean no point for the link text was found.
  const QPoint link = apptest::linkPoint(*row->messageLabel(), "www.korvex.cn");
  ASSERT_GE(link.x(), 0);
  uitest::tap(row->messageLabel(), link);
  run(0.1);
  // The opener gets the link with a scheme added, since the message text has none.
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.korvex.cn"}));

  // The wheel scrolls the list under the cover.
  uitest::tap(area->inputTextView());
  flush();
  ASSERT_FALSE(area->cancelView()->isHidden());
  const double before = chat->tableView()->contentOffset().y();
  wheel(chat->tableView(), QPoint(160, 150), 2);
  // Two notches up lower the offset, moving the list toward older messages.
  EXPECT_LT(chat->tableView()->contentOffset().y(), before);

  // A click on the list closes an open board.
  uitest::tap(area->attachmentButton());
  flush();
  ASSERT_TRUE(area->attachmentButton()->isSelected());
  // A tap on the list while the board is open deselects the board button and hides the cover.
  uitest::tap(chat->tableView(), QPoint(160, 60));
  run(0.1);
  EXPECT_FALSE(area->attachmentButton()->isSelected());
  EXPECT_TRUE(area->cancelView()->isHidden());
}

// The Messages tab's list under search results takes no wheel: a turn over
// the search bar above the results (a view that uses no wheel, so the turn
// goes on to the list holding it) leaves the list where it was, still
// hidden, and so no stop of Tab.
void DesktopStandIns::theWheelOverTheSearchBarLeavesTheListUnderTheResultsAlone() {
  logIn();
  // Two directory users whose names both begin with the letters typed below, so the search has
  // results.
  center.users = {{"11", "anna", "Anna", "Sales"}, {"12", "andy", "Andy", "R&D"}};
  // Twelve one-message conversations make the list taller than the table by more than 100 pixels,
  // as checked below.
  for (int i = 0; i < 12; ++i) storeConversation("person" + std::to_string(i), 1);
  // Shown again, the list reads the conversations.
  window.mainScreen()->setSelectedIndex(1);
  flush();
  auto* list = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
  ASSERT_NE(list, nullptr);
  flush();
  ui::TableView* table = list->tableView();
  ASSERT_GT(table->contentSize().height(), table->height() + 100) << "the list must scroll";
  ui::SearchBar* bar = list->searchBar();
  uitest::tap(bar->textField()->lineEdit());
  testsupport::typeKeys(&window, "an");
  run(1);
  ASSERT_TRUE(list->searchResultsTableView()->isVisible());
  ASSERT_FALSE(ui::showsToThePerson(table));
  const QPointF before = table->contentOffset();
  // Both directions are tried, three notches down and then three up; after each the list must keep
  // its offset and stay hidden.
  for (int notches : {-3, 3}) {
    SCOPED_TRACE(notches);
    wheel(bar, bar->rect().center(), notches);
    run(1);
    EXPECT_EQ(table->contentOffset(), before);
    EXPECT_FALSE(ui::showsToThePerson(table)) << "the list came out from under the results";
  }
}

void DesktopStandIns::aFailedPictureDownloadShowsThePlaceholderAndATapFetchesIt() {
  logIn();
  // With 1000-byte pieces the picture spans many pieces, and dropping the connection after 2500
  // bytes cuts the download in its third piece.
  files.pieceSize = 1000;
  deliverPicture("P-1", "PIC-1", pictureBytes(120, 90, 1));
  // The connection ends under the download.
  files.dropNextConnectionAfterSent(2500);
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  data::Message* message = messageOf(chat, "P-1");
  ASSERT_NE(message, nullptr);
  // The message is still loading when first read, before the cut has happened.
  EXPECT_EQ(message->status, data::MsgStatusLoading);
  run(2);
  EXPECT_EQ(message->status, data::MsgStatusFailed);
  auto* row = rowOf<screens::ImageMessageCell>(chat, "P-1");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->isLoadingMode()) << "no spinner for a download that ended";
  EXPECT_EQ(row->messageImageView()->frame().size(), QSize(68, 50)) << "the placeholder";
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_failed_picture_download"));

  // A click on it fetches it again, and it shows.
  uitest::tap(row->messageImageView());
  run(3);
  EXPECT_EQ(message->status, data::MsgStatusDone);
  EXPECT_EQ(storedStatus("P-1"), data::MsgStatusDone);
  // The row is fetched again after the download, since the table may have reloaded its cells.
  row = rowOf<screens::ImageMessageCell>(chat, "P-1");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->isLoadingMode());
  // Cross-multiplying checks that the frame keeps the picture's 120:90 shape without dividing; for
  // example a 160×120 frame gives 14400 on both sides.
  EXPECT_EQ(row->messageImageView()->frame().width() * 90, row->messageImageView()->frame().height() * 120);
}

// A received picture the file server does not have: its download fails and
// its row shows the failure mark, read as the download it offers. A tap on
// the mark asks for it again and, failing again, says why; offline a tap
// says there is no connection; once the server has it, a tap on the mark
// fetches it and it shows.
void DesktopStandIns::aFailedPictureIsAskedForAgainFromItsMarkAndSaysWhyItFailed() {
  logIn();
  const std::string bytes = pictureBytes(120, 90, 3);
  // Only the message is delivered and nothing is put on the server, so the first download of PIC-3
  // fails.
  deliverBody("P-3", peer::PeerMessage::vkfFile("PIC-3.png", std::to_string(bytes.size()), "262144", "PIC-3"));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  data::Message* message = messageOf(chat, "P-3");
  ASSERT_NE(message, nullptr);
  run(1);
  ASSERT_EQ(message->status, data::MsgStatusFailed);
  auto* row = rowOf<screens::ImageMessageCell>(chat, "P-3");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->errorImageView()->isHidden());
  EXPECT_EQ(row->errorImageView()->accessibleName().toStdString(), platform::localized(texts::kNotDownloadedDownloadAgain));
  EXPECT_EQ(ui::ProgressNotice::current(), nullptr) << "a download the rows started by themselves fails quietly";

  // Counting the received commands before the tap shows that the tap makes a new request.
  const std::size_t asked = files.received.size();
  uitest::tap(row->errorImageView());
  // The status turns to loading at the tap itself, before the loop runs.
  EXPECT_EQ(message->status, data::MsgStatusLoading);
  run(0.5);
  EXPECT_GT(files.received.size(), asked) << "asked for again";
  EXPECT_EQ(message->status, data::MsgStatusFailed);
  // The notice joins the failure text with a cause that carries the server's refusal code.
  EXPECT_EQ(notice(), platform::localizedWithCause(texts::kPictureNotDownloaded,
                                                   platform::localizedWithCode(texts::kFileServerRefusedCode, "1")));
  run(2);

  // Offline, a tap says why nothing is asked for.
  root.appDelegate().setUserStatus(core::UserStatusReconnecting);
  row = rowOf<screens::ImageMessageCell>(chat, "P-3");
  ASSERT_NE(row, nullptr);
  const std::size_t before = files.received.size();
  uitest::tap(row->messageImageView());
  EXPECT_EQ(message->status, data::MsgStatusFailed);
  EXPECT_EQ(notice(), platform::localizedWithCause(texts::kPictureNotDownloaded,
                                                   platform::localized(texts::kNoFileServerConnection)));
  run(2);
  EXPECT_EQ(files.received.size(), before);
  // Back online before the last tap, so the retry can reach the server.
  root.appDelegate().setUserStatus(core::UserStatusOnline);

  // The server has the picture now: a tap on the mark fetches it.
  files.putFile("PIC-3", "PIC-3.png", bytes);
  row = rowOf<screens::ImageMessageCell>(chat, "P-3");
  ASSERT_NE(row, nullptr);
  uitest::tap(row->errorImageView());
  run(3);
  EXPECT_EQ(message->status, data::MsgStatusDone);
  EXPECT_EQ(storedStatus("P-3"), data::MsgStatusDone);
  row = rowOf<screens::ImageMessageCell>(chat, "P-3");
  ASSERT_NE(row, nullptr);
  // The failure mark hides once the picture is in.
  EXPECT_TRUE(row->errorImageView()->isHidden());
  EXPECT_EQ(row->messageImageView()->frame().width() * 90, row->messageImageView()->frame().height() * 120);
}

void DesktopStandIns::aDownloadThatEndsWhileDetailsCoverTheChatIsRecorded() {
  logIn();
  // Small pieces keep the download running long enough for the details screen to be pushed first.
  files.pieceSize = 1000;
  deliverPicture("P-2", "PIC-2", pictureBytes(120, 90, 2));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  data::Message* message = messageOf(chat, "P-2");
  ASSERT_EQ(message->status, data::MsgStatusLoading);
  // The person's details cover the chat before the file is in.
  ASSERT_NE(chat->cardItem(), nullptr);
  // The card item's button pushes the details screen over the chat.
  uitest::tap(chat->cardItem()->customButton());
  flush();
  ASSERT_NE(messagesTab()->topViewController(), chat);
  // The download finishes while the chat is covered, and both the model and the database must
  // record it as done.
  run(3);
  EXPECT_EQ(message->status, data::MsgStatusDone);
  EXPECT_EQ(storedStatus("P-2"), data::MsgStatusDone);
  // Once the chat is shown again, its row must show the picture rather than a spinner or the
  // placeholder size.
  messagesTab()->popViewController(false);
  flush();
  ASSERT_EQ(top<ChatDetailViewController>(), chat);
  auto* row = rowOf<screens::ImageMessageCell>(chat, "P-2");
  ASSERT_NE(row, nullptr);
  EXPECT_FALSE(row->isLoadingMode());
  EXPECT_NE(row->messageImageView()->frame().size(), QSize(68, 50));
}

void DesktopStandIns::theShortVideoItemFilmsWithTheCameraAndSendsTheClip() {
  logIn();
  deliver("M-1", "zhangwei");
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  // Item 5 opens the short video screen, which starts recording once it has read the device list.
  clickBoardItem(chat, 5);
  auto* filming = top<screens::ShortVideoViewController>();
  ASSERT_NE(filming, nullptr);
  run(0);  // the screen reads the device list
  EXPECT_TRUE(root.videoCaptureManager().isRecording());
  // A frame pushed through the simulated video session is what the preview draws.
  world.media.videoSession()->showFrame(cameraFrame(64, 48, 220));
  flush();
  EXPECT_FALSE(filming->preview()->picture().isNull()) << "the preview shows the camera";
  EXPECT_TRUE(apptest::saveScreenshot(window, "short_video_screen"));
  // The clip's name is read before sending, so it can be found in the sent message, the uploads
  // and the model.
  const std::string name = filming->name();
  run(3);
  uitest::tap(filming->sendButton());
  run(2);
  EXPECT_EQ(top<ChatDetailViewController>(), chat);
  ASSERT_FALSE(center.sentMessages().empty());
  const auto& sent = center.sentMessages().back();
  EXPECT_NE(sent.content.find(name), std::string::npos) << sent.content;
  EXPECT_EQ(uploadsOf(name), 1u);
  bool held = false;
  // Some file message in the model must carry the clip's name.
  for (const auto& m : chat->model().allSendFileMessageArray()) held |= m->attachmentName == name;
  EXPECT_TRUE(held);
  // Looks up the newest file message's guid among the chat's rows, so the clip's row must be in
  // the chat.
  EXPECT_TRUE(chat->model().messageArray().indexOfAttachmentGuid(
      *chat->model().allSendFileMessageArray().back()->attachmentGuid))
      << "the clip's row shows once the chat is back";
}

void DesktopStandIns::theCameraItemTakesAPictureAndSendsIt() {
  logIn();
  deliver("M-1", "zhangwei");
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  clickBoardItem(chat, 0);
  auto* camera = top<screens::CameraPictureViewController>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->shutterButton()->accessibleName().toStdString(), texts::kTakePhoto);
  run(0);  // the screen reads the device list
  uitest::tap(camera->shutterButton());
  flush();
  EXPECT_EQ(top<screens::CameraPictureViewController>(), camera) << "nothing to take before the camera shows";
  world.media.videoSession()->showFrame(cameraFrame(64, 48, 30));
  flush();
  // With a frame shown, the shutter takes it, the screen closes and the picture goes to the chat.
  uitest::tap(camera->shutterButton());
  run(2);
  EXPECT_EQ(top<ChatDetailViewController>(), chat);
  EXPECT_FALSE(root.videoCaptureManager().isRunning()) << "the camera runs only while it shows";
  ASSERT_FALSE(chat->model().allSendFileMessageArray().empty());
  const auto picture = chat->model().allSendFileMessageArray().back();
  EXPECT_EQ(picture->msgType, data::MsgTypeImage);
  // The picture is written into the account's file folder under its attachment name, at the
  // frame's 64×48 size, and uploaded once.
  const QImage written(QString::fromStdString((fileFolder() / *picture->attachmentName).string()));
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.size(), QSize(64, 48));
  EXPECT_EQ(uploadsOf(*picture->attachmentName), 1u);
}

// Both camera items open their screen, which reads the desktop's list then:
// a camera plugged in or out while the program runs is found or not, a
// missing one or one that cannot start is said on the screen, and Back
// leaves it with nothing running and nothing sent.
void DesktopStandIns::theCameraItemsFollowTheDesktopsCameras() {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("zhangwei", 0, "Zhang Wei", false));
  // Each case changes the simulated media, opens a screen and waits `wait` seconds. It then
  // expects either a running camera (notice null) or that notice text, where an empty string means
  // the notice is hidden.
  struct Case {
    const char* what;
    std::function<void()> change;
    double wait;         // seconds after the opening
    const char* notice;  // nullptr: the camera runs
  };
  // The cases run in order and build on each other; for example the busy case leaves
  // cameraFailsToStart set until the next case clears it.
  const Case cases[] = {
      {"unplugged since the start", [&] { world.media.listCameras({}); }, 0, texts::kNoCamera},
      {"plugged in again", [&] { world.media.listCameras({"USB camera"}); }, 0, nullptr},
      {"busy", [&] { world.media.cameraFailsToStart = true; }, 0, texts::kCameraNotStarted},
      {"no list yet, for 1.9 s", [&] {
         world.media.cameraFailsToStart = false;
         // reset() leaves no device list at all, which differs from an empty list: at 1.9 s
         // nothing is said yet, while at 2 s the missing list counts as no camera.
         world.media.cameras.reset();
       }, 1.9, ""},
      {"no list within 2 s", [] {}, 2, texts::kNoCamera},
  };
  // Both items go through the same five cases.
  for (int item : {0, 5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (item == 0 ? ", camera" : ", short video"));
      c.change();
      // run(0) lets the change reach the program before the item is clicked.
      run(0);
      clickBoardItem(chat, item);
      ui::Screen* screen = messagesTab()->topViewController();
      ASSERT_NE(screen, chat) << "the item opens its screen";
      auto* camera = qobject_cast<screens::CameraPictureViewController*>(screen);
      auto* filming = qobject_cast<screens::ShortVideoViewController*>(screen);
      ASSERT_TRUE(item == 0 ? camera != nullptr : filming != nullptr);
      ui::Label* notice = camera ? camera->noticeLabel() : filming->noticeLabel();
      ui::Button* button = camera ? camera->shutterButton() : filming->sendButton();
      run(c.wait);
      if (!c.notice) {
        EXPECT_TRUE(notice->isHidden());
        EXPECT_TRUE(root.videoCaptureManager().isRunning());
        EXPECT_TRUE(button->isEnabled());
        // The session opened the camera named in the plugged-in case.
        EXPECT_EQ(world.media.videoSession()->camera(), "USB camera");
      } else {
        EXPECT_EQ(notice->isHidden() ? std::string() : notice->text().toStdString(),
                  *c.notice ? platform::localized(c.notice) : std::string());
        EXPECT_FALSE(root.videoCaptureManager().isRunning());
        EXPECT_FALSE(button->isEnabled());
      }
      // Leaving by Back must stop the camera in every case.
      uitest::tap(messagesTab()->navigationBar()->backButton());
      run(1);
      EXPECT_EQ(messagesTab()->topViewController(), chat);
      EXPECT_FALSE(root.videoCaptureManager().isRunning());
    }
    // The program starts its next round with the monitor's list back.
    world.media.listCameras({"USB camera"});
  }
  // Across all ten openings nothing was sent and no clip was uploaded.
  EXPECT_TRUE(chat->model().allSendFileMessageArray().empty());
  EXPECT_EQ(uploadsOf(".3gp"), 0u);
}

// The camera goes away after its first pictures while only its preview
// runs: the screen says so as it says a camera that did not start, a
// screen reader says it too, and the frozen frame cannot be sent.
void DesktopStandIns::aCameraLostDuringThePreviewIsSaidAndTakesNoPicture() {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("zhangwei", 0, "Zhang Wei", false));
  // From here on, heard records accessibility events, so the announcements of the notices can be
  // checked.
  testsupport::HeardEvents heard;
  clickBoardItem(chat, 0);
  auto* camera = top<screens::CameraPictureViewController>();
  ASSERT_NE(camera, nullptr);
  run(0);  // the screen reads the device list
  world.media.videoSession()->showFrame(cameraFrame(64, 48, 30));
  flush();
  ASSERT_TRUE(camera->shutterButton()->isEnabled());
  ASSERT_TRUE(camera->noticeLabel()->isHidden());
  // The camera is lost after a frame has arrived, so that frame stays on the preview.
  world.media.videoSession()->loseCamera();
  run(0);
  EXPECT_FALSE(camera->noticeLabel()->isHidden());
  EXPECT_EQ(camera->noticeLabel()->text().toStdString(), platform::localized(texts::kCameraNotStarted));
  EXPECT_FALSE(camera->shutterButton()->isEnabled());
  EXPECT_FALSE(root.videoCaptureManager().isRunning());
  EXPECT_EQ(heard.announced(QAccessible::Notification),
            QStringList{QString::fromStdString(platform::localized(texts::kCameraNotStarted))});
  // Not even the shutter's own action takes the frame left on the preview.
  camera->takePicture();
  run(2);
  EXPECT_EQ(top<screens::CameraPictureViewController>(), camera);
  EXPECT_TRUE(chat->model().allSendFileMessageArray().empty());

  // The short video screen's notice is said the same way.
  uitest::tap(messagesTab()->navigationBar()->backButton());
  run(1);
  // An empty camera list before the short video screen opens makes that screen say there is no
  // camera.
  world.media.listCameras({});
  run(0);
  // Cleared so that only the short video screen's announcement is counted.
  heard.events.clear();
  clickBoardItem(chat, 5);
  ASSERT_NE(top<screens::ShortVideoViewController>(), nullptr);
  run(0);
  EXPECT_EQ(heard.announced(QAccessible::Notification),
            QStringList{QString::fromStdString(platform::localized(texts::kNoCamera))});
}

void DesktopStandIns::aClipThatEndsWithoutTheButtonIsDroppedAndTheScreenSaysSo() {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("zhangwei", 0, "Zhang Wei", false));
  clickBoardItem(chat, 5);
  auto* filming = top<screens::ShortVideoViewController>();
  ASSERT_NE(filming, nullptr);
  run(0);  // the screen reads the device list
  // The clip's path is read while recording so that its removal can be checked later.
  const std::filesystem::path file = filming->path();
  ASSERT_FALSE(file.empty());
  run(2);
  // The camera goes away in the middle of the clip.
  world.media.videoSession()->endRecordingByItself();
  run(1);
  EXPECT_EQ(top<screens::ShortVideoViewController>(), filming);
  EXPECT_FALSE(filming->noticeLabel()->isHidden());
  EXPECT_EQ(filming->noticeLabel()->text().toStdString(), texts::kVideoEndedUnstopped);
  // The unfinished clip's file is deleted, the send button is off, and nothing reaches the chat or
  // the file server.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(filming->sendButton()->isEnabled());
  EXPECT_TRUE(chat->model().allSendFileMessageArray().empty());
  EXPECT_EQ(uploadsOf(".3gp"), 0u);
}

void DesktopStandIns::aClipAboutToPassTheReceiversLimitIsStoppedAndSentWithANotice() {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("zhangwei", 0, "Zhang Wei", false));
  clickBoardItem(chat, 5);
  auto* filming = top<screens::ShortVideoViewController>();
  ASSERT_NE(filming, nullptr);
  run(0);  // the screen reads the device list
  const std::string name = filming->name();
  ASSERT_FALSE(name.empty());
  run(1);
  EXPECT_TRUE(root.videoCaptureManager().isRecording());
  // The clip's file has grown to just under the limit: filming goes on.
  std::filesystem::resize_file(filming->path(), screens::ShortVideoViewController::kClipSizeLimit - 1);
  run(1);
  EXPECT_TRUE(root.videoCaptureManager().isRecording());
  // At exactly kClipSizeLimit bytes the screen stops, shows the size-limit notice and hands the
  // clip to the chat.
  std::filesystem::resize_file(filming->path(), screens::ShortVideoViewController::kClipSizeLimit);
  run(1);
  EXPECT_EQ(notice(), texts::kVideoSizeLimitReached);
  EXPECT_EQ(top<ChatDetailViewController>(), chat) << "stopped and handed over as the button does";
  ASSERT_EQ(chat->model().allSendFileMessageArray().size(), 1u);
  EXPECT_EQ(chat->model().allSendFileMessageArray().back()->attachmentName, name);
}

void DesktopStandIns::shiftReturnBreaksTheLineAndReturnSends() {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("zhangwei", 0, "Zhang Wei", false));
  auto* area = input(chat);
  uitest::tap(area->inputTextView());
  flush();
  area->inputTextView()->typeText("first line");
  // The key event's text is the \r of Return, yet the input holds a \n line break.
  key(Qt::Key_Return, Qt::ShiftModifier, "\r");
  area->inputTextView()->typeText("second line");
  EXPECT_EQ(area->inputTextView()->text(), "first line\nsecond line");
  EXPECT_TRUE(chat->model().allSendMessageArray().empty());
  EXPECT_GT(area->inputTextView()->height(), screens::ChatToolBar::oneLineInputHeight()) << "the input grew a line";
  // Plain Return sends the text and empties the input.
  key(Qt::Key_Return, Qt::NoModifier, "\r");
  EXPECT_TRUE(area->inputTextView()->text().isEmpty());
  ASSERT_EQ(chat->model().allSendMessageArray().size(), 1u);
  EXPECT_EQ(chat->model().allSendMessageArray()[0]->content, "first line\nsecond line");
  run(1);
  // After a second exactly one message has reached the messaging centre.
  ASSERT_EQ(center.sentMessages().size(), 1u);
  EXPECT_NE(center.sentMessages()[0].content.find("second line"), std::string::npos);
}

void DesktopStandIns::aTextOfBlanksAndLineBreaksIsNeverSent() {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("zhangwei", 0, "Zhang Wei", false));
  auto* area = input(chat);
  // Each case's pieces are typed with Shift+Return between them.
  const std::vector<std::vector<QString>> cases = {
      {"", ""}, {"", "", "", ""}, {" ", " "}, {"\t", "", "  \t"}, {"", " \t "}};
  for (const auto& pieces : cases) {
    uitest::tap(area->inputTextView());
    flush();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) key(Qt::Key_Return, Qt::ShiftModifier, "\r");
      area->inputTextView()->typeText(pieces[i]);
    }
    const QString typed = area->inputTextView()->text();
    SCOPED_TRACE(typed.toStdString());
    // The line break confirms that Shift+Return went in even when every piece was empty.
    ASSERT_TRUE(typed.contains('\n'));
    // Return neither sends nor breaks the line: the text stays as typed.
    key(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(area->inputTextView()->text(), typed);
    // The face board's send key empties the input and sends nothing either.
    if (!area->expressionButton()->isSelected()) uitest::tap(area->expressionButton());
    flush();
    uitest::tap(area->expressionBoard()->sendButton());
    flush();
    EXPECT_TRUE(area->inputTextView()->text().isEmpty());
    EXPECT_TRUE(chat->model().allSendMessageArray().empty());
  }
  run(1);
  EXPECT_TRUE(center.sentMessages().empty());
  EXPECT_EQ(chat->model().messageArray().messageRowCount(), 0u) << "no blank bubble";
}

void DesktopStandIns::receiptsWaitUntilTheWindowIsActive() {
  // WindowLifeCycle ties the app delegate's active state to the window, so the focus changes below
  // switch isApplicationActive.
  app::WindowLifeCycle lifeCycle(window, root.appDelegate());
  // processEvents lets the activation change arrive before the next check.
  auto focus = [](QWidget& w) {
    w.activateWindow();
    QCoreApplication::processEvents();
  };
  // A second top-level window that the focus can move to.
  QWidget otherProgram;
  otherProgram.show();
  logIn();
  focus(window);
  ASSERT_TRUE(root.appDelegate().isApplicationActive());
  deliver("M-1", "zhangwei");
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(1);
  ASSERT_EQ(center.readReceipts().size(), 1u) << "opened in the active window: read";

  // Behind another program's window the chat still shows what comes, unread.
  focus(otherProgram);
  ASSERT_FALSE(root.appDelegate().isApplicationActive());
  deliver("M-2", "zhangwei");
  EXPECT_TRUE(chat->model().messageArray().indexOfMessageID("M-2"));
  EXPECT_EQ(center.readReceipts().size(), 1u);
  // The unread badge counts the message that arrived while the window was inactive.
  EXPECT_EQ(badge(), "1");
  focus(window);
  run(1);
  ASSERT_EQ(center.readReceipts().size(), 2u);
  // The second receipt's argument 1 is the ID of the message it reports as read.
  EXPECT_EQ(center.readReceipts()[1].GetArg(1), "M-2");
  EXPECT_EQ(badge(), "");

  // Minimised, the same; a chat opened meanwhile waits as well.
  messagesTab()->popViewController(false);
  flush();
  window.showMinimized();
  QCoreApplication::processEvents();
  ASSERT_FALSE(root.appDelegate().isApplicationActive());
  deliver("M-3", "lina");
  ASSERT_NE(openFromList("lina"), nullptr);
  run(1);
  EXPECT_EQ(center.readReceipts().size(), 2u);
  EXPECT_EQ(badge(), "1");
  // The minimised window is restored before it is focused.
  window.showNormal();
  focus(window);
  run(1);
  ASSERT_EQ(center.readReceipts().size(), 3u);
  EXPECT_EQ(center.readReceipts()[2].GetArg(1), "M-3");
  EXPECT_EQ(badge(), "");
}

void DesktopStandIns::aDownloadedFileWithAHostileNameIsForwarded() {
  logIn();
  // The name mixes backslash and slash separators, .. segments and a control byte.
  const std::string hostile = "..\\minutes/..\x01of May.txt";
  // downloadFileName gives the name the download is stored under; no .. may survive in it.
  const std::string stored = core::FileTransfers::downloadFileName(std::string("G-EVIL"), hostile);
  ASSERT_EQ(stored.find(".."), std::string::npos);
  const std::string bytes(5000, 'm');
  // The file is written into the account's file folder under that stored name, as a finished
  // download would be.
  std::ofstream(fileFolder() / stored, std::ios::binary) << bytes;
  data::Attachment record;
  record.attachmentGuid = "G-EVIL";
  record.attachmentName = hostile;
  record.attachmentSize = std::to_string(bytes.size());
  // The record keeps the raw name, yet the message sent must carry the stored one.
  ASSERT_TRUE(root.dao().addAttachmentWith(record));
  ChatDetailViewController* chat = push(ChatDestination::make("zhangwei", 0, "Zhang Wei", false));
  clickBoardItem(chat, 2);
  run(0.5);
  auto* picker = top<screens::AllFileDownLoadViewController>();
  ASSERT_NE(picker, nullptr);
  // Row 0 is the only downloaded file.
  auto* row = qobject_cast<screens::DownLoadFileCell*>(picker->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(row, nullptr);
  // bgBtn selects the row, and finish hands the selection to the chat.
  uitest::tap(row->bgBtn());
  uitest::tap(picker->finishPickButton());
  run(2);
  ASSERT_EQ(top<ChatDetailViewController>(), chat);
  const auto sent = chat->model().allSendFileMessageArray().back();
  EXPECT_EQ(sent->attachmentName, stored);
  EXPECT_EQ(sent->status, data::MsgStatusDone) << "uploaded and confirmed, not failed";
  const auto* uploaded = files.file("G-EVIL");
  ASSERT_NE(uploaded, nullptr);
  // The upload is kept under the record's guid and holds all 5000 bytes.
  EXPECT_EQ(uploaded->data, bytes);
}

void DesktopStandIns::aZoomedSecondPicturePans() {
  logIn();
  // A landscape picture and then a portrait one, so the second page is the one zoomed.
  deliverPicture("P-A", "PIC-A", pictureBytes(120, 90, 3));
  deliverPicture("P-B", "PIC-B", pictureBytes(90, 120, 4));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  // Three seconds let both downloads finish.
  run(3);
  auto* row = rowOf<screens::ImageMessageCell>(chat, "P-B");
  ASSERT_NE(row, nullptr);
  uitest::tap(row->messageImageView());
  run(0.5);
  auto* viewer = window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser");
  ASSERT_NE(viewer, nullptr);
  ASSERT_EQ(viewer->numberOfPages(), 2);
  // The viewer opens at the tapped picture, page 1 of 2.
  ASSERT_EQ(viewer->pageControl()->currentPage(), 1);
  shell::MP_PhotoImageView* page = viewer->pageAt(1);
  ui::ScrollView* pageScroll = page->contentScrollView();
  // A double click zooms the shown picture; a drag then moves it.
  const QPoint centre = page->imageView()->rect().center();
  // Two taps 0.05 s apart make the double click.
  uitest::tap(page->imageView(), centre);
  run(0.05);
  uitest::tap(page->imageView(), centre);
  run(0.5);
  ASSERT_DOUBLE_EQ(pageScroll->zoomScale(), 3.0);
  const QPointF before = pageScroll->contentOffset();
  // The drag moves 60 pixels right and 60 up inside the zoomed page.
  drag(pageScroll, QPoint(160, 300), QPoint(220, 240));
  run(1);
  EXPECT_NE(pageScroll->contentOffset(), before);
  EXPECT_EQ(viewer->pageControl()->currentPage(), 1) << "panning is no paging";
  viewer->dismiss();
  run(1);
}

void DesktopStandIns::escapeAndTheCloseControlCloseTheViewerAndSaveWritesThePicture() {
  logIn();
  deliverPicture("P-C", "PIC-C", pictureBytes(120, 90, 5));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(3);
  // Returns null when the row or the viewer cannot be found.
  auto open = [&]() -> shell::MP_ImageBrowser* {
    auto* row = rowOf<screens::ImageMessageCell>(chat, "P-C");
    if (!row) return nullptr;
    uitest::tap(row->messageImageView());
    run(0.5);
    return window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser");
  };
  // The QPointer becomes null once the viewer is deleted, which is how its closing is checked.
  QPointer<shell::MP_ImageBrowser> viewer = open();
  ASSERT_TRUE(viewer);
  key(Qt::Key_Escape);
  run(1);
  EXPECT_FALSE(viewer) << "Escape closes it";

  viewer = open();
  ASSERT_TRUE(viewer);
  ASSERT_NE(viewer->closeButton(), nullptr);
  EXPECT_TRUE(viewer->closeButton()->isVisible());
  EXPECT_EQ(viewer->closeButton()->accessibleName().toStdString(), texts::kCloseViewer);
  uitest::tap(viewer->closeButton());
  run(1);
  EXPECT_FALSE(viewer) << "the close control closes it";

  viewer = open();
  ASSERT_TRUE(viewer);
  ASSERT_TRUE(viewer->saveButton()->isVisible());
  EXPECT_EQ(viewer->saveButton()->accessibleName().toStdString(), texts::kSave);
  // The upright bitmap of page 0 is what the saved file must equal pixel for pixel.
  const QImage shown = viewer->pageAt(0)->loadedImage().uprightBitmap();
  ASSERT_FALSE(shown.isNull());
  uitest::tap(viewer->saveButton());
  // Written off the main thread; the notice comes when it is done.
  EXPECT_EQ(viewer->saveAlert(), nullptr);
  // run(0) lets the background write finish, and flush shows its alert.
  run(0);
  flush();
  ASSERT_NE(viewer->saveAlert(), nullptr);
  EXPECT_EQ(viewer->saveAlert()->message().toStdString(), texts::kSaveImageSucceeded);
  const QStringList saved = QDir(QString::fromStdString(picturesFolder().string())).entryList(QDir::Files);
  ASSERT_EQ(saved.size(), 1);
  const QImage written(QString::fromStdString(picturesFolder().string()) + "/" + saved.front());
  // Both sides are converted to RGB32, so the file's own pixel format does not matter.
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
  run(2);
  EXPECT_FALSE(viewer) << "the viewer goes with the notice";

  // A failed save says why.
  std::filesystem::remove_all(picturesFolder());
  std::ofstream(picturesFolder()) << "a file where the folder was";
  viewer = open();
  ASSERT_TRUE(viewer);
  uitest::tap(viewer->saveButton());
  run(0);
  flush();
  ASSERT_NE(viewer->saveAlert(), nullptr);
  const QString failure = viewer->saveAlert()->message();
  EXPECT_TRUE(failure.startsWith(QString::fromUtf8(texts::kSaveImageFailed))) << failure.toStdString();
  // The message is longer than the failure text, so a reason follows it.
  EXPECT_GT(failure.size(), QString::fromUtf8(texts::kSaveImageFailed).size()) << "with its reason";
  run(2);
}

void DesktopStandIns::openingABoardKeepsTheNewestMessageInView() {
  logIn();
  storeConversation("lina", 10);
  ChatDetailViewController* chat = push(ChatDestination::make("lina", 0, "Li Na", false));
  auto* area = input(chat);
  // The input box lies wholly inside the window.
  EXPECT_TRUE(window.rect().contains(inWindow(area->inputTextView())));
  EXPECT_TRUE(window.rect().contains(inWindow(area->toolBar())));
  ui::TableView* table = chat->tableView();
  const int last = table->numberOfRowsInSection(0) - 1;
  // The last row's bottom in window coordinates: the table's top, plus the row's bottom, minus the
  // scroll offset.
  auto lastRowBottom = [&] {
    const QRectF r = table->rectForRowAtIndexPath({0, last});
    return table->mapTo(&window, QPoint(0, 0)).y() + r.bottom() - table->contentOffset().y();
  };
  struct Board {
    const char* name;
    ui::Button* button;
  };
  for (const Board& board : {Board{"attachment", area->attachmentButton()}, Board{"faces", area->expressionButton()}}) {
    SCOPED_TRACE(board.name);
    uitest::tap(board.button);
    run(0.5);
    ASSERT_TRUE(board.button->isSelected());
    // The newest row ends at most one pixel below the input area's top.
    EXPECT_LE(lastRowBottom(), inWindow(area).top() + 1) << "the newest message stays above the board";
    EXPECT_GE(lastRowBottom(), inWindow(area).top() - 30) << "and close above it";
    // The board is closed again before the next one is tried.
    uitest::tap(board.button);
    run(0.5);
  }
}

void DesktopStandIns::focusingALoginOrServerSettingsFieldMovesNothing() {
  // Runs without logIn, on the login screen.
  screens::LoginViewController* login = window.loginViewController();
  ASSERT_NE(login, nullptr);
  uitest::tap(login->accountTextField()->lineEdit());
  flush();
  EXPECT_TRUE(login->accountTextField()->isEditing());
  // The container stays at y 0, so focusing a field shifts nothing.
  EXPECT_EQ(login->superView()->y(), 0);
  uitest::tap(login->passwordTextField()->lineEdit());
  flush();
  EXPECT_EQ(login->superView()->y(), 0);
  uitest::tap(login->serverListButton());
  flush();
  auto* settings = qobject_cast<screens::LoginServerSettingViewController*>(window.topScreen());
  ASSERT_NE(settings, nullptr);
  for (ui::TextField* field : {settings->serverIPTextField(), settings->serverPortTextField()}) {
    uitest::tap(field->lineEdit());
    flush();
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(settings->superView()->y(), 0);
  }
  // Cancel closes the server settings screen.
  uitest::tap(settings->serverListCancleButton());
  flush();
}

void DesktopStandIns::aMailLinkWithoutAMailProgramShowsNoEmailAccount() {
  // The desktop's own associations, in folders that hold no mail program.
  const auto empty = dir.path() / "no-applications";
  std::filesystem::create_directories(empty);
  // Both XDG search paths point to the empty folder, so no desktop entry can name a mail program.
  qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(empty.string()));
  qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString(empty.string()));
  logIn();
  deliverBody("MAIL", peer::PeerMessage::vkfText("write to a.b@korvex.com"));
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  auto* row = rowOf<screens::TextMessageCell>(chat, "MAIL");
  ASSERT_NE(row, nullptr);
  const QPoint mail = apptest::linkPoint(*row->messageLabel(), "a.b@korvex.com");
  ASSERT_GE(mail.x(), 0);
  uitest::tap(row->messageLabel(), mail);
  flush();
  // A tap on the address shows exactly one action sheet.
  ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1u);
  ui::ActionSheet* sheet = ui::ActionSheet::visibleSheets().front();
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()).toStdString(), texts::kSendEmail);
  sheet->tapButtonAtIndex(sheet->firstOtherButtonIndex());
  flush();
  EXPECT_TRUE(opened.empty()) << "nothing goes out without a mail program";
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  ui::AlertView* alert = ui::AlertView::visibleAlerts().front();
  EXPECT_EQ(alert->title().toStdString(), texts::kNoEmailAccount);
  EXPECT_EQ(alert->message().toStdString(), texts::kSetTheEmailAccount);
  alert->tapButtonAtIndex(0);
  flush();
}

void DesktopStandIns::thePhotoDialogOpensInAFolderWithAnEmptyName() {
  logIn();
  ChatDetailViewController* chat = push(ChatDestination::make("zhangwei", 0, "Zhang Wei", false));
  const auto notAPicture = picturesFolder() / "holiday.jpg";
  // A file with a picture's name that holds only text.
  std::ofstream(notAPicture) << "not a picture";
  // The dialog runs no loop of its own: it shows over the window, the
  // person's answer comes later.
  clickBoardItem(chat, 1);
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->objectName(), "PictureDialog");
  // fileNameEdit is the object name of the name field in Qt's own file dialog; the check below
  // runs only when the field is found.
  auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  EXPECT_NE(name, nullptr);
  if (name) {
    EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
  }
  EXPECT_TRUE(dialog->directory().exists());
  // The dialog opens in the Pictures folder named in the user-dirs file.
  EXPECT_EQ(dialog->directory().absolutePath().toStdString(), picturesFolder().string());
  // The person picks a file that is no picture.
  dialog->selectFile(QString::fromStdString(notAPicture.string()));
  static_cast<QDialog*>(dialog)->accept();
  // Read off the main thread; the notice shows for a second.
  run(0.5);
  // The unreadable file is reported and nothing is sent.
  EXPECT_EQ(notice(), texts::kPictureUnreadable);
  EXPECT_TRUE(chat->model().allSendFileMessageArray().empty());
}

// A row of the table: its name, which becomes the test name, and the member function that runs it.
struct StandIn {
  const char* name;
  void (DesktopStandIns::*check)();
};
// gtest calls PrintTo to show a parameter in its output; without it the struct would print as raw
// bytes.
void PrintTo(const StandIn& standIn, std::ostream* out) { *out << standIn.name; }

// A new row needs a member declared in the fixture and an entry here; gtest accepts only unique
// names made of letters, digits and underscores.
const StandIn kStandIns[] = {
    {"WheelAtTheTopOfTheChatLoadsTheOlderPage", &DesktopStandIns::wheelAtTheTopOfTheChatLoadsTheOlderPage},
    {"WheelAtTheTopOfTheHistoryShowsTheOlderPage", &DesktopStandIns::wheelAtTheTopOfTheHistoryShowsTheOlderPage},
    {"TheWheelOverTheSearchBarLeavesTheListUnderTheResultsAlone",
     &DesktopStandIns::theWheelOverTheSearchBarLeavesTheListUnderTheResultsAlone},
    {"WheelAndClicksReachTheListWhileTheInputHasFocus",
     &DesktopStandIns::wheelAndClicksReachTheListWhileTheInputHasFocus},
    {"AFailedPictureDownloadShowsThePlaceholderAndATapFetchesIt",
     &DesktopStandIns::aFailedPictureDownloadShowsThePlaceholderAndATapFetchesIt},
    {"ADownloadThatEndsWhileDetailsCoverTheChatIsRecorded",
     &DesktopStandIns::aDownloadThatEndsWhileDetailsCoverTheChatIsRecorded},
    {"AFailedPictureIsAskedForAgainFromItsMarkAndSaysWhyItFailed",
     &DesktopStandIns::aFailedPictureIsAskedForAgainFromItsMarkAndSaysWhyItFailed},
    {"TheShortVideoItemFilmsWithTheCameraAndSendsTheClip",
     &DesktopStandIns::theShortVideoItemFilmsWithTheCameraAndSendsTheClip},
    {"TheCameraItemTakesAPictureAndSendsIt", &DesktopStandIns::theCameraItemTakesAPictureAndSendsIt},
    {"TheCameraItemsFollowTheDesktopsCameras", &DesktopStandIns::theCameraItemsFollowTheDesktopsCameras},
    {"ACameraLostDuringThePreviewIsSaidAndTakesNoPicture",
     &DesktopStandIns::aCameraLostDuringThePreviewIsSaidAndTakesNoPicture},
    {"AClipThatEndsWithoutTheButtonIsDroppedAndTheScreenSaysSo",
     &DesktopStandIns::aClipThatEndsWithoutTheButtonIsDroppedAndTheScreenSaysSo},
    {"AClipAboutToPassTheReceiversLimitIsStoppedAndSentWithANotice",
     &DesktopStandIns::aClipAboutToPassTheReceiversLimitIsStoppedAndSentWithANotice},
    {"ShiftReturnBreaksTheLineAndReturnSends", &DesktopStandIns::shiftReturnBreaksTheLineAndReturnSends},
    {"ATextOfBlanksAndLineBreaksIsNeverSent", &DesktopStandIns::aTextOfBlanksAndLineBreaksIsNeverSent},
    {"ReceiptsWaitUntilTheWindowIsActive", &DesktopStandIns::receiptsWaitUntilTheWindowIsActive},
    {"ADownloadedFileWithAHostileNameIsForwarded", &DesktopStandIns::aDownloadedFileWithAHostileNameIsForwarded},
    {"AZoomedSecondPicturePans", &DesktopStandIns::aZoomedSecondPicturePans},
    {"EscapeAndTheCloseControlCloseTheViewerAndSaveWritesThePicture",
     &DesktopStandIns::escapeAndTheCloseControlCloseTheViewerAndSaveWritesThePicture},
    {"OpeningABoardKeepsTheNewestMessageInView", &DesktopStandIns::openingABoardKeepsTheNewestMessageInView},
    {"FocusingALoginOrServerSettingsFieldMovesNothing",
     &DesktopStandIns::focusingALoginOrServerSettingsFieldMovesNothing},
    {"AMailLinkWithoutAMailProgramShowsNoEmailAccount",
     &DesktopStandIns::aMailLinkWithoutAMailProgramShowsNoEmailAccount},
    {"ThePhotoDialogOpensInAFolderWithAnEmptyName", &DesktopStandIns::thePhotoDialogOpensInAFolderWithAnEmptyName},
};

// Parameterised over the table, so each row runs in a fresh fixture.
class StandInTable : public DesktopStandIns, public ::testing::WithParamInterface<StandIn> {};

// Calls the row's member function on this fixture through its pointer-to-member.
TEST_P(StandInTable, Works) { (this->*GetParam().check)(); }

// The generator turns each row's name into its test name, for example
// Desktop/StandInTable.Works/ShiftReturnBreaksTheLineAndReturnSends.
INSTANTIATE_TEST_SUITE_P(Desktop, StandInTable, ::testing::ValuesIn(kStandIns),
                         [](const ::testing::TestParamInfo<StandIn>& info) { return std::string(info.param.name); });

}  // namespace
