// The send table (subjects, names, talk ID and receivers for each kind and
// conversation type), the sends of every kind through the real conversation
// manager, and resends.
#include <QImage>
#include <fstream>
#include <functional>

#include "ChatFixture.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "core/Utf16.h"
#include "data/ArchiveManager.h"
#include "data/ConversationManager.h"
#include "screens/chat/ChatPreparedSends.h"
#include "screens/chat/ChatSendTable.h"

using screens::ChatDestination;
using screens::ChatSender;
namespace send_table = screens::send_table;

namespace {

// Builds the sending account passed to every send_table call. The domain name reappears in the
// expected group talk ID "korvex.local_501_501". The online flag decides only a text's first
// status: Sending when online, Failed when offline.
ChatSender me(bool online = true) {
  ChatSender s;
  s.ownAccount = "demo";
  s.ownName = "Demo User";
  s.domainName = "korvex.local";
  s.online = online;
  return s;
}

// Accepts only exactly 32 characters, each a hex digit and none lowercase, so an empty optional, a
// dashed 36-character form or a lowercase ID all fail. "6F9619FF8B86D011B42D00C04FC964FF" passes.
bool isUuid(const data::OptionalText& text) {
  if (!text || text->size() != 32) return false;
  for (char c : *text)
    if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

// The rule is counted in UTF-16 units, not bytes or characters. A group subject is its name,
// whatever the text.
TEST(ChatSendTable, SubjectsAreTheFirst15UnitsOrTheGroupsName) {
  const auto single = ChatDestination::make("bob", 0, "Bob", false);
  const auto temp = ChatDestination::make("T1", 2, "A,B", false);
  const auto group = ChatDestination::make("501", 1, "Lunch club", false);
  const std::string face = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
  struct Case {
    const ChatDestination* destination;
    std::string text, subject;
  } cases[] = {
      {&single, "exactly15chars!", "exactly15chars!"},
      {&single, "sixteen chars ok", "sixteen chars o"},
      {&temp, "sixteen chars ok", "sixteen chars o"},
      {&single, "short", "short"},
      // The 15th unit is the first half of a pair: the cut comes before the pair.
      {&single, "12345678901234" + face + "z", "12345678901234"},
      {&single, "1234567890123" + face + "z", "1234567890123" + face},
      {&group, "anything at all, long or short", "Lunch club"},
  };
  // "sixteen chars ok" has 16 units and keeps its first 15. Fourteen digits plus the face would
  // put the pair at units 15 and 16, so only the digits stay. Thirteen digits plus the face come
  // to exactly 15 and fit whole.
  for (const auto& c : cases) {
    EXPECT_EQ(send_table::subjectForText(c.text, *c.destination), c.subject) << c.text;
    // Every case, the group name included, must also stay within the 15-unit bound.
    EXPECT_LE(core::utf8ToUtf16(send_table::subjectForText(c.text, *c.destination)).size(), 15u);
  }
}

// The talk ID and receiver depend on the conversation type and on what an existing conversation
// already stores. A one-to-one chat has an empty talk ID and the account as receiver. A group's
// talk ID is built as domain_ID_ID unless the conversation stores one. A temporary group's
// receiver list comes from the conversation when it has one, otherwise from the destination.
TEST(ChatSendTable, AddressingByConversationTypeForTextsAndAttachments) {
  auto withTalkId = std::make_shared<data::Conversation>();
  withTalkId->talkid = "stored_talk";
  auto withReceiver = std::make_shared<data::Conversation>();
  withReceiver->receiver = "x;y;demo";
  auto bare = std::make_shared<data::Conversation>();
  auto tempGroup = ChatDestination::makeTempGroup({}, "demo", "UUID-1");
  tempGroup.mReceiver = "a;b;demo";
  struct Case {
    ChatDestination destination;
    std::shared_ptr<data::Conversation> conversation;
    std::string talkId, receiver;
  } cases[] = {
      {ChatDestination::make("bob", 0, "Bob", false), nullptr, "", "bob"},
      {ChatDestination::make("501", 1, "Club", false), nullptr, "korvex.local_501_501", "Kvx_GroupDis:501"},
      {ChatDestination::make("501", 1, "Club", false), bare, "korvex.local_501_501", "Kvx_GroupDis:501"},
      {ChatDestination::make("501", 1, "Club", false), withTalkId, "stored_talk", "Kvx_GroupDis:501"},
      {tempGroup, nullptr, "UUID-1", "a;b;demo"},
      {tempGroup, withReceiver, "UUID-1", "x;y;demo"},
      // A temporary group opened from the list has no UUID of its own: its ID is the talk ID.
      {ChatDestination::make("T-9", 2, "A,B", false), withReceiver, "T-9", "x;y;demo"},
  };
  for (const auto& c : cases) {
    // Names the failing row, because the same destination appears in several cases.
    SCOPED_TRACE(c.destination.destinationID + " " + std::to_string(c.destination.conversationType));
    // " hi\t" checks that surrounding spaces and tabs are trimmed from the stored content.
    auto text = send_table::textMessage(c.destination, c.conversation.get(), me(), " hi\t");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->talkId, c.talkId);
    EXPECT_EQ(text->receiver, c.receiver);
    EXPECT_EQ(text->content, "hi");
    EXPECT_EQ(text->msgSendType, static_cast<std::uint64_t>(c.destination.conversationType));
    EXPECT_EQ(text->destinationID, c.destination.destinationID);
    EXPECT_EQ(text->senderName, "Demo User");
    // A text carries no sendID, while the attachment below carries the account "demo"; both carry
    // the display name as senderName.
    EXPECT_FALSE(text->sendID);
    EXPECT_EQ(text->direction, data::MsgDirectionOut);
    EXPECT_TRUE(isUuid(text->messageID));

    // Attachments reuse the same addressing but leave subject and content empty, so the receiving
    // side has only the name, guid and size.
    auto file = send_table::attachmentMessage(c.destination, c.conversation.get(), me(), "G_a.doc", "G", "12",
                                              data::MsgTypeFile, false);
    EXPECT_EQ(file->talkId, c.talkId);
    EXPECT_EQ(file->receiver, c.receiver);
    EXPECT_EQ(file->sendID, "demo");
    EXPECT_EQ(file->senderName, "Demo User");
    EXPECT_FALSE(file->subject);
    EXPECT_FALSE(file->content);
  }
}

// Each attachment kind maps to one file type. The case whose kind equals 3 is the only one built
// with isDocFile true, and that flag is stored as given.
TEST(ChatSendTable, KindsFileTypesAndTheOnlineRule) {
  const auto single = ChatDestination::make("bob", 0, "Bob", false);
  struct Case {
    std::uint64_t kind, fileType;
  } cases[] = {{data::MsgTypeImage, data::FileTypeImage},
               {data::MsgTypeSound, data::FileTypeVoice},
               {data::MsgTypeFile, data::FileTypeOther}};
  for (const auto& c : cases) {
    // me(false) is offline here, yet the status below is still Sending.
    auto m = send_table::attachmentMessage(single, nullptr, me(false), "n", "g", "1", c.kind, c.kind == 3);
    EXPECT_EQ(m->msgType, c.kind);
    EXPECT_EQ(m->msgFileType, c.fileType);
    EXPECT_EQ(m->isDocFile, c.kind == 3);
    // Attachments start "sending" whatever the client's state; the sends apply the online rule.
    EXPECT_EQ(m->status, data::MsgStatusSending);
  }
  EXPECT_EQ(send_table::textMessage(single, nullptr, me(true), "x")->status, data::MsgStatusSending);
  // For texts alone the table applies the online rule itself, so an offline text is created
  // already failed.
  EXPECT_EQ(send_table::textMessage(single, nullptr, me(false), "x")->status, data::MsgStatusFailed);
  // Ideographic and no-break spaces count as blank too; a blank text yields no message at all
  // rather than an empty one.
  for (const char* blank : {" \t  ", "\n", "\n\n", " \n\t\r\n ", "\u3000", "\u00A0", "\u3000\u00A0\n"})
    EXPECT_EQ(send_table::textMessage(single, nullptr, me(), blank), nullptr) << '"' << blank << '"';
  // Line breaks around a text stay.
  EXPECT_EQ(send_table::textMessage(single, nullptr, me(), "\nx\n")->content, "\nx\n");

  // Call control messages use the AV send type with text content. Unlike texts, their senderName
  // is the account "demo", not the display name.
  auto call = send_table::callControlMessage(single, me(), "VideoReq;ABC");
  EXPECT_EQ(call->msgSendType, data::MsgSendTypeAV);
  EXPECT_EQ(call->msgType, data::MsgTypeText);
  EXPECT_EQ(call->senderName, "demo");
  EXPECT_EQ(call->receiver, "bob");
  EXPECT_EQ(call->content, "VideoReq;ABC");
  EXPECT_TRUE(isUuid(call->messageID));
}

// ---- Sending through the conversation manager

class ChatSending : public chattest::ChatTest {
 protected:
  // Dereferences the optional path without a check, so it needs logIn() to have run. Tests write
  // attachments here and, at the end of the sends holder, expect the folder empty.
  std::filesystem::path fileFolder() { return *data::ArchiveManager::sharedManager().absoluteFilePath(); }
  // A 40 x 20 picture the person may pick.
  std::filesystem::path writePicture() {
    // The source goes into the test's temporary directory, not the file folder. It must survive
    // the send, and its 40 x 20 size is checked against the written JPEG.
    const auto source = dir.path() / "holiday.png";
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_TRUE(picture.save(QString::fromStdString(source.string())));
    return source;
  }
  // Returns null until the fake center has recorded a send, otherwise its most recent one.
  const core::KvxCommand* lastMsg() const {
    return center.sentMessages().empty() ? nullptr : &center.sentMessages().back();
  }
};

// The first send shows the message in the chat, adds it to the pending list and sends it to the
// fake server.
TEST_F(ChatSending, ATextShowsItsRowJoinsThePendingListAndReachesTheServer) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  // White space of any kind alone goes nowhere (a blank bubble says nothing).
  for (const char* blank : {"   ", "\u3000", "\u00A0", "\u3000\u00A0"}) model->sendText(blank);
  // The four blanks made no row, not even a date row.
  EXPECT_TRUE(model->messageArray().empty());
  model->sendText(" hello ");
  // The first row of an empty chat comes under a date row: the whole table reloads.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"reloadAll", "last animated"}));
  // Two rows: the date row and the message. The one pending entry is also the message the resend
  // alert would act on.
  ASSERT_EQ(model->messageArray().size(), 2u);
  ASSERT_EQ(model->lastUnSyncTimeMessage().size(), 1u);
  EXPECT_EQ(model->currentResendMessage(), model->lastUnSyncTimeMessage()[0]);
  EXPECT_EQ(model->allSendMessageArray().size(), 1u);
  view.calls.clear();
  model->sendText("again");
  // The next text lands after both existing rows and is inserted, not reloaded.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"insert 2+1", "last animated"}));
  // Running lets the queue deliver both texts; argument 1 of the first command is the receiver
  // account.
  run(1);
  ASSERT_EQ(center.sentMessages().size(), 2u);
  EXPECT_EQ(center.sentMessages()[0].GetArg(1), "bob");
  // The conversation manager filed and stored it.
  EXPECT_EQ(root.dao().numOfMessageWithConID(std::string("bob")), 2);
}

// A text sent while reconnecting still gets its row and date row, but is marked failed at once,
// without waiting for the queue.
TEST_F(ChatSending, AMessageSentWhileReconnectingShowsFailedAtOnce) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  root.appDelegate().setUserStatus(core::UserStatusReconnecting);
  model->sendText("late");
  EXPECT_EQ(model->allSendMessageArray()[0]->status, data::MsgStatusFailed);
  EXPECT_EQ(model->messageArray().size(), 2u);
}

// A picture is saved again as a new JPEG under a generated name, then uploaded and sent.
TEST_F(ChatSending, APictureIsWrittenUprightAsANewJpegAndSentAfterItsUpload) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  const auto source = writePicture();
  model->sendPicture(source);
  // This short run lets the JPEG be written and the thumbnail be asked for, but not the upload to
  // finish, so the message is still pending.
  run(0.05);
  ASSERT_EQ(model->allSendFileMessageArray().size(), 1u);
  auto sent = model->allSendFileMessageArray()[0];
  // "<GUID>_1-yyyyMMddHHmmss.jpg"
  const std::string name = sent->attachmentName.value_or("");
  // 53 characters: 32 GUID + "_" + "1-" and 14 timestamp digits (16) + ".jpg" (4), so the suffix
  // begins at 33 + 16 = 49.
  ASSERT_EQ(name.size(), 32u + 1 + 16 + 4);
  EXPECT_EQ(name.substr(0, 33), *sent->attachmentGuid + "_");
  EXPECT_EQ(name.substr(33, 2), "1-");
  EXPECT_EQ(name.substr(49), ".jpg");
  const auto written = fileFolder() / name;
  ASSERT_TRUE(std::filesystem::exists(written));
  // The size sent is the decimal byte count of the written JPEG, not of the PNG source.
  EXPECT_EQ(sent->attachmentSize, std::to_string(std::filesystem::file_size(written)));
  EXPECT_EQ(QImage(QString::fromStdString(written.string())).size(), QSize(40, 20));
  EXPECT_TRUE(std::filesystem::exists(source));  // copied, never moved
  EXPECT_EQ(sent->msgType, data::MsgTypeImage);
  EXPECT_EQ(sent->msgFileType, data::FileTypeImage);
  EXPECT_EQ(model->lastUnSyncTimeMessage().size(), 1u);
  EXPECT_EQ(media->log, (std::vector<std::string>{"thumb " + *sent->attachmentGuid}));

  // After three seconds the upload has completed, the message is marked done and it has left the
  // pending list.
  run(3);
  // The file server has it first, then the messaging server gets its "MSG".
  const auto* stored = files.file(*sent->attachmentGuid);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->complete());
  ASSERT_NE(lastMsg(), nullptr);
  EXPECT_EQ(sent->status, data::MsgStatusDone);
  EXPECT_TRUE(model->lastUnSyncTimeMessage().empty());
}

// A file that does not decode as an image leaves neither a pending file message nor a row.
TEST_F(ChatSending, AnUnreadablePictureSendsNothing) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  const auto source = dir.path() / "not-a-picture.jpg";
  std::ofstream(source) << "text, not a picture";
  model->sendPicture(source);
  run(1);
  EXPECT_TRUE(model->allSendFileMessageArray().empty());
  EXPECT_TRUE(model->messageArray().empty());
}

// A picture whose chat went while its JPEG was written becomes its message
// in the chat of its conversation opened meanwhile: its row, its pending
// entry, its thumbnail.
TEST_F(ChatSending, APictureChosenInAChatThatWentShowsInTheChatOpenedSince) {
  // left.reset() drops the first chat while the JPEG is still being prepared. The finished picture
  // must then attach to the chat opened for the same destination.
  logIn();
  const auto source = writePicture();
  auto left = open(ChatDestination::make("bob", 0, "Bob", false));
  left->sendPicture(source);
  left.reset();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  run(0.05);
  ASSERT_EQ(model->allSendFileMessageArray().size(), 1u);
  auto sent = model->allSendFileMessageArray()[0];
  EXPECT_TRUE(model->messageArray().indexOfAttachmentGuid(*sent->attachmentGuid));
  EXPECT_EQ(model->lastUnSyncTimeMessage().size(), 1u);
  EXPECT_EQ(media->log, (std::vector<std::string>{"thumb " + *sent->attachmentGuid}));
  run(3);
  EXPECT_EQ(sent->status, data::MsgStatusDone);
  EXPECT_TRUE(model->lastUnSyncTimeMessage().empty());
}

// The holder of the chats' sends ends with the account: what it was still
// preparing is not sent, and its files go (a clip recorded, a picture
// written after the end).
TEST_F(ChatSending, AtTheEndOfTheSendsHolderNothingMoreIsSentAndNoFileIsLeft) {
  // The voice file is written into the file folder by hand, as a recorder would leave it.
  logIn();
  const auto source = writePicture();
  const std::string guid = core::uuidString();
  const std::string clip = "260101093000.m4a";
  std::ofstream(fileFolder() / (guid + "_" + clip), std::ios::binary) << std::string(3000, 'v');
  screens::ChatServices own = services();
  // A sends holder of the test's own replaces the shared one, so the test can end it on its own
  // while its work is still queued.
  own.sends = std::make_shared<screens::ChatPreparedSends>(world.pool, &world.largeDecodes, media, nullptr);
  auto model = std::make_unique<screens::ChatDetailModel>(own, ChatDestination::make("bob", 0, "Bob", false));
  model->viewDidLoad();
  model->viewWillAppear();
  model->sendPicture(source);
  model->sendVoice(clip, guid);
  // Counts sends before teardown; everything after must add none.
  const std::size_t sent = center.sentMessages().size();
  model.reset();
  // The holder ends before any run, so the picture's JPEG and the clip are still unprocessed.
  // Neither is sent or uploaded, and both files are removed, the JPEG even though it is written
  // after the end.
  own.sends.reset();
  run(3);
  EXPECT_EQ(center.sentMessages().size(), sent);
  EXPECT_EQ(files.file(guid), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(fileFolder()));
}

// The stored name is guid + "_" + file name, the size is read from the 3000 bytes on disk, and
// those bytes are uploaded before the message is done.
TEST_F(ChatSending, AVoiceClipIsNamedByItsGuidAndFileAndUploadedFirst) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  const std::string guid = core::uuidString();
  const std::string file = "260101093000.m4a";
  std::ofstream(fileFolder() / (guid + "_" + file), std::ios::binary) << std::string(3000, 'v');
  model->sendVoice(file, guid);
  run(0.05);
  ASSERT_EQ(model->allSendFileMessageArray().size(), 1u);
  auto sent = model->allSendFileMessageArray()[0];
  EXPECT_EQ(sent->attachmentName, guid + "_" + file);
  EXPECT_EQ(sent->attachmentGuid, guid);
  EXPECT_EQ(sent->attachmentSize, "3000");
  EXPECT_EQ(sent->msgType, data::MsgTypeSound);
  EXPECT_EQ(sent->msgFileType, data::FileTypeVoice);
  run(3);
  ASSERT_NE(files.file(guid), nullptr);
  EXPECT_EQ(files.file(guid)->data.size(), 3000u);
  EXPECT_EQ(sent->status, data::MsgStatusDone);
}

// The file is stored as "G-7_report.doc"; the chosen record says "report.doc".
TEST_F(ChatSending, ADownloadedFileIsSentUnderItsStoredNameAndThePickedRecordKeepsItsName) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  std::ofstream(fileFolder() / "G-7_report.doc") << "report";
  data::Attachment picked;
  picked.attachmentName = "report.doc";
  picked.attachmentGuid = "G-7";
  picked.attachmentSize = "6";
  model->didGetDownLoadFile(picked);
  // The caller's record is unchanged; only the message carries the stored name.
  EXPECT_EQ(picked.attachmentName, "report.doc");
  auto sent = model->allSendFileMessageArray().back();
  EXPECT_EQ(sent->attachmentName, "G-7_report.doc");
  EXPECT_EQ(sent->msgType, data::MsgTypeFile);
  EXPECT_FALSE(sent->isDocFile);
  // The first row of an empty chat reloads the table, as for texts.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"reloadAll", "last animated"}));
  EXPECT_EQ(model->lastUnSyncTimeMessage().size(), 1u);

  // When isDocFile is set, the message keeps the plain name instead of the guid-prefixed one.
  data::Attachment document = picked;
  document.isDocFile = true;
  model->didGetDownLoadFile(document);
  EXPECT_EQ(model->allSendFileMessageArray().back()->attachmentName, "report.doc");
  EXPECT_TRUE(model->allSendFileMessageArray().back()->isDocFile);
}

// A short video keeps sending while reconnecting. It never joins the pending list, and its row
// still appears after the chat is shown again.
TEST_F(ChatSending, AShortVideoKeepsSendingStaysOutOfThePendingListAndShowsAtTheNextAppearance) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  // An empty path sends nothing.
  model->sendShortVideo("", "nothing.3gp");
  EXPECT_TRUE(model->allSendFileMessageArray().empty());
  const std::string name = core::uuidString() + ".3gp";
  std::ofstream(fileFolder() / name, std::ios::binary) << std::string(1234, 'x');
  // Reconnecting does not stop a video.
  root.appDelegate().setUserStatus(core::UserStatusReconnecting);
  model->sendShortVideo((fileFolder() / name).string(), name);
  EXPECT_TRUE(model->allSendFileMessageArray().empty()) << "its size is read off the main thread first";
  run(0.1);
  ASSERT_EQ(model->allSendFileMessageArray().size(), 1u);
  auto sent = model->allSendFileMessageArray().back();
  EXPECT_EQ(sent->attachmentName, name);
  // The message's guid is newly generated, not the UUID at the start of the file name.
  EXPECT_NE(name.substr(0, 32), *sent->attachmentGuid);
  EXPECT_EQ(sent->attachmentSize, "1234");
  EXPECT_TRUE(model->lastUnSyncTimeMessage().empty());
  // Handed over while the chat shows: the rows are rebuilt from the conversation.
  EXPECT_EQ(model->messageArray().messageRowCount(), 1u);
  model->viewWillDisappear();
  model->viewWillAppear();
  // Reappearing rebuilds from the conversation and gives the same single row, not a duplicate.
  EXPECT_EQ(model->messageArray().messageRowCount(), 1u);
}

// A picture, a voice clip or a filmed clip is prepared off the main thread;
// when the person's removal from the group comes meanwhile, it is not
// sent when ready, the chat says why, and its prepared file goes.
TEST_F(ChatSending, ASendTheRemovalFromItsGroupOvertakesIsNotSentAndItsFileGoes) {
  // Builds a removal of this account from the group. Its talk ID matches the one the send table
  // builds for group 501.
  logIn();
  const std::string own = root.myUser().myUserInfo()->userAccount.value_or("");
  auto removal = std::make_shared<data::Message>();
  removal->talkId = "korvex.local_501_501";
  removal->content = "DEL:1001;" + own + ":Demo User";
  const auto source = dir.path() / "holiday.png";
  QImage picture(40, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(source.string())));
  struct Case {
    const char* kind;
    std::function<void(screens::ChatDetailModel&)> send;
  } cases[] = {
      {"picture", [&](screens::ChatDetailModel& m) { m.sendPicture(source); }},
      {"voice clip",
       [&](screens::ChatDetailModel& m) {
         const std::string guid = core::uuidString();
         std::ofstream(fileFolder() / (guid + "_260101093000.m4a"), std::ios::binary) << std::string(3000, 'v');
         m.sendVoice("260101093000.m4a", guid);
       }},
      {"filmed clip",
       [&](screens::ChatDetailModel& m) {
         const std::string name = core::uuidString() + ".3gp";
         std::ofstream(fileFolder() / name, std::ios::binary) << std::string(1234, 'x');
         m.sendShortVideo((fileFolder() / name).string(), name);
       }},
  };
  // Counts entries in the file folder, so each case can check that its prepared file was removed.
  auto filesKept = [&] {
    const auto entries = std::filesystem::directory_iterator(fileFolder());
    return std::distance(std::filesystem::begin(entries), std::filesystem::end(entries));
  };
  // A fresh chat per case keeps allSendFileMessageArray and the row count local to that case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto model = open(ChatDestination::make("501", 1, "Lunch club", false));
    const std::size_t sent = center.sentMessages().size();
    const auto kept = filesKept();
    const std::size_t rows = model->messageArray().size();
    c.send(*model);
    // Posted before any run, so the removal arrives while the attachment is still being prepared.
    world.notifications.post(core::notifications::kGroupInformationChange, std::any(removal));
    run(3);
    EXPECT_TRUE(model->allSendFileMessageArray().empty());
    EXPECT_EQ(model->messageArray().size(), rows);
    EXPECT_EQ(center.sentMessages().size(), sent);
    EXPECT_EQ(view.notices, std::vector<std::string>{core::texts::kNotSentNoLongerAMember});
    // The folder is back to its count from before the send, so the prepared JPEG, clip or video
    // was deleted.
    EXPECT_EQ(filesKept(), kept) << "the prepared file went";
    view.notices.clear();
    // Added again, the next one goes.
    auto addition = std::make_shared<data::Message>(*removal);
    addition->content = "ADD:" + own + ":Demo User";
    world.notifications.post(core::notifications::kGroupInformationChange, std::any(addition));
    c.send(*model);
    run(3);
    EXPECT_EQ(model->allSendFileMessageArray().size(), 1u);
    EXPECT_TRUE(view.notices.empty());
  }
}

// Maps the six attachment items by index. Items 0 and 5 depend on a camera manager, item 2 on
// stored downloads, and items 3 and 4 exist only in one-to-one chats.
TEST_F(ChatSending, AttachmentItemsByIndex) {
  logIn();
  using Action = screens::ChatDetailModel::AttachmentAction;
  auto single = open(ChatDestination::make("bob", 0, "Bob", false));
  auto group = open(ChatDestination::make("501", 1, "Club", false));
  // Without the program's camera manager the camera's items say "No camera found".
  EXPECT_EQ(single->actionForAttachmentItem(0), Action::NoCameraNotice);
  EXPECT_EQ(single->actionForAttachmentItem(1), Action::PickPicture);
  EXPECT_EQ(single->actionForAttachmentItem(2), Action::NoFileNotice);
  EXPECT_EQ(single->actionForAttachmentItem(3), Action::VideoCall);
  EXPECT_EQ(single->actionForAttachmentItem(4), Action::AudioCall);
  EXPECT_EQ(single->actionForAttachmentItem(5), Action::NoCameraNotice);
  screens::ChatServices withCamera = services();
  withCamera.capture = &root.videoCaptureManager();
  screens::ChatDetailModel filming(withCamera, ChatDestination::make("bob", 0, "Bob", false));
  EXPECT_EQ(filming.actionForAttachmentItem(0), Action::TakePicture);
  EXPECT_EQ(filming.actionForAttachmentItem(5), Action::ShortVideo);
  // With it, their screens read the desktop's list when they open.
  world.media.listCameras({});
  EXPECT_EQ(filming.actionForAttachmentItem(0), Action::TakePicture);
  EXPECT_EQ(filming.actionForAttachmentItem(5), Action::ShortVideo);
  EXPECT_EQ(group->actionForAttachmentItem(3), Action::Nothing);
  EXPECT_EQ(group->actionForAttachmentItem(4), Action::Nothing);
  data::Attachment downloaded;
  downloaded.attachmentGuid = "G-1";
  downloaded.attachmentName = "a.txt";
  ASSERT_TRUE(root.dao().addAttachmentWith(downloaded));
  // Once a downloaded attachment is stored, item 2 lets the person pick it instead of showing the
  // notice.
  EXPECT_EQ(single->actionForAttachmentItem(2), Action::PickDownloadedFile);
}

// ---- Resend

TEST_F(ChatSending, TheResendAlertResendsTheMessageItWasOpenedForWithItsOldID) {
  // The resend alert remembers the message it was opened for and resends it under its original
  // message ID.
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  root.appDelegate().setUserStatus(core::UserStatusReconnecting);
  model->sendText("first try");
  auto failed = model->allSendMessageArray()[0];
  ASSERT_EQ(failed->status, data::MsgStatusFailed);
  // Half a second lets the queue drop the offline command, which also empties the pending list.
  run(0.5);  // the queue drops the command while offline
  EXPECT_TRUE(model->lastUnSyncTimeMessage().empty());

  // Offline: no offer.
  model->offerResend(failed);
  // While reconnecting, offerResend shows no alert.
  EXPECT_EQ(view.resendAlerts, 0);

  root.appDelegate().setUserStatus(core::UserStatusOnline);
  model->offerResend(failed);
  EXPECT_EQ(view.resendAlerts, 1);
  // Another send while the alert is open does not change what it resends.
  model->sendText("meanwhile");
  // Clears the calls so the first one recorded is the resent row's reload.
  view.calls.clear();
  // Button 0 resends the failed text, not "meanwhile". That text was sent first and comes before
  // it in the pending list.
  model->resendAlertClicked(0);
  EXPECT_EQ(failed->status, data::MsgStatusSending);
  ASSERT_EQ(model->lastUnSyncTimeMessage().size(), 2u);
  EXPECT_EQ(model->lastUnSyncTimeMessage()[1], failed);
  const auto row = model->messageArray().indexOfMessageID(*failed->messageID);
  EXPECT_EQ(view.calls.front(), "reload " + std::to_string(*row));
  run(1);
  // "first try" was dropped, so the two commands are "meanwhile" and the resend; the resend
  // carries the failed message's old msgID.
  ASSERT_EQ(center.sentMessages().size(), 2u);
  EXPECT_EQ(center.sentMessages()[1].GetProp("msgID"), *failed->messageID);
  EXPECT_EQ(failed->status, data::MsgStatusDone);
  EXPECT_TRUE(model->lastUnSyncTimeMessage().empty());

  // "Cancle" does nothing.
  model->offerResend(failed);
  // Button 1 sends nothing: the count stays at two after a full second.
  model->resendAlertClicked(1);
  run(1);
  EXPECT_EQ(center.sentMessages().size(), 2u);
}
