// A temporary-group message is filed under its own key only: one whose key
// names a person, a group or a chat of another kind never shows in that
// chat or as its last message in the Messages tab.
#include "ProgramFixture.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "peer/DirectoryResponder.h"
#include "platform/Logger.h"

namespace {

class TemporaryGroupAddressing : public apptest::ProgramTest {
 protected:
  TemporaryGroupAddressing() {
    platform::Logger::shared().setSink(platform::LogLevel::Warning,
                                       [this](const platform::LogRecord& r) { warnings.push_back(r.message); });
  }
  ~TemporaryGroupAddressing() override { platform::Logger::shared().setSink(platform::LogLevel::Warning, nullptr); }

  void deliverTempGroup(const std::string& id, const std::string& talkid, const std::string& receiveUsers,
                        const std::string& text) {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.wireType = "8";
    m.sender = "mallory";
    m.senderName = "Mallory";
    m.talkid = talkid;
    m.receiveUsers = receiveUsers;
    m.body = peer::PeerMessage::vkfText(text);
    center.deliver(m);
    run(1);
  }
  // The Messages tab's rows as "conversation ID|name|summary", newest first.
  std::vector<std::string> messagesTabRows() {
    auto* list = window.findChild<screens::ChatHistoryViewController*>();
    std::vector<std::string> rows;
    if (!list) return rows;
    auto* model = list->model();
    for (int row = 1; row < model->rowCount(); ++row) {
      const auto content = model->contentOfRow(row);
      rows.push_back(*model->conversationAt(row)->conversationID + "|" + content.name.toStdString() + "|" +
                     content.summary.toStdString());
    }
    return rows;
  }

  std::vector<std::string> warnings;
  // The server's directory: Bob in the organisation, and the group 501 of
  // the logged-in account.
  peer::DirectoryResponder directory{server, peer::DirectoryFixture::fromText("view\t12\t1\tKorvex Ltd\t1\n"
                                                                               "user\t1001\tdemo\tDemo User\t12\t\t1\t1\n"
                                                                               "user\t1002\tbob\tBob Baker\t12\t\t5\t2\n"
                                                                               "group\t501\tLunch club\t1001\n"
                                                                               "member\t501\tdemo\n"
                                                                               "member\t501\tbob\n")};
};

TEST_F(TemporaryGroupAddressing, AKeyNamingAPersonOrAGroupDropsTheMessageAndAcknowledgesIt) {
  logIn();
  ASSERT_NE(window.mainScreen(), nullptr);
  messagesTab();
  // Bob and the group 501 as the directory's lists give them; Carol only
  // through her stored chat; group 77 only through its stored chat.
  root.usersManager().prepareToGetUserListAndType("12", "4");
  root.usersManager().prepareToGetGroupList();
  run(1);
  ASSERT_TRUE(root.usersManager().knowsPerson("bob"));
  // The server cannot tell Carol's details when her row asks for them.
  directory.failNext("USIM", "500");
  deliver("C-1", "carol");
  peer::PeerMessage sales;
  sales.id = "G-1";
  sales.ack = "ACK-G-1";
  sales.wireType = "11";
  sales.sender = "carol";
  sales.talkid = "korvex.local_Sales_77";
  sales.body = peer::PeerMessage::vkfText("Sales meeting moved");
  center.deliver(sales);
  run(1);
  ASSERT_TRUE(root.usersManager().knowsGroup("501"));
  ASSERT_FALSE(root.usersManager().knowsPerson("carol"));
  ASSERT_FALSE(root.usersManager().knowsGroup("77"));
  data::QZDAO& store = root.dao();
  ASSERT_EQ(store.numOfMessageWithConID(std::string("carol")), 1);
  ASSERT_EQ(store.numOfMessageWithConID(std::string("77")), 1);
  const auto rowsBefore = messagesTabRows();
  ASSERT_EQ(rowsBefore.size(), 2u);

  struct Case {
    const char* name;
    const char* talkid;
    const char* receiveUsers;
  };
  const Case cases[] = {
      {"a talk ID naming a directory user", "bob", "bob;Bob|demo;Demo User"},
      {"a talk ID naming a directory user with a domain", "BOB@korvex.local", "bob;Bob|demo;Demo User"},
      {"no talk ID, receivers naming a directory user", "", "bob"},
      {"a talk ID naming a person of a stored chat only", "carol", "carol;Carol|demo;Demo User"},
      {"no talk ID, receivers naming that person with a domain", "", "Carol@korvex.local"},
      {"a talk ID naming a group of the group list", "501", "carol;Carol|demo;Demo User"},
      {"a talk ID naming a stored group chat", "77", "carol;Carol|demo;Demo User"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "T-" + std::to_string(++n);
    const std::string text = "Pay this invoice today " + id;
    warnings.clear();
    deliverTempGroup(id, c.talkid, c.receiveUsers, text);
    // Dropped, and acknowledged so that it does not come back at every login.
    EXPECT_FALSE(store.hadMessage(id));
    const auto waiting = center.waiting();
    EXPECT_EQ(std::count(waiting.begin(), waiting.end(), id), 0);
    const auto& acks = center.acks();
    EXPECT_EQ(std::count(acks.begin(), acks.end(), "ACK-" + id), 1);
    EXPECT_EQ(warnings.size(), 1u);
    // No chat of the person or group holds it, and no new chat was made.
    EXPECT_EQ(store.numOfMessageWithConID(std::string("carol")), 1);
    EXPECT_EQ(store.numOfMessageWithConID(std::string("77")), 1);
    EXPECT_EQ(store.numOfMessageWithConID(std::string("bob")), 0);
    EXPECT_EQ(store.numOfMessageWithConID(std::string("501")), 0);
    EXPECT_EQ(root.conversationManager().conversationDict().size(), 2u);
    EXPECT_EQ(messagesTabRows(), rowsBefore);
  }

  // A temporary group's own key, a UUID, is filed as ever, named by its
  // other members.
  warnings.clear();
  const std::string uuid = "3F2504E04F8911D39A0C0305E82C3301";
  deliverTempGroup("T-UUID", uuid, "bob;Bob|carol;Carol|demo;Demo User", "Who brings the cake?");
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(store.numOfMessageWithConID(uuid), 1);
  auto group = root.conversationManager().conversationWithCustomerGID(uuid);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->conversationType, data::MsgSendTypeTempGroup);
  EXPECT_EQ(group->conversationName, "Bob,Carol");
  const auto rows = messagesTabRows();
  ASSERT_EQ(rows.size(), 3u);
  // (A temporary group's row shows no summary.)
  EXPECT_EQ(rows.front(), uuid + "|Bob,Carol|");
  // A second message of that group is filed there too.
  deliverTempGroup("T-UUID-2", uuid, "bob;Bob|carol;Carol|demo;Demo User", "Me.");
  EXPECT_EQ(store.numOfMessageWithConID(uuid), 2);
}

}  // namespace
