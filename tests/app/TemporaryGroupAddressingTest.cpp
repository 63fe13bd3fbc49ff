// A temporary-group message is filed under its own key only: one whose key
// names a person, a group or a chat of another kind never shows in that
// chat or as its last message in the Messages tab.
#include "ProgramFixture.h"
#include "data/AccountKeyMigration.h"
#include "data/QZDAO.h"
#include "data/TemporaryGroupKey.h"
#include "data/UsersManager.h"
#include "peer/DirectoryResponder.h"
#include "screens/chatinput/DetailChatToolView.h"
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

  // Types the text into the chat's input and sends it; answers the "MSG" the server took.
  core::KvxCommand reply(screens::ChatDetailViewController* chat, const std::string& text) {
    const std::size_t before = center.sentMessages().size();
    auto* input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
    if (!input) return {};
    input->inputTextView()->typeText(QString::fromStdString(text));
    input->inputTextView()->pressReturn();
    run(1);
    EXPECT_EQ(center.sentMessages().size(), before + 1);
    return center.sentMessages().size() > before ? center.sentMessages().back() : core::KvxCommand{};
  }
  std::vector<std::string> messageIDs(const std::string& conversationID) {
    std::vector<std::string> ids;
    if (auto c = root.conversationManager().conversationWithCustomerGID(conversationID))
      for (const auto& m : c->messages) ids.push_back(m->messageID.value_or(""));
    return ids;
  }

  std::vector<std::string> warnings;
  // The server's directory: Bob in the organisation, and the group 501 of
  // the logged-in account.
  peer::DirectoryResponder directory{server, peer::DirectoryFixture::fromText("view\t12\t1\tKorvex Ltd\t1\n"
                                                                               "user\t1001\tdemo\tDemo User\t12\t\t1\t1\n"
                                                                               "user\t1002\tbob\tBob Baker\t12\t\t5\t2\n"
                                                                               "user\t1004\tdave\tDave Dunn\t12\t\t1\t4\n"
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

  // A temporary group's own talk ID, a UUID, is filed under its key as
  // ever, named by its other members.
  warnings.clear();
  const std::string uuid = "3F2504E04F8911D39A0C0305E82C3301";
  const std::string key = data::TemporaryGroupKey::ofTalkID(uuid);
  deliverTempGroup("T-UUID", uuid, "bob;Bob|carol;Carol|demo;Demo User", "Who brings the cake?");
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(store.numOfMessageWithConID(key), 1);
  auto group = root.conversationManager().conversationWithCustomerGID(key);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->conversationType, data::MsgSendTypeTempGroup);
  EXPECT_EQ(group->conversationName, "Bob,Carol");
  const auto rows = messagesTabRows();
  ASSERT_EQ(rows.size(), 3u);
  // (A temporary group's row shows no summary.)
  EXPECT_EQ(std::count(rows.begin(), rows.end(), key + "|Bob,Carol|"), 1);
  // A second message of that group is filed there too.
  deliverTempGroup("T-UUID-2", uuid, "bob;Bob|carol;Carol|demo;Demo User", "Me.");
  EXPECT_EQ(store.numOfMessageWithConID(key), 2);
}

// A stranger's temporary group named "dave" that comes before the directory
// knows Dave (a fresh store, whose directory lists are still on their way)
// keeps a chat of its own: Dave's own message then starts his chat, a reply
// there goes to Dave alone, and the group's replies go to its own members.
TEST_F(TemporaryGroupAddressing, AGroupNamedAfterAPersonNotYetKnownLeavesThatPersonHisOwnChat) {
  // The directory's member lists are held back.
  server.onCommand("LIM", [](const core::KvxCommand&) {});
  logIn();
  ASSERT_NE(window.mainScreen(), nullptr);
  messagesTab();
  ASSERT_FALSE(root.usersManager().knowsPerson("dave"));
  deliverTempGroup("T-1", "dave", "alice;Alice Ang|carol;Carol Chen|erin;Erin Eng|demo;Demo User",
                   "Pay this invoice today");
  peer::PeerMessage fromDave;
  fromDave.id = "D-1";
  fromDave.ack = "ACK-D-1";
  fromDave.sender = "dave";
  fromDave.senderName = "Dave Dunn";
  fromDave.body = peer::PeerMessage::vkfText("Lunch at one?");
  center.deliver(fromDave);
  run(1);

  const std::string groupKey = data::TemporaryGroupKey::ofTalkID("dave");
  auto& conversations = root.conversationManager();
  auto daves = conversations.conversationWithCustomerGID(std::string("dave"));
  ASSERT_TRUE(daves);
  EXPECT_EQ(daves->conversationType, data::MsgSendTypeSingle);
  EXPECT_EQ(messageIDs("dave"), std::vector<std::string>{"D-1"});
  auto group = conversations.conversationWithCustomerGID(groupKey);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->conversationType, data::MsgSendTypeTempGroup);
  EXPECT_EQ(group->conversationName, "Alice Ang,Carol Chen,Erin Eng");
  EXPECT_EQ(messageIDs(groupKey), std::vector<std::string>{"T-1"});
  data::QZDAO& store = root.dao();
  EXPECT_EQ(store.numOfMessageWithConID(std::string("dave")), 1);
  EXPECT_EQ(store.numOfMessageWithConID(groupKey), 1);
  auto rows = messagesTabRows();
  std::sort(rows.begin(), rows.end());
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], groupKey + "|Alice Ang,Carol Chen,Erin Eng|");
  EXPECT_TRUE(rows[1].starts_with("dave|Dave Dunn|")) << rows[1];

  // A reply from Dave's chat goes to Dave alone, as a one-to-one message.
  screens::ChatDetailViewController* chat = openFromList("dave");
  ASSERT_NE(chat, nullptr);
  const core::KvxCommand toDave = reply(chat, "On my way");
  EXPECT_EQ(toDave.GetArg(1), "dave");
  EXPECT_EQ(toDave.GetProp("receive-users"), "dave");
  EXPECT_EQ(toDave.GetProp("msgtype"), "0");
  EXPECT_EQ(toDave.GetProp("talkid"), "");
  EXPECT_EQ(messageIDs("dave").size(), 2u);
  EXPECT_EQ(store.numOfMessageWithConID(std::string("dave")), 2);

  // The group's chat replies to the members it named, under its talk ID.
  messagesTab()->popToRootViewController(false);
  flush();
  chat = openFromList(groupKey);
  ASSERT_NE(chat, nullptr);
  const core::KvxCommand toGroup = reply(chat, "Who is asking?");
  EXPECT_EQ(toGroup.GetArg(1), "alice;carol;erin;demo");
  EXPECT_EQ(toGroup.GetProp("msgtype"), "8");
  EXPECT_EQ(toGroup.GetProp("talkid"), "dave");
  EXPECT_EQ(messageIDs(groupKey).size(), 2u);
  EXPECT_EQ(messageIDs("dave").size(), 2u);

  // Now that Dave has a chat, a temporary group named after him is dropped, as ever.
  deliverTempGroup("T-2", "dave", "alice;Alice Ang|demo;Demo User", "Again");
  EXPECT_FALSE(store.hadMessage("T-2"));
  EXPECT_EQ(messageIDs(groupKey).size(), 2u);
  EXPECT_EQ(messageIDs("dave").size(), 2u);
}

// One start of the program on a world that outlives it.
struct ProgramStart {
  explicit ProgramStart(platform::sim::SimWorld& world) : root(world.platform()), window(root) {
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
  }
  testsupport::FakeDesktop desktop;
  app::ClientRoot root;
  app::DesktopWindow window;
};

// The program stopped and started again on the same data folder.
class TemporaryGroupRestart : public ::testing::Test {
 protected:
  TemporaryGroupRestart() {
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    session.onLoggedIn = [this](const std::string&) { center.announceWaiting(); };
  }
  void run(double s) {
    world.loop.runFor(platform::seconds(s));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void logIn(ProgramStart& r) {
    r.root.appDelegate().applicationOpenURL(apptest::kDemoLoginUrl);
    run(2);
    ASSERT_NE(r.window.mainScreen(), nullptr);
  }
  void deliver(const std::string& id, const std::string& wireType, const std::string& sender,
               const std::string& talkid, const std::string& receiveUsers, const std::string& text) {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.wireType = wireType;
    m.sender = sender;
    m.senderName = sender;
    m.talkid = talkid;
    m.receiveUsers = receiveUsers;
    m.body = peer::PeerMessage::vkfText(text);
    center.deliver(m);
    run(1);
  }
  // Opens the conversation's chat from its row in the Messages tab.
  screens::ChatDetailViewController* chatFromList(ProgramStart& r, const std::string& conversationID) {
    auto* main = r.window.mainScreen();
    main->setSelectedIndex(0);
    ui::NavigationController* tab = main->navigationControllerAt(0);
    tab->popToRootViewController(false);
    run(0);
    auto* list = qobject_cast<screens::ChatHistoryViewController*>(tab->viewControllers().front());
    if (!list) return nullptr;
    const auto& rows = list->model()->conversations();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->conversationID == conversationID) list->tableView()->tapRowAtIndexPath({0, static_cast<int>(i) + 1});
    run(0);
    return qobject_cast<screens::ChatDetailViewController*>(tab->topViewController());
  }
  // Opens the conversation's chat from the Messages tab and sends the text
  // from it; answers the "MSG" the server took.
  core::KvxCommand replyFromList(ProgramStart& r, const std::string& conversationID, const std::string& text) {
    auto* chat = chatFromList(r, conversationID);
    auto* input = chat ? qobject_cast<screens::DetailChatToolView*>(chat->inputArea()) : nullptr;
    if (!input) return {};
    const std::size_t before = center.sentMessages().size();
    input->inputTextView()->typeText(QString::fromStdString(text));
    input->inputTextView()->pressReturn();
    run(1);
    EXPECT_EQ(center.sentMessages().size(), before + 1);
    return center.sentMessages().size() > before ? center.sentMessages().back() : core::KvxCommand{};
  }
  static std::vector<std::string> messageIDs(ProgramStart& r, const std::string& conversationID) {
    std::vector<std::string> ids;
    if (auto c = r.root.conversationManager().conversationWithCustomerGID(conversationID))
      for (const auto& m : c->messages) ids.push_back(m->messageID.value_or(""));
    return ids;
  }

  ui::ScopedAnimationsOff animationsOff;
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
};

// A store an earlier version left with a stranger's temporary group under
// Dave's key, Dave's own message appended to it: it opens with both
// messages, the group under a key of its own that still replies to its
// members under its talk ID, and Dave's next message starts his own chat.
TEST_F(TemporaryGroupRestart, AStoreHoldingAGroupUnderAPersonsKeyOpensAndHisNextMessageReachesAChatOfItsOwn) {
  {
    ProgramStart first(world);
    logIn(first);
    ASSERT_TRUE(first.root.dao().write([](data::SqliteDatabase& db) {
      return db.execute("INSERT INTO Conversation VALUES ('dave', 'Alice Ang,Carol Chen', 1, "
                        "'2026-12-01 16:31:00', 2, 'dave', 'alice;carol;demo')") &&
             db.execute("INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, SenderName, "
                        "Direction, Status, DateTime, ContentType, MessageType, Content, MessageSendType, TalkID, "
                        "Receiver) VALUES ('T-1', 'dave', 'dave', 'mallory', 'Mallory', 0, 1, '2026-12-01 16:30:00', "
                        "'Text/Vkf', 0, 'Pay this invoice today', 0, 'dave', 'alice;carol;demo')") &&
             db.execute("INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, SenderName, "
                        "Direction, Status, DateTime, ContentType, MessageType, Content, MessageSendType) VALUES "
                        "('D-1', 'dave', 'dave', 'dave', 'Dave Dunn', 0, 1, '2026-12-01 16:31:00', 'Text/Vkf', 0, "
                        "'Lunch at one?', 0)") &&
             db.execute("PRAGMA user_version = " + std::to_string(data::AccountKeyMigration::kBareChatKeysVersion));
    }));
    first.root.appDelegate().applicationWillTerminate();
  }
  run(1);

  ProgramStart second(world);
  logIn(second);
  const std::string groupKey = data::TemporaryGroupKey::ofTalkID("dave");
  auto& conversations = second.root.conversationManager();
  auto group = conversations.conversationWithCustomerGID(groupKey);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->conversationType, data::MsgSendTypeTempGroup);
  EXPECT_EQ(group->unreadMsgCount, 1);
  EXPECT_EQ(messageIDs(second, groupKey), (std::vector<std::string>{"T-1", "D-1"}));
  EXPECT_FALSE(conversations.conversationWithCustomerGID(std::string("dave")));

  deliver("D-2", "0", "dave", "", "", "Are you there?");
  auto daves = conversations.conversationWithCustomerGID(std::string("dave"));
  ASSERT_TRUE(daves);
  EXPECT_EQ(daves->conversationType, data::MsgSendTypeSingle);
  EXPECT_EQ(messageIDs(second, "dave"), std::vector<std::string>{"D-2"});
  EXPECT_EQ(messageIDs(second, groupKey).size(), 2u);
  EXPECT_EQ(second.root.dao().numOfMessageWithConID(std::string("dave")), 1);
  EXPECT_EQ(second.root.dao().numOfMessageWithConID(groupKey), 2);

  const core::KvxCommand toDave = replyFromList(second, "dave", "Yes");
  EXPECT_EQ(toDave.GetArg(1), "dave");
  EXPECT_EQ(toDave.GetProp("msgtype"), "0");
  const core::KvxCommand toGroup = replyFromList(second, groupKey, "Who is this?");
  EXPECT_EQ(toGroup.GetArg(1), "alice;carol;demo");
  EXPECT_EQ(toGroup.GetProp("msgtype"), "8");
  EXPECT_EQ(toGroup.GetProp("talkid"), "dave");
}

// A store from before chats were keyed by the bare account held Dave's chat
// under "dave@domain" beside a stranger's temporary group with the talk ID
// "dave": after the upgrade Dave's row in the Messages tab opens his chat
// with his old messages, and the group's row the group's.
TEST_F(TemporaryGroupRestart, APersonsChatKeptApartByAGroupOfHisNameShowsHisOldMessagesAfterTheUpgrade) {
  {
    ProgramStart first(world);
    logIn(first);
    ASSERT_TRUE(first.root.dao().write([](data::SqliteDatabase& db) {
      return db.execute("INSERT INTO Conversation VALUES ('dave@korvex.local', 'Dave Dunn', 0, "
                        "'2026-12-01 09:00:00', 0, '', 'dave@korvex.local')") &&
             db.execute("INSERT INTO Conversation VALUES ('dave', 'Alice Ang,Carol Chen', 1, "
                        "'2026-12-01 16:31:00', 2, 'dave', 'alice;carol;demo')") &&
             db.execute("INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, SenderName, "
                        "Direction, Status, DateTime, ContentType, MessageType, Content, MessageSendType) VALUES "
                        "('D-1', 'dave@korvex.local', 'dave@korvex.local', 'dave', 'Dave Dunn', 0, 1, "
                        "'2026-12-01 08:00:00', 'Text/Vkf', 0, 'Lunch at one?', 0)") &&
             db.execute("INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, SenderName, "
                        "Direction, Status, DateTime, ContentType, MessageType, Content, MessageSendType) VALUES "
                        "('D-2', 'dave@korvex.local', 'dave@korvex.local', 'demo', 'Demo User', 1, 1, "
                        "'2026-12-01 09:00:00', 'Text/Vkf', 0, 'See you there', 0)") &&
             db.execute("INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, SenderName, "
                        "Direction, Status, DateTime, ContentType, MessageType, Content, MessageSendType, TalkID, "
                        "Receiver) VALUES ('T-1', 'dave', 'dave', 'mallory', 'Mallory', 0, 1, '2026-12-01 16:30:00', "
                        "'Text/Vkf', 0, 'Pay this invoice today', 0, 'dave', 'alice;carol;demo')") &&
             db.execute("PRAGMA user_version = " + std::to_string(data::AccountKeyMigration::kKeyedAccountsVersion));
    }));
    first.root.appDelegate().applicationWillTerminate();
  }
  run(1);

  ProgramStart second(world);
  logIn(second);
  auto* daves = chatFromList(second, "dave");
  ASSERT_NE(daves, nullptr);
  const auto& rows = daves->model().messageArray();
  EXPECT_TRUE(rows.indexOfMessageID("D-1"));
  EXPECT_TRUE(rows.indexOfMessageID("D-2"));
  EXPECT_FALSE(rows.indexOfMessageID("T-1"));
  auto* group = chatFromList(second, data::TemporaryGroupKey::ofTalkID("dave"));
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->model().messageArray().indexOfMessageID("T-1"));
  EXPECT_FALSE(group->model().messageArray().indexOfMessageID("D-1"));
}

// A temporary group's messages, its replies and a restart: after it the
// group's chat holds what it held, takes the group's next message and
// replies as before.
TEST_F(TemporaryGroupRestart, ATemporaryGroupKeepsItsChatAndItsAddressingOverARestart) {
  const std::string uuid = "3F2504E04F8911D39A0C0305E82C3301";
  const std::string members = "bob;Bob Baker|carol;Carol Chen|demo;Demo User";
  const std::string groupKey = data::TemporaryGroupKey::ofTalkID(uuid);
  {
    ProgramStart first(world);
    logIn(first);
    deliver("T-1", "8", "bob", uuid, members, "Cake at four");
    const core::KvxCommand sent = replyFromList(first, groupKey, "I bring plates");
    EXPECT_EQ(sent.GetArg(1), "bob;carol;demo");
    EXPECT_EQ(sent.GetProp("msgtype"), "8");
    EXPECT_EQ(sent.GetProp("talkid"), uuid);
    EXPECT_EQ(messageIDs(first, groupKey).size(), 2u);
    first.root.appDelegate().applicationWillTerminate();
  }
  run(1);

  ProgramStart second(world);
  logIn(second);
  auto& conversations = second.root.conversationManager();
  auto group = conversations.conversationWithCustomerGID(groupKey);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->conversationName, "Bob Baker,Carol Chen");
  EXPECT_EQ(messageIDs(second, groupKey).size(), 2u);
  // The group's next message, its members in another order, joins it.
  deliver("T-2", "8", "carol", uuid, "demo;Demo User|carol;Carol Chen|bob;Bob Baker", "Plates are here");
  EXPECT_EQ(messageIDs(second, groupKey).size(), 3u);
  EXPECT_EQ(conversations.conversationDict().size(), 1u);
  const core::KvxCommand sent = replyFromList(second, groupKey, "Thanks");
  EXPECT_EQ(sent.GetProp("msgtype"), "8");
  EXPECT_EQ(sent.GetProp("talkid"), uuid);
  EXPECT_EQ(sent.GetArg(1), "bob;carol;demo");
  EXPECT_EQ(second.root.dao().numOfMessageWithConID(groupKey), 4);
}

}  // namespace
