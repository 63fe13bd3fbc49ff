// The contact details screen, opened through openUserDetail in the program's
// window against the fake messaging server: its rows, the personal-contact
// button with its requests and stored links, "Send message", and the phone
// and mail taps on the desktop.
#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <functional>

#include "ContactsFixture.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "chat/ChatFixture.h"
#include "data/ConversationManager.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/history/ChatRecordViewController.h"
#include "screens/contacts/DirectoryNotices.h"
#include "screens/contacts/UserDetailCell.h"
#include "screens/contacts/UserDetailOpening.h"
#include "screens/contacts/UserDetailViewController.h"
#include "screens/groups/CreateGroupViewController.h"
#include "screens/messages/rows/MessageCell.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LinkOpener.h"
#include "ui/ProgressNotice.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using screens::ContactsPageEnterprise;
using screens::UserDetailViewController;

// What an opener hands over: the person, and the conversation it came from.
screens::UserDetailSubject subject(std::string account, std::string name, std::string destinationID,
                                   std::string destinationName, std::int64_t conversationType = 0) {
  return {std::move(account), std::move(name), std::move(destinationID), std::move(destinationName),
          conversationType, false, nullptr};
}

class UserDetail : public ContactsTest {
 protected:
  UserDetail() {
    ui::setLinkOpener([this](const QUrl& url) { opened.push_back(url.toString().toStdString()); });
  }
  ~UserDetail() override { ui::setLinkOpener({}); }

  ui::Screen* top() { return contactsStack()->topViewController(); }
  UserDetailViewController* details() { return qobject_cast<UserDetailViewController*>(top()); }
  screens::ChatDetailViewController* chat() { return qobject_cast<screens::ChatDetailViewController*>(top()); }

  // The details as a single chat's card button opens them.
  UserDetailViewController* openFromChat(screens::ChatDetailViewController& from) {
    const auto& d = from.model().destination();
    screens::openUserDetail(from, {d.destinationID, d.destinationName, d.destinationID, d.destinationName,
                                   d.conversationType, false, d.group});
    run(1);
    return details();
  }
  UserDetailViewController* openFromTab(screens::UserDetailSubject opened) {
    auto* tab = contacts() ? contacts() : openContactsTab();
    if (!tab) return nullptr;
    screens::openUserDetail(*tab, std::move(opened));
    run(1);
    return details();
  }
  static std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
  static std::string notice() {
    auto* shown = ui::ProgressNotice::current();
    return shown ? shown->status().toStdString() : std::string();
  }
  static std::vector<std::string> links(const std::string& account, const std::string& orgID) {
    std::vector<std::string> out;
    for (const auto& a : data::QZDAO::sharedDAO().linkedAccounts(orgID))
      if (account.empty() || a == account) out.push_back(a);
    return out;
  }
  std::string rowText(UserDetailViewController& screen, int row) {
    auto* cell = dynamic_cast<screens::UserDetailCell*>(screen.tableView()->cellForRowAtIndexPath({0, row}));
    return cell ? (cell->nameLabel()->text() + "=" + cell->detailLabel()->text()).toStdString() : std::string();
  }
  static std::string addLook(UserDetailViewController& screen) {
    return screen.isPersonalContactShown() ? "add_ok" : "add_press";
  }

  std::vector<std::string> opened;
};

TEST_F(UserDetail, ShowsTheOpenersNameAndTheRecordsFieldsAndFollowsItsDetails) {
  auto* screen = openFromTab(subject("bob", "Bobby", "bob", "Bobby"));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->title().toStdString(), "Contact details");
  ASSERT_TRUE(screen->user());
  EXPECT_EQ(screen->user(), data::UsersManager::sharedManager().usersDict().at("bob"));
  EXPECT_EQ(rowText(*screen, UserDetailViewController::DepartmentRow), "Department=Sales");
  // No avatar file yet: the default picture.
  EXPECT_EQ(screen->avatarView()->image().name().toStdString(), "avatar_default");
  // The details were asked for as the screen loaded.
  EXPECT_FALSE(receivedVerbsFrom(0, "USIM bob").empty());

  // A details reply: the header keeps the opener's name, the signature and
  // the rows follow the record.
  // Every row, the "Create Group" row too, keeps its cell when drawn again.
  const ui::IndexPath createGroup{0, UserDetailViewController::CreateGroupRow};
  ui::TableViewCell* createRow = screen->tableView()->cellForRowAtIndexPath(createGroup);
  ASSERT_NE(createRow, nullptr);
  screen->user()->userName = "Robert Baker";
  screen->user()->signature = "Closing deals";
  screen->user()->mobilePhone = "13800001111";
  world.notifications.post(core::notifications::kUserInfoFinishNotification,
                           screens::DirectoryUserMap{{"bob", screen->user()}});
  EXPECT_EQ(screen->nameLabel()->text().toStdString(), "Bobby");
  EXPECT_EQ(screen->signLabel()->text().toStdString(), "Closing deals");
  EXPECT_EQ(rowText(*screen, UserDetailViewController::MobileRow), "Mobile phone=13800001111");
  EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath(createGroup), createRow);
  screen->user()->jobInfo = "Account manager";
  screen->user()->email = "bob@korvex.example";
  screen->user()->officePhone = "0755-1234567";
  // Another person's reply redraws the rows without changing the record.
  world.notifications.post(core::notifications::kUserInfoFinishNotification,
                           screens::DirectoryUserMap{{"alice", data::UsersManager::sharedManager().usersDict().at("alice")}});
  EXPECT_EQ(screen->user(), data::UsersManager::sharedManager().usersDict().at("bob"));
  EXPECT_EQ(rowText(*screen, UserDetailViewController::PositionRow), "Position=Account manager");
  EXPECT_TRUE(screenshot("user_detail"));
}

// On a fresh account folder, Li Na's card opened from her chat before the
// contacts tab ever showed: the details reply carries no signature, so her
// unit's list is asked for (hers alone: her department names it), and her
// signature shows once the directory answers; a signature notice while the
// card shows changes it.
TEST_F(UserDetail, ACardOpenedFromAChatShowsTheSignatureOnceTheDirectoryAnswers) {
  logIn();
  deliver("M-1", "lina");
  screens::ChatDetailViewController* fromChat = openFromList("lina");
  ASSERT_NE(fromChat, nullptr);
  ASSERT_EQ(window.mainScreen()->selectedIndex(), 0) << "the contacts tab was never opened";
  const auto& users = data::UsersManager::sharedManager().usersDict();
  ASSERT_TRUE(!users.contains("lina") || !users.at("lina")->signature) << "nothing listed her unit yet";
  const std::size_t from = server.received().size();
  ASSERT_NE(fromChat->cardItem(), nullptr);
  ASSERT_NE(fromChat->cardItem()->customButton(), nullptr);
  uitest::tap(fromChat->cardItem()->customButton());
  flush();
  auto* card = qobject_cast<UserDetailViewController*>(messagesTab()->topViewController());
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->signLabel()->text().toStdString(), "");
  run(2);
  EXPECT_EQ(card->signLabel()->text().toStdString(), "Figures first");
  EXPECT_EQ(receivedVerbsFrom(from, "LIM"), Texts{"LIM 2 35"});
  EXPECT_EQ(rowText(*card, UserDetailViewController::DepartmentRow), "Department=Research");

  responder.sendSignature("lina", "Back on Monday");
  run(1);
  EXPECT_EQ(card->signLabel()->text().toStdString(), "Back on Monday");
  EXPECT_EQ(receivedVerbsFrom(from, "LIM"), Texts{"LIM 2 35"}) << "the notice asks for nothing";
}

// The walk's first list never comes. Li Na's details name a department she
// has left (Sales), so the walk asks for that unit's list first: refused, it
// is passed over and the next unit, which lists her, brings her signature;
// lost with the connection, it is asked again after the login that follows,
// then the next unit. When the list lost is her own unit's (her details
// name Research), it is asked again too, and her signature shows.
struct SpoiledList {
  const char* what;
  const char* department;
  std::function<void(peer::DirectoryResponder&)> spoil;
  std::vector<std::string> listsAsked;
};
void PrintTo(const SpoiledList& c, std::ostream* os) { *os << c.what; }
class UserDetailFirstList : public UserDetail, public ::testing::WithParamInterface<SpoiledList> {};

TEST_P(UserDetailFirstList, ARefusedListIsPassedOverADroppedOneAskedAgainAndTheSignatureShows) {
  responder.fixture().users.at("lina").details["DEPTINFO"] = GetParam().department;
  logIn();
  deliver("M-1", "lina");
  screens::ChatDetailViewController* fromChat = openFromList("lina");
  ASSERT_NE(fromChat, nullptr);
  const auto& users = data::UsersManager::sharedManager().usersDict();
  ASSERT_TRUE(!users.contains("lina") || !users.at("lina")->signature) << "nothing listed her unit yet";
  const std::size_t from = server.received().size();
  GetParam().spoil(responder);
  ASSERT_NE(fromChat->cardItem(), nullptr);
  uitest::tap(fromChat->cardItem()->customButton());
  flush();
  auto* card = qobject_cast<UserDetailViewController*>(messagesTab()->topViewController());
  ASSERT_NE(card, nullptr);
  run(10);
  // The units' lists asked for (a login again after a drop lists the views too).
  EXPECT_EQ(receivedVerbsFrom(from, "LIM 2"), GetParam().listsAsked);
  EXPECT_EQ(card->signLabel()->text().toStdString(), "Figures first");
  ASSERT_NE(card->signatureWalk(), nullptr);
  EXPECT_FALSE(card->signatureWalk()->isWalking());
}

INSTANTIATE_TEST_SUITE_P(
    FirstList, UserDetailFirstList,
    ::testing::Values(SpoiledList{"Refused", "Sales", [](peer::DirectoryResponder& r) { r.failNext("LIM", "500"); },
                                  {"LIM 2 34", "LIM 2 35"}},
                      SpoiledList{"Dropped", "Sales", [](peer::DirectoryResponder& r) { r.cutNextListAfter(0); },
                                  {"LIM 2 34", "LIM 2 34", "LIM 2 35"}},
                      SpoiledList{"OwnUnitDropped", "Research",
                                  [](peer::DirectoryResponder& r) { r.cutNextListAfter(0); },
                                  {"LIM 2 35", "LIM 2 35"}}),
    [](const ::testing::TestParamInfo<SpoiledList>& info) { return std::string(info.param.what); });

TEST_F(UserDetail, TheButtonRemovesAndAddsThePersonWithOnlyTheirLinkTouched) {
  // The personal page's "Friends" (the first category) brings its links in.
  auto* tab = openContactsTab();
  ASSERT_NE(tab, nullptr);
  uitest::tap(tab->pageButton(screens::ContactsPagePersonal));
  run(0.5);
  ASSERT_TRUE(tapRow(screens::ContactsPagePersonal, "Friends"));
  run(1);
  ASSERT_EQ(links("", "71_2"), (std::vector<std::string>{"bob", "dave"}));
  uitest::tap(tab->pageButton(ContactsPageEnterprise));
  run(0.5);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Bob Baker"));
  run(1);
  screens::ChatDetailViewController* bobsChat = chat();
  ASSERT_NE(bobsChat, nullptr);
  UserDetailViewController* screen = openFromChat(*bobsChat);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(addLook(*screen), "add_ok");

  const std::size_t before = server.received().size();
  uitest::tap(screen->addFriendButton());
  run(1);
  // The user's ID, the category's type and ID; only Bob's link goes.
  EXPECT_EQ(receivedVerbsFrom(before, "REM"), (Texts{"REM 1003 2 71_2"}));
  EXPECT_EQ(addLook(*screen), "add_press");
  EXPECT_EQ(links("", "71_2"), (std::vector<std::string>{"dave"}));

  const std::size_t middle = server.received().size();
  uitest::tap(screen->addFriendButton());
  run(1);
  EXPECT_EQ(receivedVerbsFrom(middle, "AUI"), (Texts{"AUI 1003 2 71_2"}));
  EXPECT_EQ(addLook(*screen), "add_ok");
  EXPECT_EQ(links("bob", "71_2"), (std::vector<std::string>{"bob"}));
  EXPECT_EQ(links("dave", "71_2"), (std::vector<std::string>{"dave"}));

  // "Send message" goes back to the chat it came from.
  uitest::tap(screen->bottomButton());
  run(1);
  EXPECT_EQ(top(), bobsChat);
  EXPECT_EQ(contactsStack()->viewControllers().size(), 2u);
}

TEST_F(UserDetail, SendMessageRefusesTheOwnAccountAndOtherwiseOpensTheChat) {
  auto* own = openFromTab(subject("Demo", "Demo User", "501", "Lunch club", 1));
  ASSERT_NE(own, nullptr);
  uitest::tap(own->bottomButton());
  run(0.1);
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), "You can\u2019t chat with yourself");
  EXPECT_EQ(top(), own);
  run(2);

  // A record without a name: the chat opens under the opener's name.
  auto* alice = openFromTab(subject("alice", "Alice A.", "501", "Lunch club", 1));
  ASSERT_NE(alice, nullptr);
  alice->user()->userName = "";
  uitest::tap(alice->bottomButton());
  run(1);
  ASSERT_NE(chat(), nullptr);
  EXPECT_EQ(chat()->model().destination().destinationID, "alice");
  EXPECT_EQ(chat()->model().destination().destinationName, "Alice A.");
  EXPECT_EQ(chat()->model().destination().conversationType, 0);
}

TEST_F(UserDetail, CreateGroupPresetsThePersonAndChekMessageOpensTheConversationItCameFrom) {
  ASSERT_NE(openContactsTab(), nullptr);
  // Two conversations stored: the group "501" the details are opened from,
  // and Bob's single chat, which must not be the one shown.
  data::Conversation group;
  group.conversationID = "501";
  group.conversationName = "Lunch club";
  group.conversationType = data::MsgSendTypeGroup;
  root.dao().addConversation(group);
  data::RecordList<data::Message> groupMessages;
  for (const char* id : {"G1", "G2"}) {
    auto m = chattest::storedMessage(id, "501", 1780000000, true, data::MsgSendTypeGroup);
    m->sendID = "bob";
    m->senderName = "Bob Baker";
    groupMessages.push_back(m);
  }
  ASSERT_TRUE(root.dao().addMessagesToConversation(groupMessages, "501"));
  ASSERT_TRUE(root.dao().addMessagesToConversation({chattest::storedMessage("S1", "bob", 1780000100)}, "bob"));
  root.conversationManager().loadAllConversation();

  auto* screen = openFromTab(subject("bob", "Bob Baker", "501", "Lunch club", data::MsgSendTypeGroup));
  ASSERT_NE(screen, nullptr);
  const std::size_t depth = contactsStack()->viewControllers().size();

  // "Create Group": the creation screen, with Bob's own record as the preset member.
  screen->tableView()->tapRowAtIndexPath({0, UserDetailViewController::CreateGroupRow});
  run(1);
  auto* creation = qobject_cast<screens::CreateGroupViewController*>(top());
  ASSERT_NE(creation, nullptr);
  EXPECT_EQ(creation->creation().presetUser(), data::UsersManager::sharedManager().usersDict().at("bob"));
  EXPECT_EQ(contactsStack()->viewControllers().size(), depth + 1);
  contactsStack()->popViewController(false);
  run(0.5);
  ASSERT_EQ(top(), screen);

  // "Chek message": the group's history, with its real type (sender names show).
  uitest::tap(screen->chekMessageButton());
  run(1);
  auto* history = qobject_cast<screens::ChatRecordViewController*>(top());
  ASSERT_NE(history, nullptr);
  std::vector<std::string> shown;
  for (const auto& m : history->pages().pageMessages()) shown.push_back(m ? m->messageID.value_or("") : "");
  EXPECT_EQ(shown, (std::vector<std::string>{"G1", "G2"}));
  std::vector<std::string> senders;
  for (int row = 0; row < history->numberOfRowsInSection(*history->tableView(), 0); ++row)
    if (auto* cell = dynamic_cast<screens::MessageCell*>(history->tableView()->cellForRowAtIndexPath({0, row})))
      senders.push_back(cell->displayLabel()->text().toStdString());
  EXPECT_EQ(senders, (std::vector<std::string>{"Bob Baker", "Bob Baker"}));
}

// The add/remove button stays where the bar put it when its picture
// changes, clear of the back arrow: a click meant for Back never toggles it.
TEST_F(UserDetail, TheAddButtonKeepsItsPlaceInTheBarWhenItsPictureChanges) {
  auto* screen = openFromTab(subject("carol", "Carol Cole", "carol", "Carol Cole"));
  ASSERT_NE(screen, nullptr);
  ui::Button* button = screen->addFriendButton();
  ASSERT_TRUE(button->isVisible());
  const QRect placed = button->geometry();
  const QPoint onScreen = button->mapTo(window.window(), QPoint(0, 0));
  EXPECT_GT(onScreen.x(), window.width() / 2) << "on the bar's right";
  uitest::tap(button);
  run(1);
  ASSERT_EQ(addLook(*screen), "add_ok");
  EXPECT_EQ(button->geometry(), placed);
  EXPECT_EQ(button->mapTo(window.window(), QPoint(0, 0)), onScreen);
  uitest::tap(button);
  run(1);
  ASSERT_EQ(addLook(*screen), "add_press");
  EXPECT_EQ(button->geometry(), placed);
  EXPECT_EQ(button->mapTo(window.window(), QPoint(0, 0)), onScreen);
}

// Right after an add the first category's list is asked for: opening the
// category shows the loading sign until it is in, then all its people and
// sub-categories, not just the one added.
TEST_F(UserDetail, ACategoryOpenedRightAfterAnAddListsAllItsMembersAndSubCategories) {
  auto* screen = openFromTab(subject("carol", "Carol Cole", "carol", "Carol Cole"));
  ASSERT_NE(screen, nullptr);
  const std::size_t before = server.received().size();
  uitest::tap(screen->addFriendButton());
  ASSERT_EQ(addLook(*screen), "add_ok");
  // Back on the tab before the list has come: the category shows its loading sign.
  contactsStack()->popToRootViewController(false);
  flush();
  auto* tab = contacts();
  uitest::tap(tab->pageButton(screens::ContactsPagePersonal));
  ASSERT_TRUE(tapRow(screens::ContactsPagePersonal, "Friends"));
  flush();
  EXPECT_TRUE(tab->headerOfPage(screens::ContactsPagePersonal)->isRefreshing());
  run(1);
  EXPECT_EQ(receivedVerbsFrom(before, "AUI"), (Texts{"AUI 1004 2 71_2"}));
  EXPECT_EQ(receivedVerbsFrom(before, "LIM 2 71"), (Texts{"LIM 2 71"}));
  EXPECT_FALSE(tab->headerOfPage(screens::ContactsPagePersonal)->isRefreshing());
  EXPECT_EQ(titles(screens::ContactsPagePersonal), (Texts{"Old friends", "Bob Baker", "Dave Dunn", "Carol Cole"}));
}

TEST_F(UserDetail, PhoneNumbersGoToTheClipboardAndTheAddressToTheMailProgram) {
  auto* screen = openFromTab(subject("bob", "Bob Baker", "bob", "Bob Baker"));
  ASSERT_NE(screen, nullptr);
  screen->user()->mobilePhone = "";
  screen->user()->officePhone = "0755-1234567";
  screen->user()->email = "bob@korvex.example";
  auto tapRowOf = [&](int row) {
    screen->tableView()->tapRowAtIndexPath({0, row});
    run(0.5);
  };
  // No mobile number: the "No Contact" alert.
  tapRowOf(UserDetailViewController::MobileRow);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  ui::AlertView* alert = ui::AlertView::visibleAlerts().front();
  EXPECT_EQ(alert->title().toStdString(), "Alert");
  EXPECT_EQ(alert->message().toStdString(), "No Contact");
  alert->tapButtonAtIndex(0);
  run(0.5);

  // The office number: "Confirm" copies it (the desktop cannot dial).
  QGuiApplication::clipboard()->setText("");
  tapRowOf(UserDetailViewController::TelRow);
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  alert = ui::AlertView::visibleAlerts().front();
  EXPECT_EQ(alert->title().toStdString(), "Contact 0755-1234567");
  alert->tapButtonAtIndex(alert->firstOtherButtonIndex());
  EXPECT_EQ(notice(), "Number copied") << "the copy says so";
  run(0.5);
  EXPECT_EQ(clipboard(), "0755-1234567");

  // The mobile sheet's "Send SMS" copies the number too.
  screen->user()->mobilePhone = "13800001111";
  tapRowOf(UserDetailViewController::MobileRow);
  ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1u);
  ui::ActionSheet* sheet = ui::ActionSheet::visibleSheets().front();
  EXPECT_EQ(sheet->title().toStdString(), "Contact 13800001111");
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex() + 1).toStdString(), "Send SMS");
  sheet->tapButtonAtIndex(sheet->firstOtherButtonIndex() + 1);
  EXPECT_EQ(notice(), "Number copied");
  run(0.5);
  EXPECT_EQ(clipboard(), "13800001111");
  // And "Call" too.
  QGuiApplication::clipboard()->setText("");
  run(3);
  tapRowOf(UserDetailViewController::MobileRow);
  sheet = ui::ActionSheet::visibleSheets().front();
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()).toStdString(), "Call");
  sheet->tapButtonAtIndex(sheet->firstOtherButtonIndex());
  EXPECT_EQ(notice(), "Number copied");
  run(0.5);
  EXPECT_EQ(clipboard(), "13800001111");

  // The e-mail sheet: "Send Email" opens the mail program, "Copy" copies.
  tapRowOf(UserDetailViewController::EmailRow);
  ASSERT_EQ(ui::ActionSheet::visibleSheets().size(), 1u);
  sheet = ui::ActionSheet::visibleSheets().front();
  EXPECT_EQ(sheet->title().toStdString(), "bob@korvex.example May be an Email address, you can");
  sheet->tapButtonAtIndex(sheet->firstOtherButtonIndex());
  run(0.5);
  EXPECT_EQ(opened, (std::vector<std::string>{"mailto:bob@korvex.example"}));
  tapRowOf(UserDetailViewController::EmailRow);
  sheet = ui::ActionSheet::visibleSheets().front();
  sheet->tapButtonAtIndex(sheet->firstOtherButtonIndex() + 1);
  run(0.5);
  EXPECT_EQ(clipboard(), "bob@korvex.example");
}

}  // namespace

namespace {

using contactstest::ContactsTest;

class UserDetailWithoutID : public ContactsTest {};

// Before the details reply a record may have no ID to name in "AUI": the
// button waits for it and sends nothing.
TEST_F(UserDetailWithoutID, TheButtonSendsNothingForARecordWithoutAnID) {
  ASSERT_NE(openContactsTab(), nullptr);
  data::UsersManager::sharedManager().usersDict().at("alice")->userID = "";
  screens::openUserDetail(*contacts(), subject("alice", "Alice Archer", "alice", "Alice Archer"));
  auto* screen = qobject_cast<screens::UserDetailViewController*>(contactsStack()->topViewController());
  ASSERT_NE(screen, nullptr);
  screen->user()->userID = "";
  server.onCommand("USIM", [](const core::KvxCommand&) {});  // the details stay away
  const std::size_t before = server.received().size();
  uitest::tap(screen->addFriendButton());
  // It says why, and asks for the details again.
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), core::texts::kPersonWithoutUserID);
  run(1);
  EXPECT_TRUE(receivedVerbsFrom(before, "AUI").empty());
  EXPECT_FALSE(receivedVerbsFrom(before, "USIM alice").empty());
  EXPECT_FALSE(screen->isPersonalContactShown());
}

}  // namespace
