// What the other screens open through the file openers: each kind of
// message row and mixed piece, and nothing without a navigation stack.
#include "DocumentsFixture.h"
#include "data/MessageCodes.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/AttachmentListCell.h"
#include "screens/files/AttachmentListlViewController.h"
#include "screens/files/FileOpenings.h"

namespace {

using screens::AttachmentDetailViewController;
using screens::AttachmentListlViewController;

// Each test starts logged in on tab 2, so from() is that tab's top screen and the openers push
// onto its stack. depth() counts that stack so a test can show that nothing was pushed.
class FileOpenings : public doctest::DocumentsTest {
 protected:
  FileOpenings() {
    logIn();
    window.mainScreen()->setSelectedIndex(2);
    run(0.5);
  }
  ui::Screen& from() { return *stack()->topViewController(); }
  std::size_t depth() { return stack()->viewControllers().size(); }
  // Builds a message naming G1. The content lists one "name;guid" entry per line between "H" and
  // "T", and the backslash puts a.txt inside folder "sub", so a list sees one file and one folder.
  // attachmentType "3" opens the download screen and "2" opens the list.
  static std::shared_ptr<data::Message> fileMessage(std::uint64_t type, std::optional<std::string> attachmentType) {
    auto m = std::make_shared<data::Message>();
    m->msgType = type;
    m->attachmentType = std::move(attachmentType);
    m->attachmentGuid = "G1";
    m->attachmentName = "G1_plan.pdf";
    m->attachmentSize = "300";
    m->content = "H\nplan.pdf;G1\nsub\\a.txt;G2\nT";
    return m;
  }
};

// The detail keeps the stored name "G1_plan.pdf" for the copy on disk and displays it without the
// guid prefix, as "plan.pdf".
TEST_F(FileOpenings, AFileMessageOpensItsDownloadScreenWithItsStoredName) {
  screens::openMessageAttachment(from(), world.notifications, *fileMessage(data::MsgTypeFile, "3"));
  run(0.5);
  auto* detail = top<AttachmentDetailViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->fileID(), "G1");
  EXPECT_EQ(detail->fileName(), "G1_plan.pdf");
  EXPECT_EQ(detail->displayName(), "plan.pdf");
  EXPECT_EQ(detail->fileSize(), "300");
}

// With attachmentType "2", both the file and the folder message types open the list. Row 0 is
// plan.pdf and row 1 is the folder name "sub", held as a string in the list's variant. A text
// message opens nothing and leaves the depth unchanged.
TEST_F(FileOpenings, FolderMessagesOfBothKindsOpenTheirListAndOtherMessagesNothing) {
  for (std::uint64_t type : {data::MsgTypeFile, data::MsgTypeFolder}) {
    SCOPED_TRACE(type);
    screens::openMessageAttachment(from(), world.notifications, *fileMessage(type, "2"));
    run(0.5);
    auto* list = top<AttachmentListlViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->attachFolderArr().size(), 2u);
    EXPECT_EQ(std::get<std::string>(list->attachFolderArr()[1]), "sub");
    stack()->popToRootViewController(false);
    run(0.5);
  }
  const std::size_t before = depth();
  screens::openMessageAttachment(from(), world.notifications, *fileMessage(data::MsgTypeText, "2"));
  run(0.5);
  EXPECT_EQ(depth(), before);
}

// The document details draw on two sources. Guid, name and size "300" come from the message, and
// the creator comes from the stored record with that guid.
TEST_F(FileOpenings, ADocumentServerFileOpensItsDocumentDetailsWithTheDownloadedRecord) {
  data::Attachment stored;
  stored.attachmentGuid = "0300";
  stored.attachmentName = "Plan.doc";
  stored.attachmentCreater = "Bob Baker";
  stored.isDocFile = true;
  ASSERT_TRUE(root.dao().addAttachmentWith(stored));
  auto message = fileMessage(data::MsgTypeFile, "3");
  message->isDocFile = true;
  message->attachmentGuid = "0300";
  message->attachmentName = "Plan.doc";
  screens::openMessageAttachment(from(), world.notifications, *message);
  run(0.5);
  auto* document = top<screens::DocDetailViewController>();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->file()->ObjID, "0300");
  EXPECT_EQ(document->file()->name, "Plan.doc");
  EXPECT_EQ(document->file()->fileSize, "300");
  EXPECT_EQ(document->file()->createName, "Bob Baker");
}

// A mixed message holds a text piece, a file and a folder, and the list has a row only for the
// last two. Opened one at a time, the text piece pushes nothing, the file opens its download
// screen and the folder opens a list of its single entry, G6.
TEST_F(FileOpenings, AMixedMessageListsItsPiecesAndEachPieceOpensItsScreen) {
  auto file = std::make_shared<data::Attachment>();
  file->attachmentGuid = "G5";
  file->attachmentName = "G5_notes.txt";
  file->attachmentSize = "12";
  auto folder = std::make_shared<data::AttachmentFolder>();
  folder->attachmentFolderName = "Photos";
  folder->attachmentFolderContent = "H\nx.txt;G6\nT";
  data::Message mixed;
  mixed.msgType = data::MsgTypeMixed;
  mixed.mMessageFileArr = {std::string("hello"), file, folder};

  screens::openMessageAttachment(from(), world.notifications, mixed);
  run(0.5);
  auto* list = top<AttachmentListlViewController>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->type(), data::MsgTypeMixed);
  EXPECT_EQ(list->attachFolderArr().size(), 2u) << "the text piece is no row";
  stack()->popToRootViewController(false);
  run(0.5);

  const std::size_t before = depth();
  screens::openMessagePiece(from(), world.notifications, mixed.mMessageFileArr[0]);
  run(0.5);
  EXPECT_EQ(depth(), before);

  screens::openMessagePiece(from(), world.notifications, mixed.mMessageFileArr[1]);
  run(0.5);
  auto* detail = top<AttachmentDetailViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->fileID(), "G5");
  EXPECT_EQ(detail->fileName(), "G5_notes.txt");
  stack()->popToRootViewController(false);
  run(0.5);

  screens::openMessagePiece(from(), world.notifications, mixed.mMessageFileArr[2]);
  run(0.5);
  list = top<AttachmentListlViewController>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->attachFolderArr().size(), 1u);
  // A file row holds a shared_ptr<Attachment> alternative, so reading it as the string alternative
  // would throw.
  const auto& only = std::get<std::shared_ptr<data::Attachment>>(list->attachFolderArr()[0]);
  EXPECT_EQ(only->attachmentGuid, "G6");
}

// A screen on no navigation stack gets nothing pushed: neither opener reaches the tab's stack, and
// neither call stops the test.
TEST_F(FileOpenings, WithoutANavigationStackNothingOpens) {
  ui::Screen loose;
  screens::openAttachmentDetail(loose, world.notifications, "G1", "G1_a.txt", "1");
  screens::openFolderList(loose, world.notifications, fileMessage(data::MsgTypeFolder, "2"));
  run(0.5);
  EXPECT_EQ(loose.navigationController(), nullptr);
  EXPECT_EQ(top<AttachmentDetailViewController>(), nullptr);
}

}  // namespace
