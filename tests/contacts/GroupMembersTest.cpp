// The group member screens in the program's window against the fake
// server: the members screen opened after a pick (the additions it sends,
// the list that follows), the removal screen (its check boxes, "DEL" then
// "REMX" once, the members screen it opens), the text message to the
// members, and Back to the screen the flow started from.
#include <QPointer>

#include "ContactsFixture.h"
#include "core/NotificationNames.h"
#include "data/Message.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "screens/contacts/MemberPicking.h"
#include "screens/groups/ContactgroupViewController.h"
#include "screens/groups/DeletGroupContactsViewController.h"
#include "screens/groups/GroupMemberScreens.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/DetailContactCell.h"
#include "ui/ProgressNotice.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using screens::ContactgroupViewController;
using screens::ContactsPageEnterprise;
using screens::DeletGroupContactsViewController;
namespace names = core::notifications;

// A composer that records what it was asked and ends as told.
class RecordingComposer : public screens::TextMessageComposer {
 public:
  bool canSendText() const override { return canSend; }
  void compose(ui::Screen&, const std::vector<std::string>& recipients, std::function<void(Result)> done) override {
    asked.push_back(recipients);
    done(result);
  }
  bool canSend = true;
  Result result = Result::Sent;
  std::vector<std::vector<std::string>> asked;
};

class GroupMembers : public ContactsTest {
 protected:
  // Logged in, with Sales' people known (Bob, Carol and the own account) and
  // group 501's members (demo, alice) stored.
  void SetUp() override {
    ASSERT_NE(openContactsTab(), nullptr);
    ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
    run(1);
    data::UsersManager::sharedManager().prepareToGetUserListAndType("501", "4");
    run(1);
    ASSERT_EQ(data::QZDAO::sharedDAO().userWithParentID(std::string("501_4")).size(), 2u);
  }
  ui::Screen* top() { return contactsStack()->topViewController(); }
  // The server's commands from `from` on: group commands with their
  // parameters, chat messages as "MSG <content>".
  Texts transcript(std::size_t from) const {
    Texts out;
    const auto& all = server.received();
    for (std::size_t i = from; i < all.size(); ++i) {
      const auto& c = all[i];
      const std::string verb = c.GetArg(0).value_or("");
      if (verb == "MSG") out.push_back("MSG " + c.content);
      if (verb == "AUIX" || verb == "REMX")
        out.push_back(verb + " " + c.GetArg(3).value_or("") + " " + c.GetProp("LoginName").value_or(""));
      if (verb == "LIM") out.push_back("LIM " + c.GetArg(1).value_or("") + " " + c.GetArg(2).value_or(""));
    }
    return out;
  }
  Texts memberNames(const screens::GroupMembersScreen& screen) {
    Texts out;
    for (const auto& m : screen.memberList().members()) out.push_back(m->userName.value_or(""));
    return out;
  }
  std::shared_ptr<data::QZUser> user(const std::string& account) {
    return data::UsersManager::sharedManager().usersDict().at(account);
  }
  screens::GroupMemberServices services(screens::TextMessageComposer* composer = nullptr) {
    return {root.platform().notifications, {}, {}, composer};
  }
  // Pushes a screen on the contacts stack as the group settings would.
  template <class S>
  S* pushed(S* screen) {
    screen->setHidesBottomBarWhenPushed(true);
    contactsStack()->pushViewController(screen, false);
    run(1);
    return screen;
  }
  ui::DetailContactCell* rowOf(ui::TableView* table, const std::string& name) {
    const Texts shown = titles(table);
    for (std::size_t row = 0; row < shown.size(); ++row)
      if (shown[row] == name)
        return dynamic_cast<ui::DetailContactCell*>(table->cellForRowAtIndexPath({0, static_cast<int>(row)}));
    return nullptr;
  }
  bool tick(DeletGroupContactsViewController* screen, const std::string& name) {
    ui::DetailContactCell* cell = rowOf(screen->tableView(), name);
    if (!cell) return false;
    uitest::tap(cell->bgBtn());
    run(0.1);
    return true;
  }
};

TEST_F(GroupMembers, ConfirmWhileAddingSendsEachAdditionAndTheListFollows) {
  screens::MemberPickRequest request;
  request.groupID = "501";
  request.groupName = "Lunch club";
  screens::openMemberPicker(*contacts(), std::move(request));
  run(1);
  auto* picker = qobject_cast<screens::EnterpriseContactsViewController*>(top());
  ASSERT_NE(picker, nullptr);
  picker->tableOfPage(ContactsPageEnterprise)->tapRowAtIndexPath({0, 2});  // Sales
  run(1);
  picker->checkBtnClick(ContactsPageEnterprise, 0);  // Bob Baker
  picker->checkBtnClick(ContactsPageEnterprise, 2);  // Carol Cole
  const std::size_t mark = server.received().size();
  uitest::tap(picker->finishPickButton());
  // The requests are queued as the screen is made, in the members' order.
  run(1);
  const Texts sent = transcript(mark);
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(Texts(sent.begin(), sent.begin() + 4),
            (Texts{"AUIX 501 bob", "MSG ADD:bob:Bob Baker", "AUIX 501 carol", "MSG ADD:carol:Carol Cole"}));
  auto* members = qobject_cast<ContactgroupViewController*>(top());
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(members->addMemberArr().size(), 2u);
  // The server confirmed both and listed the group again.
  run(2);
  EXPECT_EQ(memberNames(*members), (Texts{"Alice Archer", "Bob Baker", "Demo User", "Carol Cole"}));
  EXPECT_TRUE(screenshot("group_members"));
  // Back goes to the screen the picker was opened from, skipping the picker.
  members->actionBack();
  run(1);
  EXPECT_EQ(top(), contacts());
}

// The first confirmation appends the picks at the end; every confirmation
// for this group asks for the list; another group's changes nothing.
TEST_F(GroupMembers, AddConfirmationsAppendOnceAndAskForTheList) {
  auto* members = pushed(new ContactgroupViewController(services(), "501", "", "Lunch club",
                                                        {user("bob"), user("carol")}, false));
  run(1);
  // The server has added both; take them out of the stored list again to
  // see where a confirmation puts them.
  auto& center = root.platform().notifications;
  for (const char* account : {"bob", "carol"})
    data::QZDAO::sharedDAO().removeUserFromEnterpriseOrg(std::string(account), std::string("501_4"));
  center.post(names::kLIMFinishNotification, std::string("501_4"));
  ASSERT_EQ(memberNames(*members), (Texts{"Alice Archer", "Demo User"}));
  std::size_t mark = server.received().size();
  center.post(names::kAddGroupMember, std::string("777"));
  run(0.5);
  EXPECT_EQ(transcript(mark), Texts{});
  center.post(names::kAddGroupMember, std::string("501"));
  EXPECT_EQ(memberNames(*members), (Texts{"Alice Archer", "Demo User", "Bob Baker", "Carol Cole"}));
  run(0.5);
  EXPECT_EQ(transcript(mark), (Texts{"LIM 4 501"}));
  // The list the server sent is in its order; a later confirmation appends nothing.
  mark = server.received().size();
  center.post(names::kAddGroupMember, std::string("501"));
  EXPECT_EQ(memberNames(*members), (Texts{"Alice Archer", "Bob Baker", "Demo User", "Carol Cole"}));
  run(0.5);
  EXPECT_EQ(transcript(mark), (Texts{"LIM 4 501"}));
}

// A picked person without a user ID is nobody the server could add: no
// request goes out for them, a notice names them, and the members screen
// never lists them, not even when the server confirms the others.
TEST_F(GroupMembers, PeopleLeftOutOfAnAdditionAreNamedAndNeverListed) {
  auto noID = [](const std::string& account, const std::string& name) {
    auto u = std::make_shared<data::QZUser>();
    u->userAccount = account;
    u->userName = name;
    return u;
  };
  const std::size_t mark = server.received().size();
  auto* members = pushed(new ContactgroupViewController(
      services(), "501", "", "Lunch club", {noID("lina", "Li Na"), user("bob"), noID("zhangwei", "Zhang Wei")}, false));
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), "Not added (no user ID yet): Li Na, Zhang Wei");
  EXPECT_EQ(ui::ProgressNotice::current()->kind(), ui::ProgressNotice::Kind::Error);
  run(2);
  const Texts sent = transcript(mark);
  EXPECT_EQ(Texts(sent.begin(), sent.begin() + 2), (Texts{"AUIX 501 bob", "MSG ADD:bob:Bob Baker"}));
  for (const auto& line : sent) EXPECT_EQ(line.find("lina"), std::string::npos) << line;
  ASSERT_EQ(members->addMemberArr().size(), 1u);
  // Confirmed: Bob joins the list; the others never show.
  root.platform().notifications.post(names::kAddGroupMember, std::string("501"));
  run(1);
  EXPECT_EQ(memberNames(*members), (Texts{"Alice Archer", "Bob Baker", "Demo User"}));
}

TEST_F(GroupMembers, ControlMessagesForThisGroupAskForTheList) {
  pushed(new ContactgroupViewController(services(), "501", "", "Lunch club"));
  auto& center = root.platform().notifications;
  auto control = [](const std::string& talkId, const std::string& content) {
    auto m = std::make_shared<data::Message>();
    m->talkId = talkId;
    m->content = content;
    return m;
  };
  struct Case {
    std::string talkId, content;
    bool asks;
  };
  for (const Case& c : std::vector<Case>{{"Kvx_Lunch club_501", "ADD:bob:Bob Baker", true},
                                         {"Kvx_Lunch club_501", "DEL:1003;bob:Bob Baker", true},
                                         {"Kvx_Lunch club_501", "DEL:1001;demo:Demo User", false},
                                         {"Kvx_Lunch club_777", "ADD:bob:Bob Baker", false},
                                         {"Kvx_Lunch club_501", "DEG:Group", false}}) {
    SCOPED_TRACE(c.content + " " + c.talkId);
    const std::size_t mark = server.received().size();
    center.post(names::kGroupInformationChange, control(c.talkId, c.content));
    run(0.5);
    EXPECT_EQ(!transcript(mark).empty(), c.asks);
  }
}

TEST_F(GroupMembers, TheTextMessageGoesToEveryListedNumber) {
  RecordingComposer composer;
  auto* members = pushed(new ContactgroupViewController(services(&composer), "501", "", "Lunch club"));
  // Without numbers: "No Contact".
  for (const auto& member : members->memberList().members()) member->mobilePhone = "";
  members->sendTextMessage();
  ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(ui::AlertView::visibleAlerts().back()->title().toStdString(), "No Contact");
  ui::AlertView::visibleAlerts().back()->tapButtonAtIndex(0);
  run(1);
  EXPECT_TRUE(composer.asked.empty());

  user("alice")->mobilePhone = "555-0102";
  user("demo")->mobilePhone = "";
  members->sendTextMessage();
  members->sendTextMessage();
  EXPECT_EQ(composer.asked, (std::vector<std::vector<std::string>>{{"555-0102"}, {"555-0102"}}));
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

  composer.result = RecordingComposer::Result::Failed;
  members->sendTextMessage();
  ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(ui::AlertView::visibleAlerts().back()->message().toStdString(), "SMS send failed");
  ui::AlertView::visibleAlerts().back()->tapButtonAtIndex(0);
  run(1);

  // The desktop has no composer.
  composer.canSend = false;
  members->sendTextMessage();
  ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
  EXPECT_EQ(ui::AlertView::visibleAlerts().back()->message().toStdString(), "The Device does not support SMS function");
  ui::AlertView::visibleAlerts().back()->tapButtonAtIndex(0);
  run(1);
}

TEST_F(GroupMembers, RemovalSendsEachRemovalOnceAndOpensTheMembersScreen) {
  // Carol joins the group first, so two others can be removed.
  data::UsersManager::sharedManager().addGroupMemberWithAndWithGroupID(*user("carol"), "501");
  run(1);
  screens::openMemberRemoval(*contacts(), "501", "Lunch club");
  run(1);
  auto* removal = qobject_cast<DeletGroupContactsViewController*>(top());
  ASSERT_NE(removal, nullptr);
  run(1);
  EXPECT_EQ(titles(removal->tableView()), (Texts{"Alice Archer", "Demo User", "Carol Cole"}));
  // The own row has no check box and takes no tick.
  EXPECT_FALSE(rowOf(removal->tableView(), "Demo User")->checkBtn()->isVisible());
  ASSERT_TRUE(tick(removal, "Demo User"));
  EXPECT_TRUE(removal->allSelectUserArr().empty());
  EXPECT_FALSE(removal->finishPickButton()->isEnabled());
  // Tick and untick leave Confirm disabled.
  ASSERT_TRUE(tick(removal, "Alice Archer"));
  EXPECT_TRUE(removal->finishPickButton()->isEnabled());
  ASSERT_TRUE(tick(removal, "Alice Archer"));
  EXPECT_FALSE(removal->finishPickButton()->isEnabled());
  ASSERT_TRUE(tick(removal, "Carol Cole"));
  ASSERT_TRUE(tick(removal, "Alice Archer"));
  EXPECT_TRUE(screenshot("group_member_removal"));

  // Another group's removal opens nothing.
  root.platform().notifications.post(names::kDeleteGroupMember, std::string("777"));
  const std::size_t mark = server.received().size();
  uitest::tap(removal->finishPickButton());
  EXPECT_EQ(titles(removal->tableView()), (Texts{"Demo User"}));
  // A second Confirm sends nothing.
  uitest::tap(removal->finishPickButton());
  removal->actionFinishPick();
  run(0.5);
  const Texts sent = transcript(mark);
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(Texts(sent.begin(), sent.begin() + 4),
            (Texts{"MSG DEL:1004;carol:Carol Cole", "REMX 501 carol", "MSG DEL:1002;alice:Alice Archer",
                   "REMX 501 alice"}));
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "REMX 501 carol"), 1);

  // The first confirmation opened the members screen, without the removed.
  run(1);
  auto* members = qobject_cast<ContactgroupViewController*>(top());
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(contactsStack()->viewControllers().size(), 3u);
  EXPECT_EQ(memberNames(*members), (Texts{"Demo User"}));
  // The store keeps the other members' links.
  const auto stored = data::QZDAO::sharedDAO().userWithParentID(std::string("501_4"));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front()->userAccount.value_or(""), "demo");
  // Back returns to the screen the removal was opened from.
  members->actionBack();
  run(1);
  EXPECT_EQ(top(), contacts());
}

TEST_F(GroupMembers, AnOwnRowTapOpensNoChat) {
  int opened = 0;
  screens::GroupMemberServices s = services();
  s.singleChat = [&](const std::string&, const std::string&, bool) -> ui::Screen* {
    ++opened;
    return nullptr;
  };
  auto* members = pushed(new ContactgroupViewController(s, "501", "", "Lunch club"));
  ui::TableView* table = members->tableView();
  const Texts shown = titles(table);
  const auto own = std::find(shown.begin(), shown.end(), "Demo User") - shown.begin();
  table->tapRowAtIndexPath({0, static_cast<int>(own)});
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), "You can\u2019t chat with yourself");
  EXPECT_EQ(opened, 0);
  table->tapRowAtIndexPath({0, own == 0 ? 1 : 0});
  EXPECT_EQ(opened, 1);
}

}  // namespace
