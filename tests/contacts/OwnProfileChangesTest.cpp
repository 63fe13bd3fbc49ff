// One's own profile changes, once the server has taken them, show in one's
// own contact tree at once and stay in the store; the server's directory
// has them too, so the next listing of the unit brings them.
#include "ContactsFixture.h"
#include "screens/settings/ModifyPersoninformationViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "screens/settings/MoreWorkInforationViewController.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/TextArea.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using screens::ContactsPageEnterprise;

class OwnProfileChanges : public ContactsTest {
 protected:
  OwnProfileChanges() { responder.followProfileChanges(session); }

  // The contacts tab inside the unit "Sales", where the own account works.
  void openOwnUnit() {
    ASSERT_NE(openContactsTab(), nullptr);
    ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
    run(1);
  }
  std::string ownRowDetail() {
    ui::TableView* table = contacts()->tableOfPage(ContactsPageEnterprise);
    const Texts shown = titles(table);
    for (std::size_t row = 0; row < shown.size(); ++row)
      if (shown[row] == "Demo User") return detail(table, static_cast<int>(row));
    return "(no own row)";
  }
  // Pushes an editor on the settings tab, as its rows do.
  template <typename S>
  S* pushOnSettings(S* screen) {
    window.mainScreen()->setSelectedIndex(3);
    screen->setHidesBottomBarWhenPushed(true);
    window.mainScreen()->navigationControllerAt(3)->pushViewController(screen, false);
    run(0.1);
    return screen;
  }
  void showContacts() {
    window.mainScreen()->setSelectedIndex(1);
    run(0.5);
  }
};

TEST_F(OwnProfileChanges, ANewSignatureShowsInTheOwnTreeAtOnceAndInTheNextListing) {
  openOwnUnit();
  EXPECT_EQ(ownRowDetail(), "OnlineOwn line");

  auto* editor = pushOnSettings(new screens::ModifySignViewController(world.notifications));
  editor->mTextView()->setText("");
  editor->mTextView()->becomeFirstResponder();
  editor->mTextView()->insertText("Back on Monday");
  // Refused first: nothing changes anywhere.
  session.refuseNext("CHI", "500");
  uitest::tap(editor->finishPickButton());
  run(0.5);
  showContacts();
  EXPECT_EQ(ownRowDetail(), "OnlineOwn line");
  EXPECT_EQ(responder.fixture().users.at("demo").note, "Own line");

  window.mainScreen()->setSelectedIndex(3);
  run(0.1);
  uitest::tap(editor->finishPickButton());
  run(0.5);
  const std::size_t mark = server.received().size();
  showContacts();
  EXPECT_EQ(ownRowDetail(), "OnlineBack on Monday") << "without a new listing";
  EXPECT_TRUE(receivedVerbsFrom(mark, "LIM").empty());
  const auto stored = root.dao().getUserByAccount(std::string("demo"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->signature.value_or(""), "Back on Monday");

  // The server's directory took it: its next listing of the unit says the same.
  EXPECT_EQ(responder.fixture().users.at("demo").note, "Back on Monday");
  root.usersManager().prepareToGetUserListAndType("34", "2");
  run(1);
  EXPECT_EQ(ownRowDetail(), "OnlineBack on Monday");
}

// The personal and work information editors' changes reach the directory's
// record of the own account and its stored row, and the server's details.
TEST_F(OwnProfileChanges, PersonalAndWorkInformationReachTheDirectoryAndTheStore) {
  openOwnUnit();
  auto* personal = pushOnSettings(new screens::ModifyPersoninformationViewController);
  personal->tableView()->tapRowAtIndexPath({screens::ModifyPersoninformationViewController::SexRow, 0});
  run(0.3);
  auto sheets = ui::ActionSheet::visibleSheets();
  ASSERT_FALSE(sheets.empty());
  sheets.back()->tapButtonAtIndex(1);  // "Woman"
  run(1.5);

  auto* work = pushOnSettings(new screens::MoreWorkInforationViewController);
  ui::TextField* position = work->field(screens::MoreWorkInforationViewController::Position);
  ASSERT_NE(position, nullptr);
  position->setText("Head of Sales");
  work->sureBtnClick();
  run(0.5);

  const auto& users = root.usersManager().usersDict();
  ASSERT_TRUE(users.count("demo"));
  EXPECT_EQ(users.at("demo")->sex, 2);
  EXPECT_EQ(users.at("demo")->jobInfo.value_or(""), "Head of Sales");
  const auto stored = root.dao().getUserByAccount(std::string("demo"));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->sex, 2);
  EXPECT_EQ(stored->jobInfo.value_or(""), "Head of Sales");
  const auto& details = responder.fixture().users.at("demo").details;
  EXPECT_EQ(details.at("SEX"), "2");
  EXPECT_EQ(details.at("JOBTITLE"), "Head of Sales");
  EXPECT_EQ(details.at("MOBILE"), "13800000101") << "the other fields as they were";
}

}  // namespace
