// The group screens for the keyboard and a screen reader on an English
// desktop: the dissolve alert keeps the group on Return and on Escape,
// Escape on the name editor asks as its Back does and keeps a typed name on
// the creation screen, the
// members screen shows its loading line until the server's list comes, the
// picking rows are check boxes, and rows that cannot be picked read as the
// person and why.
#include <functional>

#include "GroupsFixture.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/MemberPicking.h"
#include "screens/contacts/SearchContactsResultViewController.h"
#include "screens/groups/ContactgroupViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/GroupMemberScreens.h"
#include "screens/groups/GroupMembersScreen.h"
#include "screens/groups/TransferGroupViewController.h"
#include "screens/groups/CreateGroupViewController.h"
#include "screens/groups/GroupScreenCatalog.h"
#include "screens/settings/ModifySignViewController.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "support/qt/TypedKeys.h"
#include "ui/TextArea.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include "ui/DetailContactCell.h"
#include "support/qt/EnglishScreens.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using groupstest::GroupsTest;
using Texts = std::vector<std::string>;

class GroupScreensForKeys : public GroupsTest {
 protected:
  // The person works in the program's window: it has the keyboard.
  GroupScreensForKeys() { QApplication::setActiveWindow(&window); }
  testsupport::ScopedEnglishTable english;
};

TEST_F(GroupScreensForKeys, TheDissolveAlertKeepsTheGroupOnReturnAndEscape) {
  ASSERT_TRUE(openContactsTab());
  auto* screen = show(new screens::GroupManagerViewController(services(), *group("501", "Lunch club", std::string("1001"))));
  const std::size_t mark = server.received().size();
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    screen->openRow(screens::GroupSettings::Row::Dissolve);
    run(0.2);
    ui::AlertView* alert = screen->dissolveAlert();
    ASSERT_NE(alert, nullptr);
    QAccessibleInterface* read = testsupport::findShown(&window, QAccessible::AlertMessage, "Attention");
    ASSERT_NE(read, nullptr) << "the alert is not in the window's tree";
    EXPECT_EQ(read->text(QAccessible::Description), "Dissolve this group? Its chat ends for every member.");
    EXPECT_EQ(testsupport::shownNames(read->object(), QAccessible::Button), (QStringList{"OK", "Cancel"}));
    // The focus starts on the button that keeps the group.
    EXPECT_EQ(window.focusWidget(), alert->buttonAtIndex(1));
    testsupport::pressKey(&window, key);
    run(1);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  }
  EXPECT_EQ(transcriptFrom(mark, {"MSG", "DEV"}), Texts{});
  EXPECT_EQ(top(), screen);
  EXPECT_NE(responder.fixture().group("501"), nullptr);

  // Tab to the dissolving button and Return: the person chose it.
  screen->openRow(screens::GroupSettings::Row::Dissolve);
  run(0.2);
  testsupport::pressKey(&window, Qt::Key_Tab);
  ASSERT_EQ(window.focusWidget(), screen->dissolveAlert()->buttonAtIndex(0));
  EXPECT_TRUE(groupScreenshot("english_group_dissolve_alert_keyboard")) << "the focus ring on OK";
  testsupport::pressKey(&window, Qt::Key_Return);
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"DEV"}), (Texts{"DEV 501"}));
}

TEST_F(GroupScreensForKeys, TheMembersScreenShowsItsLoadingLineUntilTheListComes) {
  ASSERT_TRUE(openContactsTab());
  // The server takes its time with the members.
  std::vector<core::KvxCommand> asked;
  server.onCommand("LIM", [&](const core::KvxCommand& c) { asked.push_back(c); });
  auto* members = show(new screens::ContactgroupViewController({root.platform().notifications, {}, {}, nullptr}, "502",
                                                               "", "Release team"));
  ASSERT_TRUE(members->memberList().members().empty());
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(members->tableView()->shownEmptyListText(), "Loading…");
  bool spinning = false;
  testsupport::walkShown(QAccessible::queryAccessibleInterface(members), [&](QAccessibleInterface* e) {
    spinning = spinning || (e->role() == QAccessible::ProgressBar && e->state().busy);
  });
  EXPECT_TRUE(spinning) << "no loading spinner";
  for (const auto& reply : responder.listReplies("4", "502")) server.sendCommand(reply);
  run(2);
  EXPECT_FALSE(members->memberList().members().empty());
  EXPECT_EQ(members->tableView()->shownEmptyListText(), "");
  testsupport::expectEnglishAndNamed(&window, "group members",
                                     {"Release team", "Dave Dunn", "Demo User", "Testing", "Own line"});
  EXPECT_TRUE(groupScreenshot("english_group_members"));
}

// The members list refused, lost with the connection or never answered: the
// loading line ends with the failure line, and a pull asks again, which
// ends with the members or with "No members".
TEST_F(GroupScreensForKeys, TheMembersScreenEndsItsLoadingWhenNoListComes) {
  ASSERT_TRUE(openContactsTab());
  struct Case {
    const char* what;
    const char* groupID;
    std::function<void()> serverSide;
    double wait;  // seconds before the loading line ends
    const char* afterThePull;
  };
  const Case cases[] = {
      {"refused", "601", [&] { responder.failNext("LIM", "500"); }, 0, ""},
      {"connection ended", "602", [&] { server.onCommand("LIM", [&](const core::KvxCommand&) { server.close(); }); }, 0,
       ""},
      {"never answered", "603", [&] { server.onCommand("LIM", [](const core::KvxCommand&) {}); },
       screens::GroupMembersScreen::kListWait, "No members"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& directory = responder.fixture();
    directory.groups.push_back({c.groupID, "Night shift", "1005", {}});
    if (*c.afterThePull == '\0') directory.lists[c.groupID] = {{true, "dave"}};
    c.serverSide();
    auto* members = show(new screens::ContactgroupViewController({root.platform().notifications, {}, {}, nullptr},
                                                                 c.groupID, "", "Night shift"));
    if (c.wait > 0) {
      run(c.wait - 1);
      EXPECT_EQ(members->tableView()->shownEmptyListText(), "Loading…");
    }
    run(1);
    EXPECT_EQ(members->tableView()->shownEmptyListText(), "The list could not be loaded. Pull down to try again.");
    testsupport::expectEnglishAndNamed(&window, "group members not loaded", {"Night shift"});
    // Back online with a server that answers, the pull asks again.
    responder.answerAgain();
    run(10);
    members->refreshHeader()->beginRefreshing();
    EXPECT_EQ(members->tableView()->shownEmptyListText(), "Loading…");
    run(2);
    EXPECT_EQ(members->tableView()->shownEmptyListText(), c.afterThePull);
    EXPECT_EQ(members->memberList().members().empty(), *c.afterThePull != '\0');
    contactsStack()->popViewController(false);
    run(0.5);
  }
}

// The rows of the screens that pick people (for a new group or an added
// member, to remove, to take over a group) read as check boxes named after
// the person, checked as their box shows; a screen reader's toggle and
// Space on the focused row tick and untick them, Space after Space.
TEST_F(GroupScreensForKeys, PickingRowsAreCheckBoxesWithTheirCheckedState) {
  ASSERT_TRUE(openContactsTab());
  struct Picker {
    const char* what;
    std::function<ui::TableView*()> open;
  };
  const Picker pickers[] = {
      {"people for a new group",
       [&] {
         screens::MemberPickRequest request;
         request.title = "Pick people";
         request.picked = [](screens::MemberPickState::People) {};
         screens::openMemberPicker(*contacts(), std::move(request));
         run(1);
         auto* picker = qobject_cast<screens::EnterpriseContactsViewController*>(top());
         return picker ? picker->tableOfPage(screens::ContactsPageEnterprise) : nullptr;
       }},
      {"members to remove",
       [&] {
         screens::openMemberRemoval(*contacts(), "501", "Lunch club");
         run(1);
         auto* removal = qobject_cast<screens::GroupMembersScreen*>(top());
         return removal ? removal->tableView() : nullptr;
       }},
      {"the member to take the group over",
       [&] {
         return show(new screens::TransferGroupViewController(services(), "501", std::string("Lunch club")))
             ->tableView();
       }},
  };
  // The first row of the table that offers a box, or the row of that name.
  auto rowOf = [](ui::TableView* table, const QString& name) -> ui::DetailContactCell* {
    for (const auto& path : table->indexPathsForVisibleRows()) {
      auto* cell = qobject_cast<ui::DetailContactCell*>(table->cellForRowAtIndexPath(path));
      if (!cell || !cell->checkBtn()->isVisibleTo(cell)) continue;
      if (name.isEmpty() || cell->textLabel()->text() == name) return cell;
    }
    return nullptr;
  };
  for (const Picker& p : pickers) {
    SCOPED_TRACE(p.what);
    ui::TableView* table = p.open();
    ASSERT_NE(table, nullptr);
    ui::DetailContactCell* row = rowOf(table, {});
    ASSERT_NE(row, nullptr) << "no row to pick";
    const QString name = row->textLabel()->text();
    ASSERT_FALSE(name.isEmpty());
    testsupport::Reading read = testsupport::readingOf(row->bgBtn());
    EXPECT_EQ(testsupport::roleName(read.role), "check box");
    EXPECT_EQ(read.name, name);
    EXPECT_FALSE(read.checked);
    EXPECT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(row->bgBtn()),
                                                QAccessibleActionInterface::toggleAction()));
    run(0.5);
    row = rowOf(table, name);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(testsupport::readingOf(row->bgBtn()).checked) << "the toggle did not tick it";
    row->bgBtn()->setFocus(Qt::TabFocusReason);
    // Space after Space, the focus set once: each redraw of the rows leaves
    // it on the same row's box.
    for (bool checked : {false, true, false}) {
      testsupport::pressKey(&window, Qt::Key_Space);
      run(0.5);
      row = rowOf(table, name);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(testsupport::readingOf(row->bgBtn()).checked, checked) << "Space did not reach the row";
      EXPECT_EQ(QApplication::focusWidget(), row->bgBtn()) << "the focus left the row";
    }
    contactsStack()->popToRootViewController(false);
    run(0.5);
  }
}

// The name editor's Back asks before it drops the name, untouched or not:
// Escape asks the same, and Escape on that question keeps the editor.
TEST_F(GroupScreensForKeys, EscapeOnTheGroupNameEditorAsksAsItsBackDoes) {
  ASSERT_TRUE(openContactsTab());
  // The settings as the group chat's card button opens them, with the program's own openings.
  auto* settings = show(qobject_cast<screens::GroupManagerViewController*>(screens::makeGroupSettings(
      screens::programGroupServices(root.platform().notifications, {}), *group("501", "Lunch club", std::string("1001")))));
  ASSERT_NE(settings, nullptr);
  settings->openRow(screens::GroupSettings::Row::Rename);
  run(0.5);
  auto* editor = qobject_cast<screens::ModifySignViewController*>(top());
  ASSERT_NE(editor, nullptr);
  const QString notSaved = QString::fromStdString(platform::localized(core::texts::kGroupNameNotSaved));
  for (const char* typed : {"", " B"}) {
    SCOPED_TRACE(std::string("typed \"") + typed + "\"");
    uitest::tap(editor->mTextView()->editor());
    testsupport::typeKeys(&window, typed);
    const QString name = editor->mTextView()->text();
    testsupport::pressKey(&window, Qt::Key_Escape);
    run(0.5);
    ui::AlertView* asked = shownAlert();
    ASSERT_NE(asked, nullptr) << "Escape left without asking";
    EXPECT_EQ(asked->message(), notSaved);
    ASSERT_EQ(top(), editor);
    testsupport::pressKey(&window, Qt::Key_Escape);
    run(0.5);
    EXPECT_EQ(shownAlert(), nullptr);
    ASSERT_EQ(top(), editor);
    EXPECT_EQ(editor->mTextView()->text(), name);
  }
}

TEST_F(GroupScreensForKeys, EscapeOnTheCreationScreenKeepsATypedName) {
  ASSERT_TRUE(openContactsTab());
  ui::Screen* below = top();
  auto* screen = show(new screens::CreateGroupViewController(services()));
  uitest::tap(screen->nameField()->lineEdit());
  testsupport::typeKeys(&window, "Team");
  testsupport::pressKey(&window, Qt::Key_Escape);
  run(0.5);
  ASSERT_EQ(top(), screen) << "Escape dropped the typed name";
  EXPECT_EQ(screen->nameField()->text(), "Team");
  for (int i = 0; i < 4; ++i) testsupport::pressKey(&window, Qt::Key_Backspace);
  ASSERT_TRUE(screen->nameField()->text().isEmpty());
  testsupport::pressKey(&window, Qt::Key_Escape);
  run(0.5);
  EXPECT_EQ(top(), below) << "with no name typed Escape goes back";
}

// The picking rows of people who cannot be picked read as the person, why
// and unavailable, never as a bare list item or a box that does nothing:
// a member found by the adding picker's search, and the own row of the
// removal and the transfer lists.
TEST_F(GroupScreensForKeys, RowsThatCannotBePickedReadAsThePersonAndWhy) {
  ASSERT_TRUE(openContactsTab());
  auto rowNamed = [](ui::TableView* table, const QString& name) -> ui::DetailContactCell* {
    for (const auto& path : table ? table->indexPathsForVisibleRows() : std::vector<ui::IndexPath>{})
      if (auto* cell = qobject_cast<ui::DetailContactCell*>(table->cellForRowAtIndexPath(path));
          cell && cell->textLabel()->text() == name)
        return cell;
    return nullptr;
  };
  struct Case {
    const char* what;
    std::function<ui::TableView*()> open;
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"a member found by the adding picker's search",
       [&]() -> ui::TableView* {
         screens::MemberPickRequest request;
         request.groupID = "501";
         request.groupName = "Lunch club";
         request.unpickableAccounts = {"bob"};
         screens::openMemberPicker(*contacts(), std::move(request));
         run(1);
         auto* picker = qobject_cast<screens::EnterpriseContactsViewController*>(top());
         if (!picker) return nullptr;
         picker->searchBar()->becomeFirstResponder();
         run(0.5);
         if (!picker->searchOverlay()) return nullptr;
         picker->searchOverlay()->searchField()->typeText("bob");
         run(1.5);
         return picker->searchOverlay()->tableView();
       },
       "Bob Baker", "Already in the group"},
      {"the own row of the members to remove",
       [&]() -> ui::TableView* {
         screens::openMemberRemoval(*contacts(), "501", "Lunch club");
         run(1);
         auto* removal = qobject_cast<screens::GroupMembersScreen*>(top());
         return removal ? removal->tableView() : nullptr;
       },
       "Demo User", "This is you"},
      {"the own row of the members to take the group over",
       [&] {
         return show(new screens::TransferGroupViewController(services(), "501", std::string("Lunch club")))
             ->tableView();
       },
       "Demo User", "This is you"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::TableView* table = c.open();
    ui::DetailContactCell* row = rowNamed(table, c.name);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->checkBtn()->isVisibleTo(row));
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(row->bgBtn());
    const testsupport::Reading reading = testsupport::readingOf(read);
    EXPECT_EQ(testsupport::roleName(reading.role), "list item");
    EXPECT_EQ(reading.name.toStdString(), c.name);
    EXPECT_TRUE(reading.disabled) << "read as unavailable";
    EXPECT_FALSE(read->state().checkable);
    EXPECT_EQ(read->text(QAccessible::Description).toStdString(), c.reason);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Description).toStdString(), c.reason)
        << "the row, reached with Tab, says the same";
    // A tap on it picks nothing.
    uitest::tap(row->bgBtn());
    run(0.5);
    row = rowNamed(table, c.name);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(testsupport::readingOf(row->bgBtn()).checked);
    if (auto* picker = qobject_cast<screens::EnterpriseContactsViewController*>(top()); picker && picker->searchOverlay()) {
      EXPECT_FALSE(picker->searchOverlay()->finishPickButton()->isEnabled());
      picker->searchOverlay()->topCancel();
    }
    run(0.5);
    contactsStack()->popToRootViewController(false);
    run(0.5);
  }
}

}  // namespace
