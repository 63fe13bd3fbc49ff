// Bob's program against the demo's relaying messaging server while Demo,
// another account's program (played on the wire here), changes things: a
// group Demo makes with Bob shows by its name in Bob's open conversation
// list, and by its new name once Demo renames it, also in the chat opened
// from the list; Demo's new signature shows in Bob's contacts tree at once;
// Demo's new avatar shows in Demo's card, Bob's tree and list at Bob's next
// details reply.
#include "app/ProgramFixture.h"
#include "data/AvatarCache.h"
#include "peer/MessageRelay.h"
#include "peer/WireClient.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/contacts/ContactPages.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/UserDetailViewController.h"
#include "screens/conversations/ChatHistoryCell.h"
#include "shell/MainTabViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/DetailContactCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::ContactsPageEnterprise;

class ColleagueChanges : public apptest::ProgramTest {
 protected:
  static constexpr const char* kBobUrl = "korvexim://account=bob&password=demo&ip=127.0.0.1&port=6670";
  static constexpr const char* kDomain = "korvexim.test";

  ColleagueChanges() {
    relay.listenOn(world.network, "127.0.0.1", 6670);
    demo.logIn("demo");
    demo.received();
    root.appDelegate().applicationOpenURL(kBobUrl);
    run(3);
  }

  static peer::MessageRelay::Options options() {
    peer::MessageRelay::Options o;
    o.accounts = {{"demo", "demo", "1001", "Demo User"}, {"bob", "demo", "1003", "Bob Baker"}};
    o.directory = peer::DirectoryFixture::fromFile(testsupport::testDataPath("contacts_directory.txt"));
    return o;
  }

  // A chat message of Demo's program, to an account or (with a talk ID) a group.
  core::KvxCommand message(const std::string& to, const std::string& type, const std::string& body,
                           const std::string& talkID = {}) {
    core::KvxCommand c = core::makeCommand("MSG", {to});
    c.SetProp("msgType", type);
    c.SetProp("msgID", "DEMO-" + std::to_string(++sent));
    c.SetProp("SenderName", "Demo User");
    c.SetProp("Content-Type", type == "14" ? "Text/Text" : "Text/Vkf");
    if (!talkID.empty()) {
      c.SetProp("talkid", talkID);
      c.SetProp("receive-users", to);
    }
    c.content = type == "14" ? body : peer::PeerMessage::vkfText(body);
    return c;
  }
  // Demo makes a group with Bob in it, as its program does: the group, Bob
  // added and told, then a first message in it. Answers the group's ID.
  std::string makeGroupWithBob(const std::string& name) {
    demo.send(core::makeCommand("NEV", {"8", name}));
    std::string groupID;
    for (const auto& reply : demo.received())
      if (reply.cmdName == "NEV") groupID = reply.GetArg(3).value_or("");
    auto add = core::makeCommand("AUIX", {"1003", "4", groupID});
    add.SetProp("Name", "Bob Baker");
    add.SetProp("LoginName", "bob");
    add.SetProp("ViewID", groupID);
    demo.send(add);
    const std::string talk = std::string(kDomain) + "_" + groupID + "_" + groupID;
    demo.send(message("Kvx_GroupDis:" + groupID, "14", "ADD:bob:Bob Baker", talk));
    run(2);
    demo.send(message("Kvx_GroupDis:" + groupID, "11", "Lunch at noon?", talk));
    demo.received();
    return groupID;
  }

  // The names the open conversation list shows, as its rows draw them.
  std::vector<std::string> listNames() {
    std::vector<std::string> names;
    auto* history = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
    for (int row = 1; row < history->tableView()->numberOfRowsInSection(0); ++row)
      if (auto* cell = history->tableView()->cellForRowAtIndexPath({0, row}))
        names.push_back(cell->textLabel()->text().toStdString());
    return names;
  }
  ui::TableViewCell* listRow(const std::string& name) {
    auto* history = qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
    for (int row = 1; row < history->tableView()->numberOfRowsInSection(0); ++row)
      if (auto* cell = history->tableView()->cellForRowAtIndexPath({0, row});
          cell && cell->textLabel()->text().toStdString() == name)
        return cell;
    return nullptr;
  }

  screens::EnterpriseContactsViewController* contactsTab() {
    ui::NavigationController* stack = window.mainScreen()->navigationControllerAt(1);
    return qobject_cast<screens::EnterpriseContactsViewController*>(stack->viewControllers().front());
  }
  // Demo's row in the unit Sales of Bob's contacts tree.
  ui::DetailContactCell* demoInTree() {
    ui::TableView* table = contactsTab()->tableOfPage(ContactsPageEnterprise);
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
      if (auto* cell = dynamic_cast<ui::DetailContactCell*>(table->cellForRowAtIndexPath({0, row}));
          cell && cell->textLabel()->text() == "Demo User")
        return cell;
    return nullptr;
  }
  // Bob browses to Sales in the contacts tab (and goes back to his list when asked).
  bool browseToSales(bool backToList) {
    window.mainScreen()->setSelectedIndex(1);
    run(1);
    uitest::tap(contactsTab()->pageButton(ContactsPageEnterprise));
    run(1);
    ui::TableView* table = contactsTab()->tableOfPage(ContactsPageEnterprise);
    bool tapped = false;
    for (int row = 0; row < table->numberOfRowsInSection(0) && !tapped; ++row)
      if (auto* cell = table->cellForRowAtIndexPath({0, row}); cell && cell->textLabel()->text() == "Sales") {
        table->tapRowAtIndexPath({0, row});
        tapped = true;
      }
    run(1);
    if (backToList) window.mainScreen()->setSelectedIndex(0);
    run(1);
    return tapped && demoInTree();
  }

  static QColor colourOf(ui::ImageView* view) {
    if (!view || view->image().isNull()) return {};
    const QImage shown = view->image().uprightBitmap();
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
  }

  peer::MessageRelay relay{options()};
  peer::WireClient demo{relay};
  int sent = 0;
};

// The group comes into the open list by its name, never its number, and
// takes its new name there once Demo renames it; the chat opened from the
// list is titled so.
TEST_F(ColleagueChanges, ANewGroupAndItsNewNameShowInTheOpenList) {
  ASSERT_TRUE(relay.isOnline("bob"));
  const std::string groupID = makeGroupWithBob("Project X");
  run(3);
  auto names = listNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Project X"), names.end()) << ::testing::PrintToString(names);
  EXPECT_EQ(std::find(names.begin(), names.end(), groupID), names.end()) << "not its number";

  demo.send(core::makeCommand("REV", {groupID, "Kickoff"}));
  demo.received();
  run(3);
  names = listNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "Kickoff"), names.end()) << ::testing::PrintToString(names);
  EXPECT_EQ(std::find(names.begin(), names.end(), "Project X"), names.end());
  screens::ChatDetailViewController* chat = openFromList(groupID);
  ASSERT_NE(chat, nullptr);
  EXPECT_EQ(chat->title().toStdString(), "Kickoff");
}

// A new signature reaches Bob's tree without his asking: the server's
// notice redraws the unit he looks at.
TEST_F(ColleagueChanges, ANewSignatureShowsInTheTreeAtOnce) {
  ASSERT_TRUE(browseToSales(false));
  EXPECT_TRUE(demoInTree()->detailTextLabel()->text().contains("Own line")) << demoInTree()->detailTextLabel()->text().toStdString();

  auto change = core::makeCommand("CHI", {"demo"});
  change.SetProp("infos", "NOTE=Back on Monday");
  demo.send(change);
  demo.received();
  run(1);
  ASSERT_NE(demoInTree(), nullptr);
  EXPECT_TRUE(demoInTree()->detailTextLabel()->text().contains("Back on Monday"))
      << demoInTree()->detailTextLabel()->text().toStdString();
}

// A new avatar shows once Bob's program next hears Demo's details: his
// card of Demo asks for them; the tree and the list take it too.
TEST_F(ColleagueChanges, ANewAvatarShowsAtTheNextDetailsReply) {
  demo.send(message("bob", "0", "Hello Bob"));
  run(2);
  ASSERT_TRUE(browseToSales(true));
  ASSERT_NE(listRow("Demo User"), nullptr) << ::testing::PrintToString(listNames());
  const QColor before = colourOf(listRow("Demo User")->imageView());

  const std::string name = "{0123456789ABCDEF0123456789ABCDEF_1-20261201093000}.jpg";
  auto upload = core::makeCommand("UPF", {"12"});
  upload.SetProp("FilePath", "Faces\\" + name);
  upload.content = apptest::pngBytes(120, 120, Qt::red);
  demo.send(upload);
  demo.received();
  // The server's HTTP side, at the address the avatar cache fetches from.
  const auto url = data::AvatarCache::avatarURL("KvxWeb://Faces/" + name, std::string("127.0.0.1"), 6670);
  ASSERT_TRUE(url);
  world.http.setResponder(*url, [this](const platform::sim::SimHttpClient::Request& request) {
    const std::string path = request.url.substr(request.url.find('/', std::string("http://").size()));
    const std::string answer = relay.httpAnswer("GET " + path + " HTTP/1.1\r\n\r\n");
    platform::sim::SimHttpClient::Answer a;
    a.status = std::stoi(answer.substr(9, 3));
    a.body = answer.substr(answer.find("\r\n\r\n") + 4);
    return a;
  });
  run(1);
  EXPECT_NE(colourOf(listRow("Demo User")->imageView()), QColor(Qt::red)) << "nothing told Bob's program yet";

  screens::ChatDetailViewController* chat = openFromList("demo");
  ASSERT_NE(chat, nullptr);
  chat->actionCardBtnPressed();
  run(2);
  auto* card = qobject_cast<screens::UserDetailViewController*>(messagesTab()->topViewController());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(colourOf(card->avatarView()), QColor(Qt::red));
  messagesTab()->popToRootViewController(false);
  run(1);
  EXPECT_EQ(colourOf(listRow("Demo User")->imageView()), QColor(Qt::red)) << "before: " << before.name().toStdString();
  window.mainScreen()->setSelectedIndex(1);
  run(1);
  ASSERT_NE(demoInTree(), nullptr);
  EXPECT_EQ(colourOf(demoInTree()->imageView()), QColor(Qt::red));
}

}  // namespace
