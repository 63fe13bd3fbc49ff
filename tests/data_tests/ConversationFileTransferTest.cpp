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

// Runs the conversation fixture with a fake file server on the messaging server's host, and the
// real file manager as the manager's uploader in place of the fixture's recording one.
class ConversationFileTransfer : public ConversationFixture {
 protected:
  static constexpr std::uint16_t kFilePort = 6663;

  ConversationFileTransfer() {
    // Makes the fake center confirm each send. The image tests count `sentMessages()` to tell
    // whether the message went out after its upload.
    center.confirmSends = true;
    // The file-server link takes its host from `loginServerIP` and its port from `fileServerPort`,
    // so both must match where `files` listens.
    prefs.loginServerIP = std::string(kHost);
    prefs.fileServerPort = kFilePort;
    files.listen(world.network, kHost, kFilePort);
    // Replaces the fixture's `RecordingUploader`. Uploads of attachment messages now go through
    // `fileManager` and the fake file server.
    manager.setFileUploader(&fileManager);
  }
  // `fileManager` is a member of this class, so it is destroyed before the base's `manager`.
  // Clearing the pointer here keeps the manager from holding a dangling uploader.
  ~ConversationFileTransfer() override { manager.setFileUploader(nullptr); }

  // Writes `bytes` as `p.jpg` into the account's file folder, then files an outgoing image to
  // "bob" under `guid`. Each call overwrites the same file. The size is stored as decimal text, so
  // 20000 bytes gives "20000".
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
    // The message must be in the manager's conversation before `sendMessage` or `resendMessage` is
    // called on it.
    manager.addMessage(m, m->destinationID, std::string("Bob"), 0);
    return m;
  }

  // A download as the chat screen's rows start one: the file's information, then its data.
  void download(const std::string& guid) {
    fileManager.getFileInfoWithId(guid);
    // Settling between the two requests lets the information reply arrive before the data request
    // is made.
    settle();
    fileManager.getFileDataWithId(guid, 0);
    settle();
  }

  peer::FakeFileServer files;
  data::FileServerAccountLink link{prefs, archive, store, app};
  core::FileManager fileManager{platform, app, link};
};

TEST_F(ConversationFileTransfer, ImageIsUploadedThenItsMessageSent) {
  // A 20000-byte body means the upload spans more than a single tiny exchange.
  std::string bytes(20000, 'x');
  auto m = imageMessage("IMG1", bytes);
  manager.sendMessage(m);
  settle();
  ASSERT_NE(files.file("IMG1"), nullptr);
  EXPECT_EQ(files.file("IMG1")->data, bytes);
  ASSERT_EQ(center.sentMessages().size(), 1u);  // the "MSG" follows the server's "fok"
  EXPECT_EQ(delegate->finished.size(), 1u);
  EXPECT_EQ(m->status, data::MsgStatusDone);
  // Once its message is done, the manager no longer keeps it in its dictionary.
  EXPECT_TRUE(manager.msgDict().empty());
}

TEST_F(ConversationFileTransfer, CancelledUploadFailsTheMessage) {
  // The server answers the upload of IMG2 with the code "500". No data is taken and the message
  // must not go out.
  files.refuseUpload("IMG2", "500");
  auto m = imageMessage("IMG2", "abc");
  manager.sendMessage(m);
  settle();
  EXPECT_TRUE(center.sentMessages().empty());
  EXPECT_EQ(m->status, data::MsgStatusFailed);
  EXPECT_EQ(delegate->failed.size(), 1u);
  EXPECT_TRUE(manager.msgDict().empty());
}

// The file server's machine goes away mid-upload: within about 90 s the
// link's user time-out ends it, the message fails (in memory, in the store
// and on screen), and sent again it uploads from the offset the server
// names, then goes out.
TEST_F(ConversationFileTransfer, UploadOnASilentLinkFailsItsMessageAndTheResendGoesOnWhereTheServerStopped) {
  std::string bytes(100000, '\0');
  // Byte i holds i*7 mod 251; byte 40, for example, holds 280 - 251 = 29. A resume from the wrong
  // offset therefore shows as a data mismatch rather than passing by chance.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  // After 30000 received bytes the server's side goes quiet without closing. Only the client's own
  // time-out can end the transfer.
  files.dropSilently = true;
  files.dropNextConnectionAfterReceived(30000);
  auto m = imageMessage("IMG5", bytes);
  const platform::Duration start = world.loop.elapsed();
  manager.sendMessage(m);
  // The 20-minute cap only bounds the wait. The real check is the 90 to 95 s window below.
  ASSERT_TRUE(world.loop.runUntil([&] { return m->status == data::MsgStatusFailed; }, platform::seconds(20 * 60)));
  const platform::Duration failedAfter = world.loop.elapsed() - start;
  EXPECT_GE(failedAfter, platform::seconds(90));
  EXPECT_LE(failedAfter, platform::seconds(95));
  EXPECT_EQ(delegate->failed.size(), 1u);
  EXPECT_TRUE(center.sentMessages().empty());
  int storedFailed = 0;
  // The failed status must reach the store once, not just the in-memory message.
  for (const auto& stored : store.getMessagesWithId(std::string("bob")))
    if (stored->messageID == m->messageID && stored->status == data::MsgStatusFailed) ++storedFailed;
  EXPECT_EQ(storedFailed, 1);
  // The server holds part of the file, strictly between empty and complete. This is what the
  // resend must resume from.
  const std::size_t held = files.file("IMG5")->data.size();
  ASSERT_GT(held, 0u);
  ASSERT_LT(held, bytes.size());

  files.dropSilently = false;
  // Clearing the log makes `received` hold only the resend's commands, so the first "fdata" found
  // belongs to it.
  files.received.clear();
  manager.resendMessage(m);
  settle();
  EXPECT_EQ(m->status, data::MsgStatusDone);
  ASSERT_EQ(center.sentMessages().size(), 1u);
  EXPECT_EQ(files.file("IMG5")->data, bytes);
  std::vector<std::string> pointers;
  for (const auto& c : files.received)
    if (c.GetParam(0) == "fdata") pointers.push_back(c.GetProp("fpointer").value_or(""));
  ASSERT_FALSE(pointers.empty());
  // The resend's first data chunk starts where the server stopped. If it held 30000 bytes,
  // `fpointer` reads "30000".
  EXPECT_EQ(pointers.front(), std::to_string(held));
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
  // The downloaded file is saved as the file ID, an underscore and the name.
  EXPECT_EQ(std::filesystem::file_size(*link.absoluteFilePath() / "DL1_report.pdf"), 9000u);
}

// A received picture whose file the fake file server holds.
peer::PeerMessage receivedPicture(const std::string& id, const std::string& guid, const std::string& body = {}) {
  peer::PeerMessage m;
  m.id = id;
  m.ack = "ACK-" + id;
  // Without an explicit body, the message carries a 9000-byte `p.jpg` with the file ID `guid`.
  m.body = body.empty() ? peer::PeerMessage::vkfFile("p.jpg", "9000", "262144", guid) : body;
  return m;
}

// Reads the status from the store's copy of bob's conversation. Gives `nullopt` when no stored
// message has that ID.
std::optional<std::uint64_t> storedStatus(data::QZDAO& store, const std::string& id) {
  for (const auto& m : store.getRecordMessagesWithId(std::string("bob")))
    if (m->messageID == id) return m->status;
  return std::nullopt;
}

TEST_F(ConversationFileTransfer, AFailedDownloadRetriedLaterIsRecorded) {
  files.putFile("PIC1", "p.jpg", std::string(9000, 'p'));
  receive(receivedPicture("R1", "PIC1"));
  ASSERT_EQ(storedStatus(store, "R1"), data::MsgStatusNew);
  // The first attempt is cut off by the file server mid-way.
  files.dropNextConnectionAfterSent(3000);
  download("PIC1");
  // A partial download must leave the message as new.
  EXPECT_EQ(storedStatus(store, "R1"), data::MsgStatusNew);
  // The retry completes: the message is marked fetched in memory and store.
  download("PIC1");
  auto c = manager.conversationWithCustomerGID(std::string("bob"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->messages.back()->status, data::MsgStatusDone);
  EXPECT_EQ(storedStatus(store, "R1"), data::MsgStatusDone);
}

TEST_F(ConversationFileTransfer, ADownloadOfAMessageReadBackFromTheStoreIsRecordedOnceRegistered) {
  files.putFile("PIC2", "p.jpg", std::string(500, 'p'));
  receive(receivedPicture("R2", "PIC2"));
  // A later session: the message comes from the store, not from the server.
  manager.clean();
  manager.loadAllConversation();
  auto m = manager.conversationWithCustomerGID(std::string("bob"))->messages.back();
  ASSERT_EQ(m->status, data::MsgStatusNew);
  // Registers the reloaded message, so the download's completion finds it and marks it.
  manager.willDownloadAttachment(m);
  download("PIC2");
  EXPECT_EQ(m->status, data::MsgStatusDone);
  EXPECT_EQ(storedStatus(store, "R2"), data::MsgStatusDone);
}

TEST_F(ConversationFileTransfer, AFileIDWrittenBetweenLineBreaksIsTheFileServersID) {
  files.putFile("PIC3", "p.jpg", std::string(700, 'p'));
  // The file ID sits after the semicolon, inside an indented body with line breaks.
  const std::string body =
      "<VKF>\n  <Font name=\"Sans\" size=\"13\" clr=\"0\" flags=\"1\" />\n  <File name=\"p.jpg\" size=\"700\" "
      "fshost=\"FileServer_Default\" filetype=\"262144\" type=\"1\">p.jpg;PIC3</File>\n</VKF>\n";
  receive(receivedPicture("R3", "PIC3", body));
  auto m = manager.conversationWithCustomerGID(std::string("bob"))->messages.back();
  EXPECT_EQ(m->attachmentGuid, "PIC3");
  // The received attachment's name is prefixed with its file ID.
  EXPECT_EQ(m->attachmentName, "PIC3_p.jpg");
  EXPECT_EQ(manager.msgDict().count("PIC3"), 1u);
  download(*m->attachmentGuid);
  EXPECT_EQ(storedStatus(store, "R3"), data::MsgStatusDone);
}

TEST_F(ConversationFileTransfer, AFetchedMixedMessageStaysFetchedWhenReadBack) {
  peer::PeerMessage m;
  m.id = "MIX1";
  m.ack = "ACK-MIX1";
  m.body = "<VKF><Font name=\"Sans\" size=\"13\" clr=\"0\" flags=\"0\" /><Text>see</Text>"
           "<File name=\"r.doc\" size=\"5\" fshost=\"h\" filetype=\"0\" type=\"1\">r.doc;G7</File></VKF>";
  receive(m);
  ASSERT_EQ(storedStatus(store, "MIX1"), data::MsgStatusNew);
  // Its pieces fetched, the chat screen marks it done.
  ASSERT_TRUE(store.updateMessageWithStatus(std::string("MIX1"), data::MsgStatusDone));
  manager.clean();
  manager.loadAllConversation();
  auto back = manager.conversationWithCustomerGID(std::string("bob"))->messages.back();
  EXPECT_EQ(back->msgType, data::MsgTypeMixed);
  EXPECT_EQ(back->status, data::MsgStatusDone);
  // Both pieces, the text and the file, are rebuilt from the body on reload.
  EXPECT_EQ(back->mixArray.size(), 2u);  // the pieces are read again all the same
  // One not fetched yet stays so.
  m.id = "MIX2";
  m.ack = "ACK-MIX2";
  receive(m);
  manager.clean();
  manager.loadAllConversation();
  EXPECT_EQ(manager.conversationWithCustomerGID(std::string("bob"))->messages.back()->status, data::MsgStatusNew);
}

}  // namespace
