// The keyboard focus on a group's member list stays on the member it was on
// when a presence notice reorders the list (online members first).
#include <QApplication>

#include "groups/GroupsFixture.h"
#include "screens/groups/ContactgroupViewController.h"
#include "support/qt/ListKeys.h"
#include "support/qt/ScreenReader.h"
#include "ui/FocusRing.h"
#include "ui/TableView.h"

namespace {

class MemberListFocus : public groupstest::GroupsTest {
 protected:
  MemberListFocus() { QApplication::setActiveWindow(&window); }
  // The row the keyboard focus is in, if any.
  static std::optional<ui::IndexPath> focusedRow() {
    const auto mark = ui::TableView::rowFocusOf(QApplication::focusWidget());
    return mark ? std::optional<ui::IndexPath>(mark->indexPath) : std::nullopt;
  }
  void presence(const std::string& account, int code) {
    core::KvxCommand command("NTE");
    command.arrayParam = {"NUSS", std::to_string(code), account};
    server.sendNow(command.textForm(false, core::PercentEscaping::Doubled));
    run(1);
  }
};

TEST_F(MemberListFocus, TheFocusStaysOnTheMemberAPresenceNoticeMoves) {
  ASSERT_TRUE(openContactsTab());
  auto* members = show(new screens::ContactgroupViewController({root.platform().notifications, {}, {}, nullptr}, "501",
                                                               "", "Lunch club"));
  run(2);
  const auto& list = members->memberList();
  ASSERT_TRUE(list.rowOf("carol").has_value());
  const int carolBefore = *list.rowOf("carol");
  ASSERT_GT(carolBefore, 0);
  // Tab into the list, then Down to Carol's row.
  ASSERT_TRUE(testsupport::tabInto(&window, members->tableView(), 60));
  for (int press = 0; press < 60 && focusedRow() != ui::IndexPath{0, carolBefore}; ++press)
    testsupport::pressKey(&window, Qt::Key_Down);
  ASSERT_EQ(focusedRow(), (ui::IndexPath{0, carolBefore}));
  ASSERT_TRUE(ui::FocusRing::isAround(QApplication::focusWidget()));

  // Alice goes offline: the list is ordered again and Carol moves up.
  presence("alice", 0);
  const int carolAfter = *list.rowOf("carol");
  ASSERT_NE(carolAfter, carolBefore);
  EXPECT_EQ(focusedRow(), (ui::IndexPath{0, carolAfter}));
  EXPECT_TRUE(ui::FocusRing::isAround(QApplication::focusWidget()));
}

}  // namespace
