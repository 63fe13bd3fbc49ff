// A group dissolved by its owner as one of its members sees it in the
// program, against the fake messaging server: Dave's program sends
// "DEG:Group" to the members and then "DEV", which the server applies a
// moment later, so the first group list Demo's program asks for may still
// hold the group. Once a list no longer does, Demo's open chat of the group
// takes its input away with its alert and without the settings button, its
// settings and member list open over it close (the chat, under them, shows
// the same), and the group leaves the group page.
// The conversation and its messages stay, also after a restart, where the
// chat opens without input; Demo may delete it. An "ADD" of Demo to a group
// no group list names gives no input back.
// Once Demo has left a group (removed by Dave, or the group dissolved)
// nothing more goes into it: the chat's pickers close with the group's
// screens, and a picture chosen or a failed reply resent afterwards is not
// sent.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <algorithm>

#include "app/ClientRoot.h"
#include "app/DesktopWindow.h"
#include "app/ProgramFixture.h"
#include "core/UserTexts.h"
#include "data/Conversation.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "core/Verbs.h"
#include "data/Attachment.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeFileServer.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/LocalizedStrings.h"
#include "platform/sim/SimWorld.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/contacts/SearchContactsResultViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/groups/ContactgroupViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "shell/MainTabViewController.h"
#include "support/FakeDesktop.h"
#include "support/RecordingAlertSounds.h"
#include "support/TempDir.h"
#include "ui/AlertView.h"
#include "ui/Animations.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/PictureDialog.h"
#include "ui/ProgressNotice.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/Label.h"
#include "ui/UiTestSupport.h"

namespace {

using Texts = std::vector<std::string>;
using screens::ChatDetailViewController;

const std::string kUrl = "korvexim://account=Demo&password=s3cret&ip=127.0.0.1&port=6660";

// One run of Demo's program on the shared data folder.
struct ProgramRun {
  explicit ProgramRun(platform::sim::SimWorld& world) : root(world.platform(), &sounds), window(root) {
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
  }
  ui::NavigationController* messagesTab() {
    window.mainScreen()->setSelectedIndex(0);
    return window.mainScreen()->navigationControllerAt(0);
  }
  screens::ChatHistoryViewController* list() {
    return qobject_cast<screens::ChatHistoryViewController*>(messagesTab()->viewControllers().front());
  }
  int rowOf(const std::string& conversationID) {
    const auto& rows = list()->model()->conversations();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->conversationID == conversationID) return static_cast<int>(i) + 1;  // row 0: announcements
    return -1;
  }
  testsupport::FakeDesktop desktop;
  testsupport::RecordingAlertSounds sounds;
  app::ClientRoot root;
  app::DesktopWindow window;
};

class GroupDissolvedForAMember : public ::testing::Test {
 protected:
  GroupDissolvedForAMember() {
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    session.onLoggedIn = [this](const std::string&) { center.announceWaiting(); };
    // Demo belongs to two groups of Dave's and owns none.
    auto& fixture = responder.fixture();
    std::erase_if(fixture.groups, [](const auto& g) { return g.id == "501"; });
    fixture.lists.erase("501");
    fixture.groups.push_back({"503", "Book club", "1005", {}});
    fixture.lists["503"].push_back({true, "dave"});
    fixture.lists["503"].push_back({true, "demo"});
  }
  ~GroupDissolvedForAMember() override { flush(); }

  static void flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void run(double s) {
    world.loop.runFor(platform::seconds(s));
    flush();
  }
  void logIn(ProgramRun& r) {
    r.root.appDelegate().applicationOpenURL(kUrl);
    run(2);
  }

  // A message of Dave's to the group.
  void daveWrites(const std::string& group, const std::string& id, const std::string& text) {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.dataPath = "/data/" + id;
    m.wireType = "11";
    m.sender = "dave";
    m.senderName = "Dave Dunn";
    m.talkid = "korvex.local_" + group + "_" + group;
    m.receiveUsers = "Kvx_GroupDis:" + group;
    m.body = peer::PeerMessage::vkfText(text);
    center.deliver(m);
    run(1);
  }
  // Dave's group-control message to the members of the group.
  void daveControls(const std::string& group, const std::string& id, const std::string& body) {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.wireType = "14";
    m.sender = "dave";
    m.senderName = "Dave Dunn";
    m.contentType = "Text/Text";
    m.talkid = "korvex.local_" + group + "_" + group;
    m.receiveUsers = "Kvx_GroupDis:" + group;
    m.body = body;
    center.deliver(m);
  }
  // Dave dissolves the group in his program: his "DEG:Group" reaches the
  // members at once, the server applies his "DEV" `late` seconds after.
  void daveDissolves(const std::string& group, double late) {
    world.loop.schedule(platform::seconds(late), [this, group] {
      std::erase_if(responder.fixture().groups, [&](const auto& g) { return g.id == group; });
      responder.fixture().lists.erase(group);
    });
    daveControls(group, "DEG-" + group, "DEG:Group");
  }
  // Dave removes Demo from the group; the server has applied it.
  void daveRemovesDemo(const std::string& group) {
    std::erase_if(responder.fixture().lists[group], [](const auto& m) { return m.isUser && m.key == "demo"; });
    daveControls(group, "DEL-" + group, "DEL:1001;demo:Demo User");
  }

  // The titles of the contacts tab's group page; the messages tab is shown again after.
  Texts groupPage(ProgramRun& r) {
    r.window.mainScreen()->setSelectedIndex(1);
    run(1);
    auto* contacts = qobject_cast<screens::EnterpriseContactsViewController*>(
        r.window.mainScreen()->navigationControllerAt(1)->viewControllers().front());
    Texts shown;
    if (!contacts) return shown;
    uitest::tap(contacts->pageButton(screens::ContactsPageGroup));
    run(0.5);
    ui::TableView* table = contacts->tableOfPage(screens::ContactsPageGroup);
    for (const auto& path : table->indexPathsForVisibleRows())
      if (ui::TableViewCell* cell = table->cellForRowAtIndexPath(path))
        shown.push_back(cell->textLabel()->text().toStdString());
    r.messagesTab();
    run(0.5);
    return shown;
  }
  static bool lists(const Texts& shown, const std::string& title) {
    return std::find(shown.begin(), shown.end(), title) != shown.end();
  }
  // The chat of the conversation, opened from the list as a person does.
  ChatDetailViewController* openChat(ProgramRun& r, const std::string& conversationID) {
    r.messagesTab()->popToRootViewController(false);
    run(0.5);
    const int row = r.rowOf(conversationID);
    if (row < 0) return nullptr;
    r.list()->tableView()->tapRowAtIndexPath({0, row});
    run(1);
    return qobject_cast<ChatDetailViewController*>(r.messagesTab()->topViewController());
  }
  static bool inputShown(ChatDetailViewController* chat) { return chat->inputArea() && chat->inputArea()->isVisible(); }
  static std::string alertShown() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? std::string() : alerts.back()->message().toStdString();
  }
  static void closeAlert() {
    auto alerts = ui::AlertView::visibleAlerts();
    if (!alerts.empty()) alerts.back()->tapButtonAtIndex(0);
  }
  bool screenshot(ProgramRun& r, const QString& name) {
    const QString folder = QString(KVX_SCREENSHOT_DIR) + "/groups";
    if (!QDir().mkpath(folder)) return false;
    flush();
    QCoreApplication::processEvents();
    return r.window.grab().save(folder + "/" + name + ".png");
  }
  std::vector<std::string> storedTexts(ProgramRun& r, const std::string& conversationID) {
    std::vector<std::string> texts;
    auto conversation = r.root.conversationManager().conversationWithCustomerGID(conversationID);
    if (!conversation) return texts;
    for (const auto& m : conversation->messages)
      if (m && m->content) texts.push_back(*m->content);
    return texts;
  }

  ui::ScopedAnimationsOff animationsOff;
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
  peer::DirectoryResponder responder{server,
                                     peer::DirectoryFixture::fromFile(testsupport::testDataPath("contacts_directory.txt"))};
};

// A member's details are open over the group's member list when Dave
// dissolves the group: the group's settings and list leave from under them,
// and the details, left on top, show the alert that says why; back in the
// group's chat, which has no input any more, it is not said again.
TEST_F(GroupDissolvedForAMember, ScreensUnderAMembersDetailsLeaveWithTheAlertOnTop) {
  ProgramRun r(world);
  logIn(r);
  ASSERT_NE(r.window.mainScreen(), nullptr);
  daveWrites("503", "G-2", "Next book?");
  ChatDetailViewController* chat = openChat(r, "503");
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(chat->cardItem(), nullptr);
  uitest::tap(chat->cardItem()->customButton());
  run(1);
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(r.messagesTab()->topViewController());
  ASSERT_NE(settings, nullptr);
  settings->openRow(screens::GroupSettings::Row::Members);
  run(2);
  auto* members = qobject_cast<screens::ContactgroupViewController*>(r.messagesTab()->topViewController());
  ASSERT_NE(members, nullptr);
  // Dave's row opens a chat with him, whose card shows his details.
  const auto& listed = members->memberList().members();
  const auto dave = std::find_if(listed.begin(), listed.end(), [](const auto& m) { return m->userAccount == "dave"; });
  ASSERT_NE(dave, listed.end());
  members->tableView()->tapRowAtIndexPath({0, static_cast<int>(dave - listed.begin())});
  run(1);
  auto* daveChat = qobject_cast<ChatDetailViewController*>(r.messagesTab()->topViewController());
  ASSERT_NE(daveChat, nullptr);
  daveChat->actionCardBtnPressed();
  run(1);
  ui::Screen* details = r.messagesTab()->topViewController();
  ASSERT_NE(details, daveChat);
  ASSERT_EQ(r.messagesTab()->viewControllers().size(), 6u);

  daveDissolves("503", 0.5);
  run(3);
  EXPECT_EQ(r.messagesTab()->topViewController(), details) << "the details stay on top";
  const std::vector<ui::Screen*> left{r.list(), chat, daveChat, details};
  EXPECT_EQ(r.messagesTab()->viewControllers(), left) << "the group's settings and list went from under them";
  EXPECT_EQ(alertShown(), core::texts::kKickedOutOfGroup);
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  EXPECT_TRUE(screenshot(r, "dissolved_group_alert_over_member_details"));
  closeAlert();

  r.messagesTab()->popToViewController(chat, false);
  run(1);
  EXPECT_EQ(r.messagesTab()->topViewController(), chat);
  EXPECT_FALSE(inputShown(chat));
  EXPECT_EQ(chat->cardItem(), nullptr);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "said once, over the details";
  r.root.appDelegate().applicationWillTerminate();
}

// Demo adds members to his own group from its settings, over its chat, and
// has the picker's search overlay open when the group is dissolved (from
// Demo's other device): the picker closes with the group's screens, and
// its overlay goes with it; the chat shows again with the alert.
TEST_F(GroupDissolvedForAMember, ThePickersSearchOverlayGoesWithThePicker) {
  responder.fixture().groups.push_back({"505", "Film club", "1001", {}});
  responder.fixture().lists["505"].push_back({true, "demo"});
  responder.fixture().lists["505"].push_back({true, "dave"});
  ProgramRun r(world);
  logIn(r);
  ASSERT_NE(r.window.mainScreen(), nullptr);
  daveWrites("505", "F-1", "Film tonight?");
  ChatDetailViewController* chat = openChat(r, "505");
  ASSERT_NE(chat, nullptr);
  ASSERT_NE(chat->cardItem(), nullptr);
  uitest::tap(chat->cardItem()->customButton());
  run(1);
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(r.messagesTab()->topViewController());
  ASSERT_NE(settings, nullptr);
  settings->openRow(screens::GroupSettings::Row::AddMembers);
  run(1);
  QPointer<screens::EnterpriseContactsViewController> picker =
      qobject_cast<screens::EnterpriseContactsViewController*>(r.messagesTab()->topViewController());
  ASSERT_TRUE(picker);
  ASSERT_TRUE(picker->isGroupChoose());
  picker->searchBar()->becomeFirstResponder();
  run(0.5);
  QPointer<screens::SearchContactsResultViewController> overlay = picker->searchOverlay();
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(overlay->isVisible());
  overlay->searchField()->typeText("li");
  run(1);

  daveDissolves("505", 0.5);
  run(3);
  flush();  // the picker's end dismissed the overlay; its deletion comes next
  EXPECT_FALSE(picker) << "the picker closed with the group's screens";
  EXPECT_FALSE(overlay) << "its overlay went with it";
  if (overlay) {
    // Still there, its buttons would call the picker that went.
    uitest::tap(overlay->topCancelButton());
    run(0.5);
  }
  EXPECT_EQ(r.messagesTab()->topViewController(), chat);
  EXPECT_TRUE(r.window.rootViewController()->isVisible()) << "the screens under the overlay show again";
  EXPECT_TRUE(chat->isOnScreen());
  EXPECT_EQ(alertShown(), core::texts::kKickedOutOfGroup);
  closeAlert();
  r.root.appDelegate().applicationWillTerminate();
}

TEST_F(GroupDissolvedForAMember, TheGroupGoesItsChatLosesItsInputAndItsConversationStays) {
  {
    ProgramRun first(world);
    logIn(first);
    ASSERT_NE(first.window.mainScreen(), nullptr);
    daveWrites("502", "G-1", "Release on Friday");
    daveWrites("503", "G-2", "Next book?");
    const Texts before = groupPage(first);
    ASSERT_TRUE(lists(before, "Release team") && lists(before, "Book club")) << ::testing::PrintToString(before);

    // The chat of "Release team" is open when Dave dissolves it; the
    // server applies it 2.5 s after his message.
    ChatDetailViewController* chat = openChat(first, "502");
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(inputShown(chat));
    ASSERT_NE(chat->cardItem(), nullptr);
    daveDissolves("502", 2.5);
    run(1.5);
    EXPECT_TRUE(inputShown(chat)) << "the first group list still holds the group";
    EXPECT_EQ(alertShown(), "");
    run(4);
    EXPECT_TRUE(chat->ishiddenToolBar());
    EXPECT_FALSE(inputShown(chat));
    EXPECT_EQ(chat->cardItem(), nullptr);
    EXPECT_EQ(alertShown(), core::texts::kKickedOutOfGroup);
    EXPECT_TRUE(screenshot(first, "dissolved_group_chat"));
    closeAlert();
    run(0.5);

    // The settings of "Book club" and its member list are open, over its
    // chat, when Dave dissolves it: they close, and the chat under them
    // shows it has ended, without its input, with the alert.
    chat = openChat(first, "503");
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->cardItem(), nullptr);
    uitest::tap(chat->cardItem()->customButton());
    run(1);
    auto* settings = qobject_cast<screens::GroupManagerViewController*>(first.messagesTab()->topViewController());
    ASSERT_NE(settings, nullptr);
    settings->openRow(screens::GroupSettings::Row::Members);
    run(2);
    auto* members = qobject_cast<screens::ContactgroupViewController*>(first.messagesTab()->topViewController());
    ASSERT_NE(members, nullptr);
    ASSERT_FALSE(members->memberList().members().empty());
    daveDissolves("503", 0.5);
    run(3);
    EXPECT_EQ(first.messagesTab()->topViewController(), chat) << "the group's screens close over its chat";
    EXPECT_EQ(first.messagesTab()->viewControllers().size(), 2u);
    EXPECT_TRUE(chat->ishiddenToolBar());
    EXPECT_FALSE(inputShown(chat));
    EXPECT_EQ(chat->cardItem(), nullptr);
    EXPECT_EQ(alertShown(), core::texts::kKickedOutOfGroup);
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u) << "said once";
    EXPECT_TRUE(screenshot(first, "dissolved_group_chat_under_its_settings"));
    closeAlert();

    const Texts after = groupPage(first);
    EXPECT_FALSE(lists(after, "Release team")) << ::testing::PrintToString(after);
    EXPECT_FALSE(lists(after, "Book club")) << ::testing::PrintToString(after);
    EXPECT_TRUE(first.root.usersManager().groupArray()->empty());
    // Both conversations stay, with their messages.
    EXPECT_GT(first.rowOf("502"), 0);
    EXPECT_GT(first.rowOf("503"), 0);
    first.root.appDelegate().applicationWillTerminate();
  }
  run(1);

  ProgramRun second(world);
  logIn(second);
  ASSERT_NE(second.window.mainScreen(), nullptr);
  ASSERT_GT(second.rowOf("502"), 0);
  EXPECT_EQ(storedTexts(second, "502"), std::vector<std::string>{"Release on Friday"});
  ChatDetailViewController* chat = openChat(second, "502");
  ASSERT_NE(chat, nullptr);
  EXPECT_TRUE(chat->ishiddenToolBar());
  EXPECT_FALSE(inputShown(chat));
  EXPECT_EQ(alertShown(), core::texts::kKickedOutOfGroup);
  closeAlert();
  EXPECT_TRUE(screenshot(second, "dissolved_group_chat_after_restart"));

  // Demo deletes it: gone from the list and the store.
  second.messagesTab()->popToRootViewController(false);
  run(0.5);
  ASSERT_TRUE(second.list()->tableView()->deleteRowAsUser({0, second.rowOf("502")}));
  run(0.5);
  EXPECT_EQ(second.rowOf("502"), -1);
  EXPECT_EQ(second.root.dao().getConversationWithID(std::string("502")), nullptr);
  EXPECT_GT(second.rowOf("503"), 0);
}

// Any member may write an "ADD" naming Demo: Dave's for his group 504,
// which has no Demo, is asked about with the group lists until the last ask
// and, none naming the group, the chat of 504 keeps its input hidden.
TEST_F(GroupDissolvedForAMember, AnOwnAdditionNoGroupListNamesLeavesTheInputHidden) {
  responder.fixture().groups.push_back({"504", "Chess club", "1005", {}});
  responder.fixture().lists["504"].push_back({true, "dave"});
  ProgramRun r(world);
  logIn(r);
  ASSERT_NE(r.window.mainScreen(), nullptr);
  daveWrites("504", "G-4", "Check");
  ChatDetailViewController* chat = openChat(r, "504");
  ASSERT_NE(chat, nullptr);
  EXPECT_FALSE(inputShown(chat));
  closeAlert();
  auto groupLists = [this] {
    const auto verbs = server.receivedVerbs();
    return std::count(verbs.begin(), verbs.end(), std::string("LGV"));
  };
  const auto listsBefore = groupLists();

  peer::PeerMessage m;
  m.id = "ADD-504";
  m.ack = "ACK-ADD-504";
  m.wireType = "14";
  m.sender = "dave";
  m.senderName = "Dave Dunn";
  m.contentType = "Text/Text";
  m.talkid = "korvex.local_504_504";
  m.receiveUsers = "Kvx_GroupDis:504";
  m.body = "ADD:demo:Demo";
  center.deliver(m);
  run(20);
  EXPECT_GE(groupLists() - listsBefore, 4) << "asked at once and at each later step";
  EXPECT_FALSE(inputShown(chat));
  EXPECT_TRUE(chat->ishiddenToolBar());
  const auto& acks = center.acks();
  EXPECT_EQ(std::count(acks.begin(), acks.end(), std::string("ACK-ADD-504")), 1) << "decided: taken";
}


// How Demo leaves the group: Dave removes him, or dissolves it.
enum class Leaving { Removed, Dissolved };

class AfterLeavingAGroup : public GroupDissolvedForAMember {
 protected:
  AfterLeavingAGroup() { files.listen(world.network, "127.0.0.1", 6663); }

  void leave(const std::string& group, Leaving how) {
    if (how == Leaving::Removed) daveRemovesDemo(group);
    else daveDissolves(group, 0);
    run(4);
  }
  // The attachment board's item, clicked as a person does: the board opens first.
  void clickBoardItem(ChatDetailViewController* chat, std::size_t index) {
    auto* area = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
    ASSERT_NE(area, nullptr);
    if (!area->attachmentButton()->isSelected()) uitest::tap(area->attachmentButton());
    flush();
    uitest::tap(area->attachmentItems().at(index));
    flush();
  }
  static std::string notice() {
    auto* shown = ui::ProgressNotice::current();
    return shown ? shown->status().toStdString() : std::string();
  }
  std::size_t uploads() const {
    std::size_t n = 0;
    for (const auto& c : files.received)
      if (c.GetParam(0) == core::verbs::kFupload) ++n;
    return n;
  }
  // Demo logged in and in the chat of "Book club", after Dave's message.
  ChatDetailViewController* inBookClubsChat(ProgramRun& r) {
    logIn(r);
    if (!r.window.mainScreen()) return nullptr;
    daveWrites("503", "G-2", "Next book?");
    return openChat(r, "503");
  }
  std::size_t heldMessages(ProgramRun& r, const std::string& conversationID) {
    auto conversation = r.root.conversationManager().conversationWithCustomerGID(conversationID);
    return conversation ? conversation->messages.size() : 0;
  }

  peer::FakeFileServer files;
};

class SendsAfterLeaving : public AfterLeavingAGroup, public ::testing::WithParamInterface<Leaving> {};

// Demo's reply failed while the connection was made again, and the Photo
// dialog is open when he leaves the group: the picture he then chooses,
// and the failed reply's resend, say why they are not sent and send nothing.
TEST_P(SendsAfterLeaving, APictureChosenAndAFailedReplyResentAfterwardsAreNotSent) {
  ProgramRun r(world);
  ChatDetailViewController* chat = inBookClubsChat(r);
  ASSERT_NE(chat, nullptr);
  auto* area = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
  ASSERT_NE(area, nullptr);
  r.root.appDelegate().setUserStatus(core::UserStatusReconnecting);
  area->inputTextView()->typeText("Friday?");
  area->inputTextView()->pressReturn();
  run(0.5);
  r.root.appDelegate().setUserStatus(core::UserStatusOnline);
  ASSERT_EQ(chat->model().allSendMessageArray().size(), 1u);
  const auto failed = chat->model().allSendMessageArray().front();
  ASSERT_EQ(failed->status, data::MsgStatusFailed);
  const auto picture = dir.path() / "cover.png";
  {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString(picture.string())));
  }
  clickBoardItem(chat, 1);  // "Photo"
  QPointer<ui::PictureDialog> dialog = r.window.findChild<ui::PictureDialog*>("PictureDialog");
  ASSERT_TRUE(dialog);
  const std::size_t sent = center.sentMessages().size();
  const std::size_t held = heldMessages(r, "503");

  leave("503", GetParam());
  ASSERT_TRUE(chat->ishiddenToolBar());
  EXPECT_EQ(alertShown(), core::texts::kKickedOutOfGroup);
  closeAlert();
  flush();

  ASSERT_TRUE(dialog) << "the dialog stays until answered";
  dialog->selectFile(QString::fromStdString(picture.string()));
  static_cast<QDialog*>(dialog.data())->accept();
  flush();
  EXPECT_EQ(notice(), platform::localized(core::texts::kNotSentNoLongerAMember));
  run(2);
  EXPECT_EQ(uploads(), 0u);
  EXPECT_EQ(heldMessages(r, "503"), held) << "no message was made of the picture";

  // The failed reply's mark: no resend to offer.
  auto* row = apptest::rowOfMessage(*chat, *failed->messageID);
  ASSERT_NE(row, nullptr);
  ASSERT_FALSE(row->errorImageView()->isHidden());
  uitest::tap(row->errorImageView());
  EXPECT_EQ(notice(), platform::localized(core::texts::kNotSentNoLongerAMember));
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "no resend is offered";
  for (ui::AlertView* alert : ui::AlertView::visibleAlerts()) alert->tapButtonAtIndex(0);  // were it: "Confirm"
  run(2);
  EXPECT_EQ(center.sentMessages().size(), sent) << "nothing went into the group";
  EXPECT_EQ(failed->status, data::MsgStatusFailed);
  r.root.appDelegate().applicationWillTerminate();
}

INSTANTIATE_TEST_SUITE_P(Ways, SendsAfterLeaving, ::testing::Values(Leaving::Removed, Leaving::Dissolved),
                         [](const ::testing::TestParamInfo<Leaving>& info) {
                           return info.param == Leaving::Removed ? "Removed" : "Dissolved";
                         });

// A picker the chat opened to send into the group, open when Demo leaves it.
struct PickerCase {
  const char* name;
  std::size_t boardItem;  // the attachment board's item that opens it
  Leaving leaving;
};

class GroupPickers : public AfterLeavingAGroup, public ::testing::WithParamInterface<PickerCase> {};

// The downloaded-file picker, the camera and the filming screen close with
// the group's screens: the chat shows again with the alert, and the camera
// no longer runs.
TEST_P(GroupPickers, CloseWhenThePersonLeavesTheGroup) {
  ProgramRun r(world);
  ChatDetailViewController* chat = inBookClubsChat(r);
  ASSERT_NE(chat, nullptr);
  data::Attachment downloaded;  // for the file picker to list
  downloaded.attachmentName = "minutes.doc";
  downloaded.attachmentGuid = "F-1";
  downloaded.attachmentSize = "1200";
  ASSERT_TRUE(r.root.dao().addAttachmentWith(downloaded));
  clickBoardItem(chat, GetParam().boardItem);
  run(0);  // a camera screen reads the device list
  QPointer<ui::Screen> picker = r.messagesTab()->topViewController();
  ASSERT_NE(picker, chat) << "the picker opened";
  ASSERT_EQ(r.messagesTab()->viewControllers().size(), 3u);

  leave("503", GetParam().leaving);
  flush();
  EXPECT_FALSE(picker) << "the picker closed with the group's screens";
  EXPECT_EQ(r.messagesTab()->topViewController(), chat);
  EXPECT_EQ(r.messagesTab()->viewControllers().size(), 2u);
  EXPECT_FALSE(r.root.videoCaptureManager().isRunning());
  EXPECT_EQ(alertShown(), core::texts::kKickedOutOfGroup);
  EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u) << "said once";
  closeAlert();
  r.root.appDelegate().applicationWillTerminate();
}

const PickerCase kPickers[] = {
    {"DownloadedFilesOnARemoval", 2, Leaving::Removed},
    {"CameraOnADissolution", 0, Leaving::Dissolved},
    {"FilmingOnARemoval", 5, Leaving::Removed},
};
INSTANTIATE_TEST_SUITE_P(Pickers, GroupPickers, ::testing::ValuesIn(kPickers),
                         [](const ::testing::TestParamInfo<PickerCase>& info) { return std::string(info.param.name); });

}  // namespace
