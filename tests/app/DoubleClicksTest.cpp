// A double click in the program's window, delivered as the window system
// delivers it (a press, a release, a double-click event, a release): it is
// one act. Its second click lands on nothing the first one brought or left
// (a unit's people, a chat pushed over the list, a picker sliding out),
// while two quick taps that change nothing shown still act twice (a face
// key, a picture's zoom).
#include <QPointer>

#include "contacts/ContactsFixture.h"
#include "data/MessageCodes.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/contacts/MemberPicking.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/files/AllFileDownLoadViewController.h"
#include "screens/files/DownLoadFileCell.h"
#include "screens/messages/boards/ExpressionBoardView.h"
#include "screens/messages/boards/FaceBoard.h"
#include "screens/messages/boards/FaceButton.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "shell/MP_ImageBrowser.h"
#include "shell/MP_PhotoImageView.h"
#include "support/qt/PictureSamples.h"
#include "support/qt/SteppedAnimations.h"
#include "support/qt/WindowSystemClicks.h"
#include "ui/Animations.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/ImageView.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::ChatDetailViewController;
using screens::ContactsPageEnterprise;
using testsupport::windowSystemClick;
using testsupport::windowSystemDoubleClick;

class DoubleClicks : public contactstest::ContactsTest {
 protected:
  DoubleClicks() { files.listen(world.network, "127.0.0.1", 6663); }
  ~DoubleClicks() override { ui::Animations::setEnabled(false); }

  // The middle of a row of a table, in the table's coordinates.
  static QPoint middleOfRow(ui::TableView* table, int row) {
    return (table->rectForRowAtIndexPath({0, row}).center() - table->contentOffset()).toPoint();
  }
  static int rowTitled(ui::TableView* table, const std::string& title) {
    const Texts shown = titles(table);
    for (std::size_t row = 0; row < shown.size(); ++row)
      if (shown[row] == title) return static_cast<int>(row);
    return -1;
  }
  // The program's turn between the two clicks of a double click: its loop
  // runs (a list's redraw queued by the first click).
  std::function<void()> loopTurn() {
    return [this] { run(0.05); };
  }
  // With the kit's animations on, stepped by the test: the program's turn
  // between the two clicks is 60 ms of them, so a screen the first click
  // pushes or pops is still on its way.
  std::function<void()> animationTurn() {
    return [this] {
      frames.step(60);
      flush();
    };
  }
  void finishAnimations() {
    for (int i = 0; i < 40; ++i) {
      frames.step(16);
      flush();
    }
    ui::Animations::setEnabled(false);
  }

  // The unit Research listed once and left: its people are in the store, as
  // after any earlier visit, and show at once when it is entered again.
  void listResearch() {
    ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Research"));
    run(1);
    ASSERT_EQ(navigationTitle(), "Research");
    ui::BarButtonItem* back = ui::leftNavBarItem(contacts());
    ASSERT_TRUE(back && back->customView());
    uitest::tap(back->customView());
    run(1);
    ASSERT_NE(navigationTitle(), "Research");
  }

  ChatDetailViewController* openZhangWeisChat() {
    logIn();
    deliver("M-1", "zhangwei");
    return openFromList("zhangwei");
  }
  static screens::DetailChatToolView* inputOf(ChatDetailViewController* chat) {
    return qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  }
  static int fileMessagesOf(ChatDetailViewController* chat) {
    int files = 0;
    const auto& rows = chat->model().messageArray();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (auto message = rows.messageAt(i); message && message->msgType == data::MsgTypeFile) ++files;
    return files;
  }

  peer::FakeFileServer files;
  testsupport::SteppedAnimations frames;
};

// The issue's own steps: a double click on a unit of the organisation page
// goes down into the unit, and its second click opens nobody's chat from
// the rows the first one brought.
TEST_F(DoubleClicks, OnAUnitOfTheContactsTabOpensTheUnitAndNothingElse) {
  ASSERT_NE(openContactsTab(), nullptr);
  ASSERT_NO_FATAL_FAILURE(listResearch());
  ui::TableView* page = contacts()->tableOfPage(ContactsPageEnterprise);
  const int research = rowTitled(page, "Research");
  ASSERT_GE(research, 0);
  windowSystemDoubleClick(page, middleOfRow(page, research), loopTurn());
  run(1);
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u) << "a chat was opened";
  const Texts shown = titles(page);
  ASSERT_GT(static_cast<int>(shown.size()), research) << "the unit shows fewer rows than the clicked one";
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Dave Dunn"), shown.end()) << "the unit's people show";
}

// In the member picker the same second click would land on a person's row
// button: nobody is ticked, and Confirm stays off.
TEST_F(DoubleClicks, OnAUnitOfTheMemberPickerTicksNobody) {
  ASSERT_NE(openContactsTab(), nullptr);
  ASSERT_NO_FATAL_FAILURE(listResearch());
  screens::MemberPickRequest request;
  request.title = "Pick people";
  int handed = 0;
  request.picked = [&handed](screens::MemberPickState::People) { ++handed; };
  screens::openMemberPicker(*contacts(), std::move(request));
  run(1);
  auto* picker = qobject_cast<screens::EnterpriseContactsViewController*>(contactsStack()->topViewController());
  ASSERT_NE(picker, nullptr);
  ui::TableView* page = picker->tableOfPage(ContactsPageEnterprise);
  const int research = rowTitled(page, "Research");
  ASSERT_GE(research, 0);
  windowSystemDoubleClick(page, middleOfRow(page, research), loopTurn());
  run(1);
  EXPECT_GE(rowTitled(page, "Dave Dunn"), 0) << "the unit's people show";
  EXPECT_TRUE(picker->pickState()->picked().empty()) << "the second click ticked someone";
  EXPECT_FALSE(picker->finishPickButton()->isEnabled());
  EXPECT_EQ(handed, 0);
}

// The conversation's chat slides in over the list: the second click lands
// on the list still under the pointer, and pushes no second chat.
TEST_F(DoubleClicks, OnAConversationPushesOneChat) {
  logIn();
  deliver("M-1", "zhangwei");
  ui::NavigationController* stack = messagesTab();
  auto* list = qobject_cast<screens::ChatHistoryViewController*>(stack->viewControllers().front());
  ASSERT_NE(list, nullptr);
  // Row 0 is the announcements; the conversation follows.
  ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
  ui::Animations::setEnabled(true);
  windowSystemDoubleClick(list->tableView(), middleOfRow(list->tableView(), 1), animationTurn());
  finishAnimations();
  ASSERT_EQ(stack->viewControllers().size(), 2u) << "one chat over the list";
  EXPECT_NE(qobject_cast<ChatDetailViewController*>(stack->topViewController()), nullptr);
}

// The downloaded-file picker hands its file over and slides out: the second
// click of a double click on its Confirm, and a later click while it still
// slides, send nothing more and close nothing more. The chat stays shown
// with the one file.
TEST_F(DoubleClicks, OnTheDownloadedFilePickersConfirmSendsTheFileOnceAndLeavesTheChatShown) {
  data::Attachment file;
  file.attachmentGuid = "F-1";
  file.attachmentName = "plan.doc";
  file.attachmentSize = "10";
  QPointer<ChatDetailViewController> chat = openZhangWeisChat();
  ASSERT_TRUE(chat);
  ASSERT_TRUE(root.dao().addAttachmentWith(file));
  const auto folder = *root.archive().absoluteFilePath();
  ASSERT_TRUE(platform::makeFolders(folder));
  ASSERT_TRUE(platform::writeFileAtomically(folder / "F-1_plan.doc", "ten bytes!"));
  auto* area = inputOf(chat);
  uitest::tap(area->attachmentButton());
  flush();
  uitest::tap(area->attachmentItems().at(2));
  run(0.5);
  ui::NavigationController* stack = messagesTab();
  QPointer<screens::AllFileDownLoadViewController> picker =
      qobject_cast<screens::AllFileDownLoadViewController*>(stack->topViewController());
  ASSERT_TRUE(picker);
  auto* row = qobject_cast<screens::DownLoadFileCell*>(picker->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(row, nullptr);
  uitest::tap(row->bgBtn());
  ASSERT_EQ(picker->chosenFileID(), "F-1");
  ui::Button* confirm = picker->finishPickButton();
  const QPoint middle = confirm->rect().center();

  ui::Animations::setEnabled(true);
  windowSystemDoubleClick(confirm, middle, animationTurn());
  frames.step(60);
  flush();
  // A later click on it while it still slides.
  if (picker)
    windowSystemClick(confirm, middle);
  else
    ADD_FAILURE() << "the picker went before its slide ended";
  finishAnimations();
  run(1);
  EXPECT_EQ(center.sentMessages().size(), 1u) << "the file goes once, and while the chat is there";
  EXPECT_FALSE(picker);
  ASSERT_TRUE(chat) << "the chat was closed too";
  EXPECT_EQ(stack->topViewController(), chat.data());
  EXPECT_EQ(fileMessagesOf(chat), 1);
}

// Two quick clicks on a face key put the face in twice: the first changed
// nothing shown.
TEST_F(DoubleClicks, TwoQuickClicksOnAFaceKeyInsertTheFaceTwice) {
  ChatDetailViewController* chat = openZhangWeisChat();
  ASSERT_NE(chat, nullptr);
  auto* area = inputOf(chat);
  screens::ExpressionBoardView::setRememberedTab(0);
  uitest::tap(area->expressionButton());
  flush();
  ASSERT_NE(area->expressionBoard(), nullptr);
  ASSERT_TRUE(area->expressionBoard()->isVisible());
  ui::Button* key = area->expressionBoard()->faceBoard()->faceButtons().at(0);
  ASSERT_TRUE(key->isVisible());
  windowSystemClick(key, key->rect().center());
  flush();
  const QString once = area->inputTextView()->text();
  ASSERT_FALSE(once.isEmpty());
  area->inputTextView()->setText(QString());
  flush();
  windowSystemDoubleClick(key, key->rect().center(), loopTurn());
  flush();
  EXPECT_EQ(area->inputTextView()->text(), once + once);
}

// In the picture viewer a double click still zooms the picture, and a single
// click still closes the viewer.
TEST_F(DoubleClicks, InThePictureViewerADoubleClickZoomsAndASingleClickCloses) {
  logIn();
  const std::string bytes = testsupport::written(testsupport::sampleBitmap(QSize(120, 90)), "PNG").toStdString();
  files.putFile("PIC-A", "PIC-A.png", bytes);
  deliverFileMessage("P-A", "zhangwei", "PIC-A.png", bytes.size(), "PIC-A");
  ChatDetailViewController* chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  run(3);
  const auto index = chat->model().messageArray().indexOfMessageID("P-A");
  ASSERT_TRUE(index);
  auto* row = qobject_cast<screens::ImageMessageCell*>(chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
  ASSERT_NE(row, nullptr);
  uitest::tap(row->messageImageView());
  run(0.5);
  QPointer<shell::MP_ImageBrowser> viewer = window.findChild<shell::MP_ImageBrowser*>("ChatImageBrowser");
  ASSERT_TRUE(viewer);
  QPointer<shell::MP_PhotoImageView> page = viewer->pageAt(0);
  ui::ImageView* picture = page->imageView();
  windowSystemDoubleClick(picture, picture->rect().center(), loopTurn());
  run(0.5);
  ASSERT_TRUE(viewer && page) << "the double click closed the viewer";
  EXPECT_DOUBLE_EQ(page->contentScrollView()->zoomScale(), 3.0) << "the double click did not zoom";
  windowSystemClick(page->contentScrollView(), page->contentScrollView()->rect().center());
  run(1);
  EXPECT_FALSE(viewer) << "a single click leaves the viewer open";
}

}  // namespace
