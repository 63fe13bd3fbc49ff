// Group creation in the program's window, logged in to the fake server:
// the name check, the picker's answer, the server's reply and the new
// group's chat, driven through the real widgets.
#include "GroupsFixture.h"
#include "core/NotificationNames.h"
#include "data/UsersManager.h"
#include "screens/groups/CreateGroupViewController.h"
#include "ui/Button.h"
#include "core/UserTexts.h"
#include "ui/Label.h"
#include "ui/ProgressNotice.h"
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
  // A person as the picker's search overlay found them (its own record).
  static std::shared_ptr<data::QZUser> found(const std::string& account, const std::string& id,
                                             const std::string& name) {
    auto user = std::make_shared<data::QZUser>();
    user->userAccount = account;
    if (!id.empty()) user->userID = id;
    user->userName = name;
    user->isSearchInfo = true;
    return user;
  }
  CreateGroupViewController* openAndPick(const QString& name, std::int64_t newId) {
    auto* screen = open();
    if (!screen) return nullptr;
    responder.setNextNewId(newId);
    typeName(screen, name);
    uitest::tap(screen->nextButton());
    return picks.size() == 1 ? screen : nullptr;
  }
  static std::string notice() {
    ui::ProgressNotice* n = ui::ProgressNotice::current();
    return n && n->isVisible() ? n->status().toStdString() : std::string();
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
  run(0.5);
  EXPECT_EQ(notice(), core::texts::kGroupNotCreated);
  run(1.5);
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX", "MSG"}), Texts{"NEV 8 Refused"});
  EXPECT_EQ(top(), screen);
  EXPECT_EQ(screen->nameField()->text(), "Refused");
  EXPECT_FALSE(screen->creation().isCreating());

  // Another creation, on another screen: its group gets its own picks only.
  run(2);
  auto* other = show(new CreateGroupViewController(services()));
  responder.setNextNewId(740);
  typeName(other, "Second");
  uitest::tap(other->nextButton());
  ASSERT_EQ(picks.size(), 2u);
  const std::size_t second = server.received().size();
  picks[1].picked({"carol"});
  run(2);
  EXPECT_EQ(transcriptFrom(second, {"NEV", "AUIX"}), (Texts{"NEV 8 Second", "AUIX 1004 4 740"}));
  EXPECT_EQ(openedChats, Texts{"740 Second"});
}

// The server never answers the creation: after 12 s the screen says it
// failed and picks create again; the second creation goes out once the
// first one's answer, coming at last within as long again, has been taken
// as its own (nobody is added to that group, no chat opens for it), and it
// gets its own.
TEST_F(GroupCreationScreen, AnUnansweredCreationEndsAfterTwelveSecondsAndItsLateReplyIsItsOwn) {
  std::vector<core::KvxCommand> held;
  server.onCommand("NEV", [&held](const core::KvxCommand& c) { held.push_back(c); });
  auto answer = [this](const std::string& id) {
    core::KvxCommand reply("NEV");
    for (const char* p : {"8", "Slow"}) reply.AppendSParam(p);
    reply.AppendSParam(id);
    server.sendNow(reply.textForm(false, core::PercentEscaping::Doubled));
    run(1);
  };
  auto* screen = openAndPick("Slow", 800);
  ASSERT_NE(screen, nullptr);
  const std::size_t mark = server.received().size();
  picks[0].picked({"alice"});
  run(11.5);
  EXPECT_NE(notice(), core::texts::kGroupNotCreated);
  EXPECT_TRUE(screen->creation().isCreating());
  run(0.6);
  EXPECT_EQ(notice(), core::texts::kGroupNotCreated);
  EXPECT_FALSE(screen->creation().isCreating());
  EXPECT_EQ(top(), screen);

  // The picks work again.
  run(2);
  uitest::tap(screen->nextButton());
  ASSERT_EQ(picks.size(), 2u);
  picks[1].picked({"carol"});
  run(0.5);
  EXPECT_EQ(held.size(), 1u) << "sent while the first may still be answered";
  answer("801");
  EXPECT_EQ(transcriptFrom(mark, {"AUIX"}), Texts{});
  EXPECT_FALSE(transcriptFrom(mark, {"LGV"}).empty()) << "the group list shows the late group";
  ASSERT_EQ(held.size(), 2u);
  answer("802");
  EXPECT_EQ(transcriptFrom(mark, {"AUIX", "MSG"}),
            (Texts{"AUIX 1004 4 802", "MSG Kvx_GroupDis:802 ADD:carol:Carol Cole"}));
  EXPECT_EQ(openedChats, Texts{"802 Slow"});
}

// The search overlay hands back its own records: a person the directory
// does not hold is added by that record, one written with capitals by the
// directory's record of the account, and one without a user ID once the
// details asked for bring it.
TEST_F(GroupCreationScreen, OverlayPicksAreAddedByTheirRecordsAndAMissingIDIsAskedFor) {
  auto* screen = openAndPick("Found", 730);
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(root.usersManager().usersDict().count("frank"), 0u);
  ASSERT_EQ(root.usersManager().usersDict().count("lina"), 0u);
  const std::size_t mark = server.received().size();
  picks[0].pickedRecords({found("frank", "1007", "Frank Fox"), found("CAROL", "1004", "Carol Cole"),
                          found("lina", "", "Li Na")});
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"USIM"}).size(), 1u);
  EXPECT_EQ(transcriptFrom(mark, {"USIM lina"}).size(), 1u);
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX", "MSG"}),
            (Texts{"NEV 8 Found", "AUIX 1007 4 730", "MSG Kvx_GroupDis:730 ADD:frank:Frank Fox", "AUIX 1004 4 730",
                   "MSG Kvx_GroupDis:730 ADD:carol:Carol Cole", "AUIX 1009 4 730",
                   "MSG Kvx_GroupDis:730 ADD:lina:Li Na"}));
  EXPECT_EQ(openedChats, Texts{"730 Found"});
}

// A pick whose user ID does not come within 12 s is left out with a
// notice naming them; with nobody left, nothing is created at all.
TEST_F(GroupCreationScreen, APickWithoutAnIDThatNeverComesIsLeftOutWithANotice) {
  server.onCommand("USIM", [](const core::KvxCommand&) {});  // the details stay away
  auto* screen = openAndPick("Partly", 750);
  ASSERT_NE(screen, nullptr);
  std::size_t mark = server.received().size();
  picks[0].pickedRecords({directoryUser("alice"), found("lina", "", "Li Na")});
  run(11.5);
  EXPECT_EQ(transcriptFrom(mark, {"NEV"}), Texts{});
  run(0.6);
  EXPECT_EQ(notice(), "Not added (no user ID yet): Li Na");
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX"}), (Texts{"NEV 8 Partly", "AUIX 1002 4 750"}));

  // Nobody with an ID: nothing goes out, and the notice says why.
  run(2);
  contactsStack()->popToRootViewController(false);
  run(0.5);
  picks.clear();
  auto* again = show(new CreateGroupViewController(services()));
  typeName(again, "Nobody");
  uitest::tap(again->nextButton());
  ASSERT_EQ(picks.size(), 1u);
  mark = server.received().size();
  picks[0].pickedRecords({found("lina", "", "Li Na"), found("zhangwei", "_1", "Zhang Wei")});
  run(12.5);
  EXPECT_EQ(notice(), "Not added (no user ID yet): Li Na, Zhang Wei");
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX"}), Texts{});
}

// Opened from the details of a person the directory holds no record of:
// that person is asked about and added with the picks.
TEST_F(GroupCreationScreen, APresetPersonWithoutARecordIsAskedAboutAndAdded) {
  ASSERT_TRUE(openContactsTab());
  loadPeople();
  auto* screen = new CreateGroupViewController(services());
  screen->setUser(found("lina", "", "Li Na"));
  show(screen);
  responder.setNextNewId(760);
  typeName(screen, "With Li");
  uitest::tap(screen->nextButton());
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(picks[0].presetAccount, "lina");
  const std::size_t mark = server.received().size();
  picks[0].picked({"alice"});
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX"}), (Texts{"NEV 8 With Li", "AUIX 1002 4 760", "AUIX 1009 4 760"}));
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
