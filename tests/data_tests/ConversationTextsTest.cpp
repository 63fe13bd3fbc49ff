/*
 * Checks the text formats of the data layer against tables and fixed examples: group talk IDs and
 * receive-user lists, group-control and call-control contents, and search text types. Table rows
 * name the function under test in their first column, so new cases are added as rows. Build tests
 * check that each built content reads back as its kind.
 */
#include <gtest/gtest.h>

#include "data/CallControl.h"
#include "data/GroupControlMessage.h"
#include "data/ReceiveUsers.h"
#include "data/SearchTextType.h"
#include "support/TempDir.h"

using namespace data;

namespace {
// Joins entries as "account;name" separated by " , ", so a whole list compares with one expected
// column.
std::string joinEntries(const std::vector<ReceiveUser>& entries) {
  std::string out;
  for (const auto& e : entries) out += (out.empty() ? "" : " , ") + e.account + ";" + e.name;
  return out;
}
}  // namespace

// Each row is kind, input, two extra arguments used only by "name", and the expected text; "-"
// stands for no result, and any other kind fails the row.
TEST(ReceiveUsersTable, AddressingTextsReadAsTheTableSays) {
  auto rows = testsupport::readTable("receive_users.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 5u) << r[0];
    const std::string& kind = r[0];
    const std::string& input = r[1];
    const std::string& expected = r[4];
    SCOPED_TRACE(kind + " " + input);
    if (kind == "talk") {
      auto talk = GroupTalkID::read(input);
      EXPECT_EQ(talk ? talk->groupID + "|" + talk->name : "-", expected);
    } else if (kind == "entries") {
      EXPECT_EQ(joinEntries(ReceiveUsers::entries(input)), expected);
    } else if (kind == "key") {
      EXPECT_EQ(ReceiveUsers::accountListText(input), expected);
    } else if (kind == "name") {
      EXPECT_EQ(ReceiveUsers::groupName(input, r[2], r[3]).value_or("-"), expected);
    } else {
      ADD_FAILURE() << "unknown kind " << kind;
    }
  }
}

// Member keys compare as account sets. Order does not matter, but splitting on ";" must give the
// same accounts: "al;bob;carol" and "a;lbob;carol" match in length and substrings yet differ.
TEST(ReceiveUsersTable, KeysOfTheSameMembersInAnyOrderHaveEqualSets) {
  EXPECT_EQ(ReceiveUsers::accountSet("alice;bob;carol"), ReceiveUsers::accountSet("carol;alice;bob"));
  // Same length, every part a substring of the other key, yet other members.
  EXPECT_NE(ReceiveUsers::accountSet("al;bob;carol"), ReceiveUsers::accountSet("a;lbob;carol"));
  EXPECT_NE(ReceiveUsers::accountSet("alice;bob"), ReceiveUsers::accountSet("alice;bobby"));
  EXPECT_NE(ReceiveUsers::accountSet("ann;bo"), ReceiveUsers::accountSet("nn;abo"));
}

// The kind is read from the content's prefix alone, whatever follows it; unknown prefixes map to
// "-".
TEST(GroupControlTable, KindComesFromThePrefixOnly) {
  auto rows = testsupport::readTable("group_control_kinds.tsv");
  ASSERT_FALSE(rows.empty());
  auto name = [](GroupControlMessage::Kind k) -> std::string {
    switch (k) {
      case GroupControlMessage::Kind::Add: return "ADD";
      case GroupControlMessage::Kind::Delete: return "DEL";
      case GroupControlMessage::Kind::Dissolve: return "DEG";
      case GroupControlMessage::Kind::Transfer: return "TRA";
      case GroupControlMessage::Kind::Rename: return "REG";
      case GroupControlMessage::Kind::Unknown: return "-";
    }
    return "?";
  };
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(name(GroupControlMessage::kindOf(r[0])), r[1]) << r[0];
  }
}

TEST(GroupControlMessageBuild, ContentsFollowTheGroupScreensFormats) {
  EXPECT_EQ(GroupControlMessage::addContent("bob", "Bob"), "ADD:bob:Bob");
  EXPECT_EQ(GroupControlMessage::deleteContent("12", "bob", "Bob"), "DEL:12;bob:Bob");
  EXPECT_EQ(GroupControlMessage::transferContent("12", "bob", "Bob"), "TRA:12;bob;Bob:");
  EXPECT_EQ(GroupControlMessage::dissolveContent(), "DEG:Group");
  EXPECT_EQ(GroupControlMessage::renameContent("Ops"), "REG:Ops");
}

// make builds an outgoing group-control message with a 32-character ID. Its talk ID is the domain
// followed by the group ID twice, e.g. "dom" and "77" give "dom_77_77". Passing false for the
// fourth argument yields a failed status, and a new ID is taken each call.
TEST(GroupControlMessageBuild, MessageCarriesGroupAddressing) {
  auto m = GroupControlMessage::make("77", std::string("Sales"), "ADD:bob:Bob", true, std::string("Me"),
                                     std::string("dom"));
  ASSERT_TRUE(m->messageID);
  EXPECT_EQ(m->messageID->size(), 32u);
  EXPECT_EQ(m->destinationID, "77");
  EXPECT_EQ(m->direction, MsgDirectionOut);
  EXPECT_EQ(m->msgSendType, MsgSendTypeGroupControl);
  EXPECT_EQ(m->msgType, MsgTypeText);
  EXPECT_EQ(m->status, MsgStatusSending);
  EXPECT_EQ(m->senderName, "Me");
  EXPECT_EQ(m->talkId, "dom_77_77");
  EXPECT_EQ(m->receiver, "Kvx_GroupDis:77");
  EXPECT_EQ(m->content, "ADD:bob:Bob");
  EXPECT_EQ(m->subject, "Sales");
  EXPECT_TRUE(m->dateTime);
  auto offline = GroupControlMessage::make("77", std::nullopt, "DEG:Group", false, std::nullopt, std::nullopt);
  EXPECT_EQ(offline->status, MsgStatusFailed);
  EXPECT_NE(offline->messageID, m->messageID);
}

// The group comes from the talk ID when it parses. Otherwise it falls back to the ID after the
// receiver's group prefix, and an empty or absent suffix gives nullopt.
TEST(GroupControlMessageBuild, GroupOfAReceivedMessage) {
  Message m;
  m.talkId = "dom_77_77";
  EXPECT_EQ(GroupControlMessage::groupIDOf(m), "77");
  m.talkId = "";
  m.receiver = "Kvx_GroupDis:88";
  EXPECT_EQ(GroupControlMessage::groupIDOf(m), "88");
  m.talkId = "broken";
  EXPECT_EQ(GroupControlMessage::groupIDOf(m), "88");
  m.receiver = "Kvx_GroupDis:";
  EXPECT_EQ(GroupControlMessage::groupIDOf(m), std::nullopt);
  m.receiver = "bob";
  EXPECT_EQ(GroupControlMessage::groupIDOf(m), std::nullopt);
}

TEST(CallControlTable, FieldsReadAsTheTableSays) {
  auto rows = testsupport::readTable("call_control.tsv");
  ASSERT_FALSE(rows.empty());
  auto name = [](CallControl::Kind k) -> std::string {
    switch (k) {
      case CallControl::Kind::AudioRequest: return "Areq";
      case CallControl::Kind::VideoRequest: return "Vreq";
      case CallControl::Kind::AudioAnswer: return "Aret";
      case CallControl::Kind::VideoAnswer: return "Vret";
      case CallControl::Kind::End: return "End";
      case CallControl::Kind::Unknown: return "-";
    }
    return "?";
  };
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 3u);
    auto c = CallControl::read(r[0]);
    EXPECT_EQ(name(c.kind), r[1]) << r[0];
    EXPECT_EQ(c.value.value_or("<none>"), r[2]) << r[0];
  }
}

TEST(CallControlBuild, ContentsReadBackAsTheirKind) {
  EXPECT_EQ(CallControl::requestContent(false, "U1"), "AudioReq;U1");
  EXPECT_EQ(CallControl::requestContent(true, "U1"), "VideoReq;U1");
  EXPECT_EQ(CallControl::answerContent(false, true, "U1"), "AudioRet;1;U1");
  EXPECT_EQ(CallControl::answerContent(true, false, "U1"), "VideoRet;0;U1");
  EXPECT_EQ(CallControl::endContent("U1"), "AVEnd;U1");
  // The value of an answer is its accept flag, "0" here, not the trailing ID.
  EXPECT_EQ(CallControl::read(CallControl::answerContent(true, false, "U1")).value, "0");
}

// The first character of the text chooses the type name; "-" means none.
TEST(SearchTextTypeTable, FirstCharacterChoosesTheTypeName) {
  auto rows = testsupport::readTable("search_text_types.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(isIncludeStringTypeInString(r[0]).value_or("-"), r[1]) << r[0];
  }
}
