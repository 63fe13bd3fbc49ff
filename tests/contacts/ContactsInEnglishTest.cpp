// The contacts tab and the contact details as an English desktop shows
// them: server names as the server gave them (a unit named "Test" is no key
// of the string table), no Chinese, every control named.
#include "ContactsFixture.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/contacts/UserDetailOpening.h"
#include "screens/contacts/UserDetailViewController.h"
#include "support/qt/EnglishScreens.h"
#include "ui/AlertView.h"
#include "ui/ProgressNotice.h"

namespace {

using contactstest::ContactsTest;
using screens::ContactsPageEnterprise;

class ContactsInEnglish : public ContactsTest {
 protected:
  ContactsInEnglish() {
    // A unit whose name is also a key of the string table.
    auto& directory = responder.fixture();
    directory.units["99"] = {"99", "Test", "3"};
    directory.lists["12"].push_back({false, "99"});
    directory.users["gina"] = {"1008", "gina", "Gina Gale", "Trying things", "1", 5, {}};
    directory.lists["99"].push_back({true, "gina"});
  }
  void expectEnglish(const QString& shot, const QStringList& content) {
    flush();
    testsupport::expectEnglishAndNamed(&window, shot, content);
    EXPECT_TRUE(screenshot(shot));
  }

  testsupport::ScopedEnglishTable english;
};

TEST_F(ContactsInEnglish, AUnitNamedTestShowsItsOwnName) {
  ASSERT_NE(openContactsTab(), nullptr);
  EXPECT_EQ(navigationTitle(), "Organization");
  const Texts units = titles(ContactsPageEnterprise);
  EXPECT_NE(std::find(units.begin(), units.end(), "Test"), units.end());
  expectEnglish("english_contacts", {"Korvex Ltd", "Sales", "Research", "Test", "Alice Archer", "Head of everything"});
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Test"));
  run(1);
  EXPECT_EQ(navigationTitle(), "Test");
  EXPECT_EQ(titles(ContactsPageEnterprise), Texts{"Gina Gale"});
  expectEnglish("english_contacts_unit_test", {"Test", "Gina Gale", "Trying things"});
}

TEST_F(ContactsInEnglish, TheContactDetailsReadInEnglish) {
  auto* chat = openBobsChat();
  ASSERT_NE(chat, nullptr);
  const auto& d = chat->model().destination();
  screens::openUserDetail(*chat, {d.destinationID, d.destinationName, d.destinationID, d.destinationName,
                                  d.conversationType, false, d.group});
  run(1);
  auto* details = qobject_cast<screens::UserDetailViewController*>(contactsStack()->topViewController());
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->title(), "Contact Details");
  expectEnglish("english_contact_details", {"Bob Baker", "bob", "Sales", "Selling"});

  // Without a mobile number the alert says so; the office number's OK
  // copies it and a notice says that.
  details->user()->mobilePhone = "";
  details->tableView()->tapRowAtIndexPath({0, screens::UserDetailViewController::MobileRow});
  run(0.5);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_EQ(ui::AlertView::visibleAlerts().front()->message(), "No phone number");
  ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
  run(0.5);
  details->tableView()->tapRowAtIndexPath({0, screens::UserDetailViewController::TelRow});
  run(0.5);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  ui::AlertView* office = ui::AlertView::visibleAlerts().front();
  office->tapButtonAtIndex(office->firstOtherButtonIndex());
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status(), "Number copied");
  expectEnglish("english_contact_number_copied", {"Bob Baker", "bob", "Sales", "Selling"});
}

// A card's name takes the row up to its right edge, as the signature under
// it does, so a name wider than a phone's 80 points shows whole.
TEST_F(ContactsInEnglish, TheCardsNameTakesTheRowUpToItsRightEdge) {
  auto* chat = openBobsChat();
  ASSERT_NE(chat, nullptr);
  screens::openUserDetail(*chat, {"demo", "Demo User", "demo", "Demo User", 0, false, nullptr});
  run(1);
  auto* details = qobject_cast<screens::UserDetailViewController*>(contactsStack()->topViewController());
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->nameLabel()->text(), "Demo User");
  EXPECT_TRUE(details->nameLabel()->showsWholeText());
  EXPECT_EQ(details->nameLabel()->geometry().right(), details->width() - 1);
  expectEnglish("english_own_contact_card", {"Demo User", "demo", "Sales"});
}

}  // namespace
