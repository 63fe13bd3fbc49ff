// The member picker: the contacts tab in its picking mode, opened by another
// screen through openMemberPicker, driven in the program's window.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

#include "ContactsFixture.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "screens/contacts/MemberPicking.h"
#include "support/qt/ListKeys.h"
#include "support/qt/ScreenReader.h"
#include "support/qt/TypedKeys.h"
#include "ui/Button.h"
#include "ui/DetailContactCell.h"
#include "ui/NavigationBar.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using screens::ContactsPageEnterprise;
using screens::ContactsPageGroup;
using screens::ContactsPagePersonal;
using Accounts = std::vector<std::string>;

class MemberPicker : public ContactsTest {
 protected:
  // Opens the picker from the contacts tab's own stack; `calls` counts the
  // hand-backs and `handed` keeps the last one.
  screens::EnterpriseContactsViewController* openPicker(screens::MemberPickRequest request) {
    auto* contacts = this->contacts() ? this->contacts() : openContactsTab();
    if (!contacts) return nullptr;
    screens::openMemberPicker(*contacts, std::move(request));
    run(1);
    return qobject_cast<screens::EnterpriseContactsViewController*>(contactsStack()->topViewController());
  }
  screens::MemberPickRequest creation() {
    screens::MemberPickRequest request;
    request.title = "Pick people";
    request.picked = [this](screens::MemberPickState::People people) {
      ++calls;
      handed = screens::MemberPickState::accountsOf(people);
      handedRecords = std::move(people);
    };
    return request;
  }
  screens::EnterpriseContactsViewController* picker() {
    return qobject_cast<screens::EnterpriseContactsViewController*>(contactsStack()->topViewController());
  }
  ui::DetailContactCell* personCell(int page, const std::string& title) {
    ui::TableView* table = picker()->tableOfPage(page);
    const Texts shown = titles(table);
    for (std::size_t row = 0; row < shown.size(); ++row)
      if (shown[row] == title)
        return dynamic_cast<ui::DetailContactCell*>(table->cellForRowAtIndexPath({0, static_cast<int>(row)}));
    return nullptr;
  }
  // A tap on the person's row as the user makes it: on the clear button over the row.
  bool tick(int page, const std::string& title) {
    ui::DetailContactCell* cell = personCell(page, title);
    if (!cell) return false;
    uitest::tap(cell->bgBtn());
    run(0.1);
    return true;
  }
  bool checkBoxShown(int page, const std::string& title) {
    ui::DetailContactCell* cell = personCell(page, title);
    return cell && cell->checkBtn()->isVisible();
  }
  bool ticked(int page, const std::string& title) {
    ui::DetailContactCell* cell = personCell(page, title);
    return cell && cell->bgBtn()->isSelected();
  }
  bool confirmEnabled() { return picker()->finishPickButton()->isEnabled(); }
  bool tapRowOfPicker(int page, const std::string& title) {
    ui::TableView* table = picker()->tableOfPage(page);
    const Texts shown = titles(table);
    for (std::size_t row = 0; row < shown.size(); ++row) {
      if (shown[row] != title) continue;
      table->tapRowAtIndexPath({0, static_cast<int>(row)});
      run(1);
      return true;
    }
    return false;
  }

  static void storeMember(const std::string& groupID, const std::string& account) {
    auto member = std::make_shared<data::QZUser>();
    member->userAccount = account;
    member->userID = account + "_1";
    data::QZDAO::sharedDAO().addUsersToEnterpriseOrgAndOrgID({member}, groupID + "_4");
  }

  int calls = 0;
  Accounts handed;
  screens::MemberPickState::People handedRecords;
};

TEST_F(MemberPicker, OpensOnTheCallersStackInPickingMode) {
  auto* picker = openPicker(creation());
  ASSERT_NE(picker, nullptr);
  ASSERT_EQ(contactsStack()->viewControllers().size(), 2u);
  EXPECT_TRUE(picker->isGroupChoose());
  EXPECT_FALSE(contacts()->isGroupChoose());
  EXPECT_EQ(picker->title().toStdString(), "Pick people");
  EXPECT_TRUE(picker->hidesBottomBarWhenPushed());
  // The bar's two buttons, Confirm disabled until something is picked.
  ASSERT_NE(picker->canclePickButton(), nullptr);
  EXPECT_EQ(picker->canclePickButton()->accessibleName().toStdString(), "Cancle");
  EXPECT_EQ(picker->finishPickButton()->accessibleName().toStdString(), "Confirm");
  EXPECT_FALSE(confirmEnabled());
  // Rows show no presence line while picking.
  EXPECT_EQ(detail(picker->tableOfPage(ContactsPageEnterprise), 0), "");
}

// Who cannot be picked: the own account (listed as "demo" while "Demo" is
// logged in), the preset person, the named accounts and the group's stored
// members. Their rows show no check box and a tap changes nothing.
TEST_F(MemberPicker, TheUnpickableRowsShowNoCheckBoxAndTakeNoTick) {
  ASSERT_NE(openContactsTab(), nullptr);
  // Sales' people reach the store when the unit is first listed.
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  storeMember("501", "carol");
  screens::MemberPickRequest request;
  request.presetAccount = "BOB";
  request.groupID = "501";
  request.groupName = "Lunch club";
  request.unpickableAccounts = {"alice"};
  auto* picker = openPicker(std::move(request));
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(checkBoxShown(ContactsPageEnterprise, "Alice Archer"));
  ASSERT_TRUE(tapRowOfPicker(ContactsPageEnterprise, "Sales"));
  EXPECT_EQ(titles(picker->tableOfPage(ContactsPageEnterprise)),
            (Texts{"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}));
  for (const char* name : {"Bob Baker", "Demo User", "Carol Cole"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(checkBoxShown(ContactsPageEnterprise, name));
    // A screen reader reads the person, already in the group and
    // unavailable, never an unchecked box that does nothing.
    ui::DetailContactCell* cell = personCell(ContactsPageEnterprise, name);
    ASSERT_NE(cell, nullptr);
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(cell->bgBtn());
    const testsupport::Reading reading = testsupport::readingOf(read);
    EXPECT_NE(reading.role, QAccessible::CheckBox);
    EXPECT_EQ(reading.role, QAccessible::ListItem);
    EXPECT_EQ(reading.name.toStdString(), name);
    EXPECT_TRUE(reading.disabled);
    EXPECT_FALSE(read->state().checkable);
    EXPECT_EQ(read->text(QAccessible::Description).toStdString(), "Already in the group");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cell)->text(QAccessible::Description).toStdString(),
              "Already in the group");
    ASSERT_TRUE(tick(ContactsPageEnterprise, name));
    EXPECT_FALSE(ticked(ContactsPageEnterprise, name));
  }
  EXPECT_TRUE(picker->pickState()->picked().empty());
  EXPECT_FALSE(confirmEnabled());
}

// The keys pick people. Tab reaches the page's list and Down walks it;
// Space on a person's row ticks it as a tap does, and again unticks it;
// Right goes to the row's check box, which Space ticks, and Left comes back;
// Return on a unit goes down to its people, where the keys go on.
TEST_F(MemberPicker, TheKeysWalkThePickersRowsAndTickThem) {
  auto* picker = openPicker(creation());
  ASSERT_NE(picker, nullptr);
  QApplication::setActiveWindow(&window);
  ui::TableView* list = picker->tableOfPage(ContactsPageEnterprise);
  auto rowOf = [&](const std::string& title) {
    const Texts shown = titles(list);
    return static_cast<int>(std::find(shown.begin(), shown.end(), title) - shown.begin());
  };
  const int alice = rowOf("Alice Archer");
  ASSERT_LT(alice, list->numberOfRowsInSection(0));
  ASSERT_TRUE(testsupport::tabInto(&window, list, 20)) << "Tab never reached the picker's list";
  ASSERT_EQ(testsupport::focusedRowOf(list), (ui::IndexPath{0, 0}));
  for (int row = 1; row <= alice; ++row) ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Down, list, row));

  for (bool picked : {true, false}) {
    testsupport::pressKey(&window, Qt::Key_Space);
    run(0.1);
    EXPECT_EQ(ticked(ContactsPageEnterprise, "Alice Archer"), picked);
    EXPECT_EQ(confirmEnabled(), picked);
    EXPECT_EQ(QApplication::focusWidget(), personCell(ContactsPageEnterprise, "Alice Archer"));
  }
  testsupport::pressKey(&window, Qt::Key_Right);
  QWidget* box = personCell(ContactsPageEnterprise, "Alice Archer")->bgBtn();
  ASSERT_EQ(QApplication::focusWidget(), box);
  EXPECT_TRUE(ui::FocusRing::isAround(box));
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_TRUE(ticked(ContactsPageEnterprise, "Alice Archer"));
  const testsupport::Reading reading = testsupport::readingOf(box);
  EXPECT_EQ(reading.role, QAccessible::CheckBox);
  EXPECT_EQ(reading.name.toStdString(), "Alice Archer");
  EXPECT_TRUE(reading.checked);
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Left, list, alice));

  // Down a unit: Return on it lists its people, and the keys go on there.
  const int sales = rowOf("Sales");
  ASSERT_LT(sales, list->numberOfRowsInSection(0));
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Home, list, 0));
  for (int row = 1; row <= sales; ++row) ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Down, list, row));
  testsupport::pressKey(&window, Qt::Key_Return);
  run(1);
  ASSERT_EQ(titles(list), (Texts{"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}));
  ASSERT_TRUE(testsupport::focusedRowOf(list).has_value()) << "the focus left the list";
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Home, list, 0));
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_TRUE(ticked(ContactsPageEnterprise, "Bob Baker"));
  EXPECT_EQ(screens::MemberPickState::accountsOf(picker->pickState()->picked()), (Accounts{"alice", "bob"}));

  // Tab leaves the list; Shift+Tab comes back to Bob Baker's row.
  testsupport::pressKey(&window, Qt::Key_Tab);
  EXPECT_FALSE(testsupport::focusedRowOf(list)) << "Tab stayed in the list";
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Backtab, list, 0));
  EXPECT_EQ(calls, 0);
}

// From the picker Tab alone reaches its search field, and passing over it
// opens nothing; a key typed there opens the search with that key in its
// field. The people found are walked and ticked with the keys as the
// picker's own rows are: Space and Return tick and untick the focused
// person; Right goes to the row's check box, with the ring around the box;
// a person coming online moves to the top with the focus on them, and Space
// there unticks that person.
TEST_F(MemberPicker, TheSearchIsReachedTypedAndTickedWithTheKeys) {
  auto* picker = openPicker(creation());
  ASSERT_NE(picker, nullptr);
  QApplication::setActiveWindow(&window);
  QWidget* field = picker->searchBar()->textField()->lineEdit();
  for (int i = 0; i < 30; ++i) {
    testsupport::pressKey(&window, Qt::Key_Tab);
    if (QApplication::focusWidget() == field) break;
  }
  ASSERT_EQ(QApplication::focusWidget(), field) << "Tab never reached the picker's search field";
  EXPECT_TRUE(ui::FocusRing::isAround(field));
  EXPECT_EQ(picker->searchOverlay(), nullptr) << "the focus alone opened the search";
  testsupport::pressKey(&window, Qt::Key_Tab);
  EXPECT_EQ(picker->searchOverlay(), nullptr) << "passing over the field opened the search";
  testsupport::pressKey(&window, Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), field);

  testsupport::typeKeys(&window, "e");
  flush();
  screens::SearchContactsResultViewController* overlay = picker->searchOverlay();
  ASSERT_NE(overlay, nullptr) << "typing opened no search";
  EXPECT_EQ(QApplication::focusWidget(), overlay->searchField()->lineEdit());
  EXPECT_EQ(overlay->searchField()->text(), "e");
  run(1);
  ui::TableView* results = overlay->tableView();
  ASSERT_EQ(titles(results), (Texts{"Alice Archer", "Bob Baker", "Carol Cole", "Chen Jie", "Dave Dunn", "Demo User",
                                    "Erin Eddy", "Zhang Wei"}));
  auto tickedAccounts = [&] {
    Accounts accounts;
    for (const auto& person : overlay->model().ticks()) accounts.push_back(person->userAccount.value_or(""));
    return accounts;
  };
  auto rowCell = [&](int row) { return dynamic_cast<ui::DetailContactCell*>(results->cellForRowAtIndexPath({0, row})); };

  ASSERT_TRUE(testsupport::tabInto(&window, results, 10)) << "Tab never reached the people found";
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Home, results, 0));
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Down, results, 1));
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_EQ(tickedAccounts(), (Accounts{"bob@korvex.example"}));
  EXPECT_TRUE(rowCell(1)->bgBtn()->isSelected());
  EXPECT_TRUE(overlay->finishPickButton()->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), rowCell(1)) << "the tick took the focus off the row";
  testsupport::pressKey(&window, Qt::Key_Return);
  run(0.1);
  EXPECT_EQ(tickedAccounts(), Accounts{});
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_EQ(tickedAccounts(), (Accounts{"bob@korvex.example"}));
  // The own row cannot be picked: Space there ticks nobody.
  const int own = 5;
  ASSERT_EQ(rowCell(own)->textLabel()->text(), "Demo User");
  for (int row = 2; row <= own; ++row) ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Down, results, row));
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_EQ(tickedAccounts(), (Accounts{"bob@korvex.example"}));

  // Right: the check box of Erin's row, the ring around the box alone.
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Down, results, 6));
  testsupport::pressKey(&window, Qt::Key_Right);
  ui::DetailContactCell* erin = rowCell(6);
  ASSERT_EQ(QApplication::focusWidget(), erin->bgBtn());
  EXPECT_TRUE(ui::FocusRing::isAround(erin->bgBtn()));
  auto* ring = window.findChild<ui::FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_NE(ring, nullptr);
  ASSERT_TRUE(ring->isVisible());
  const QRect box(erin->checkBtn()->mapTo(&window, QPoint(0, 0)), erin->checkBtn()->size());
  EXPECT_TRUE(ring->geometry().contains(box)) << "the ring is not around the check box";
  EXPECT_LT(ring->width(), erin->width() / 4) << "the ring is around the whole row";
  EXPECT_LT(ring->height(), erin->height()) << "the ring is around the whole row";
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_EQ(tickedAccounts(), (Accounts{"bob@korvex.example", "erin@korvex.example"}));
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Left, results, 6));

  // Carol comes online: her row goes to the top, and the focus with it.
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Home, results, 0));
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Down, results, 1));
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Down, results, 2));
  ASSERT_EQ(rowCell(2)->textLabel()->text(), "Carol Cole");
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_EQ(tickedAccounts(), (Accounts{"bob@korvex.example", "erin@korvex.example", "carol@korvex.example"}));
  responder.sendPresence("carol@korvex.example", 5);
  run(0.5);
  ASSERT_EQ(titles(results).front(), "Carol Cole");
  ASSERT_EQ(testsupport::focusedRowOf(results), (ui::IndexPath{0, 0})) << "the focus stayed at the row's old place";
  EXPECT_TRUE(ui::FocusRing::isAround(rowCell(0)));
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_EQ(tickedAccounts(), (Accounts{"bob@korvex.example", "erin@korvex.example"}));
  EXPECT_EQ(calls, 0);
}

TEST_F(MemberPicker, TickThenUntickLeavesConfirmDisabled) {
  auto* picker = openPicker(creation());
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(tick(ContactsPageEnterprise, "Alice Archer"));
  EXPECT_TRUE(ticked(ContactsPageEnterprise, "Alice Archer"));
  EXPECT_TRUE(confirmEnabled());
  ASSERT_TRUE(tick(ContactsPageEnterprise, "Alice Archer"));
  EXPECT_FALSE(ticked(ContactsPageEnterprise, "Alice Archer"));
  EXPECT_FALSE(confirmEnabled());
  EXPECT_EQ(calls, 0);
}

// The same directory record lists on both pages: a tick on one shows on the
// other, going down and back up keeps it, and an untick there removes it.
TEST_F(MemberPicker, PicksSurvivePageSwitchesAndDrillDown) {
  auto* picker = openPicker(creation());
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(tapRowOfPicker(ContactsPageEnterprise, "Sales"));
  ASSERT_TRUE(tick(ContactsPageEnterprise, "Bob Baker"));
  ASSERT_TRUE(tapRowOfPicker(ContactsPageEnterprise, "Key Accounts"));
  ASSERT_TRUE(tick(ContactsPageEnterprise, "Erin Eddy"));
  uitest::tap(ui::leftNavBarItem(picker)->customView());
  run(0.5);
  ASSERT_EQ(contactsStack()->topViewController(), picker);
  EXPECT_TRUE(ticked(ContactsPageEnterprise, "Bob Baker"));

  picker->buttonAction(ContactsPagePersonal);
  run(0.5);
  ASSERT_TRUE(tapRowOfPicker(ContactsPagePersonal, "Friends"));
  EXPECT_TRUE(ticked(ContactsPagePersonal, "Bob Baker"));
  EXPECT_FALSE(ticked(ContactsPagePersonal, "Dave Dunn"));
  ASSERT_TRUE(tick(ContactsPagePersonal, "Bob Baker"));
  ASSERT_TRUE(tick(ContactsPagePersonal, "Dave Dunn"));
  // A tap on the group page does nothing while picking.
  picker->buttonAction(ContactsPageGroup);
  run(0.5);
  picker->tableOfPage(ContactsPageGroup)->tapRowAtIndexPath({0, 1});
  run(1);
  EXPECT_EQ(contactsStack()->topViewController(), picker);

  EXPECT_EQ(screens::MemberPickState::accountsOf(picker->pickState()->picked()), (Accounts{"erin", "dave"}));
  picker->buttonAction(ContactsPageEnterprise);
  run(0.5);
  EXPECT_FALSE(ticked(ContactsPageEnterprise, "Bob Baker"));
}

TEST_F(MemberPicker, ConfirmHandsThePicksBackOnceAndPops) {
  auto* picker = openPicker(creation());
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(tapRowOfPicker(ContactsPageEnterprise, "Sales"));
  ASSERT_TRUE(tick(ContactsPageEnterprise, "Carol Cole"));
  ASSERT_TRUE(tick(ContactsPageEnterprise, "Bob Baker"));
  EXPECT_TRUE(screenshot("member_picker"));
  uitest::tap(picker->finishPickButton());
  run(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(handed, (Accounts{"carol", "bob"}));
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);
}

TEST_F(MemberPicker, CancleReturnsWithoutAHandBack) {
  auto* picker = openPicker(creation());
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(tick(ContactsPageEnterprise, "Alice Archer"));
  uitest::tap(picker->canclePickButton());
  run(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);
}

// Members stored while the pick is open still count at Confirm.
TEST_F(MemberPicker, ConfirmDropsMembersStoredDuringThePick) {
  screens::MemberPickRequest request = creation();
  request.groupID = "501";
  auto* picker = openPicker(std::move(request));
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(tapRowOfPicker(ContactsPageEnterprise, "Sales"));
  ASSERT_TRUE(tick(ContactsPageEnterprise, "Carol Cole"));
  ASSERT_TRUE(tick(ContactsPageEnterprise, "Bob Baker"));
  storeMember("501", "carol");
  uitest::tap(picker->finishPickButton());
  run(1);
  EXPECT_EQ(handed, (Accounts{"bob"}));
}

}  // namespace
