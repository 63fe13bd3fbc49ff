/*
 * Checks the plain record types of the data layer on their own, with no store. It covers the
 * defaults of a fresh message and its description, and the wire codes of send types. It also
 * covers how a conversation is built from its last message and how conversations, announcements
 * and users sort. The rest checks the typed directory IDs, the presence rule, and the equality and
 * description rules of directory records. Each test builds records by hand and asserts only on
 * what the records' own methods and free functions return.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "data/Announcement.h"
#include "data/Conversation.h"
#include "data/DirectoryCodes.h"
#include "data/EnterpriseOrg.h"
#include "data/Message.h"
#include "data/QZUser.h"

using namespace data;

// A fresh message's talk ID is present but empty, while content and ID are absent, so has_value on
// a fresh talkId does not tell a set ID from an unset one.
TEST(MessageRecord, FreshRecordHasEmptyTalkIdAndAbsentTexts) {
  Message m;
  ASSERT_TRUE(m.talkId.has_value());
  EXPECT_EQ(*m.talkId, "");
  EXPECT_FALSE(m.content.has_value());
  EXPECT_FALSE(m.messageID.has_value());
  EXPECT_EQ(m.status, 0u);
  EXPECT_EQ(m.msgType, 0u);
  EXPECT_TRUE(m.mixArray.empty());
}

// The description names each attachment field and writes (null) for an absent one such as
// attachmentHost. Content shows only as its length: "secret words" is 12 bytes, so it reads <12
// bytes>.
TEST(MessageRecord, DescriptionLeavesContentOut) {
  Message m;
  m.attachmentName = "G1_p.jpg";
  m.attachmentGuid = "G1";
  m.content = "secret words";
  std::string d = m.description();
  EXPECT_EQ(d, "attachmentName:G1_p.jpg++attachmentGuid:G1++attachmentHost:(null)++content:<12 bytes>");
  EXPECT_EQ(d.find("secret"), std::string::npos);
}

// Each known send type maps to its wire text; 5 is no send type here and gives an empty optional
// rather than a default text.
TEST(MessageRecord, WireTypesOfSendTypes) {
  EXPECT_EQ(wireTypeForSendType(MsgSendTypeSingle), "0");
  EXPECT_EQ(wireTypeForSendType(MsgSendTypeGroup), "11");
  EXPECT_EQ(wireTypeForSendType(MsgSendTypeTempGroup), "8");
  EXPECT_EQ(wireTypeForSendType(MsgSendTypeGroupControl), "14");
  EXPECT_EQ(wireTypeForSendType(MsgSendTypeAV), "10086");
  EXPECT_FALSE(wireTypeForSendType(5).has_value());
}

// An incoming last message counts as one unread, and an outgoing one from another device counts
// none. The conversation takes its date from the message and holds that same shared message, and
// make gives null when there is no message.
TEST(ConversationRecord, UnreadCountFollowsDirection) {
  auto in = std::make_shared<Message>();
  in->direction = MsgDirectionIn;
  in->dateTime = 100;
  auto c = Conversation::make("bob", "Bob", in, 0, std::string(), "bob");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->unreadMsgCount, 1);
  EXPECT_EQ(c->lastMsgDateTime, 100);
  ASSERT_EQ(c->messages.size(), 1u);
  EXPECT_EQ(c->messages[0], in);

  auto out = std::make_shared<Message>();
  out->direction = MsgDirectionOut;
  out->isMoreDevieceMsg = true;
  EXPECT_EQ(Conversation::make("bob", "Bob", out, 0, {}, {})->unreadMsgCount, 0);
  EXPECT_EQ(Conversation::make("bob", "Bob", nullptr, 0, {}, {}), nullptr);
}

// Both comparators put the larger date first; an announcement with no createDate sorts after every
// dated one, as anns[1] shows.
TEST(ConversationRecord, SortingByDatePutsNewestFirst) {
  std::vector<Conversation> list(3);
  list[0].lastMsgDateTime = 10;
  list[1].lastMsgDateTime = 30;
  list[2].lastMsgDateTime = 20;
  std::sort(list.begin(), list.end(), Conversation::newestFirst);
  EXPECT_EQ(list[0].lastMsgDateTime, 30);
  EXPECT_EQ(list[2].lastMsgDateTime, 10);

  std::vector<Announcement> anns(3);
  anns[0].createDate = 5;
  anns[2].createDate = 7;  // anns[1] has no date: last
  std::sort(anns.begin(), anns.end(), Announcement::newestFirst);
  EXPECT_EQ(anns[0].createDate, 7);
  EXPECT_EQ(anns[1].createDate, 5);
  EXPECT_FALSE(anns[2].createDate.has_value());
  EXPECT_TRUE(Announcement().attachments.empty());
}

// typedId joins the server ID and the item type with an underscore (1 for a user, 4 for a view
// here). serverIdPart keeps the text before the first underscore, or the whole text when there is
// none.
TEST(DirectoryRecords, TypedIds) {
  EXPECT_EQ(typedId("123", ItemTypeUser), "123_1");
  EXPECT_EQ(typedId("9", ItemTypeView), "9_4");
  EXPECT_EQ(serverIdPart("123_1"), "123");
  EXPECT_EQ(serverIdPart("a_b_c"), "a");
  EXPECT_EQ(serverIdPart("plain"), "plain");
  EXPECT_EQ(serverIdPart(""), "");
}

// Codes 0, 1 and 4 are offline; every other code tried, up to 100, counts as online.
TEST(DirectoryRecords, PresenceRule) {
  for (std::uint64_t code : {0u, 1u, 4u}) EXPECT_FALSE(isOnlinePresence(code)) << code;
  for (std::uint64_t code : {2u, 3u, 5u, 8u, 9u, 100u}) EXPECT_TRUE(isOnlinePresence(code)) << code;
}

// Of codes 0, 3, 1, 5, 4 only 3 and 5 are online, so they come first in their input order, which
// stable_sort keeps among ties; the three offline users follow.
TEST(DirectoryRecords, StatusComparisonPutsOnlineFirst) {
  std::vector<QZUser> users(5);
  std::uint64_t codes[] = {0, 3, 1, 5, 4};
  for (int i = 0; i < 5; ++i) users[i].userOnlineStatus = codes[i], users[i].userName = std::to_string(i);
  std::stable_sort(users.begin(), users.end(),
                   [](const QZUser& a, const QZUser& b) { return a.userStatusComparison(b) < 0; });
  EXPECT_EQ(users[0].userOnlineStatus, 3u);
  EXPECT_EQ(users[1].userOnlineStatus, 5u);
  for (int i = 2; i < 5; ++i) EXPECT_FALSE(users[i].isOnline());
}

// With no info texts, isInfoExist marks the user as downloaded before giving false, so a second
// call gives true. With an avatar it gives true without marking, and an empty email counts as no
// info.
TEST(DirectoryRecords, IsInfoExistAsksOnce) {
  QZUser u;
  EXPECT_FALSE(u.isInfoExist());
  EXPECT_TRUE(u.isInfoDownloaded);
  EXPECT_TRUE(u.isInfoExist());

  QZUser withAvatar;
  withAvatar.avatarName = "KvxWeb://Faces/a.png";
  EXPECT_TRUE(withAvatar.isInfoExist());
  EXPECT_FALSE(withAvatar.isInfoDownloaded);

  QZUser emptyTexts;
  emptyTexts.email = "";
  EXPECT_FALSE(emptyTexts.isInfoExist());
}

// Equality needs the compared texts present on both sides. Two orgs with the same ID, name, parent
// and weight still differ until ItemIndex is set, and a change of weight makes them differ again.
// Two users differ until both have a parent.
TEST(DirectoryRecords, ContactEqualityNeedsPresentTexts) {
  EnterpriseOrg a, b;
  a.orgID = b.orgID = "1_2";
  a.orgName = b.orgName = "Sales";
  a.parentID = b.parentID = "9_4";
  a.weight = b.weight = 3;
  EXPECT_FALSE(a.isContactEqual(b));  // no ItemIndex
  a.ItemIndex = b.ItemIndex = "1";
  EXPECT_TRUE(a.isContactEqual(b));
  b.weight = 4;
  EXPECT_FALSE(a.isContactEqual(b));

  QZUser u, v;
  u.userID = v.userID = "1_1";
  u.userAccount = v.userAccount = "li";
  u.userName = v.userName = "Li";
  EXPECT_FALSE(u.isContactEqual(v));  // no parent
  u.enterpriseParentID = v.enterpriseParentID = "9_4";
  EXPECT_TRUE(u.isContactEqual(v));
}

// The description shows the account but never the password text.
TEST(DirectoryRecords, UserDescriptionLeavesPasswordOut) {
  QZUser u;
  u.userAccount = "alice";
  u.password = "hunter2";
  EXPECT_EQ(u.description().find("hunter2"), std::string::npos);
  EXPECT_NE(u.description().find("alice"), std::string::npos);
}
