// The contacts tab end to end in the program's window against the fake
// messaging server serving a directory: the organisation, a drill-down, the
// personal and group pages and a search, each saved as a picture under
// <build>/screenshots/contacts/ for a person to look at.
#include "ContactsFixture.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/contacts/UserDetailViewController.h"
#include "ui/BarButtonItem.h"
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

// A tap on a person opens the chat with them, a tap on a group the group's
// chat, both in the program's real chat screen; a text typed there goes out.
TEST_F(ContactsEndToEnd, APersonRowOpensTheirChatAndAGroupRowTheGroupsChat) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  auto shownChat = [&] { return qobject_cast<screens::ChatDetailViewController*>(contactsStack()->topViewController()); };
  auto send = [&](screens::ChatDetailViewController* chat, const std::string& text) {
    auto* input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
    ASSERT_NE(input, nullptr);
    input->inputTextView()->typeText(QString::fromStdString(text));
    input->inputTextView()->pressReturn();
    run(1);
  };

  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Alice Archer"));
  run(0.5);
  screens::ChatDetailViewController* chat = shownChat();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->model().destination().destinationID, "alice");
  EXPECT_EQ(chat->model().destination().conversationType, 0);
  EXPECT_FALSE(chat->model().destination().issearchChat);
  EXPECT_EQ(chat->title().toStdString(), "Alice Archer");
  const std::size_t before = center.sentMessages().size();
  send(chat, "Hello Alice");
  ASSERT_EQ(center.sentMessages().size(), before + 1);
  EXPECT_EQ(center.sentMessages().back().GetArg(1), "alice");
  contactsStack()->popViewController(false);
  run(0.5);

  uitest::tap(contacts->pageButton(ContactsPageGroup));
  run(0.5);
  ASSERT_TRUE(tapRow(ContactsPageGroup, "Lunch club"));
  run(0.5);
  chat = shownChat();
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->model().destination().destinationID, "501");
  EXPECT_EQ(chat->model().destination().conversationType, 1);
  ASSERT_NE(chat->model().destination().group, nullptr);
  EXPECT_EQ(chat->title().toStdString(), "Lunch club");
  send(chat, "Lunch at noon?");
  ASSERT_EQ(center.sentMessages().size(), before + 2);
  ASSERT_FALSE(chat->model().allSendMessageArray().empty());
  EXPECT_EQ(center.sentMessages().back().GetProp("msgID"), chat->model().allSendMessageArray().back()->messageID);
}

// From the contacts tab to a chat with a person, the chat's card button to
// their details, there into the first personal category and out again (the
// server's roster follows), and "Send message" back to the same chat.
TEST_F(ContactsEndToEnd, TheChatsCardButtonOpensTheDetailsThatAddAndRemoveAPersonalContact) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Carol Cole"));
  run(1);
  auto* chat = qobject_cast<screens::ChatDetailViewController*>(contactsStack()->topViewController());
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(chat->cardItem(), nullptr);
  uitest::tap(chat->cardItem()->customButton());
  run(1);
  auto* details = qobject_cast<screens::UserDetailViewController*>(contactsStack()->topViewController());
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->subject().account, "carol");
  EXPECT_EQ(details->nameLabel()->text().toStdString(), "Carol Cole");
  EXPECT_FALSE(details->isPersonalContactShown());

  auto inFriends = [&] {
    for (const auto& item : responder.fixture().lists["71"])
      if (item.isUser && item.key == "carol") return true;
    return false;
  };
  std::size_t mark = server.received().size();
  uitest::tap(details->addFriendButton());
  run(1);
  EXPECT_EQ(receivedVerbsFrom(mark, "AUI"), (Texts{"AUI 1004 2 71_2"}));
  EXPECT_TRUE(details->isPersonalContactShown());
  EXPECT_TRUE(inFriends());

  mark = server.received().size();
  uitest::tap(details->addFriendButton());
  run(1);
  EXPECT_EQ(receivedVerbsFrom(mark, "REM"), (Texts{"REM 1004 2 71_2"}));
  EXPECT_FALSE(details->isPersonalContactShown());
  EXPECT_FALSE(inFriends());

  uitest::tap(details->bottomButton());
  run(1);
  EXPECT_EQ(contactsStack()->topViewController(), chat);
  EXPECT_EQ(contactsStack()->viewControllers().size(), 2u);
}

}  // namespace
