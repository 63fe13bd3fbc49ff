// The group screens for the keyboard and a screen reader on an English
// desktop: the dissolve alert keeps the group on Return and on Escape, and
// the members screen shows its loading line until the server's list comes.
#include "GroupsFixture.h"
#include "screens/groups/ContactgroupViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/GroupMembersScreen.h"
#include "support/qt/EnglishScreens.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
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

}  // namespace
