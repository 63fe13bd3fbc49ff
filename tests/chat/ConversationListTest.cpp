// The conversation list on the program's window and composition root
// (simulated world), against the fake messaging server: its rows, counts,
// deleting, presence and details requests, group events and the server
// search, driven through the real table and search field.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <map>
#include <QLineEdit>
#include <QPointer>

#include "chat/ConversationListFixture.h"
#include "core/ShownText.h"
#include "core/UserTexts.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "peer/DirectoryResponder.h"
#include "platform/LocalizedStrings.h"
#include "support/TempDir.h"
#include "screens/messages/labels/FaceLabel.h"
#include "ui/Label.h"
#include "support/qt/ScreenReader.h"
#include "ui/Button.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"
#include "shell/QZTabBarItem.h"

namespace {

namespace names = core::notifications;
using convlisttest::ConversationListTest;

// A server notice as the fake server writes it.
std::string notice(std::vector<std::string> params) {
  core::KvxCommand command("NTE");
  command.arrayParam = std::move(params);
  return command.textForm(false, core::PercentEscaping::Doubled);
}

std::shared_ptr<data::Announcement> announcement(const std::string& id, bool read, std::optional<std::string> subject) {
  auto a = std::make_shared<data::Announcement>();
  a->annID = id;
  a->isRead = read;
  a->subject = std::move(subject);
  return a;
}

TEST_F(ConversationListTest, WithoutConversationsTheOnlyRowIsTheAnnouncementsRowWhichCannotBeDeleted) {
  logIn();
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(model().rowCount(), 1);
  EXPECT_EQ(table().numberOfRowsInSection(0), 1);
  auto* row = qobject_cast<screens::ChatHistoryAnnounceCell*>(table().cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->textLabel()->text().toStdString(), core::texts::kNotices);
  EXPECT_FALSE(row->unReadImageV()->isVisibleTo(row));
  EXPECT_FALSE(table().deleteRowAsUser({0, 0}));
  EXPECT_EQ(table().editingMenuForRow({0, 0}), nullptr);
  EXPECT_EQ(model().rowCount(), 1);
}

// The announcements row as the list shows it on coming back to it: nothing
// here reloads the table, the list's appearance does.
screens::ChatHistoryAnnounceCell* announcementsRow(ui::TableView& table) {
  return qobject_cast<screens::ChatHistoryAnnounceCell*>(table.cellForRowAtIndexPath({0, 0}));
}

// The announcements row counts the unread stored announcements, with or
// without subject; its dot shows for any count but 0. The count is read as
// the list appears again (back from the announcements).
// A colleague's text of 8 MiB and a temporary group named by a header line
// of 1 MiB, received and listed: their rows show short texts built from
// bounded parts, while the store keeps both whole.
TEST_F(ConversationListTest, AHugeLastMessageAndAHugeGroupNameShowAsShortRows) {
  logIn();
  const std::string brackets((8u << 20) - 4096, ']');
  deliverText("BIG", "bob", brackets);
  peer::PeerMessage group;
  group.id = "TMP";
  group.ack = "ACK-TMP";
  group.dataPath = "/data/TMP";
  group.wireType = "8";
  group.sender = "carol";
  group.senderName = "Carol";
  group.talkid = "6F9619FF8B86D011B42D00C04FC964FF";
  group.receiveUsers = "carol;Carol|dave;" + std::string(1000000, 'g') + " team";
  group.body = peer::PeerMessage::vkfText("hello");
  center.deliver(group);
  run(1);
  ASSERT_EQ(model().rowCount(), 3);
  bool sawText = false, sawGroup = false;
  for (int row = 1; row < model().rowCount(); ++row) {
    const auto conversation = model().conversationAt(row);
    auto* cell = qobject_cast<screens::ChatHistoryCell*>(table().cellForRowAtIndexPath({0, row}));
    ASSERT_NE(cell, nullptr);
    cell->layoutIfNeeded();
    const QString name = cell->textLabel()->text();
    EXPECT_LE(name.size(), static_cast<qsizetype>(core::kShownNameUnits));
    EXPECT_LE(model().contentOfRow(row).summary.size(), static_cast<qsizetype>(core::kShownTextUnits) + 20);
    if (conversation->conversationType == 2) {
      sawGroup = true;
      EXPECT_TRUE(name.startsWith("Carol,ggg")) << "its beginning";
      EXPECT_TRUE(name.endsWith("g team")) << "its end";
      EXPECT_GT(conversation->conversationName.value_or("").size(), 1000000u) << "stored whole";
      const QString read = testsupport::readingOf(cell).name;
      EXPECT_TRUE(read.startsWith("Carol,ggg")) << "the screen reader reads the row's name";
      EXPECT_LE(read.size(), static_cast<qsizetype>(core::kShownNameUnits));
    } else {
      sawText = true;
      EXPECT_TRUE(cell->messageLabel()->text().endsWith("]...")) << cell->messageLabel()->text().toStdString();
      ASSERT_FALSE(conversation->messages.empty());
      EXPECT_EQ(conversation->messages.back()->content, brackets) << "stored whole";
    }
  }
  EXPECT_TRUE(sawText);
  EXPECT_TRUE(sawGroup);
}

TEST_F(ConversationListTest, AnnouncementCountTable) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<data::Announcement>> stored;
    std::int32_t count;
  };
  const std::vector<Case> cases = {
      {"none", {}, 0},
      {"one unread with subject", {announcement("A", false, "Hi")}, 1},
      {"unread with, unread without, read without subject",
       {announcement("A", false, "Hi"), announcement("B", false, std::nullopt), announcement("C", true, std::nullopt)},
       2},
      {"read ones without subject count nothing", {announcement("C", true, std::nullopt), announcement("D", true, std::nullopt)}, 0},
      {"two unread and one read", {announcement("A", false, "Hi"), announcement("B", false, "Ho"), announcement("C", true, "He")},
       2},
  };
  logIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(root.dao().replaceAllAnnouncement(c.stored));
    leaveTheListAndComeBack();
    EXPECT_EQ(model().unreadOfAnnouncement(), c.count);
    EXPECT_EQ(lastUnread, std::to_string(c.count));
    EXPECT_EQ(badge(), c.count ? QString::number(c.count) : QString());
    auto* row = announcementsRow(table());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->unReadImageV()->isVisibleTo(row), c.count != 0);
    if (c.count != 0) {
      EXPECT_EQ(row->textLable()->text(), QString::number(c.count));
    }
  }
}

// Reading an announcement and going back: the row, the badge and the store
// agree as the list appears.
TEST_F(ConversationListTest, AnAnnouncementReadShowsInTheRowOnComingBack) {
  logIn();
  ASSERT_TRUE(root.dao().replaceAllAnnouncement({announcement("A", false, "Hi"), announcement("B", false, std::nullopt)}));
  deliverText("M-1", "zhangwei", "Hello");
  leaveTheListAndComeBack();
  EXPECT_EQ(announcementsRow(table())->textLable()->text(), "2");
  EXPECT_EQ(badge(), "3");

  messagesTabTapsAnnouncements();
  ASSERT_TRUE(root.dao().updateAnnouncementReaded(std::string("B")));  // what the details screen does
  messagesTab()->popViewController(false);
  run(1);
  auto* row = announcementsRow(table());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->textLable()->text(), "1");
  EXPECT_EQ(lastUnread, "2");
  EXPECT_EQ(badge(), "2");
}

// Every delete recounts once the conversation is gone, the last one too:
// unread messages of the conversations held plus unread announcements.
TEST_F(ConversationListTest, DeletingRecountsOnceTheConversationIsGoneTheLastOneIncluded) {
  logIn();
  ASSERT_TRUE(root.dao().replaceAllAnnouncement({announcement("A", true, std::nullopt), announcement("B", true, std::nullopt)}));
  deliverText("M-1", "zhangwei", "Hello", "2026-12-01 08:00:00");
  deliverText("M-2", "lina", "Hi", "2026-12-01 09:00:00");
  leaveTheListAndComeBack();
  EXPECT_EQ(lastUnread, "2") << "two unread messages and two read announcements without subject";
  EXPECT_EQ(badge(), "2");
  ASSERT_TRUE(root.dao().replaceAllAnnouncement({announcement("A", false, "Hi"), announcement("B", false, std::nullopt)}));
  leaveTheListAndComeBack();
  EXPECT_EQ(lastUnread, "4");
  ASSERT_EQ(rowIDs(), (std::vector<std::string>{"lina", "zhangwei"}));

  int recountsAsked = 0;
  auto recount = world.notifications.observe(names::kGetAllUnreadMessageCount,
                                             [&](const platform::Notification&) { ++recountsAsked; });
  EXPECT_TRUE(table().deleteRowAsUser({0, 1}));
  EXPECT_EQ(recountsAsked, 1);
  EXPECT_EQ(lastUnread, "3");
  EXPECT_EQ(badge(), "3");
  EXPECT_TRUE(table().deleteRowAsUser({0, 1}));
  EXPECT_EQ(lastUnread, "2") << "the last conversation gone, the unread announcements stay counted";
  EXPECT_EQ(badge(), "2");
  EXPECT_EQ(model().rowCount(), 1);
  EXPECT_EQ(table().numberOfRowsInSection(0), 1);
  EXPECT_TRUE(root.conversationManager().conversationDict().empty());
  EXPECT_EQ(root.dao().getConversationWithID(std::string("zhangwei")), nullptr);
  EXPECT_TRUE(root.dao().getRecordMessagesWithId(std::string("zhangwei")).empty());
  EXPECT_TRUE(root.dao().getAllUnreadMsgCounts().empty());
}

// The row's context menu as the person opens it on the list (the menu
// shows and the list goes on under it); nullptr when none showed.
QMenu* openRowMenu(ui::TableView& table, int row) {
  const QPoint at = (table.rectForRowAtIndexPath({0, row}).center() - table.contentOffset()).toPoint();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, table.mapToGlobal(at));
  QCoreApplication::sendEvent(&table, &event);
  return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The person chooses the menu's "Delete".
void chooseDelete(QMenu* menu) {
  QAction* remove = menu->findChild<QAction*>("deleteRow");
  ASSERT_NE(remove, nullptr);
  remove->trigger();
  menu->close();
}

// "Delete" from a conversation's menu, chosen after a message has moved
// another conversation above it, deletes the conversation the menu was
// opened on, with its messages, and no other; once that conversation has
// gone another way, the menu's "Delete" deletes nothing.
TEST_F(ConversationListTest, TheRowMenuDeletesTheConversationItWasOpenedOnWhateverMovedMeanwhile) {
  logIn();
  const std::vector<std::string> people{"anna", "bob", "chenjie", "lina", "zhangwei"};
  for (std::size_t i = 0; i < people.size(); ++i) {
    deliverText("M-" + people[i], people[i], "first", "2026-12-01 0" + std::to_string(8 - i) + ":00:00");
    deliverText("N-" + people[i], people[i], "second", "2026-12-01 0" + std::to_string(8 - i) + ":30:00");
  }
  ASSERT_EQ(rowIDs(), (std::vector<std::string>{"anna", "bob", "chenjie", "lina", "zhangwei"}));
  auto stored = [&] {
    std::map<std::string, std::size_t> counts;
    for (const auto& person : people) counts[person] = root.dao().getRecordMessagesWithId(person).size();
    return counts;
  };

  QMenu* menu = openRowMenu(table(), 3);  // the fourth row: Chen Jie's
  ASSERT_NE(menu, nullptr);
  // Zhang Wei writes: his conversation moves from the bottom to the top.
  deliverText("M-late", "zhangwei", "later", "2026-12-01 09:00:00");
  ASSERT_EQ(rowIDs(), (std::vector<std::string>{"zhangwei", "anna", "bob", "chenjie", "lina"}));
  std::map<std::string, std::size_t> before = stored();
  ASSERT_EQ(before["chenjie"], 2u);
  ASSERT_EQ(before["zhangwei"], 3u);
  chooseDelete(menu);
  run(0.5);
  EXPECT_EQ(rowIDs(), (std::vector<std::string>{"zhangwei", "anna", "bob", "lina"}));
  EXPECT_EQ(root.dao().getConversationWithID(std::string("chenjie")), nullptr);
  std::map<std::string, std::size_t> after = stored();
  EXPECT_EQ(after["chenjie"], 0u);
  before.erase("chenjie");
  after.erase("chenjie");
  EXPECT_EQ(after, before) << "the other conversations keep every message";

  // Anna's menu; her conversation is deleted the Delete key's way meanwhile.
  menu = openRowMenu(table(), 2);
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(table().deleteRowAsUser({0, 2}));
  run(0.5);
  ASSERT_EQ(rowIDs(), (std::vector<std::string>{"zhangwei", "bob", "lina"}));
  before = stored();
  chooseDelete(menu);
  run(0.5);
  EXPECT_EQ(rowIDs(), (std::vector<std::string>{"zhangwei", "bob", "lina"})) << "nothing more went";
  EXPECT_EQ(stored(), before);
}

// After a reconnect the list recounts: badge, announcements row and store agree.
TEST_F(ConversationListTest, AReconnectRecountsTheBadgeAndTheAnnouncementsRow) {
  logIn();
  deliverText("M-1", "zhangwei", "Hello");
  ASSERT_TRUE(root.dao().replaceAllAnnouncement({announcement("A", false, "Hi")}));
  EXPECT_EQ(announcementsRow(table())->textLable()->isVisibleTo(announcementsRow(table())), false);
  server.latestSimSide()->close();
  run(30);
  ASSERT_TRUE(root.appDelegate().isOnline()) << "logged in again";
  EXPECT_EQ(lastUnread, "2");
  EXPECT_EQ(badge(), "2");
  auto* row = announcementsRow(table());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->textLable()->text(), "1");
  EXPECT_TRUE(row->unReadImageV()->isVisibleTo(row));
}

TEST_F(ConversationListTest, ConversationsAreNewestFirstAndEqualTimesGoByConversationID) {
  logIn();
  deliverText("M-1", "lina", "first", "2026-12-01 08:00:00");
  deliverText("M-2", "chenjie", "same time", "2026-12-01 09:00:00");
  deliverText("M-3", "bob", "same time", "2026-12-01 09:00:00");
  deliverText("M-4", "zhangwei", "newest", "2026-12-01 10:00:00");
  EXPECT_EQ(rowIDs(), (std::vector<std::string>{"zhangwei", "bob", "chenjie", "lina"}));
  // A conversation without any time goes last.
  auto bare = std::make_shared<data::Conversation>();
  bare->conversationID = "aaron";
  bare->conversationName = "Aaron";
  root.conversationManager().addConversation(bare);
  model().refreshTableView();
  EXPECT_EQ(rowIDs(), (std::vector<std::string>{"zhangwei", "bob", "chenjie", "lina", "aaron"}));
}

TEST_F(ConversationListTest, ANewMessageMovesItsConversationToTheTopWithoutARebuild) {
  logIn();
  deliverText("M-1", "lina", "one", "2026-12-01 08:00:00");
  deliverText("M-2", "chenjie", "two", "2026-12-01 09:00:00");
  ASSERT_EQ(rowIDs(), (std::vector<std::string>{"chenjie", "lina"}));
  const auto* before = model().conversations().data();
  ui::TableViewCell* announcements = table().cellForRowAtIndexPath({0, 0});
  ui::TableViewCell* chenjie = table().cellForRowAtIndexPath({0, 1});
  deliverText("M-3", "lina", "three", "2026-12-01 10:00:00");
  EXPECT_EQ(rowIDs(), (std::vector<std::string>{"lina", "chenjie"}));
  EXPECT_EQ(model().conversations().data(), before) << "the rows were rebuilt";
  EXPECT_EQ(lastUnread, "3");
  auto* top = qobject_cast<screens::ChatHistoryCell*>(table().cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->textLable()->text(), "2");
  EXPECT_TRUE(top->unReadImageV()->isVisibleTo(top));
  EXPECT_EQ(top->messageContant().toStdString(), "Offlinethree");
  // The rows whose conversations took no message keep their cells.
  EXPECT_EQ(table().cellForRowAtIndexPath({0, 0}), announcements);
  EXPECT_EQ(table().cellForRowAtIndexPath({0, 2}), chenjie);
  // A message for the conversation already at the top redraws its row in place.
  deliverText("M-5", "lina", "four", "2026-12-01 10:05:00");
  top = qobject_cast<screens::ChatHistoryCell*>(table().cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->textLable()->text(), "3");
  EXPECT_EQ(top->messageContant().toStdString(), "Offlinefour");
  EXPECT_EQ(table().cellForRowAtIndexPath({0, 2}), chenjie);
  EXPECT_EQ(lastUnread, "4");
  EXPECT_EQ(badge(), "4") << "the tab counts what the manager holds";
  // A new conversation comes in at its place.
  deliverText("M-4", "bob", "hi", "2026-12-01 09:30:00");
  EXPECT_EQ(rowIDs(), (std::vector<std::string>{"lina", "bob", "chenjie"}));
  auto* bob = qobject_cast<screens::ChatHistoryCell*>(table().cellForRowAtIndexPath({0, 2}));
  ASSERT_NE(bob, nullptr);
  EXPECT_EQ(bob->textLabel()->text(), "bob");
}

// The summary of a conversation's last message by the conversation's type,
// the message's kind and the partner's presence.
TEST_F(ConversationListTest, SummaryTable) {
  struct Case {
    std::int64_t type;
    std::optional<std::uint64_t> kind;  // none: no message
    bool online;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, 0, true, "OnlineHello"},       {0, 0, false, "OfflineHello"},  {0, std::nullopt, false, "Offline"},
      {0, 4, true, "OnlineImage"},       {0, 1, false, "OfflineRecord"}, {0, 3, true, "OnlineAnnex"},
      {0, 6, false, "OfflineAnnex"},     {0, 7, true, "OnlineAnnex"},    {0, 7, false, "OfflineImage"},
      {0, 15, true, "OnlineAnnex"},      {0, 15, false, "OfflineImage"}, {1, 0, false, "Hello"},
      {1, 4, false, "Image"},            {1, 1, false, "Record"},        {1, 3, false, "Annex"},
      {1, 6, false, ""},                 {1, 7, false, ""},              {2, 0, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + (c.kind ? std::to_string(*c.kind) : "none") + (c.online ? "/on" : "/off"));
    data::Conversation conversation;
    conversation.conversationID = "peer";
    conversation.conversationType = c.type;
    if (c.kind) {
      auto m = std::make_shared<data::Message>();
      m->msgType = *c.kind;
      m->content = "Hello";
      conversation.messages.push_back(m);
    }
    data::QZUser partner;
    partner.userAccount = "peer";
    partner.userOnlineStatus = c.online ? 3 : 0;
    EXPECT_EQ(screens::ConversationListModel::summaryOf(conversation, &partner).toStdString(), c.expected);
  }
  data::Conversation single;
  single.conversationType = 0;
  EXPECT_EQ(screens::ConversationListModel::summaryOf(single, nullptr).toStdString(), "Offline");
}

// With the program's string table the presence word stands apart from the
// text that follows it.
TEST_F(ConversationListTest, TheShippedStringTableKeepsThePresenceWordApartFromTheText) {
  ASSERT_TRUE(platform::LocalizedStrings::shared().load(testsupport::testDataPath("../../resources/Localizable.strings")));
  data::Conversation conversation;
  conversation.conversationID = "peer";
  auto m = std::make_shared<data::Message>();
  m->msgType = data::MsgTypeText;
  m->content = "Thanks";
  conversation.messages.push_back(m);
  data::QZUser partner;
  partner.userAccount = "peer";
  partner.userOnlineStatus = 0;
  const std::string offline = screens::ConversationListModel::summaryOf(conversation, &partner).toStdString();
  partner.userOnlineStatus = 3;
  const std::string online = screens::ConversationListModel::summaryOf(conversation, &partner).toStdString();
  // Nothing to follow the word (no message yet, or an empty text): the word alone.
  data::Conversation empty;
  empty.conversationID = "peer";
  empty.conversationType = 0;
  const std::string onlineAlone = screens::ConversationListModel::summaryOf(empty, &partner).toStdString();
  m->content = "";
  const std::string onlineEmptyText = screens::ConversationListModel::summaryOf(conversation, &partner).toStdString();
  const std::string offlineAlone = screens::ConversationListModel::summaryOf(empty, nullptr).toStdString();
  platform::LocalizedStrings::shared().clear();
  EXPECT_EQ(offline, "Off · Thanks");
  EXPECT_EQ(online, "On · Thanks");
  EXPECT_EQ(onlineAlone, "On");
  EXPECT_EQ(onlineEmptyText, "On");
  EXPECT_EQ(offlineAlone, "Off");
}

// Presence for the list at load goes out in a few "RUS" requests naming many
// accounts; drawing rows again and again asks nothing more while the first
// requests are unanswered.
TEST_F(ConversationListTest, PresenceGoesOutInBatchesAndRedrawingSendsNoRequest) {
  logIn();
  // 1,200 stored single conversations, as an earlier run left them.
  data::RecordList<data::Conversation> stored;
  for (int i = 0; i < 1200; ++i) {
    auto c = std::make_shared<data::Conversation>();
    c->conversationID = "user" + std::to_string(i);
    c->conversationName = "User " + std::to_string(i);
    c->lastMsgDateTime = 1764000000 + i;
    stored.push_back(c);
  }
  for (const auto& c : stored) root.dao().addConversation(*c);
  const std::size_t rusBefore = sent("RUS").size();
  // A fresh list loads them (the program's list was made before they were stored).
  screens::ChatHistoryViewController fresh({world.notifications});
  fresh.resize(320, 480);
  fresh.loadViewIfNeeded();
  run(10);
  const auto rus = sent("RUS");
  ASSERT_EQ(rus.size() - rusBefore, 3u);
  std::size_t named = 0;
  for (std::size_t i = rusBefore; i < rus.size(); ++i)
    named += static_cast<std::size_t>(std::count(rus[i].content.begin(), rus[i].content.end(), ';') + 1);
  EXPECT_EQ(named, 1200u);

  const std::size_t usimBefore = sent("USIM").size();
  for (int redraw = 0; redraw < 3; ++redraw) {
    fresh.tableView()->reloadData();
    fresh.tableView()->setContentOffset(QPointF(0, 60.0 * redraw * 5));
    flush();
  }
  run(5);
  const std::size_t usim = sent("USIM").size() - usimBefore;
  EXPECT_GT(usim, 0u);
  EXPECT_LE(usim, static_cast<std::size_t>(fresh.tableView()->displayedCellCount() + 20));
  EXPECT_EQ(sent("RUS").size(), rus.size());
  // Drawing the same rows again asks nothing.
  const std::size_t usimAfter = sent("USIM").size();
  fresh.tableView()->reloadData();
  flush();
  run(2);
  EXPECT_EQ(sent("USIM").size(), usimAfter);
}

TEST_F(ConversationListTest, APresenceNoticeRedrawsTheConversationRow) {
  center.presence["lina"] = 3;
  logIn();
  deliverText("M-1", "lina", "hello");
  auto* row = qobject_cast<screens::ChatHistoryCell*>(table().cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->avatarMaskView()->isVisibleTo(row));
  server.sendNow(notice({"NUSS", "3", "lina"}));
  run(1);
  row = qobject_cast<screens::ChatHistoryCell*>(table().cellForRowAtIndexPath({0, 1}));
  EXPECT_FALSE(row->avatarMaskView()->isVisibleTo(row));
  EXPECT_EQ(row->messageContant().toStdString(), "Onlinehello");
}

TEST_F(ConversationListTest, AGroupRenameFromAMemberShowsBlanksForPercentTwenty) {
  // The directory knows group 501 ("Lunch club") and its members alice, bob and carol.
  peer::DirectoryResponder directory{server,
                                     peer::DirectoryFixture::fromFile(std::string(KVX_TEST_DATA_DIR) + "/directory_small.txt")};
  logIn();
  peer::PeerMessage m;
  m.id = "G-1";
  m.ack = "ACK-G-1";
  m.wireType = "11";
  m.sender = "bob";
  m.senderName = "Bob";
  m.talkid = "korvex.local_Lunch_501";
  m.body = peer::PeerMessage::vkfText("hi all");
  center.deliver(m);
  run(2);
  ASSERT_EQ(rowIDs(), std::vector<std::string>{"501"});
  // The group list's name wins at the next rebuild.
  model().refreshTableView();
  EXPECT_EQ(model().conversations().front()->conversationName, "Lunch club");

  // A member's rename message is acted on once the server's group list names it so.
  directory.fixture().group("501")->name = "Lunch club east";
  center.renameGroup("501", "Lunch club east", "bob", "G-2");
  run(3);
  EXPECT_EQ(model().conversations().front()->conversationName, "Lunch club east");
  EXPECT_EQ(root.dao().getConversationWithID(std::string("501"))->conversationName, "Lunch club east");
  auto* row = qobject_cast<screens::ChatHistoryCell*>(table().cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->textLabel()->text(), "Lunch club east");
  // The directory's rename reply ("RenameGroup") does the same.
  world.notifications.post(names::kRenameGroup, std::any(std::vector<std::string>{"501", "Team%20lunch"}));
  row = qobject_cast<screens::ChatHistoryCell*>(table().cellForRowAtIndexPath({0, 1}));
  EXPECT_EQ(row->textLabel()->text(), "Team lunch");
}

// ---------------------------------------------------------------- server search

class ConversationListSearch : public ConversationListTest {
 protected:
  ConversationListSearch() {
    center.users = {{"11", "anna", "Anna", "Sales"}, {"12", "andy", "Andy", "R&D"}, {"13", "anton", "Anton", "Ops"}};
  }
  void type(const QString& text) {
    ui::SearchBar* bar = list()->searchBar();
    bar->becomeFirstResponder();
    bar->setText(text);
  }
  std::vector<std::string> resultAccounts() {
    std::vector<std::string> accounts;
    for (const auto& u : model().searchResults()) accounts.push_back(u->userAccount.value_or(""));
    return accounts;
  }
  void presence(const std::string& account, int code) {
    server.sendNow(notice({"NUSS", std::to_string(code), account}));
  }
  // Counts the model's redraws of the results in place of the screen.
  struct CountingResults : screens::ConversationListView {
    int reloads = 0;
    void reloadSearchResults() override { ++reloads; }
  };
};

TEST_F(ConversationListSearch, ThreeKeysWithinHalfASecondSendOneSearchForAllThree) {
  logIn();
  const std::size_t before = sent("SHO").size();
  type("a");
  run(0.2);
  type("an");
  run(0.2);
  type("ant");
  run(0.45);
  EXPECT_EQ(sent("SHO").size(), before) << "searched before the pause";
  run(0.2);
  const auto searches = sent("SHO");
  ASSERT_EQ(searches.size(), before + 1);
  EXPECT_EQ(searches.back().GetArg(1), "ant");
  EXPECT_EQ(searches.back().GetArg(2), "1");
  run(1);
  EXPECT_EQ(resultAccounts(), std::vector<std::string>{"anton@korvex.local"});
  EXPECT_EQ(list()->searchResultsTableView()->numberOfRowsInSection(0), 1);
  // An empty text sends nothing.
  type("");
  run(1);
  EXPECT_EQ(sent("SHO").size(), before + 1);
}

TEST_F(ConversationListSearch, AResultComingOnlineMovesToTheTopAndOneGoingOfflineToTheBottom) {
  logIn();
  type("an");
  run(2);
  ASSERT_EQ(resultAccounts(), (std::vector<std::string>{"anna@korvex.local", "andy@korvex.local", "anton@korvex.local"}));
  // One presence request names every result.
  ASSERT_FALSE(sent("RUS").empty());
  EXPECT_EQ(sent("RUS").back().content, "anna@korvex.local;andy@korvex.local;anton@korvex.local");
  // The results move with their redraw, 0.15 s after the answer.
  presence("anton@korvex.local", 3);
  run(0.05);
  EXPECT_EQ(resultAccounts(), (std::vector<std::string>{"anna@korvex.local", "andy@korvex.local", "anton@korvex.local"}));
  run(0.15);
  EXPECT_EQ(resultAccounts(), (std::vector<std::string>{"anton@korvex.local", "anna@korvex.local", "andy@korvex.local"}));
  presence("anna@korvex.local", 0);
  run(1);
  EXPECT_EQ(resultAccounts(), (std::vector<std::string>{"anton@korvex.local", "andy@korvex.local", "anna@korvex.local"}));
  auto* first = qobject_cast<ui::DetailContactCell*>(list()->searchResultsTableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->textLabel()->text(), "Anton");
  EXPECT_EQ(first->detailTextLabel()->text(), "OnlineOps");
  EXPECT_FALSE(first->avatarMaskView()->isVisibleTo(first));
}

// Presence answers in a burst redraw the results once, 0.15 s after the last.
TEST_F(ConversationListSearch, PresenceAnswersRedrawTheResultsOnceAfterTheBurst) {
  logIn();
  type("an");
  run(2);
  CountingResults counting;
  model().setView(&counting);
  presence("anton@korvex.local", 3);
  run(0.1);
  presence("andy@korvex.local", 3);
  run(0.1);
  EXPECT_EQ(counting.reloads, 0);
  run(0.1);
  EXPECT_EQ(counting.reloads, 1);
  model().setView(nullptr);
}

// The results table reuses its rows: a hundred redraws (replies, presence
// notices of results, keys) keep one screen of rows, and a presence notice
// of someone the results do not show redraws nothing.
TEST_F(ConversationListSearch, TheResultsKeepOneScreenOfRowsOverAHundredRedraws) {
  logIn();
  type("an");
  run(2);
  ui::TableView* results = list()->searchResultsTableView();
  ASSERT_EQ(results->numberOfRowsInSection(0), 3);
  std::vector<QPointer<ui::DetailContactCell>> firstRows;
  for (auto* cell : results->findChildren<ui::DetailContactCell*>()) firstRows.emplace_back(cell);
  for (int i = 0; i < 100; ++i) {
    switch (i % 4) {
      case 0: presence("anton@korvex.local", i % 8 == 0 ? 3 : 0); break;
      case 1: type(i % 8 == 1 ? "ant" : "an"); break;
      case 2: list()->searchBar()->setText(list()->searchBar()->text() + "x"); break;
      default: presence("anna@korvex.local", i % 8 == 3 ? 3 : 0); break;
    }
    run(i % 4 == 1 ? 1.0 : 0.2);
    ASSERT_LE(results->pooledCellCount("EnterpriseUserTableCellID"), results->poolLimit()) << i;
  }
  flush();
  EXPECT_LE(results->poolLimit(), 9);
  EXPECT_LE(static_cast<int>(results->findChildren<ui::DetailContactCell*>().size()),
            results->displayedCellCount() + results->poolLimit());
  for (const auto& cell : firstRows) EXPECT_TRUE(cell) << "a row was made anew instead of reused";

  CountingResults counting;
  type("an");
  run(2);
  model().setView(&counting);
  presence("bob@korvex.local", 3);
  presence("carol", 0);
  run(1);
  EXPECT_EQ(counting.reloads, 0) << "a stranger's presence redrew the results";
  presence("andy@korvex.local", 3);
  run(1);
  EXPECT_EQ(counting.reloads, 1);
  model().setView(nullptr);
}

// Replies carry no search text: the n-th reply answers the n-th search
// sent. A reply later than the 12 s the list waits for still answers its own
// search, not the newer one; a reply that came while the list was covered
// was counted all the same.
TEST_F(ConversationListSearch, ALateOrMissedReplyAnswersItsOwnSearchAndTheNewerOneShows) {
  logIn();
  center.holdSearchReplies = true;
  type("an");
  run(1);
  ASSERT_EQ(sent("SHO").size(), 1u);
  EXPECT_TRUE(model().awaitsSearchReply());
  run(11.6);
  EXPECT_FALSE(model().awaitsSearchReply()) << "the list waits 12 s";
  type("and");
  run(1);
  ASSERT_EQ(sent("SHO").size(), 2u);
  EXPECT_TRUE(model().awaitsSearchReply());
  center.releaseSearchReplies();  // the late "an" reply, then the "and" reply
  run(1);
  EXPECT_EQ(resultAccounts(), std::vector<std::string>{"andy@korvex.local"});
  EXPECT_FALSE(model().awaitsSearchReply());
  EXPECT_EQ(root.conversationManager().searchesAwaited(), 0u);

  type("ant");
  run(1);
  messagesTabTapsAnnouncements();
  center.releaseSearchReplies();  // answered while the list does not listen
  run(1);
  messagesTab()->popViewController(false);
  run(1);
  center.holdSearchReplies = false;
  type("anna");
  run(1);
  EXPECT_EQ(resultAccounts(), std::vector<std::string>{"anna@korvex.local"});
}

// The search as a person closes it, with the mouse and the keyboard: each
// way brings the conversation list back as it was, the bar empty and its
// Cancel gone. A press on Cancel takes the focus from the field before its
// click lands; an emptied text shows the list while the search goes on; a
// reply that finds nobody says so.
TEST_F(ConversationListSearch, TheSearchClosesWithCancelEscapeAnEmptiedTextOrAnotherTab) {
  logIn();
  deliverText("M-1", "anna@korvex.local", "Lunch?");
  ui::SearchBar* bar = list()->searchBar();
  ui::TableView* results = list()->searchResultsTableView();
  const QStringList rowsBefore = list()->rowTexts();
  ASSERT_EQ(rowsBefore.size(), 2);
  // The focus moves as on a desktop: clicks take it, the field loses it.
  window.activateWindow();
  QCoreApplication::processEvents();
  ASSERT_TRUE(window.isActiveWindow());
  auto clickAndType = [&](const QString& typed) {
    uitest::tap(bar->textField()->lineEdit());
    flush();
    EXPECT_TRUE(bar->isEditing());
    bar->textField()->typeText(typed);
    run(1);
  };
  auto expectTheListAsItWas = [&](const char* how) {
    SCOPED_TRACE(how);
    EXPECT_FALSE(results->isVisible());
    EXPECT_TRUE(table().isVisible());
    EXPECT_EQ(bar->text(), "");
    EXPECT_FALSE(bar->isSearching());
    EXPECT_FALSE(bar->cancelButton()->isVisible());
    EXPECT_EQ(list()->rowTexts(), rowsBefore);
  };

  clickAndType("an");
  ASSERT_TRUE(bar->isSearching());
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(results->numberOfRowsInSection(0), 3);
  EXPECT_EQ(results->shownEmptyListText(), "");
  ASSERT_TRUE(bar->cancelButton()->isVisible());
  uitest::tap(bar->cancelButton());
  flush();
  expectTheListAsItWas("Cancel");

  clickAndType("an");
  ASSERT_TRUE(results->isVisible());
  testsupport::pressKey(&window, Qt::Key_Escape);
  flush();
  expectTheListAsItWas("Escape");

  // Deleted letter by letter: the list shows again while the search goes on.
  clickAndType("an");
  ASSERT_TRUE(results->isVisible());
  testsupport::pressKey(&window, Qt::Key_Backspace);
  testsupport::pressKey(&window, Qt::Key_Backspace);
  run(1);
  EXPECT_EQ(bar->text(), "");
  EXPECT_FALSE(results->isVisible());
  EXPECT_TRUE(bar->isSearching());
  EXPECT_EQ(list()->rowTexts(), rowsBefore);
  // Nobody found: the results say so.
  bar->textField()->typeText("zzz");
  run(1);
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(results->numberOfRowsInSection(0), 0);
  EXPECT_EQ(results->shownEmptyListText().toStdString(), platform::localized(core::texts::kNoResults));
  EXPECT_TRUE(apptest::saveScreenshot(window, "messages_search_no_results"));
  // A new text with people found says nothing of the kind.
  for (int i = 0; i < 3; ++i) testsupport::pressKey(&window, Qt::Key_Backspace);
  bar->textField()->typeText("anton");
  EXPECT_EQ(results->shownEmptyListText(), "");
  run(1);
  EXPECT_EQ(results->numberOfRowsInSection(0), 1);
  EXPECT_EQ(results->shownEmptyListText(), "");

  // Another tab and back.
  uitest::tap(window.mainScreen()->qzTabBar()->itemAtRow(1));
  run(0.5);
  ASSERT_EQ(window.mainScreen()->selectedIndex(), 1);
  uitest::tap(window.mainScreen()->qzTabBar()->itemAtRow(0));
  run(0.5);
  ASSERT_EQ(window.mainScreen()->selectedIndex(), 0);
  expectTheListAsItWas("another tab");
  // The search starts again as before.
  clickAndType("an");
  EXPECT_TRUE(results->isVisible());
  EXPECT_EQ(results->numberOfRowsInSection(0), 3);
}

TEST_F(ConversationListSearch, AReplyToASupersededSearchIsDropped) {
  logIn();
  center.holdSearchReplies = true;
  type("an");
  run(1);
  type("and");
  run(1);
  ASSERT_EQ(sent("SHO").size(), 2u);
  EXPECT_EQ(root.conversationManager().searchesAwaited(), 2u);
  center.releaseSearchReplies();
  run(1);
  EXPECT_EQ(resultAccounts(), std::vector<std::string>{"andy@korvex.local"});
  EXPECT_EQ(root.conversationManager().searchesAwaited(), 0u);
  // A reply nobody here asked for (another screen's search) changes nothing.
  world.notifications.post(names::kSearchFinishedeNotification, std::any(std::vector<std::shared_ptr<data::QZUser>>{}));
  EXPECT_EQ(resultAccounts(), std::vector<std::string>{"andy@korvex.local"});
}

}  // namespace
