// The group screens end to end in the program's window against the fake
// messaging server: a group created from the contacts tab with two members,
// its settings opened, renamed and dissolved; a second group created and
// handed to a member. The server sees every command, and its record shows
// the control messages handed to the members.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include "GroupsFixture.h"
#include "core/UserTexts.h"
#include "data/Conversation.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/SearchContactsResultViewController.h"
#include "screens/contacts/UserDetailViewController.h"
#include "screens/groups/ContactgroupViewController.h"
#include "screens/groups/CreateGroupViewController.h"
#include "screens/groups/DeletGroupContactsViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/GroupOpenings.h"
#include "screens/groups/TransferGroupViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "support/qt/ScreenReader.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/DetailContactCell.h"
#include "ui/TableViewCell.h"
#include "ui/SearchBar.h"
#include "ui/TextArea.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using groupstest::GroupsTest;
using Texts = std::vector<std::string>;
using screens::ContactsPageEnterprise;
using screens::ContactsPageGroup;

class GroupsEndToEnd : public GroupsTest {
 protected:
  screens::EnterpriseContactsViewController* picker() {
    return qobject_cast<screens::EnterpriseContactsViewController*>(top());
  }
  // A row of the picker's enterprise page by its title.
  int pickerRow(const std::string& title) {
    const Texts shown = titles(picker()->tableOfPage(ContactsPageEnterprise));
    for (std::size_t row = 0; row < shown.size(); ++row)
      if (shown[row] == title) return static_cast<int>(row);
    return -1;
  }
  // The row of the picker's enterprise page showing this person.
  ui::DetailContactCell* pickerCell(const std::string& name) {
    const int row = pickerRow(name);
    if (row < 0) return nullptr;
    return dynamic_cast<ui::DetailContactCell*>(
        picker()->tableOfPage(ContactsPageEnterprise)->cellForRowAtIndexPath({0, row}));
  }
  // Ticks a person on the picker's enterprise page, on the row's clear button as a person does.
  bool tick(const std::string& name) {
    ui::DetailContactCell* cell = pickerCell(name);
    if (!cell) return false;
    uitest::tap(cell->bgBtn());
    run(0.1);
    return true;
  }
  bool openUnit(const std::string& name) {
    const int row = pickerRow(name);
    if (row < 0) return false;
    picker()->tableOfPage(ContactsPageEnterprise)->tapRowAtIndexPath({0, row});
    run(1);
    return true;
  }
  // From the group page's create row: the name typed and NEXT; true when
  // the picker shows.
  bool startGroupCreation(const QString& name) {
    uitest::tap(contacts()->pageButton(ContactsPageGroup));
    run(0.5);
    if (!tapRow(ContactsPageGroup, "Click on the create a group")) return false;
    run(0.5);
    auto* creation = qobject_cast<screens::CreateGroupViewController*>(top());
    if (!creation) return false;
    creation->nameField()->typeText(name);
    uitest::tap(creation->nextButton());
    run(0.5);
    return picker() && picker()->isGroupChoose();
  }
  // From the group page's create row: the name typed, NEXT, the people
  // ticked in the picker (`topLevel` on the first level, `inSales` in
  // Sales), Confirm. Answers the screen on top afterwards (the new group's
  // chat when all went well).
  ui::Screen* createFromTheContactsTab(const QString& name, const Texts& topLevel, const Texts& inSales) {
    contactsStack()->popToRootViewController(false);
    run(0.5);
    if (!startGroupCreation(name)) return nullptr;
    uitest::tap(picker()->pageButton(ContactsPageEnterprise));
    run(0.5);
    for (const auto& person : topLevel)
      if (!tick(person)) return nullptr;
    if (!inSales.empty() && !openUnit("Sales")) return nullptr;
    for (const auto& person : inSales)
      if (!tick(person)) return nullptr;
    uitest::tap(picker()->finishPickButton());
    run(2);
    return top();
  }
  // The picker's search opened from its bar, `text` typed and its results come.
  screens::SearchContactsResultViewController* searchFor(const QString& text) {
    if (!picker()) return nullptr;
    picker()->searchBar()->becomeFirstResponder();
    run(0.5);
    screens::SearchContactsResultViewController* overlay = picker()->searchOverlay();
    if (!overlay) return nullptr;
    overlay->searchField()->typeText(text);
    run(1);
    return overlay;
  }
  // The result row with this name.
  ui::DetailContactCell* resultRow(screens::SearchContactsResultViewController& overlay, const std::string& name) {
    const Texts shown = titles(overlay.tableView());
    for (std::size_t row = 0; row < shown.size(); ++row)
      if (shown[row] == name)
        return dynamic_cast<ui::DetailContactCell*>(overlay.tableView()->cellForRowAtIndexPath({0, static_cast<int>(row)}));
    return nullptr;
  }
  // The search's field emptied and `text` typed; its results come.
  void searchAgain(screens::SearchContactsResultViewController& overlay, const QString& text) {
    overlay.searchField()->setText("");
    overlay.searchField()->typeText(text);
    run(1);
  }
  // A tap on the result row with this name, on its clear button as a person does.
  bool tickResult(screens::SearchContactsResultViewController& overlay, const std::string& name) {
    ui::DetailContactCell* row = resultRow(overlay, name);
    if (!row) return false;
    uitest::tap(row->bgBtn());
    run(0.1);
    return true;
  }
  bool tickedInResults(screens::SearchContactsResultViewController& overlay, const std::string& name) {
    ui::DetailContactCell* row = resultRow(overlay, name);
    return row && row->bgBtn()->isSelected();
  }
  // A row of the picker's enterprise page shows its person ticked.
  bool tickedInList(const std::string& name) {
    ui::DetailContactCell* cell = pickerCell(name);
    return cell && cell->bgBtn()->isSelected();
  }
  Texts groupPageTitles() {
    contactsStack()->popToRootViewController(false);
    root.usersManager().prepareToGetGroupList();
    run(1);
    uitest::tap(contacts()->pageButton(ContactsPageGroup));
    run(0.5);
    return titles(ContactsPageGroup);
  }
  // The settings row with this title, tapped.
  bool tapSettingsRow(screens::GroupManagerViewController* settings, const std::string& title) {
    ui::TableView* table = settings->tableView();
    for (int section = 0; section < table->numberOfSections(); ++section)
      for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
        ui::TableViewCell* cell = table->cellForRowAtIndexPath({section, row});
        if (!cell || cell->textLabel()->text().toStdString() != title) continue;
        table->tapRowAtIndexPath({section, row});
        run(0.5);
        return true;
      }
    return false;
  }
  // The settings as the group chat's card button opens them, over `from`.
  screens::GroupManagerViewController* openSettings(ui::Screen& from, const std::string& id, const std::string& name) {
    screens::openGroupSettings(from, id, name);
    run(1);
    return qobject_cast<screens::GroupManagerViewController*>(top());
  }
  // A group chat the conversation list holds from an earlier run.
  void storeGroupConversation(const std::string& id, const std::string& name) {
    data::Conversation stored;
    stored.conversationID = id;
    stored.conversationName = name;
    stored.conversationType = data::MsgSendTypeGroup;
    root.dao().addConversation(stored);
    root.conversationManager().loadAllConversation();
  }
  Texts deliveries(const std::string& groupID) const {
    Texts out;
    for (const auto& d : responder.controlDeliveries())
      if (d.groupID == groupID) out.push_back(d.recipient + " " + d.content);
    return out;
  }
};

TEST_F(GroupsEndToEnd, CreateRenameDissolveThenCreateAndTransfer) {
  ASSERT_TRUE(openContactsTab());
  responder.setNextNewId(800);
  std::size_t mark = server.received().size();
  auto* chat = qobject_cast<screens::ChatDetailViewController*>(
      createFromTheContactsTab("Project X", {"Alice Archer"}, {"Bob Baker"}));
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX", "MSG"}),
            (Texts{"NEV 8 Project X", "AUIX 1002 4 800", "MSG Kvx_GroupDis:800 ADD:alice:Alice Archer",
                   "AUIX 1003 4 800", "MSG Kvx_GroupDis:800 ADD:bob:Bob Baker"}));
  EXPECT_EQ(deliveries("800"), (Texts{"alice ADD:alice:Alice Archer", "alice ADD:bob:Bob Baker",
                                      "bob ADD:bob:Bob Baker"}));
  // The new group's chat, in its created-group variant.
  EXPECT_EQ(chat->model().destination().destinationID, "800");
  EXPECT_TRUE(chat->model().destination().isGroup());
  EXPECT_TRUE(chat->model().destination().isCreateGroup);
  EXPECT_TRUE(chat->model().destination().isFromGroup);

  // Its settings from the chat's card button: the owner's layout once the group list names demo.
  ASSERT_NE(chat->cardItem(), nullptr);
  uitest::tap(chat->cardItem()->customButton());
  run(1);
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(top());
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(settings->settings().isOwnerLayout());
  EXPECT_EQ(settings->settings().rowCount(), 7u);
  EXPECT_TRUE(groupScreenshot("settings_owner_after_creation"));
  // The contacts tab lists it.
  EXPECT_EQ(groupPageTitles(), (Texts{"Click on the create a group", "Lunch club", "Release team", "Project X"}));

  // Rename through the name editor.
  settings = openSettings(*contacts(), "800", "Project X");
  ASSERT_NE(settings, nullptr);
  mark = server.received().size();
  ASSERT_TRUE(tapSettingsRow(settings, "Rename Group"));
  auto* editor = qobject_cast<screens::ModifySignViewController*>(top());
  ASSERT_NE(editor, nullptr);
  editor->mTextView()->setText("");
  editor->mTextView()->becomeFirstResponder();
  editor->mTextView()->insertText("Project Y");
  uitest::tap(editor->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"REV"}), Texts{"REV 800 Project Y"});
  EXPECT_EQ(responder.fixture().group("800")->name, "Project Y");
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);

  // Dissolve it: the confirmation, "DEG" to the members, "DEV", back to the root.
  settings = openSettings(*contacts(), "800", "Project Y");
  ASSERT_NE(settings, nullptr);
  mark = server.received().size();
  ASSERT_TRUE(tapSettingsRow(settings, "Dissolution Group"));
  ASSERT_NE(settings->dissolveAlert(), nullptr);
  settings->dissolveAlert()->tapButtonAtIndex(0);
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"MSG", "DEV"}), (Texts{"MSG Kvx_GroupDis:800 DEG:Group", "DEV 800"}));
  EXPECT_EQ(responder.fixture().group("800"), nullptr);
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);
  const Texts told = deliveries("800");
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(Texts(told.end() - 2, told.end()), (Texts{"alice DEG:Group", "bob DEG:Group"}));
  EXPECT_EQ(groupPageTitles(), (Texts{"Click on the create a group", "Lunch club", "Release team"}));

  // A second group, handed to carol from the transfer screen.
  ASSERT_NE(qobject_cast<screens::ChatDetailViewController*>(createFromTheContactsTab("Handover", {}, {"Carol Cole"})),
            nullptr);
  settings = openSettings(*top(), "801", "Handover");
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(tapSettingsRow(settings, "Transfer Group"));
  run(1);
  auto* transfer = qobject_cast<screens::TransferGroupViewController*>(top());
  ASSERT_NE(transfer, nullptr);
  int carol = -1;
  for (std::size_t i = 0; i < transfer->transfer().rows().size(); ++i)
    if (transfer->transfer().rows()[i]->userAccount == "carol") carol = static_cast<int>(i);
  ASSERT_GE(carol, 0);
  auto* carolRow = dynamic_cast<ui::DetailContactCell*>(transfer->tableView()->cellForRowAtIndexPath({0, carol}));
  ASSERT_NE(carolRow, nullptr);
  uitest::tap(carolRow->bgBtn());
  mark = server.received().size();
  uitest::tap(transfer->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"UGO", "MSG"}),
            (Texts{"UGO 801 1004", "MSG Kvx_GroupDis:801 TRA:1004;carol;Carol Cole:"}));
  EXPECT_EQ(top(), settings);
  EXPECT_FALSE(settings->settings().isOwnerLayout());
  EXPECT_EQ(responder.fixture().group("801")->ownerId, "1004");
  EXPECT_EQ(deliveries("801").back(), "carol TRA:1004;carol;Carol Cole:");
  EXPECT_TRUE(groupScreenshot("settings_member_after_transfer"));
}

// The rows of the settings the program opens reach the program's screens
// for this group: the shared files, the members, the picker for additions,
// the removal, the name editor and the transfer.
TEST_F(GroupsEndToEnd, TheSettingsRowsOpenTheProgramsScreensForTheGroup) {
  ASSERT_TRUE(openContactsTab());
  auto* settings = openSettings(*contacts(), "501", "Lunch club");
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->settings().isOwnerLayout());
  struct Row {
    std::string title;
    const char* screenClass;
  };
  const std::vector<Row> rows = {
      {"Check Group share files", "screens::groupfiles::GroupShareFileViewController"},
      {"Check Group Members", "screens::ContactgroupViewController"},
      {"Add Group Members", "screens::EnterpriseContactsViewController"},
      {"Delete Group Members", "screens::DeletGroupContactsViewController"},
      {"Rename Group", "screens::ModifySignViewController"},
      {"Transfer Group", "screens::TransferGroupViewController"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    ASSERT_TRUE(tapSettingsRow(settings, row.title));
    ASSERT_NE(top(), settings);
    EXPECT_STREQ(top()->metaObject()->className(), row.screenClass);
    contactsStack()->popToViewController(settings, false);
    run(0.5);
    ASSERT_EQ(top(), settings);
  }
  // The picker adds to this group.
  ASSERT_TRUE(tapSettingsRow(settings, "Add Group Members"));
  ASSERT_NE(picker(), nullptr);
  EXPECT_EQ(picker()->pickRequest().groupID, "501");
  EXPECT_FALSE(picker()->pickRequest().picked);
}

// From the group's settings: the members, a member added through the
// picker and one removed; the server sees each command, its roster and the
// members screen follow, and every members screen's Back returns to the
// settings.
TEST_F(GroupsEndToEnd, AMemberAddedAndOneRemovedFromTheSettings) {
  ASSERT_TRUE(openContactsTab());
  auto* settings = openSettings(*contacts(), "501", "Lunch club");
  ASSERT_NE(settings, nullptr);
  auto members = [&]() { return qobject_cast<screens::ContactgroupViewController*>(top()); };
  auto shownMembers = [&](screens::GroupMembersScreen& screen) {
    Texts names;
    for (const auto& m : screen.memberList().members()) names.push_back(m->userName.value_or(""));
    std::sort(names.begin(), names.end());
    return names;
  };
  auto back = [&](ui::Screen* screen) {
    ui::BarButtonItem* item = ui::leftNavBarItem(screen);
    if (!item || !item->customButton()) return false;
    uitest::tap(item->customButton());
    run(1);
    return true;
  };
  auto onServer = [&](const std::string& account) {
    for (const auto& item : responder.fixture().lists["501"])
      if (item.isUser && item.key == account) return true;
    return false;
  };

  ASSERT_TRUE(tapSettingsRow(settings, "Check Group Members"));
  run(1);
  ASSERT_NE(members(), nullptr);
  EXPECT_EQ(shownMembers(*members()), (Texts{"Alice Archer", "Bob Baker", "Carol Cole", "Demo User", "Erin Eddy"}));
  ASSERT_TRUE(back(members()));
  EXPECT_EQ(top(), settings);

  // Dave (Research) added through the picker.
  ASSERT_TRUE(tapSettingsRow(settings, "Add Group Members"));
  ASSERT_NE(picker(), nullptr);
  ASSERT_TRUE(openUnit("Research"));
  ASSERT_TRUE(tick("Dave Dunn"));
  std::size_t mark = server.received().size();
  uitest::tap(picker()->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"AUIX", "MSG"}),
            (Texts{"AUIX 1005 4 501", "MSG Kvx_GroupDis:501 ADD:dave:Dave Dunn"}));
  EXPECT_TRUE(onServer("dave"));
  ASSERT_NE(members(), nullptr);
  EXPECT_EQ(shownMembers(*members()),
            (Texts{"Alice Archer", "Bob Baker", "Carol Cole", "Dave Dunn", "Demo User", "Erin Eddy"}));
  EXPECT_TRUE(groupScreenshot("members_after_adding"));
  ASSERT_TRUE(back(members()));
  EXPECT_EQ(top(), settings);

  // Bob removed.
  ASSERT_TRUE(tapSettingsRow(settings, "Delete Group Members"));
  run(1);
  auto* removal = qobject_cast<screens::DeletGroupContactsViewController*>(top());
  ASSERT_NE(removal, nullptr);
  const Texts rows = titles(removal->tableView());
  const auto bob = std::find(rows.begin(), rows.end(), "Bob Baker");
  ASSERT_NE(bob, rows.end());
  auto* bobRow = dynamic_cast<ui::DetailContactCell*>(
      removal->tableView()->cellForRowAtIndexPath({0, static_cast<int>(bob - rows.begin())}));
  ASSERT_NE(bobRow, nullptr);
  uitest::tap(bobRow->bgBtn());
  run(0.1);
  EXPECT_TRUE(groupScreenshot("member_removal_ticked"));
  mark = server.received().size();
  uitest::tap(removal->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"REMX", "MSG"}),
            (Texts{"MSG Kvx_GroupDis:501 DEL:1003;bob:Bob Baker", "REMX 1003 4 501"}));
  EXPECT_FALSE(onServer("bob"));
  ASSERT_NE(members(), nullptr);
  EXPECT_EQ(shownMembers(*members()), (Texts{"Alice Archer", "Carol Cole", "Dave Dunn", "Demo User", "Erin Eddy"}));
  EXPECT_TRUE(groupScreenshot("members_after_removal"));
  ASSERT_TRUE(back(members()));
  EXPECT_EQ(top(), settings);
}

// A group chat opened before the group list named the group (a stored
// conversation): its settings carry the chat's name, so the rename editor
// starts from it.
TEST_F(GroupsEndToEnd, SettingsOpenedWithoutAGroupRecordCarryTheChatsName) {
  // The group list has not arrived yet (the server holds it back for now).
  server.onCommand("LGV", [](const core::KvxCommand&) {});
  ASSERT_TRUE(openContactsTab());
  ASSERT_TRUE(root.usersManager().groupArray()->empty());
  storeGroupConversation("777", "Old team");
  responder.fixture().groups.push_back({"777", "Old team", "1001", {}});
  responder.fixture().lists["777"].push_back({true, "demo"});
  auto* chat = openFromList("777");
  ASSERT_NE(chat, nullptr);
  run(1);  // its member list shows the own account a member
  EXPECT_EQ(chat->model().destination().destinationName, "Old team");
  ASSERT_NE(chat->cardItem(), nullptr);
  uitest::tap(chat->cardItem()->customButton());
  run(1);
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(messagesTab()->topViewController());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->settings().groupName().value_or(""), "Old team");
  // The group list comes: the own user owns the group, and the rename
  // editor starts from the chat's name.
  for (const auto& reply : responder.groupReplies())
    server.sendNow(reply.textForm(false, core::PercentEscaping::Doubled));
  run(1);
  ASSERT_TRUE(settings->settings().isOwnerLayout());
  ui::TableView* table = settings->tableView();
  for (int section = 0; section < table->numberOfSections(); ++section)
    for (int row = 0; row < table->numberOfRowsInSection(section); ++row)
      if (ui::TableViewCell* cell = table->cellForRowAtIndexPath({section, row});
          cell && cell->textLabel()->text() == "Rename Group")
        table->tapRowAtIndexPath({section, row});
  run(0.5);
  auto* editor = qobject_cast<screens::ModifySignViewController*>(messagesTab()->topViewController());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->mTextView()->text(), "Old team");
}

// The group scenario through the program's own screens against the fake
// server: from a colleague's details, a group created with a pick from the
// picker's search, then renamed in its settings. Back at the root, the
// conversation list, the groups page and the chat opened again show the
// new name and its members screen lists the creator and the members; after
// a reconnect it is all still so.
TEST_F(GroupsEndToEnd, CreatedFromDetailsWithASearchPickRenamedAndKeptAcrossAReconnect) {
  ASSERT_TRUE(openContactsTab());
  responder.setNextNewId(880);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Bob Baker"));
  run(1);
  auto* bobsChat = qobject_cast<screens::ChatDetailViewController*>(top());
  ASSERT_NE(bobsChat, nullptr);
  uitest::tap(bobsChat->cardItem()->customButton());
  run(1);
  auto* details = qobject_cast<screens::UserDetailViewController*>(top());
  ASSERT_NE(details, nullptr);
  details->tableView()->tapRowAtIndexPath({0, screens::UserDetailViewController::CreateGroupRow});
  run(0.5);
  auto* creation = qobject_cast<screens::CreateGroupViewController*>(top());
  ASSERT_NE(creation, nullptr);
  creation->nameField()->typeText("Project Z");
  uitest::tap(creation->nextButton());
  run(0.5);
  ASSERT_NE(picker(), nullptr);
  ASSERT_TRUE(picker()->isGroupChoose());
  EXPECT_EQ(picker()->pickRequest().presetAccount, "bob");

  // Li Na, found by the picker's search (the directory has not listed Research).
  ASSERT_EQ(root.usersManager().usersDict().count("lina"), 0u);
  picker()->searchBar()->becomeFirstResponder();
  run(0.5);
  screens::SearchContactsResultViewController* overlay = picker()->searchOverlay();
  ASSERT_NE(overlay, nullptr);
  overlay->searchField()->typeText("lina");
  run(1);
  ASSERT_EQ(titles(overlay->tableView()), Texts{"Li Na"});
  auto* found = dynamic_cast<ui::DetailContactCell*>(overlay->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(found, nullptr);
  uitest::tap(found->bgBtn());
  run(0.1);
  std::size_t mark = server.received().size();
  uitest::tap(overlay->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"NEV", "AUIX", "MSG"}),
            (Texts{"NEV 8 Project Z", "AUIX 1009 4 880", "MSG Kvx_GroupDis:880 ADD:lina:Li Na", "AUIX 1003 4 880",
                   "MSG Kvx_GroupDis:880 ADD:bob:Bob Baker"}));
  auto* chat = qobject_cast<screens::ChatDetailViewController*>(top());
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->model().destination().destinationID, "880");
  // A first message, so the messages tab lists the group's conversation.
  auto* input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  ASSERT_NE(input, nullptr);
  input->inputTextView()->typeText("Welcome");
  input->inputTextView()->pressReturn();
  run(1);

  // Renamed from its settings; the editor returns to the root.
  uitest::tap(chat->cardItem()->customButton());
  run(1);
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(top());
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->settings().isOwnerLayout());
  ASSERT_TRUE(tapSettingsRow(settings, "Rename Group"));
  auto* editor = qobject_cast<screens::ModifySignViewController*>(top());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->mTextView()->text(), "Project Z");
  editor->mTextView()->setText("");
  editor->mTextView()->becomeFirstResponder();
  editor->mTextView()->insertText("Project Omega");
  uitest::tap(editor->finishPickButton());
  run(2);
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);

  auto conversationName = [this]() -> std::string {
    messagesTab()->popToRootViewController(false);
    run(0.5);
    auto* history = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
    for (const auto& c : history->model()->conversations())
      if (c->conversationID == "880") return c->conversationName.value_or("");
    return "<not listed>";
  };
  auto shownMembers = [this](ui::Screen& from) {
    Texts names;
    from.navigationController()->popToViewController(&from, false);
    run(0.5);
    screens::openGroupSettings(from, "880", "");
    run(1);
    auto* s = qobject_cast<screens::GroupManagerViewController*>(from.navigationController()->topViewController());
    if (!s || !tapSettingsRow(s, "Check Group Members")) return Texts{"<no members screen>"};
    run(1);
    auto* members = qobject_cast<screens::ContactgroupViewController*>(from.navigationController()->topViewController());
    if (!members) return Texts{"<no members screen>"};
    for (const auto& m : members->memberList().members()) names.push_back(m->userName.value_or(""));
    std::sort(names.begin(), names.end());
    return names;
  };
  auto everythingShowsTheNewName = [&] {
    EXPECT_EQ(conversationName(), "Project Omega");
    const Texts groups = groupPageTitles();
    EXPECT_NE(std::find(groups.begin(), groups.end(), "Project Omega"), groups.end());
    EXPECT_EQ(std::find(groups.begin(), groups.end(), "Project Z"), groups.end());
    auto* reopened = openFromList("880");
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->title().toStdString(), "Project Omega");
    EXPECT_EQ(shownMembers(*reopened), (Texts{"Bob Baker", "Demo User", "Li Na"}));
  };
  {
    SCOPED_TRACE("after the rename");
    everythingShowsTheNewName();
  }
  EXPECT_TRUE(groupScreenshot("members_of_a_created_group"));

  // The server drops the connection; the client logs in again.
  const int logins = session.logins();
  server.close();
  run(10);
  ASSERT_EQ(session.logins(), logins + 1);
  ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  {
    SCOPED_TRACE("after a reconnect");
    everythingShowsTheNewName();
  }
}

// The owner's "DEL" naming the own account reaches the group's open chat
// before the server has applied the removal: the chat keeps its input until
// the server's list no longer names the own account, then says so and
// closes it; the members screen shows the list the server gives.
TEST_F(GroupsEndToEnd, TheOwnRemovalShowsInTheChatOnceTheServerHasAppliedIt) {
  ASSERT_TRUE(openContactsTab());
  storeGroupConversation("501", "Lunch club");
  auto* chat = openFromList("501");
  ASSERT_NE(chat, nullptr);
  run(1);
  ASSERT_FALSE(chat->ishiddenToolBar());
  world.loop.schedule(platform::seconds(2.5), [this] {
    auto& members = responder.fixture().lists["501"];
    std::erase_if(members, [](const auto& m) { return m.isUser && m.key == "demo"; });
  });
  controlMessage("501", "bob", "DEL:1001;demo:Demo User", "GC-OWN-REMOVAL");
  // Asked at once and 1 s after the first answer: the server still lists demo.
  EXPECT_FALSE(chat->ishiddenToolBar());
  EXPECT_TRUE(chat->inputArea() && chat->inputArea()->isVisible());
  run(4);
  EXPECT_TRUE(chat->ishiddenToolBar());
  EXPECT_FALSE(chat->inputArea() && chat->inputArea()->isVisible());
  ASSERT_NE(shownAlert(), nullptr);
  EXPECT_EQ(shownAlert()->message().toStdString(), core::texts::kKickedOutOfGroup);
  EXPECT_TRUE(groupScreenshot("own_removal_in_chat"));
}

// Li Na picked in either flow through each way the picker finds people:
// the search overlay's typed search ("SHO") and Return-key search ("SHU")
// name her "lina@korvex.example", the directory's page "lina". Whichever way,
// "AUIX" and the "ADD" message carry the account as the directory spells it,
// without a domain. A Return-key search that gives no user ID: her details,
// which name her "lina", bring it, and she joins once it is there.
enum class PickPath { Directory, TypedSearch, ReturnKeySearch, ReturnKeySearchWithoutID };
enum class PickFlow { Creation, Adding };
struct PickCase {
  const char* name;
  PickPath path;
  PickFlow flow;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }


class GroupPicks : public GroupsEndToEnd, public ::testing::WithParamInterface<PickCase> {
 protected:
  // In the picker shown now: Li Na ticked and confirmed.
  bool pickLiNa(PickPath path) {
    if (!picker()) return false;
    if (path == PickPath::Directory) {
      uitest::tap(picker()->pageButton(ContactsPageEnterprise));
      run(0.5);
      if (!openUnit("Research") || !tick("Li Na")) return false;
      uitest::tap(picker()->finishPickButton());
      run(2);
      return true;
    }
    picker()->searchBar()->becomeFirstResponder();
    run(0.5);
    screens::SearchContactsResultViewController* overlay = picker()->searchOverlay();
    if (!overlay) return false;
    overlay->searchField()->typeText("lina");
    responder.contactSearchGivesIDs = path != PickPath::ReturnKeySearchWithoutID;
    if (path == PickPath::ReturnKeySearch || path == PickPath::ReturnKeySearchWithoutID)
      overlay->searchField()->pressReturn();
    run(1);
    if (titles(overlay->tableView()) != Texts{"Li Na"}) return false;
    auto* found = dynamic_cast<ui::DetailContactCell*>(overlay->tableView()->cellForRowAtIndexPath({0, 0}));
    if (!found) return false;
    uitest::tap(found->bgBtn());
    run(0.1);
    uitest::tap(overlay->finishPickButton());
    run(2);
    return true;
  }
};

TEST_P(GroupPicks, GoOnWithTheDirectorysSpellingOfTheBareAccount) {
  ASSERT_TRUE(openContactsTab());
  responder.setNextNewId(880);
  std::string groupID = "501";
  std::size_t mark = 0;
  if (GetParam().flow == PickFlow::Creation) {
    groupID = "880";
    ASSERT_TRUE(startGroupCreation("Picks"));
  } else {
    auto* settings = openSettings(*contacts(), "501", "Lunch club");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(tapSettingsRow(settings, "Add Group Members"));
  }
  mark = server.received().size();
  ASSERT_TRUE(pickLiNa(GetParam().path));

  Texts additions;
  for (std::size_t i = mark; i < server.received().size(); ++i) {
    const auto& c = server.received()[i];
    if (c.cmdName == "AUIX")
      additions.push_back("AUIX " + c.GetArg(1).value_or("") + " " + c.GetArg(3).value_or("") + " " +
                          c.GetProp("LoginName").value_or("") + " " + c.GetProp("Name").value_or(""));
    else if (c.cmdName == "MSG" && c.GetProp("msgtype") == "14")
      additions.push_back("MSG " + c.content);
  }
  EXPECT_EQ(additions, (Texts{"AUIX 1009 " + groupID + " lina Li Na", "MSG ADD:lina:Li Na"}));
  EXPECT_EQ(std::count_if(responder.fixture().lists[groupID].begin(), responder.fixture().lists[groupID].end(),
                          [](const auto& item) { return item.isUser && item.key == "lina"; }),
            1);
}

INSTANTIATE_TEST_SUITE_P(
    PathsAndFlows, GroupPicks,
    ::testing::Values(PickCase{"DirectoryInCreation", PickPath::Directory, PickFlow::Creation},
                      PickCase{"TypedSearchInCreation", PickPath::TypedSearch, PickFlow::Creation},
                      PickCase{"ReturnKeySearchInCreation", PickPath::ReturnKeySearch, PickFlow::Creation},
                      PickCase{"ReturnKeySearchWithoutIDInCreation", PickPath::ReturnKeySearchWithoutID,
                               PickFlow::Creation},
                      PickCase{"DirectoryWhileAdding", PickPath::Directory, PickFlow::Adding},
                      PickCase{"TypedSearchWhileAdding", PickPath::TypedSearch, PickFlow::Adding},
                      PickCase{"ReturnKeySearchWhileAdding", PickPath::ReturnKeySearch, PickFlow::Adding}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.name); });

// The picker holds one set of picks, its list and its search results alike.
// In group creation: Alice and Bob ticked in the list show ticked in the
// results, whose "Confirm" is on at once; Carol ticked in the results and
// the search left by its Cancel (a click) shows ticked in the list at once;
// Dave ticked there and the search left by the keys (Tab to Cancel, Space),
// and Zhang Wei ticked there and the search closed by Escape, stay picked
// too. The bar's "Confirm" makes the group with all five, in tick order.
TEST_F(GroupsEndToEnd, InCreationTheListAndTheSearchResultsPickForOneGroup) {
  ASSERT_TRUE(openContactsTab());
  QApplication::setActiveWindow(&window);
  responder.setNextNewId(880);
  ASSERT_TRUE(startGroupCreation("Everyone"));
  uitest::tap(picker()->pageButton(ContactsPageEnterprise));
  run(0.5);
  ASSERT_TRUE(tick("Alice Archer"));
  ASSERT_TRUE(openUnit("Sales"));
  ASSERT_TRUE(tick("Bob Baker"));

  screens::SearchContactsResultViewController* overlay = searchFor("bob");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(tickedInResults(*overlay, "Bob Baker")) << "ticked in the list, not in the results";
  EXPECT_TRUE(overlay->finishPickButton()->isEnabled());

  // Carol, ticked in the results; Cancel clicked.
  searchAgain(*overlay, "carol");
  ASSERT_TRUE(tickResult(*overlay, "Carol Cole"));
  uitest::tap(overlay->topCancelButton());
  run(0.5);
  ASSERT_EQ(picker()->searchOverlay(), nullptr);
  EXPECT_TRUE(tickedInList("Carol Cole")) << "the tick in the results went with the search";
  EXPECT_TRUE(tickedInList("Bob Baker"));
  EXPECT_TRUE(picker()->finishPickButton()->isEnabled());

  // Dave, ticked in the results; Cancel reached by Tab and pressed by Space.
  overlay = searchFor("dave");
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(tickResult(*overlay, "Dave Dunn"));
  overlay->searchField()->becomeFirstResponder();
  for (int i = 0; i < 10 && QApplication::focusWidget() != overlay->topCancelButton(); ++i)
    testsupport::pressKey(&window, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), overlay->topCancelButton()) << "Tab never reached Cancel";
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.5);
  ASSERT_EQ(picker()->searchOverlay(), nullptr);

  // Escape closes the search as Cancel does: from its field, and after a
  // tick in the results (Zhang Wei's) and a search by Return, which leaves
  // the focus nowhere.
  overlay = searchFor("zhang");
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), overlay->searchField()->lineEdit());
  testsupport::pressKey(&window, Qt::Key_Escape);
  run(0.5);
  ASSERT_EQ(picker()->searchOverlay(), nullptr) << "Escape in the field left the search open";
  EXPECT_EQ(top(), picker());
  overlay = searchFor("zhang");
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(tickResult(*overlay, "Zhang Wei"));
  overlay->searchField()->becomeFirstResponder();
  testsupport::pressKey(&window, Qt::Key_Return);
  run(1);
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  testsupport::pressKey(&window, Qt::Key_Escape);
  run(0.5);
  ASSERT_EQ(picker()->searchOverlay(), nullptr) << "Escape with the focus nowhere left the search open";
  EXPECT_EQ(top(), picker());

  // Up and into Research: Dave and Zhang Wei show ticked.
  uitest::tap(ui::leftNavBarItem(picker())->customView());
  run(0.5);
  ASSERT_TRUE(openUnit("Research"));
  EXPECT_TRUE(tickedInList("Dave Dunn"));
  EXPECT_TRUE(tickedInList("Zhang Wei"));

  const std::size_t mark = server.received().size();
  uitest::tap(picker()->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"AUIX"}), (Texts{"AUIX 1002 4 880", "AUIX 1003 4 880", "AUIX 1004 4 880",
                                                   "AUIX 1005 4 880", "AUIX 1008 4 880"}));
}

// Adding to a group: Zhang Wei and Li Na ticked in the list show ticked in
// the results; Li Na unticked there and Dave ticked. The results' "Confirm"
// adds Zhang Wei and Dave, and nobody else.
TEST_F(GroupsEndToEnd, WhileAddingTheListAndTheSearchResultsPickForOneGroup) {
  ASSERT_TRUE(openContactsTab());
  auto* settings = openSettings(*contacts(), "501", "Lunch club");
  ASSERT_TRUE(settings && tapSettingsRow(settings, "Add Group Members") && picker());
  ASSERT_TRUE(openUnit("Research"));
  ASSERT_TRUE(tick("Zhang Wei"));
  ASSERT_TRUE(tick("Li Na"));

  screens::SearchContactsResultViewController* overlay = searchFor("zhang");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(tickedInResults(*overlay, "Zhang Wei")) << "ticked in the list, not in the results";
  searchAgain(*overlay, "lina");
  ASSERT_TRUE(tickedInResults(*overlay, "Li Na"));
  ASSERT_TRUE(tickResult(*overlay, "Li Na"));
  searchAgain(*overlay, "dave");
  ASSERT_TRUE(tickResult(*overlay, "Dave Dunn"));
  ASSERT_TRUE(overlay->finishPickButton()->isEnabled());

  const std::size_t mark = server.received().size();
  uitest::tap(overlay->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"AUIX", "MSG"}),
            (Texts{"AUIX 1008 4 501", "MSG Kvx_GroupDis:501 ADD:zhangwei:Zhang Wei", "AUIX 1005 4 501",
                   "MSG Kvx_GroupDis:501 ADD:dave:Dave Dunn"}));
  auto onServer = [&](const std::string& account) {
    const auto& members = responder.fixture().lists["501"];
    return std::any_of(members.begin(), members.end(),
                       [&](const auto& item) { return item.isUser && item.key == account; });
  };
  EXPECT_TRUE(onServer("zhangwei"));
  EXPECT_TRUE(onServer("dave"));
  EXPECT_FALSE(onServer("lina"));
}

}  // namespace
