// The group settings screen in the program's window, logged in to the fake
// server: the two layouts and the owner test, dissolving, and what it does
// with the directory's notifications and the group's control messages.
#include "GroupsFixture.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/Conversation.h"
#include "screens/groups/ContactgroupViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/TransferGroupViewController.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace {

using groupstest::GroupsTest;
using Texts = std::vector<std::string>;
using screens::GroupManagerViewController;
namespace names = core::notifications;

class GroupSettingsScreen : public GroupsTest {
 protected:
  GroupManagerViewController* open(const std::shared_ptr<data::EnterpriseOrg>& group) {
    if (!openContactsTab()) return nullptr;
    return show(new GroupManagerViewController(services(), *group));
  }
  // The row titles per section, as the table shows them.
  static std::vector<Texts> rows(GroupManagerViewController* screen) {
    std::vector<Texts> out;
    ui::TableView* table = screen->tableView();
    for (int s = 0; s < table->numberOfSections(); ++s) {
      out.emplace_back();
      for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
        ui::TableViewCell* cell = table->cellForRowAtIndexPath({s, r});
        out.back().push_back(cell ? cell->textLabel()->text().toStdString() : "<not drawn>");
      }
    }
    return out;
  }
  bool onStack(ui::Screen* screen) {
    const auto& stack = contactsStack()->viewControllers();
    return std::find(stack.begin(), stack.end(), screen) != stack.end();
  }
  const std::vector<Texts> memberRows{{"Check Group share files"}, {"Check Group Members"}};
  const std::vector<Texts> ownerRows{
      {"Check Group share files"},
      {"Check Group Members", "Add Group Members", "Delete Group Members", "Rename Group", "Transfer Group"},
      {"Dissolution Group"}};
};

TEST_F(GroupSettingsScreen, AGroupJustCreatedShowsTwoRowsThenSevenOnceTheListNamesTheOwnUser) {
  ASSERT_TRUE(openContactsTab());
  responder.fixture().groups.push_back({"9000", "Fresh", "1001", {}});
  responder.fixture().lists["9000"].push_back({true, "demo"});
  const std::size_t mark = server.received().size();
  auto* screen = new GroupManagerViewController(services(), *group("9000", "Fresh", std::nullopt));
  contactsStack()->pushViewController(screen, false);
  flush();
  EXPECT_EQ(rows(screen), memberRows);
  EXPECT_EQ(screen->title(), "Group settings");
  // The list is asked for on appearing and applied 0.2 s after it arrives.
  run(0.15);
  EXPECT_EQ(transcriptFrom(mark, {"LGV"}), Texts{"LGV"});
  EXPECT_EQ(rows(screen), memberRows);
  run(0.5);
  EXPECT_EQ(rows(screen), ownerRows);
  EXPECT_TRUE(groupScreenshot("settings_owner"));
}

TEST_F(GroupSettingsScreen, AMemberSeesTwoRowsAndAGroupMissingFromTheListKeepsItsOwner) {
  auto* screen = open(group("502", "Release team", std::string("1005")));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(rows(screen), memberRows);
  EXPECT_TRUE(groupScreenshot("settings_member"));
  auto* owned = show(new GroupManagerViewController(services(), *group("555", "Gone", std::string("1001"))));
  EXPECT_EQ(rows(owned), ownerRows);
}

TEST_F(GroupSettingsScreen, ATransferDropsTheScreenToTheMemberLayout) {
  auto* screen = open(group("501", "Lunch club", std::string("1001")));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(rows(screen), ownerRows);
  screen->openRow(screens::GroupSettings::Row::Transfer);
  run(1);
  auto* transfer = qobject_cast<screens::TransferGroupViewController*>(top());
  ASSERT_NE(transfer, nullptr);
  const auto& members = transfer->transfer().rows();
  std::size_t bobRow = 0;
  while (bobRow < members.size() && members[bobRow]->userAccount != "bob") ++bobRow;
  ASSERT_LT(bobRow, members.size());
  const std::size_t mark = server.received().size();
  transfer->chooseRow(static_cast<int>(bobRow));
  transfer->finishPick();
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"UGO", "MSG"}), (Texts{"UGO 501 1003", "MSG Kvx_GroupDis:501 TRA:1003;bob;Bob Baker:"}));
  EXPECT_EQ(top(), screen);
  EXPECT_EQ(rows(screen), memberRows);
  EXPECT_EQ(responder.fixture().group("501")->ownerId, "1003");
}

TEST_F(GroupSettingsScreen, ControlMessagesAboutTheOwnAccountCloseTheGroupsScreensOthersRefreshTheMembers) {
  auto* screen = open(group("501", "Lunch club", std::string("1001")));
  ASSERT_NE(screen, nullptr);
  // The senders are known members (the conversation manager drops control messages from outsiders).
  root.usersManager().prepareToGetUserListAndType("501", "4");
  root.usersManager().prepareToGetUserListAndType("502", "4");
  run(1);
  auto serverRemoves = [this](const std::string& groupID, const std::string& account) {
    std::erase_if(responder.fixture().lists[groupID], [&](const auto& m) { return m.isUser && m.key == account; });
  };
  std::size_t mark = server.received().size();
  // From a member of the group, about another member the server no longer
  // lists: confirmed by the list, then the members are asked for again.
  serverRemoves("501", "carol");
  controlMessage("501", "alice", "DEL:1004;carol:Carol Cole", "C1");
  EXPECT_EQ(transcriptFrom(mark, {"LIM"}), (Texts{"LIM 4 501", "LIM 4 501"}));
  EXPECT_EQ(top(), screen);
  // About another group, even naming the own account (which that group's
  // list still names): ignored.
  mark = server.received().size();
  controlMessage("502", "dave", "DEL:1001;demo:Demo User", "C2");
  EXPECT_EQ(transcriptFrom(mark, {"LIM"}), Texts{"LIM 4 502"});
  EXPECT_EQ(top(), screen);
  // An addition changes nothing here.
  controlMessage("501", "alice", "ADD:frank:Frank Fox", "C3");
  EXPECT_EQ(top(), screen);
  // The own account removed, as the server confirms: the group's screens
  // close (here back to the contacts tab, no chat of the group under them),
  // and the alert says why.
  show(new screens::ContactgroupViewController({root.platform().notifications, {}, {}, nullptr}, "501", "",
                                                "Lunch club"));
  ASSERT_EQ(contactsStack()->viewControllers().size(), 3u);
  serverRemoves("501", "demo");
  controlMessage("501", "alice", "DEL:1001;demo:Demo User", "C4");
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts.front()->message().toStdString(), core::texts::kKickedOutOfGroup);
}

TEST_F(GroupSettingsScreen, NotificationsForAnotherGroupAreIgnored) {
  auto* screen = open(group("501", "Lunch club", std::string("1001")));
  ASSERT_NE(screen, nullptr);
  auto& n = root.platform().notifications;
  const std::size_t mark = server.received().size();
  n.post(names::kGroupDeleteGroup, std::string("502"));
  n.post(names::kTransferGroup, std::vector<std::string>{"502", "1001"});
  n.post(names::kTransferGroup, std::vector<std::string>{"5010", "1003"});
  run(1);
  EXPECT_EQ(top(), screen);
  EXPECT_EQ(rows(screen), ownerRows);
  EXPECT_EQ(transcriptFrom(mark, {"LGV", "LIM"}), Texts{});
}

TEST_F(GroupSettingsScreen, DissolvingAsksFirstThenSendsDegBeforeDevAndReturnsToTheRoot) {
  auto* screen = open(group("501", "Lunch club", std::string("1001")));
  ASSERT_NE(screen, nullptr);
  // The group's conversation exists (a member wrote) and goes with the group.
  peer::PeerMessage hello;
  hello.id = "G1";
  hello.ack = "ACK-G1";
  hello.wireType = "11";
  hello.sender = "alice";
  hello.senderName = "Alice Archer";
  hello.talkid = "korvexim.test_501_501";
  hello.body = peer::PeerMessage::vkfText("Hello");
  center.deliver(hello);
  run(1);
  ASSERT_EQ(root.conversationManager().conversationDict().count("501"), 1u);

  std::size_t mark = server.received().size();
  screen->openRow(screens::GroupSettings::Row::Dissolve);
  run(0.2);
  ui::AlertView* alert = screen->dissolveAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Alert");
  EXPECT_EQ(alert->message(), "To determine the dissolution of the Group");
  EXPECT_TRUE(groupScreenshot("settings_dissolve_alert"));
  alert->tapButtonAtIndex(1);  // "Cancle"
  run(1);
  EXPECT_EQ(transcriptFrom(mark, {"MSG", "DEV"}), Texts{});
  EXPECT_EQ(top(), screen);

  screen->openRow(screens::GroupSettings::Row::Dissolve);
  run(0.2);
  ASSERT_NE(screen->dissolveAlert(), nullptr);
  screen->dissolveAlert()->tapButtonAtIndex(0);  // "Confirm"
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"MSG", "DEV"}), (Texts{"MSG Kvx_GroupDis:501 DEG:Group", "DEV 501"}));
  // The group list is asked for again after the dissolution.
  EXPECT_FALSE(transcriptFrom(mark, {"LGV"}).empty());
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);
  EXPECT_EQ(root.conversationManager().conversationDict().count("501"), 0u);
  EXPECT_EQ(responder.fixture().group("501"), nullptr);
  // Every other member was told.
  Texts told;
  for (const auto& d : responder.controlDeliveries()) told.push_back(d.recipient + " " + d.content);
  EXPECT_EQ(told, (Texts{"alice DEG:Group", "bob DEG:Group", "carol DEG:Group", "erin DEG:Group"}));
}

TEST_F(GroupSettingsScreen, ARefusedDissolutionLeavesTheScreenOpen) {
  auto* screen = open(group("501", "Lunch club", std::string("1001")));
  ASSERT_NE(screen, nullptr);
  responder.failNext("DEV", "403");
  screen->openRow(screens::GroupSettings::Row::Dissolve);
  run(0.2);
  ASSERT_NE(screen->dissolveAlert(), nullptr);
  screen->dissolveAlert()->tapButtonAtIndex(0);
  run(2);
  EXPECT_EQ(top(), screen);
  EXPECT_NE(responder.fixture().group("501"), nullptr);
}

TEST_F(GroupSettingsScreen, RowsOfScreensNotInTheProgramOpenNothingAndTheScreenStopsObservingWhenCovered) {
  auto* screen = open(group("501", "Lunch club", std::string("1001")));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isObserving());
  for (auto row : {screens::GroupSettings::Row::SharedFiles, screens::GroupSettings::Row::Members,
                   screens::GroupSettings::Row::DeleteMembers, screens::GroupSettings::Row::Rename}) {
    screen->openRow(row);
    run(0.2);
    EXPECT_EQ(top(), screen);
  }
  // Adding members asks the picker for this group, the members screen adding the picks.
  screen->openRow(screens::GroupSettings::Row::AddMembers);
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].groupID, "501");
  EXPECT_EQ(picks[0].groupName, "Lunch club");
  EXPECT_FALSE(picks[0].picked);

  screen->openRow(screens::GroupSettings::Row::Transfer);
  run(0.5);
  EXPECT_NE(top(), screen);
  EXPECT_FALSE(screen->isObserving());
  // Covered, it does not react.
  root.platform().notifications.post(names::kGroupDeleteGroup, std::string("501"));
  run(0.5);
  EXPECT_TRUE(contactsStack()->viewControllers().size() > 1u);
}

}  // namespace
