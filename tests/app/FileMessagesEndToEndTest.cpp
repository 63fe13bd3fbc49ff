// A received file message and a folder message in the program against the
// fake messaging and file servers: the file downloads through its download
// screen across a dropped connection and arrives byte for byte, then goes
// out again from the chat through the downloaded-file picker; the folder
// message opens its list.
#include "app/ProgramFixture.h"
#include "core/FileTransfers.h"
#include "data/MessageCodes.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/chatinput/ChatInputArea.h"
#include "screens/files/AllFileDownLoadViewController.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/AttachmentListCell.h"
#include "screens/files/AttachmentListlViewController.h"
#include "screens/files/DownLoadFileCell.h"
#include "screens/files/FileOpenings.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::ChatDetailViewController;

// Each test gets a fake file server on port 6663 of the simulated network, beside the messaging
// server the base fixture provides; it listens from construction, before any test logs in or
// delivers.
class FileMessages : public apptest::ProgramTest {
 protected:
  FileMessages() { files.listen(world.network, "127.0.0.1", 6663); }

  // Yields nullptr when the Messages tab's top screen is not a T, because qobject_cast returns
  // null on a type mismatch.
  template <typename T>
  T* top() {
    return qobject_cast<T*>(messagesTab()->topViewController());
  }
  // Runs half a second so the pushed chat is on top; returns nullptr if something else is.
  ChatDetailViewController* openChat(const std::string& conversationID) {
    openFromList(conversationID);
    run(0.5);
    return top<ChatDetailViewController>();
  }
  // Each message comes from zhangwei, with its acknowledgement and data path derived from the id:
  // "F-1" gives "ACK-F-1" and "/data/F-1". Two seconds of running let receipt and filing finish
  // before the test looks.
  void deliverBody(const std::string& id, const std::string& body) {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.dataPath = "/data/" + id;
    m.sender = "zhangwei";
    m.senderName = "Zhang Wei";
    m.body = body;
    center.deliver(m);
    run(2);
  }
  // Searches only zhangwei's stored messages; nullptr when no id matches.
  std::shared_ptr<data::Message> stored(const std::string& id) {
    for (const auto& m : root.dao().getMessagesWithId(std::string("zhangwei")))
      if (m->messageID == id) return m;
    return nullptr;
  }

  peer::FakeFileServer files;
};

// Each byte depends on its position, so a piece written twice, skipped or misplaced changes the
// file. For example, i = 100 gives 3100 + 1 = 3101, and 3101 & 0xFF = 29.
std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + i / 97) & 0xFF);
  return bytes;
}

TEST_F(FileMessages, AReceivedFileDownloadsAcrossADropAndIsSentAgainThroughThePicker) {
  const std::string bytes = patterned(20000);
  files.putFile("RF-1", "minutes.docx", bytes);
  // 20,000 bytes in 1,000-byte pieces makes twenty pieces, so the drop after 8,000 bytes falls
  // after the eighth.
  files.pieceSize = 1000;
  logIn();
  deliverBody("F-1", peer::PeerMessage::vkfFile("minutes.docx", "20000", "0", "RF-1"));
  ChatDetailViewController* chat = openChat("zhangwei");
  ASSERT_NE(chat, nullptr);
  const auto message = stored("F-1");
  ASSERT_NE(message, nullptr);
  ASSERT_EQ(message->msgType, data::MsgTypeFile);

  // What the chat's file row opens.
  screens::openMessageAttachment(*chat, world.notifications, *message);
  run(0.5);
  auto* detail = top<screens::AttachmentDetailViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->fileID(), "RF-1");
  EXPECT_EQ(detail->displayName(), "minutes.docx");
  EXPECT_EQ(detail->buttonTitle().toStdString(), "Download file");

  // The server drops the connection at 40 %.
  files.dropNextConnectionAfterSent(8000);
  // The first tap starts the download, which the drop interrupts.
  uitest::tap(detail->bottomButton());
  run(1);
  EXPECT_EQ(detail->buttonTitle().toStdString(), "Continue download");
  const auto local = *root.archive().absoluteFilePath() / core::FileTransfers::downloadFileName("RF-1", "minutes.docx");
  // Nothing under the file's name until it is whole: what came is in its part.
  EXPECT_FALSE(std::filesystem::exists(local));
  // A missing part file reads as size 0 and fails the next check rather than throwing.
  const std::size_t partial =
      platform::readWholeFile(core::FileTransfers::partFilePath(local.parent_path(), "RF-1")).value_or("").size();
  EXPECT_GT(partial, 0u);
  EXPECT_LT(partial, bytes.size());
  // Lets the broken transfer settle before the second tap resumes it.
  run(2);
  uitest::tap(detail->bottomButton());
  run(2);
  EXPECT_EQ(platform::readWholeFile(local), bytes);
  EXPECT_EQ(detail->buttonTitle().toStdString(), "Preview file");

  // Back in the chat, the board's "File" item picks the downloaded file and sends it.
  messagesTab()->popViewController(false);
  run(0.5);
  ASSERT_EQ(top<ChatDetailViewController>(), chat);
  // Counts earlier sends so that only the picker's message is checked.
  const std::size_t sentBefore = center.sentMessages().size();
  chat->chatToolViewAttachmentItemPressedAtIndex(*chat->inputArea(), 2);
  run(0.5);
  auto* picker = top<screens::AllFileDownLoadViewController>();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->isChatVC());
  // The picker lists exactly the one file downloaded above.
  ASSERT_EQ(picker->allDocArray().size(), 1u);
  auto* row = qobject_cast<screens::DownLoadFileCell*>(picker->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(row, nullptr);
  uitest::tap(row->bgBtn());
  uitest::tap(picker->finishPickButton());
  run(2);
  EXPECT_EQ(top<ChatDetailViewController>(), chat);
  ASSERT_EQ(center.sentMessages().size(), sentBefore + 1);
  const auto& sent = center.sentMessages().back();
  // Argument 1 of the sent message is checked against the receiver.
  EXPECT_EQ(sent.GetArg(1), "zhangwei");
  EXPECT_NE(sent.content.find("RF-1"), std::string::npos) << sent.content;
  EXPECT_NE(sent.content.find("minutes.docx"), std::string::npos) << sent.content;
}

TEST_F(FileMessages, AFolderMessageOpensItsListAndItsSubFolder) {
  logIn();
  // The listing names readme.txt at the top and logo.png inside Art, so the list should show
  // readme.txt and the folder Art.
  deliverBody("D-1", std::string("<VKF><File name=\"Designs\" size=\"90000\" fshost=\"FileServer_Default\" "
                                 "filetype=\"0\" type=\"2\">Designs;H\nreadme.txt;G1\nArt\\logo.png;G2\nT</File></VKF>"));
  ChatDetailViewController* chat = openChat("zhangwei");
  ASSERT_NE(chat, nullptr);
  const auto message = stored("D-1");
  ASSERT_NE(message, nullptr);
  screens::openMessageAttachment(*chat, world.notifications, *message);
  run(0.5);
  auto* list = top<screens::AttachmentListlViewController>();
  // On failure, prints the stored content and attachment type to show why no list opened.
  ASSERT_NE(list, nullptr) << message->content.value_or("") << " type " << message->attachmentType.value_or("");
  std::vector<std::string> names;
  for (int r = 0; r < list->tableView()->numberOfRowsInSection(0); ++r)
    if (auto* cell = qobject_cast<screens::AttachmentListCell*>(list->tableView()->cellForRowAtIndexPath({0, r})))
      names.push_back(cell->filename().toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"readme.txt", "Art"}));
  // Row 1 is Art; its tap pushes a second list holding the single entry logo.png.
  list->tapBtnClick(1);
  run(0.5);
  auto* inner = top<screens::AttachmentListlViewController>();
  ASSERT_NE(inner, list);
  ASSERT_EQ(inner->attachFolderArr().size(), 1u);
}

}  // namespace
