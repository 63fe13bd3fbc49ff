// A person has one chat whatever screen opened it: every opener keys the
// chat by the bare lower-case account, so what is sent and what the person
// answers meet in the open chat and in one row of the Messages tab. The
// directory spells the person "Gina" and the server's searches answer
// "Gina@korvex.example"; her answers come from "Gina".
#include <functional>

#include "ContactsFixture.h"
#include "data/AccountKey.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/contacts/UserDetailOpening.h"
#include "screens/contacts/UserDetailViewController.h"
#include "screens/groups/ContactgroupViewController.h"
#include "ui/Button.h"
#include "ui/SearchBar.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using screens::ChatDetailViewController;

// Fixture that adds Gina to the fake directory under the capitalised account "Gina", so every
// opener must turn that spelling into the one chat key "gina".
class OneChatPerPerson : public ContactsTest {
 protected:
  OneChatPerPerson() {
    auto& directory = responder.fixture();
    peer::DirectoryFixture::User gina;
    gina.id = "1011";
    gina.account = "Gina";
    gina.name = "Gina Gray";
    gina.itemIndex = "9";
    gina.onlineState = 5;
    // The users map is keyed by the same capitalised spelling that the list entries below point
    // to; list "501" is the group the group-member opener shows as "Lunch club".
    directory.users["Gina"] = gina;
    directory.lists["12"].push_back({true, "Gina"});  // at the organisation's top
    directory.lists["501"].push_back({true, "Gina"});  // and in the lunch club
  }

  // Flushes pending UI work before reading the top of the given stack; the cast gives null when
  // that screen is not a chat, and the caller's ASSERT then fails that opener.
  ChatDetailViewController* shown(ui::NavigationController* stack) {
    flush();
    return qobject_cast<ChatDetailViewController*>(stack->topViewController());
  }
  // The Messages tab's list, its tab selected.
  screens::ChatHistoryViewController* list() {
    return qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
  }
  // Selects tab index 1 and waits half a second, so the contacts screen is laid out before its
  // search bar or rows are used.
  screens::EnterpriseContactsViewController* contactsTab() {
    window.mainScreen()->setSelectedIndex(1);
    run(0.5);
    return contacts();
  }
  // The Messages tab's conversations that are Gina's by any spelling.
  std::vector<std::string> ginasRows() {
    std::vector<std::string> keys;
    for (const auto& [id, conversation] : root.conversationManager().conversationDict())
      if (data::directoryKey(id) == "gina") keys.push_back(id);
    return keys;
  }
  // Return is what sends the typed text; the one-second run lets the send reach the fake message
  // center before the caller counts sent messages.
  void type(ChatDetailViewController* chat, const std::string& text) {
    auto* input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
    ASSERT_NE(input, nullptr);
    input->inputTextView()->typeText(QString::fromStdString(text));
    input->inputTextView()->pressReturn();
    run(1);
  }
  void answerFromGina(const std::string& id) {
    // Copies the first demo message so its other fields are filled, then overrides id, ack and
    // body; the capitalised sender "Gina" must still land in the "gina" chat.
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = id;
    m.ack = "ACK-" + id;
    m.sender = "Gina";
    m.senderName = "Gina Gray";
    m.body = peer::PeerMessage::vkfText("answer " + id);
    center.deliver(m);
    run(2);
  }
};

TEST_F(OneChatPerPerson, EveryOpenerReachesTheSameChatAndHerAnswersShowThere) {
  ASSERT_NE(openContactsTab(), nullptr);
  struct Opener {
    const char* name;
    std::string wireReceiver;  // where the opener's spelling sends the text
    std::function<ChatDetailViewController*()> open;
  };
  const std::vector<Opener> openers = {
      {"a Messages-tab search result with a domain", "Gina@korvex.example",
       [&]() -> ChatDetailViewController* {
         ui::SearchBar* bar = list()->searchBar();
         bar->becomeFirstResponder();
         bar->setText("gin");
         run(2);
         // Any result count other than one means the search did not come down to Gina, so the
         // opener returns null and fails at the ASSERT instead of tapping a wrong row.
         if (list()->model()->searchResults().size() != 1) return nullptr;
         list()->searchResultsTableView()->tapRowAtIndexPath({0, 0});
         return shown(messagesTab());
       }},
      {"a Contacts-tab search result", "Gina@korvex.example",
       [&]() -> ChatDetailViewController* {
         ui::SearchBar* bar = contactsTab()->searchBar();
         bar->becomeFirstResponder();
         bar->textField()->typeText("gin");
         run(2);
         if (titles(contacts()->searchResultsTable()) != Texts{"Gina Gray"}) return nullptr;
         contacts()->searchResultsTable()->tapRowAtIndexPath({0, 0});
         return shown(contactsStack());
       }},
      // Return in the tab's search bar starts no search of its own: the
      // typed search's results are what the person taps.
      {"a Contacts-tab search result, Return pressed", "Gina@korvex.example",
       [&]() -> ChatDetailViewController* {
         ui::SearchBar* bar = contactsTab()->searchBar();
         bar->becomeFirstResponder();
         // Clears text a previous opener may have left in this same bar, so the typed "gin" is the
         // whole query.
         bar->setText("");
         bar->textField()->typeText("gin");
         bar->textField()->pressReturn();
         run(2);
         if (titles(contacts()->searchResultsTable()) != Texts{"Gina Gray"}) return nullptr;
         contacts()->searchResultsTable()->tapRowAtIndexPath({0, 0});
         return shown(contactsStack());
       }},
      {"a directory record spelled with a capital", "gina",
       [&]() -> ChatDetailViewController* {
         contactsTab();
         if (!tapRow(screens::ContactsPageEnterprise, "Gina Gray")) return nullptr;
         return shown(contactsStack());
       }},
      {"the contact details", "gina",
       [&]() -> ChatDetailViewController* {
         screens::openUserDetail(*contactsTab(), {"Gina", "Gina Gray", "Gina", "Gina Gray", 0, false, nullptr});
         run(1);
         auto* details = qobject_cast<screens::UserDetailViewController*>(contactsStack()->topViewController());
         if (!details) return nullptr;
         uitest::tap(details->bottomButton());
         return shown(contactsStack());
       }},
      {"a group member", "gina",
       [&]() -> ChatDetailViewController* {
         auto* tab = contactsTab();
         // The member screen gets the tab's own single-chat opening, so tapping a member opens a
         // chat the same way the tab itself does.
         screens::GroupMemberServices services{root.platform().notifications, {}, tab->services().openings.singleChat,
                                               nullptr};
         auto* members = new screens::ContactgroupViewController(services, "501", "", "Lunch club");
         members->setHidesBottomBarWhenPushed(true);
         contactsStack()->pushViewController(members, false);
         run(2);
         const Texts names = titles(members->tableView());
         // If no row is titled "Gina Gray", nothing is tapped; the member screen stays on top, and
         // shown() returns null.
         for (std::size_t row = 0; row < names.size(); ++row)
           if (names[row] == "Gina Gray") members->tableView()->tapRowAtIndexPath({0, static_cast<int>(row)});
         return shown(contactsStack());
       }},
      {"the Messages tab's row", "gina", [&]() -> ChatDetailViewController* { return openFromList("gina"); }},
  };
  // n counts the openers from 1. Each round sends one question and gets one answer, so after the
  // third opener the store holds 2 * 3 = 6 messages for "gina".
  int n = 0;
  for (const auto& opener : openers) {
    SCOPED_TRACE(opener.name);
    ++n;
    ChatDetailViewController* chat = opener.open();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->model().destination().destinationID, "gina");
    EXPECT_EQ(chat->title().toStdString(), "Gina Gray");
    // Counting before and after shows this opener sent exactly one message. Argument 1 is its
    // receiver, which keeps the opener's spelling even though the chat is keyed "gina".
    const std::size_t sentBefore = center.sentMessages().size();
    type(chat, "question " + std::to_string(n));
    ASSERT_EQ(center.sentMessages().size(), sentBefore + 1);
    EXPECT_EQ(center.sentMessages().back().GetArg(1), opener.wireReceiver);

    // Each round gets a new id such as "A-2", so the lookup below finds this round's answer and
    // not an earlier one.
    const std::string answer = "A-" + std::to_string(n);
    answerFromGina(answer);
    EXPECT_TRUE(chat->model().messageArray().indexOfMessageID(answer)) << "the answer is not in the open chat";
    EXPECT_EQ(ginasRows(), std::vector<std::string>{"gina"});
    const auto conversation = root.conversationManager().conversationWithCustomerGID(std::string("gina"));
    ASSERT_NE(conversation, nullptr);
    // The answer arrives while its chat is open, so it counts as read.
    EXPECT_EQ(conversation->unreadMsgCount, 0) << "the open chat has read it";
    EXPECT_EQ(root.dao().numOfMessageWithConID(std::string("gina")), 2 * n);

    // Both stacks go back to their roots so the next opener starts from a tab's first screen;
    // otherwise shown() could return this round's chat.
    messagesTab()->popToRootViewController(false);
    contactsStack()->popToRootViewController(false);
    run(1);
  }
}

}  // namespace
