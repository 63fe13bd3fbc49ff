// The transfer screen in the program's window, logged in to the fake
// server: its rows, the one choice kept by person across re-orders, the
// own row, and the transfer.
#include "GroupsFixture.h"
#include "screens/groups/TransferGroupViewController.h"
#include "ui/Button.h"
#include "ui/DetailContactCell.h"
#include "ui/Label.h"
#include "ui/RefreshHeaderView.h"
#include "ui/UiTestSupport.h"

namespace {

using groupstest::GroupsTest;
using Texts = std::vector<std::string>;
using screens::TransferGroupViewController;

class TransferScreen : public GroupsTest {
 protected:
  TransferGroupViewController* open() {
    if (!openContactsTab()) return nullptr;
    return show(new TransferGroupViewController(services(), "501", std::string("Lunch club")));
  }
  static Texts accounts(TransferGroupViewController* screen) {
    Texts out;
    for (const auto& u : screen->transfer().rows()) out.push_back(u->userAccount.value_or("?"));
    return out;
  }
  static int rowOf(TransferGroupViewController* screen, const std::string& account) {
    const auto& rows = screen->transfer().rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->userAccount == account) return static_cast<int>(i);
    return -1;
  }
  static ui::DetailContactCell* cell(TransferGroupViewController* screen, int row) {
    return dynamic_cast<ui::DetailContactCell*>(screen->tableView()->cellForRowAtIndexPath({0, row}));
  }
  // Which rows show a ticked box, and which a box at all.
  static Texts boxes(TransferGroupViewController* screen) {
    Texts out;
    for (int r = 0; r < static_cast<int>(screen->transfer().rows().size()); ++r) {
      ui::DetailContactCell* c = cell(screen, r);
      if (!c) {
        out.push_back("?");
        continue;
      }
      if (c->checkBtn()->isHidden()) {
        out.push_back("-");
        continue;
      }
      const bool ticked = c->checkBtn()->backgroundImageForState(ui::ControlStateNormal).name() == "checkbox2_greenpressed";
      out.push_back(ticked ? "x" : "o");
    }
    return out;
  }
};

TEST_F(TransferScreen, MembersAreOrderedByPresenceAndIndexTheOwnRowHasNoBox) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->title(), "Group members");
  // The exchange sort alone, from the stored order (demo, alice, bob, carol,
  // erin): demo (5) goes after bob (5) by item index, alice (3) and bob (5)
  // differ in an online code and keep their order, and of the two offline
  // codes carol (0) goes after erin (4). No online/offline regrouping follows.
  EXPECT_EQ(accounts(screen), (Texts{"alice", "bob", "demo", "erin", "carol"}));
  EXPECT_EQ(boxes(screen), (Texts{"o", "o", "-", "o", "o"}));
  EXPECT_FALSE(screen->finishPickButton()->isEnabled());
  EXPECT_TRUE(cell(screen, 0)->avatarMaskView()->isHidden());
  EXPECT_FALSE(cell(screen, 3)->avatarMaskView()->isHidden());
  EXPECT_EQ(cell(screen, 0)->detailTextLabel()->text().toStdString(), "OnlineHead of everything");
  EXPECT_TRUE(groupScreenshot("transfer"));
}

TEST_F(TransferScreen, TappingChoosesOneMemberAndTappingAgainClears) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  const int alice = rowOf(screen, "alice"), bob = rowOf(screen, "bob"), demo = rowOf(screen, "demo");
  uitest::tap(cell(screen, alice)->bgBtn());
  EXPECT_EQ(boxes(screen), (Texts{"x", "o", "-", "o", "o"}));
  EXPECT_TRUE(screen->finishPickButton()->isEnabled());
  uitest::tap(cell(screen, alice)->bgBtn());
  EXPECT_EQ(boxes(screen), (Texts{"o", "o", "-", "o", "o"}));
  EXPECT_FALSE(screen->finishPickButton()->isEnabled());
  uitest::tap(cell(screen, alice)->bgBtn());
  uitest::tap(cell(screen, bob)->bgBtn());
  EXPECT_EQ(boxes(screen), (Texts{"o", "x", "-", "o", "o"}));
  // The own row cannot be chosen.
  screen->chooseRow(demo);
  EXPECT_EQ(boxes(screen), (Texts{"o", "x", "-", "o", "o"}));
  EXPECT_TRUE(groupScreenshot("transfer_chosen"));
}

TEST_F(TransferScreen, TheChoiceFollowsThePersonWhenPresenceReordersTheRows) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  screen->chooseRow(rowOf(screen, "carol"));
  EXPECT_EQ(boxes(screen), (Texts{"o", "o", "-", "o", "x"}));
  // Carol comes online and moves up past erin; the mark moves with her.
  responder.sendPresence("carol", 6);
  run(1);
  EXPECT_EQ(accounts(screen), (Texts{"alice", "bob", "demo", "carol", "erin"}));
  EXPECT_EQ(boxes(screen), (Texts{"o", "o", "-", "x", "o"}));
  EXPECT_EQ(screen->transfer().chosenRow(), static_cast<std::size_t>(rowOf(screen, "carol")));
  const std::size_t mark = server.received().size();
  uitest::tap(screen->finishPickButton());
  run(2);
  EXPECT_EQ(transcriptFrom(mark, {"UGO", "MSG"}),
            (Texts{"UGO 501 1004", "MSG Kvx_GroupDis:501 TRA:1004;carol;Carol Cole:"}));
  // The screen went at once.
  EXPECT_NE(top(), screen);
}

TEST_F(TransferScreen, AChosenMemberWhoLeavesTheListIsNoLongerChosen) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  screen->chooseRow(rowOf(screen, "erin"));
  EXPECT_TRUE(screen->finishPickButton()->isEnabled());
  auto& members = responder.fixture().lists["501"];
  members.erase(std::remove_if(members.begin(), members.end(), [](const auto& m) { return m.key == "erin"; }),
                members.end());
  // A pull asks for the list again; its arrival ends the pull.
  screen->header()->beginRefreshing();
  run(1);
  EXPECT_EQ(accounts(screen), (Texts{"alice", "bob", "demo", "carol"}));
  EXPECT_FALSE(screen->transfer().chosenRow());
  EXPECT_FALSE(screen->finishPickButton()->isEnabled());
  EXPECT_FALSE(screen->header()->isRefreshing());
  const std::size_t mark = server.received().size();
  screen->finishPick();
  run(1);
  EXPECT_EQ(transcriptFrom(mark, {"UGO", "MSG"}), Texts{});
}

TEST_F(TransferScreen, APullWithoutAnAnswerEndsAfterFifteenSeconds) {
  auto* screen = open();
  ASSERT_NE(screen, nullptr);
  responder.failNext("LIM", "500");
  const std::size_t mark = server.received().size();
  screen->header()->beginRefreshing();
  run(1);
  EXPECT_EQ(transcriptFrom(mark, {"LIM"}), Texts{"LIM 4 501"});
  EXPECT_TRUE(screen->header()->isRefreshing());
  run(14.5);
  EXPECT_FALSE(screen->header()->isRefreshing());
}

}  // namespace
