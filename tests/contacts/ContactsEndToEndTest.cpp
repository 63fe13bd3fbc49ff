// The contacts tab end to end in the program's window against the fake
// messaging server serving a directory: the organisation, a drill-down, the
// personal and group pages and a search, each saved as a picture under
// <build>/screenshots/contacts/ for a person to look at.
#include "ContactsFixture.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using Texts = std::vector<std::string>;
using screens::ContactsPageEnterprise;
using screens::ContactsPageGroup;
using screens::ContactsPagePersonal;

using ContactsEndToEnd = ContactsTest;

TEST_F(ContactsEndToEnd, OrganisationDrillDownPersonalAndGroupPagesAndASearch) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  // What the tab asked the server for on its way in.
  for (const char* verb : {"LSV", "LIM", "LGV"}) EXPECT_FALSE(receivedVerbsFrom(0, verb).empty()) << verb;
  EXPECT_EQ(titles(ContactsPageEnterprise), (Texts{"Alice Archer", "Research", "Sales"}));
  EXPECT_TRUE(screenshot("contacts_enterprise"));

  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  EXPECT_EQ(titles(ContactsPageEnterprise), (Texts{"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}));
  EXPECT_EQ(navigationTitle(), "Sales");
  EXPECT_TRUE(screenshot("contacts_enterprise_sales"));

  uitest::tap(contacts->pageButton(ContactsPagePersonal));
  run(0.5);
  EXPECT_EQ(titles(ContactsPagePersonal), (Texts{"Friends", "Colleagues"}));
  ASSERT_TRUE(tapRow(ContactsPagePersonal, "Friends"));
  run(1);
  EXPECT_EQ(titles(ContactsPagePersonal), (Texts{"Old friends", "Bob Baker", "Dave Dunn"}));
  EXPECT_TRUE(screenshot("contacts_personal"));

  uitest::tap(contacts->pageButton(ContactsPageGroup));
  run(0.5);
  EXPECT_EQ(titles(ContactsPageGroup), (Texts{"Click on the create a group", "Lunch club", "Release team"}));
  EXPECT_EQ(navigationTitle(), "Group");
  EXPECT_TRUE(screenshot("contacts_groups"));

  ui::SearchBar* bar = contacts->searchBar();
  ASSERT_TRUE(bar->becomeFirstResponder());
  bar->textField()->typeText("a");
  run(1);
  responder.sendPresence("frank@korvex.example", 5);
  run(0.5);
  EXPECT_EQ(titles(contacts->searchResultsTable()).front(), "Frank Fox");
  EXPECT_TRUE(screenshot("contacts_search"));
}

}  // namespace
