// Group creation in the program's window, logged in to the fake server:
// the name check, the picker's answer, the server's reply and the new
// group's chat, driven through the real widgets.
#include "GroupsFixture.h"
#include "core/NotificationNames.h"
#include "data/UsersManager.h"
#include "screens/groups/CreateGroupViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using groupstest::GroupsTest;
using Texts = std::vector<std::string>;
using screens::CreateGroupViewController;

class GroupCreationScreen : public GroupsTest {
 protected:
  // With `presetAccount`, as from that person's details (the directory
  // holds its record once the contacts tab has loaded).
  CreateGroupViewController* open(const std::string& presetAccount = "") {
    if (!openContactsTab()) return nullptr;
    loadPeople();
    auto* screen = new CreateGroupViewController(services());
    if (!presetAccount.empty()) screen->setUser(directoryUser(presetAccount));
    return show(screen);
  }
  void typeName(CreateGroupViewController* screen, const QString& name) {
    screen->nameField()->setText(QString());
    screen->nameField()->typeText(name);
  }
  std::shared_ptr<data::QZUser> directoryUser(const std::string& account) {
    return root.usersManager().usersDict().at(account);
  }
};

TEST_F(GroupCreationScreen, TheNameIsCheckedInUtf16UnitsBeforeThePickerOpens) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  struct Row {
    QString name;
    std::string alertTitle;  // empty: the picker opens
    std::string alertMessage;
  };
  const QString eighteen = QString(18, QChar(0x4E00));
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units
  const std::vector<Row> rows = {
      {"", "Alert", "Group name cannot be empty"},
      {eighteen, "", ""},
      {eighteen + "x", "Prompt", "Group name must not exceed 18 characters"},
      {emoji.repeated(9), "", ""},
      {emoji.repeated(9) + "x", "Prompt", "Group name must not exceed 18 characters"},
      {"   ", "", ""},
  };
  const std::size_t mark = server.received().size();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name.toStdString());
    picks.clear();
    typeName(screen, row.name);
    uitest::tap(screen->nextButton());
    run(0.1);
    ui::AlertView* alert = screen->shownAlert();
    if (row.alertTitle.empty()) {
      EXPECT_EQ(alert, nullptr);
      ASSERT_EQ(picks.size(), 1u);
      EXPECT_EQ(picks[0].presetAccount, "");
      EXPECT_EQ(picks[0].groupID, "");
      continue;
    }
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title().toStdString(), row.alertTitle);
    EXPECT_EQ(alert->message().toStdString(), row.alertMessage);
    EXPECT_TRUE(picks.empty());
    // Either button only closes it.
    alert->tapButtonAtIndex(alert->numberOfButtons() - 1);
    run(0.5);
  }
  // Nothing reached the server: the group is made only after a pick.
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX", "MSG"}), Texts{});
}

TEST_F(GroupCreationScreen, PicksCreateTheGroupAndAreAddedWithThePresetUserLast) {
  auto* screen = open("bob");
  ASSERT_NE(screen, nullptr);
  responder.setNextNewId(700);
  typeName(screen, "Team A");
  uitest::tap(screen->nextButton());
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].presetAccount, "bob");
  const std::size_t mark = server.received().size();
  // An empty pick changes nothing.
  picks[0].picked({});
  run(1);
  EXPECT_EQ(transcriptFrom(mark, {"NEV"}), Texts{});

  picks[0].picked({"alice", "carol"});
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX", "MSG"}),
            (Texts{"NEV 8 Team A", "AUIX 1002 4 700", "MSG Kvx_GroupDis:700 ADD:alice:Alice Archer",
                   "AUIX 1004 4 700", "MSG Kvx_GroupDis:700 ADD:carol:Carol Cole", "AUIX 1003 4 700",
                   "MSG Kvx_GroupDis:700 ADD:bob:Bob Baker"}));
  // The new group's chat is on top; the server owns the group to demo.
  EXPECT_EQ(openedChats, Texts{"700 Team A"});
  EXPECT_EQ(top()->title(), "Team A");
  ASSERT_NE(responder.fixture().group("700"), nullptr);
  EXPECT_EQ(responder.fixture().group("700")->ownerId, "1001");
}

TEST_F(GroupCreationScreen, APickOfThePresetAccountIsNotAddedTwice) {
  auto* screen = open("bob");
  ASSERT_NE(screen, nullptr);
  responder.setNextNewId(710);
  typeName(screen, "Picked");
  uitest::tap(screen->nextButton());
  ASSERT_EQ(picks.size(), 1u);
  const std::size_t mark = server.received().size();
  picks[0].picked({"carol", "bob"});
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"AUIX"}), (Texts{"AUIX 1004 4 710", "AUIX 1003 4 710"}));
}

TEST_F(GroupCreationScreen, APickWithThePresetUsersNameButAnotherAccountStillGetsThePresetUser) {
  auto* screen = open("bob");
  ASSERT_NE(screen, nullptr);
  responder.setNextNewId(711);
  directoryUser("carol")->userName = std::string("Bob Baker");
  typeName(screen, "Twins");
  uitest::tap(screen->nextButton());
  ASSERT_EQ(picks.size(), 1u);
  const std::size_t mark = server.received().size();
  picks[0].picked({"carol"});
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"AUIX"}), (Texts{"AUIX 1004 4 711", "AUIX 1003 4 711"}));
}

TEST_F(GroupCreationScreen, AReplyWhileCoveredAddsTheMembersAndTheChatOpensWhenTheScreenShowsAgain) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  responder.setNextNewId(720);
  typeName(screen, "Covered");
  uitest::tap(screen->nextButton());
  ASSERT_EQ(picks.size(), 1u);
  // Another screen covers the creation while the reply is on its way.
  auto* cover = new ui::Screen;
  cover->setTitle("Cover");
  const std::size_t mark = server.received().size();
  picks[0].picked({"alice"});
  contactsStack()->pushViewController(cover, false);
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX", "MSG"}),
            (Texts{"NEV 8 Covered", "AUIX 1002 4 720", "MSG Kvx_GroupDis:720 ADD:alice:Alice Archer"}));
  EXPECT_TRUE(openedChats.empty());
  EXPECT_EQ(top(), cover);
  contactsStack()->popViewController(false);
  run(0.5);
  EXPECT_EQ(openedChats, Texts{"720 Covered"});
  EXPECT_EQ(top()->title(), "Covered");
}

TEST_F(GroupCreationScreen, ACreationReplyThisScreenDidNotAskForIsIgnored) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  const std::size_t mark = server.received().size();
  root.platform().notifications.post(core::notifications::kCreatNewGroup, std::string("999"));
  run(1);
  EXPECT_EQ(transcriptFrom(mark, {"AUIX", "MSG"}), Texts{});
  EXPECT_TRUE(openedChats.empty());
  EXPECT_EQ(top(), screen);
}

TEST_F(GroupCreationScreen, ARefusedCreationLeavesTheFormAsItWas) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  responder.failNext("NEV", "403");
  typeName(screen, "Refused");
  uitest::tap(screen->nextButton());
  ASSERT_EQ(picks.size(), 1u);
  const std::size_t mark = server.received().size();
  picks[0].picked({"alice"});
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX", "MSG"}), Texts{"NEV 8 Refused"});
  EXPECT_EQ(top(), screen);
  EXPECT_EQ(screen->nameField()->text(), "Refused");
}

TEST_F(GroupCreationScreen, WithoutTheRightTheButtonSaysSoAndCannotBePressed) {
  session.loginProperties["baseace"] = std::to_string(0x20000000 | 0x5);
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->nextButton()->currentTitle().toStdString(), "没有权限创建群");
  EXPECT_FALSE(screen->nextButton()->isEnabled());
  typeName(screen, "No right");
  uitest::tap(screen->nextButton());
  run(0.1);
  EXPECT_TRUE(picks.empty());
  EXPECT_TRUE(groupScreenshot("creation_no_right"));
}

TEST_F(GroupCreationScreen, Screenshot) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  typeName(screen, "Lunch club 2");
  EXPECT_TRUE(groupScreenshot("creation"));
  typeName(screen, "");
  uitest::tap(screen->nextButton());
  run(0.3);
  EXPECT_TRUE(groupScreenshot("creation_empty_name_alert"));
}

}  // namespace
