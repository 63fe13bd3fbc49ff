/*
 * Checks ChatPacker's output against the golden rows of chat_packets.tsv. Each row becomes a
 * Message and a member list, is built into a command, and the command's doubled-percent text is
 * compared with the row's expected column. Further tests check the built bodies against
 * message_bodies.tsv. They also send enciphered packets through receivedThroughDispatcher and
 * expect the plain body back, and read plain messages back with parseMessageContent. Every test
 * reads the table through rows(), which checks each row's column count.
 */
#include <gtest/gtest.h>

#include <map>

#include "OptionalCells.h"
#include "ReceivedCommand.h"
#include "data/ChatPacker.h"
#include "support/TempDir.h"

using namespace data;

namespace {

using cells::field;
using cells::kNone;

// Columns of chat_packets.tsv.
enum Col {
  // Values are column positions in the table; kColumns must stay last, because rows() compares
  // each row's width with it.
  kName, kKind, kEncipher, kSendType, kMsgType, kFileType, kReceiver, kSubject, kTalkId, kMessageID, kSenderName,
  kContent, kAttachmentName, kAttachmentSize, kAttachmentGuid, kMembers, kReaderRow, kExpected, kColumns
};

Message messageOf(const std::vector<std::string>& r) {
  Message m;
  // std::stoull throws on an empty or non-numeric cell, so these three columns must always hold a
  // number.
  m.msgSendType = std::stoull(r[kSendType]);
  m.msgType = std::stoull(r[kMsgType]);
  m.msgFileType = std::stoull(r[kFileType]);
  m.receiver = field(r[kReceiver]);
  m.subject = field(r[kSubject]);
  m.talkId = field(r[kTalkId]);
  m.messageID = field(r[kMessageID]);
  m.senderName = field(r[kSenderName]);
  m.content = field(r[kContent]);
  m.attachmentName = field(r[kAttachmentName]);
  m.attachmentSize = field(r[kAttachmentSize]);
  m.attachmentGuid = field(r[kAttachmentGuid]);
  return m;
}

// Splits on '|' into members, each "first;second"; a piece without ';' has no second part. For
// example, "bob;Bob|carol" gives {bob, Bob} and {carol, none}, while empty text gives no members.
std::vector<VkfBodyWriter::Member> membersOf(const std::string& text) {
  std::vector<VkfBodyWriter::Member> out;
  if (text.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    std::size_t bar = text.find('|', start);
    // When no further '|' is found, npos makes substr take the rest of the text.
    std::string one = text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    std::size_t semi = one.find(';');
    out.push_back({field(one.substr(0, semi)), semi == std::string::npos ? OptionalText() : field(one.substr(semi + 1))});
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

core::KvxCommand build(const std::vector<std::string>& r) {
  Message m = messageOf(r);
  // For call-control rows the members and encipher columns are not used.
  if (r[kKind] == "rtc") return ChatPacker::messageRTCPacket(m);
  return ChatPacker::messagePacket(m, membersOf(r[kMembers]), r[kEncipher] == "1");
}

std::vector<std::vector<std::string>> rows() {
  auto all = testsupport::readTable("chat_packets.tsv");
  for (const auto& r : all) EXPECT_EQ(r.size(), static_cast<std::size_t>(kColumns)) << r[0];
  return all;
}

std::map<std::string, std::string> readerBodies() {
  std::map<std::string, std::string> out;
  // Maps a body row's name (column 0) to its body text (column 5); kReaderRow cells name these
  // keys.
  for (const auto& r : testsupport::readTable("message_bodies.tsv")) out[r[0]] = r[5];
  return out;
}

}  // namespace

TEST(ChatPacker, ChatMessagesWriteTheGoldenText) {
  int n = 0;
  for (const auto& r : rows()) {
    if (r[kKind] != "msg") continue;
    SCOPED_TRACE(r[kName]);
    EXPECT_EQ(build(r).commandUTF8Encoding(false, core::PercentEscaping::Doubled), r[kExpected]);
    ++n;
  }
  // The minimum count catches a filter that silently skips every row, such as a misspelled kind.
  EXPECT_GT(n, 20);
}

TEST(ChatPacker, CallControlMessagesWriteTheGoldenText) {
  int n = 0;
  for (const auto& r : rows()) {
    if (r[kKind] != "rtc") continue;
    SCOPED_TRACE(r[kName]);
    EXPECT_EQ(build(r).commandUTF8Encoding(false, core::PercentEscaping::Doubled), r[kExpected]);
    ++n;
  }
  EXPECT_GT(n, 2);
}

TEST(ChatPacker, BodiesMatchTheBodyReaderVectors) {
  // The writer's bodies are the very bodies the reader's vectors start from.
  auto bodies = readerBodies();
  int n = 0;
  for (const auto& r : rows()) {
    if (r[kReaderRow].empty()) continue;
    SCOPED_TRACE(r[kName]);
    // ASSERT ends the test at a missing key, so the lookup below never adds an empty entry.
    ASSERT_TRUE(bodies.count(r[kReaderRow])) << r[kReaderRow];
    EXPECT_EQ(build(r).content, bodies[r[kReaderRow]]);
    ++n;
  }
  EXPECT_GE(n, 5);
}

TEST(ChatPacker, EncipheredMessagesComeBackPlainThroughTheDispatcher) {
  int n = 0;
  for (const auto& r : rows()) {
    if (r[kEncipher] != "1") continue;
    SCOPED_TRACE(r[kName]);
    Message m = messageOf(r);
    auto members = membersOf(r[kMembers]);
    core::KvxCommand plain = ChatPacker::messagePacket(m, members, false);
    core::KvxCommand sent = ChatPacker::messagePacket(m, members, true);
    // The enciphered body must differ from the plain one, or the round trip below would prove
    // nothing.
    EXPECT_NE(sent.content, plain.content);
    core::KvxCommand got = receivedThroughDispatcher(sent.commandUTF8Encoding(false, core::PercentEscaping::Doubled));
    EXPECT_EQ(got.content, plain.content);
    // An empty subject is expected to come back absent, not as an empty value.
    EXPECT_EQ(got.GetProp("subject"), m.subject->empty() ? OptionalText() : m.subject);
    EXPECT_EQ(got.GetProp("aenflag"), "37");
    ++n;
  }
  EXPECT_GE(n, 3);
}

TEST(ChatPacker, ReceiverReadsBackWhatWasWritten) {
  // Each plain chat message, received and read by the body reader, shows the
  // text or the file that was sent.
  for (const auto& r : rows()) {
    if (r[kKind] != "msg" || r[kEncipher] == "1") continue;
    SCOPED_TRACE(r[kName]);
    Message sent = messageOf(r);
    core::KvxCommand got =
        receivedThroughDispatcher(build(r).commandUTF8Encoding(false, core::PercentEscaping::Doubled));
    Message in;
    in.contextType = got.GetProp("content-type");
    in.content = got.content;
    in.receiver = got.GetParam(1);
    in.talkId = got.GetProp("talkid");
    // A missing or empty msgtype is read as 0, so stoull does not throw.
    in.msgType = std::stoull(got.GetProp("msgtype").value_or("0").empty() ? "0" : *got.GetProp("msgtype"));
    in.parseMessageContent();
    if (sent.msgType != MsgTypeText) {
      EXPECT_EQ(in.attachmentGuid, sent.attachmentGuid);
      EXPECT_EQ(in.attachmentSize, sent.attachmentSize);
      // File messages read back as content "name;guid".
      EXPECT_EQ(in.content, *sent.attachmentName + ";" + *sent.attachmentGuid);
      continue;
    }
    if (sent.msgSendType == MsgSendTypeGroupControl) continue;  // bare text, read by the group-control reader
    std::string shown;
    // For mixed messages, the shown text is every piece's fileInfo joined in order.
    if (in.msgType == MsgTypeMixed)
      for (const auto& piece : in.mixArray) shown += piece.fileInfo.value_or("");
    else
      shown = in.content.value_or("");
    EXPECT_EQ(shown, sent.content.value_or(""));
  }
}

TEST(VkfBodyWriter, MentionFormWithoutMembersIsThePlainForm) {
  EXPECT_EQ(VkfBodyWriter::mentionForm("a @b", {}), VkfBodyWriter::plainForm("a @b"));
  // The null entry is dropped by members(), which is why exactly one member is expected.
  auto users = std::vector<std::shared_ptr<QZUser>>{std::make_shared<QZUser>(), nullptr};
  users[0]->userAccount = "b";
  users[0]->userName = "b";
  auto members = VkfBodyWriter::members(users);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_NE(VkfBodyWriter::mentionForm("a @b", members).find("<at>b;b</at>"), std::string::npos);
}
