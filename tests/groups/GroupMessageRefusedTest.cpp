// The program against the demo's relaying messaging server, as a real
// server answers: a message to a group of Demo's is taken and shows as
// sent; once the group is dissolved (by its owner, elsewhere) the server
// refuses the next one with "ERR" naming "MSG", and the message shows as not
// sent, in the chat and in the store.
#include "app/ProgramFixture.h"
#include "data/QZDAO.h"
#include "peer/MessageRelay.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/messages/rows/MessageCell.h"
#include "shell/MainTabViewController.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::ChatDetailViewController;

// The program's window and root (the fake messaging server of the fixture
// stays unused) logged in to the relay on a port of its own.
class GroupMessageRefused : public apptest::ProgramTest {
 protected:
  static constexpr const char* kRelayUrl = "korvexim://account=demo&password=s3cret&ip=127.0.0.1&port=6670";

  GroupMessageRefused() { relay.listenOn(world.network, "127.0.0.1", 6670); }

  static peer::MessageRelay::Options options() {
    peer::MessageRelay::Options o;
    o.accounts = {{"demo", "s3cret", "1001", "Demo User"}, {"dave", "s3cret", "1005", "Dave Dunn"}};
    o.directory = peer::DirectoryFixture::fromFile(testsupport::testDataPath("contacts_directory.txt"));
    return o;
  }

  // The group's chat, opened from the contacts tab's group page.
  ChatDetailViewController* openGroupChat(const std::string& name) {
    shell::MainTabViewController* main = window.mainScreen();
    if (!main) return nullptr;
    main->setSelectedIndex(1);
    run(1);
    ui::NavigationController* stack = main->navigationControllerAt(1);
    auto* contacts = qobject_cast<screens::EnterpriseContactsViewController*>(stack->viewControllers().front());
    if (!contacts) return nullptr;
    uitest::tap(contacts->pageButton(screens::ContactsPageGroup));
    run(0.5);
    ui::TableView* table = contacts->tableOfPage(screens::ContactsPageGroup);
    for (const auto& path : table->indexPathsForVisibleRows())
      if (ui::TableViewCell* cell = table->cellForRowAtIndexPath(path);
          cell && cell->textLabel()->text().toStdString() == name) {
        table->tapRowAtIndexPath(path);
        run(1);
        return qobject_cast<ChatDetailViewController*>(stack->topViewController());
      }
    return nullptr;
  }
  std::shared_ptr<data::Message> send(ChatDetailViewController* chat, const QString& text) {
    auto* input = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
    if (!input) return nullptr;
    input->inputTextView()->typeText(text);
    input->inputTextView()->pressReturn();
    run(1);
    const auto& sent = chat->model().allSendMessageArray();
    return sent.empty() ? nullptr : sent.back();
  }
  std::optional<std::uint64_t> storedStatus(const std::string& groupID, const std::string& messageID) {
    for (const auto& m : root.dao().getRecordMessagesWithId(groupID))
      if (m->messageID == messageID) return m->status;
    return std::nullopt;
  }

  peer::MessageRelay relay{options()};
};

TEST_F(GroupMessageRefused, AMessageToADissolvedGroupShowsAsNotSent) {
  root.appDelegate().applicationOpenURL(kRelayUrl);
  run(2);
  ASSERT_TRUE(relay.isOnline("demo"));
  ChatDetailViewController* chat = openGroupChat("Release team");
  ASSERT_NE(chat, nullptr);

  auto taken = send(chat, "Release on Friday");
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->status, data::MsgStatusDone);
  EXPECT_EQ(relay.waiting("dave").size(), 1u) << "a member's message reaches the other members";

  // Dave, its owner, dissolves the group in his program.
  auto& fixture = relay.directory()->fixture;
  std::erase_if(fixture.groups, [](const auto& g) { return g.id == "502"; });
  fixture.lists.erase("502");
  auto refused = send(chat, "Still there?");
  ASSERT_NE(refused, nullptr);
  ASSERT_NE(refused, taken);
  EXPECT_EQ(refused->status, data::MsgStatusFailed);
  EXPECT_EQ(storedStatus("502", *refused->messageID), data::MsgStatusFailed);
  EXPECT_EQ(storedStatus("502", *taken->messageID), data::MsgStatusDone);
  EXPECT_EQ(relay.waiting("dave").size(), 1u) << "the refused message reaches nobody";
  const auto index = chat->model().messageArray().indexOfMessageID(*refused->messageID);
  ASSERT_TRUE(index);
  auto* row = qobject_cast<screens::MessageCell*>(chat->tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->errorImageView()->isVisible()) << "the not-sent mark";
}

}  // namespace
