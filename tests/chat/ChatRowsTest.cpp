// The chat's row list, its set-up by the four initialisers and the
// membership check, without widgets.
#include "ChatFixture.h"
#include "core/NotificationNames.h"
#include "data/TemporaryGroupKey.h"
#include "data/UsersManager.h"
#include "peer/DirectoryResponder.h"
#include "screens/chat/ChatRowList.h"

using screens::ChatDateRow;
using screens::ChatDestination;
using screens::ChatRowList;
using Membership = screens::ChatDetailModel::Membership;

namespace {

std::shared_ptr<data::Message> at(const std::string& id, data::OptionalDate when) {
  auto m = std::make_shared<data::Message>();
  m->messageID = id;
  m->dateTime = when;
  return m;
}

// The rows as text: "D" for a date row, the message ID otherwise.
std::string layout(const ChatRowList& rows) {
  std::string s;
  for (const auto& row : rows.rows()) {
    if (!s.empty()) s += " ";
    if (std::holds_alternative<ChatDateRow>(row)) s += "D";
    else s += std::get<std::shared_ptr<data::Message>>(row)->messageID.value_or("?");
  }
  return s;
}

}  // namespace

TEST(ChatRowList, DateRowGapIsCutToWholeSecondsAndMustExceed180) {
  struct Case {
    double gap;
    bool dateRow;
  } cases[] = {{0, false}, {180, false}, {180.9, false}, {181, true}, {181.5, true}, {-200, false}, {-0.5, false}};
  for (const auto& c : cases) EXPECT_EQ(ChatRowList::isDateRowGap(c.gap), c.dateRow) << c.gap;
}

TEST(ChatRowList, RebuildPutsOneDateRowFirstAndOneBeforeEachLongGap) {
  const data::Date t = 1780000000;
  ChatRowList rows;
  rows.rebuild({at("a", t), at("b", t + 180), at("c", t + 361), at("older", t + 100), at("d", t + 100 + 181),
                at("undated", std::nullopt)});
  EXPECT_EQ(layout(rows), "D a b D c older D d undated");
  EXPECT_EQ(rows.messageRowCount(), 6u);
  // The date row carries the time of the message after it.
  EXPECT_EQ(std::get<ChatDateRow>(rows.rows()[3]).date, t + 361);
  rows.rebuild({});
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(rows.messageRowCount(), 0u);
}

TEST(ChatRowList, SentMessagesGetADateRowInAnEmptyListReceivedOnesDoNot) {
  const data::Date t = 1780000000;
  ChatRowList sent;
  EXPECT_TRUE(sent.appendSent(at("s1", t)));
  EXPECT_FALSE(sent.appendSent(at("s2", t + 180)));
  EXPECT_TRUE(sent.appendSent(at("s3", t + 361)));
  EXPECT_EQ(layout(sent), "D s1 s2 D s3");

  ChatRowList received;
  EXPECT_FALSE(received.appendReceived(at("r1", t)));
  EXPECT_TRUE(received.appendReceived(at("r2", t + 181)));
  EXPECT_FALSE(received.appendReceived(at("r3", t + 10)));
  EXPECT_EQ(layout(received), "r1 D r2 r3");
  EXPECT_EQ(received.indexOfMessageID("r3"), 3u);
  EXPECT_EQ(received.indexOfMessageID("R3"), std::nullopt);
  EXPECT_EQ(received.messageAt(1), nullptr);
  EXPECT_EQ(received.messageAt(99), nullptr);
}

TEST(ChatDestinationSetUp, TemporaryGroupNamesReceiversAndAFreshID) {
  auto user = [](std::string account, std::string name) {
    auto u = std::make_shared<data::QZUser>();
    u->userAccount = std::move(account);
    u->userName = std::move(name);
    return u;
  };
  const std::string uuid = core::uuidString();
  ChatDestination d = ChatDestination::makeTempGroup({user("a", "A"), user("b", "B")}, "me", uuid);
  EXPECT_EQ(d.destinationName, "A,B");
  EXPECT_EQ(d.mReceiver, "a;b;me");
  EXPECT_EQ(d.uuID, uuid);
  // Held under a key of its own; its messages carry the UUID as their talk ID.
  EXPECT_EQ(d.destinationID, data::TemporaryGroupKey::ofTalkID(uuid));
  EXPECT_EQ(d.conversationType, 2);
  EXPECT_EQ(d.tempGroupReceiverArr.size(), 2u);

  ChatDestination empty = ChatDestination::makeTempGroup({}, "me", "U");
  EXPECT_EQ(empty.destinationName, "");
  EXPECT_EQ(empty.mReceiver, ";me");
}

TEST(ChatDestinationSetUp, ReassembledDestinationLeavesOutTheOwnAccount) {
  struct Case {
    data::OptionalText text;
    std::optional<std::string> result;
  } cases[] = {
      {std::nullopt, std::nullopt}, {"me", std::nullopt},   {"a:me:b", "a;b"},
      {"me:me", std::nullopt},      {"a", "a"},             {"a::b", "a;;b"},
  };
  for (const auto& c : cases) EXPECT_EQ(screens::isReassembleDestinationID(c.text, "me"), c.result);
}

TEST(ChatDestinationSetUp, MemberListKeyGetsTheListSuffixOnce) {
  EXPECT_EQ(ChatDestination::make("G1", 1, "G", false).memberListKey(), "G1_4");
  EXPECT_EQ(ChatDestination::make("G1_4", 1, "G", false).memberListKey(), "G1_4");
}

// ---- The membership check against the real directory manager, fed by the
// fake server's directory.

namespace {

// "demo" belongs to group 501 only; 502 is bob's; with `withGroups` the
// server lists the groups (each to its members), else none.
std::string directoryText(bool withGroups) {
  std::string text =
      "user\t1001\tdemo\tDemo User\t12\t\t3\t1\n"
      "user\t1002\tbob\tBob Baker\t12\t\t3\t2\n";
  if (withGroups)
    text +=
        "group\t501\tLunch club\t1001\n"
        "member\t501\tdemo\n"
        "member\t501\tbob\n"
        "group\t502\tRelease team\t1002\n"
        "member\t502\tbob\n";
  return text;
}

}  // namespace

class ChatMembership : public chattest::ChatTest {
 protected:
  void serveDirectory(bool withGroups) {
    responder = std::make_unique<peer::DirectoryResponder>(
        server, peer::DirectoryFixture::fromText(directoryText(withGroups)));
  }
  std::unique_ptr<peer::DirectoryResponder> responder;
};

TEST_F(ChatMembership, TheGroupListDecidesAndALeftGroupHidesTheInput) {
  serveDirectory(true);
  logIn();
  ASSERT_EQ(root.usersManager().groupArray()->size(), 1u);
  auto member = open(ChatDestination::makeWithGroup("501", 1, "Lunch club", false, nullptr));
  EXPECT_EQ(member->membership(), Membership::Member);
  EXPECT_FALSE(member->ishiddenToolBar());
  // Bob's group is not in demo's list.
  EXPECT_EQ(open(ChatDestination::makeWithGroup("502", 1, "Release team", false, nullptr))->membership(),
            Membership::NotMember);

  auto left = open(ChatDestination::makeWithGroup("999", 1, "Gone", false, nullptr));
  EXPECT_EQ(left->membership(), Membership::NotMember);
  EXPECT_TRUE(left->ishiddenToolBar());

  // The first variant does not check; a created group counts as joined.
  EXPECT_EQ(open(ChatDestination::make("999", 1, "Gone", false))->membership(), Membership::Member);
  EXPECT_EQ(open(ChatDestination::makeCreatedGroup("999", 1, "New", true, nullptr))->membership(),
            Membership::Member);
  EXPECT_EQ(open(ChatDestination::makeCreatedGroup("999", 1, "New", false, nullptr))->membership(),
            Membership::NotMember);
}

TEST_F(ChatMembership, AnEmptyGroupListWaitsForTheListBeforeItAlerts) {
  serveDirectory(true);
  // Opened before the group list arrived (and before the store is open).
  auto model = std::make_unique<screens::ChatDetailModel>(
      services(), ChatDestination::makeWithGroup("999", 1, "Gone", false, nullptr));
  model->setView(&view);
  EXPECT_EQ(model->membership(), Membership::Unknown);
  EXPECT_FALSE(model->ishiddenToolBar());
  auto joined = std::make_unique<screens::ChatDetailModel>(
      services(), ChatDestination::makeWithGroup("501", 1, "Lunch club", false, nullptr));
  EXPECT_EQ(joined->membership(), Membership::Unknown);

  logIn();  // the login asks for the groups; the list arrives
  EXPECT_EQ(model->membership(), Membership::NotMember);
  EXPECT_TRUE(model->ishiddenToolBar());
  EXPECT_EQ(view.membershipAlerts, 1);
  EXPECT_EQ(joined->membership(), Membership::Member);
  // Decided once: a later list changes nothing.
  world.notifications.post(core::notifications::kGroupContactList, std::any(root.usersManager().groupArray()));
  EXPECT_EQ(view.membershipAlerts, 1);
}

TEST_F(ChatMembership, WithoutAGroupListTheMemberListDecides) {
  serveDirectory(false);
  logIn();
  ASSERT_TRUE(root.usersManager().groupArray()->empty());
  peer::DirectoryFixture& directory = responder->fixture();
  directory.lists["501"] = {{true, "demo"}, {true, "bob"}};
  directory.lists["502"] = {{true, "bob"}};

  // The screen asks for the member list it lacks; its arrival decides.
  auto joined = open(ChatDestination::makeWithGroup("501", 1, "Lunch club", false, nullptr));
  EXPECT_EQ(joined->membership(), Membership::Unknown);
  EXPECT_EQ(server.receivedVerbs().back(), "LIM");
  run(1);
  EXPECT_EQ(joined->membership(), Membership::Member);

  auto notJoined = open(ChatDestination::makeWithGroup("502", 1, "Release team", false, nullptr));
  run(1);
  EXPECT_EQ(notJoined->membership(), Membership::NotMember);
  EXPECT_EQ(view.membershipAlerts, 1);

  // Stored member links decide at once the next time.
  auto again = open(ChatDestination::makeWithGroup("501", 1, "Lunch club", false, nullptr));
  EXPECT_EQ(again->membership(), Membership::Member);
}
