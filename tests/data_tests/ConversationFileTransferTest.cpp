// The conversation manager's attachments through the real file-server client
// and the fake file server, on the simulated network.
#include <gtest/gtest.h>

#include <fstream>

#include "ConversationFixture.h"
#include "core/FileManager.h"
#include "core/TextExtensions.h"
#include "data/FileServerAccountLink.h"
#include "peer/FakeFileServer.h"

using namespace convtest;
using data::Message;

namespace {

class ConversationFileTransfer : public ConversationFixture {
 protected:
  static constexpr std::uint16_t kFilePort = 6663;

  ConversationFileTransfer() {
    center.confirmSends = true;
    prefs.loginServerIP = std::string(kHost);
    prefs.fileServerPort = kFilePort;
    files.listen(world.network, kHost, kFilePort);
    manager.setFileUploader(&fileManager);
  }
  ~ConversationFileTransfer() override { manager.setFileUploader(nullptr); }

  std::shared_ptr<Message> imageMessage(const std::string& guid, const std::string& bytes) {
    std::filesystem::path folder = *link.absoluteFilePath();
    std::ofstream(folder / "p.jpg", std::ios::binary) << bytes;
    auto m = std::make_shared<Message>();
    m->messageID = core::uuidString();
    m->destinationID = "bob";
    m->receiver = "bob";
    m->senderName = "Me";
    m->direction = data::MsgDirectionOut;
    m->status = data::MsgStatusSending;
    m->msgSendType = data::MsgSendTypeSingle;
    m->msgType = data::MsgTypeImage;
    m->msgFileType = data::FileTypeImage;
    m->attachmentName = "p.jpg";
    m->attachmentGuid = guid;
    m->attachmentSize = std::to_string(bytes.size());
    m->dateTime = platform::nowUnix();
    manager.addMessage(m, m->destinationID, std::string("Bob"), 0);
    return m;
  }

  peer::FakeFileServer files;
  data::FileServerAccountLink link{prefs, archive, store, app};
  core::FileManager fileManager{platform, app, link};
};

TEST_F(ConversationFileTransfer, ImageIsUploadedThenItsMessageSent) {
  std::string bytes(20000, 'x');
  auto m = imageMessage("IMG1", bytes);
  manager.sendMessage(m);
  settle();
  ASSERT_NE(files.file("IMG1"), nullptr);
  EXPECT_EQ(files.file("IMG1")->data, bytes);
  ASSERT_EQ(center.sentMessages().size(), 1u);  // the "MSG" follows the server's "fok"
  EXPECT_EQ(delegate->finished.size(), 1u);
  EXPECT_EQ(m->status, data::MsgStatusDone);
  EXPECT_TRUE(manager.msgDict().empty());
}

TEST_F(ConversationFileTransfer, CancelledUploadFailsTheMessage) {
  files.refuseUpload("IMG2", "500");
  auto m = imageMessage("IMG2", "abc");
  manager.sendMessage(m);
  settle();
  EXPECT_TRUE(center.sentMessages().empty());
  EXPECT_EQ(m->status, data::MsgStatusFailed);
  EXPECT_EQ(delegate->failed.size(), 1u);
  EXPECT_TRUE(manager.msgDict().empty());
}

TEST_F(ConversationFileTransfer, CompletedDownloadIsStored) {
  files.putFile("DL1", "report.pdf", std::string(9000, 'r'));
  fileManager.getFileInfoWithId("DL1");
  settle();
  fileManager.getFileDataWithId("DL1", 0);
  settle();
  auto all = store.getAllDownLoadFile();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->attachmentGuid, "DL1");
  EXPECT_EQ(all[0]->attachmentName, "report.pdf");
  EXPECT_EQ(all[0]->attachmentSize, "9000");
  EXPECT_EQ(std::filesystem::file_size(*link.absoluteFilePath() / "DL1_report.pdf"), 9000u);
}

}  // namespace
