// The contacts tab in the program's window, logged in to the fake server:
// its pages, drill-down and back, taps, refresh, notices and search, driven
// through the real widgets.
#include <QImage>
#include <QPointer>
#include <any>

#include "ContactsFixture.h"
#include "app/QtImageDecoder.h"
#include "screens/contacts/DirectoryNotices.h"
#include "core/NotificationNames.h"
#include "data/Message.h"
#include "platform/LocalizedStrings.h"
#include "shell/RootScreen.h"
#include "ui/Button.h"
#include "ui/ProgressNotice.h"
#include "ui/ScrollView.h"
#include "ui/SearchBar.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using Texts = std::vector<std::string>;
namespace names = core::notifications;
using screens::ContactsPageEnterprise;
using screens::ContactsPageGroup;
using screens::ContactsPagePersonal;

using ContactsTab = ContactsTest;

void tapBack(screens::EnterpriseContactsViewController* contacts) {
  ui::BarButtonItem* back = ui::leftNavBarItem(contacts);
  ASSERT_NE(back, nullptr);
  uitest::tap(back->customView());
}

TEST_F(ContactsTab, TwoLevelsDownAndBackTwiceReturnsToTheTop) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  // The one organisation is the top level: its people first, then its units.
  EXPECT_EQ(titles(ContactsPageEnterprise), (Texts{"Alice Archer", "Research", "Sales"}));
  EXPECT_EQ(navigationTitle(), "Business contacts");
  EXPECT_FALSE(backButtonShown());
  EXPECT_EQ(detail(contacts->tableOfPage(ContactsPageEnterprise), 0), "OnlineHead of everything");

  std::size_t mark = server.received().size();
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  // An empty unit asks for its list ("LIM" of item type "2"); online people first.
  EXPECT_EQ(receivedVerbsFrom(mark, "LIM"), Texts{"LIM 2 34"});
  EXPECT_EQ(titles(ContactsPageEnterprise), (Texts{"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}));
  EXPECT_EQ(detail(contacts->tableOfPage(ContactsPageEnterprise), 0), "OnlineSelling");
  EXPECT_EQ(detail(contacts->tableOfPage(ContactsPageEnterprise), 2), "Offline");
  EXPECT_EQ(navigationTitle(), "Sales");
  EXPECT_TRUE(backButtonShown());

  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Key Accounts"));
  run(1);
  EXPECT_EQ(titles(ContactsPageEnterprise), (Texts{"Erin Eddy", "North"}));
  EXPECT_EQ(navigationTitle(), "Key Accounts");

  tapBack(contacts);
  run(0.1);
  EXPECT_EQ(titles(ContactsPageEnterprise), (Texts{"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}));
  EXPECT_EQ(navigationTitle(), "Sales");
  tapBack(contacts);
  run(0.1);
  EXPECT_EQ(titles(ContactsPageEnterprise), (Texts{"Alice Archer", "Research", "Sales"}));
  EXPECT_EQ(navigationTitle(), "Business contacts");
  EXPECT_FALSE(backButtonShown());
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);
}

TEST_F(ContactsTab, TheOwnRowShowsTheErrorAndOpensNothing) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  // The account is compared without regard to letter case ("Demo" logged in, "demo" listed).
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Demo User"));
  ui::ProgressNotice* notice = ui::ProgressNotice::current();
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->kind(), ui::ProgressNotice::Kind::Error);
  EXPECT_EQ(notice->status().toStdString(), "You can\u2019t chat with yourself");
  EXPECT_EQ(contactsStack()->viewControllers().size(), 1u);
}

// What each tap asked to open, as "kind arguments"; each opening answers a
// plain screen titled with it.
struct OpeningLog {
  std::vector<std::string> opened;
  screens::ContactsOpenings openings() {
    auto open = [this](std::string what) -> ui::Screen* {
      opened.push_back(what);
      return new shell::RootScreen(QString::fromStdString(what));
    };
    return {[open](const std::string& account, const std::string& name, bool isSearch) {
              return open("chat " + account + " " + name + (isSearch ? " search" : ""));
            },
            [open](const std::shared_ptr<data::EnterpriseOrg>& group) {
              return open("group " + group->orgID.value_or("") + " " + group->orgName.value_or(""));
            },
            [open] { return open("create group"); },
            {}};
  }
};

TEST_F(ContactsTab, TapsOpenThePersonsChatTheGroupsChatAndGroupCreation) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  OpeningLog log;
  contacts->setOpenings(log.openings());
  auto topTitle = [&] { return contactsStack()->topViewController()->title().toStdString(); };
  auto popBack = [&] {
    contactsStack()->popViewController(false);
    run(0.5);
  };

  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Alice Archer"));
  ASSERT_EQ(contactsStack()->viewControllers().size(), 2u);
  EXPECT_EQ(topTitle(), "chat alice Alice Archer");
  EXPECT_TRUE(contactsStack()->topViewController()->hidesBottomBarWhenPushed());
  popBack();

  uitest::tap(contacts->pageButton(ContactsPageGroup));
  run(0.5);
  ASSERT_TRUE(tapRow(ContactsPageGroup, "Lunch club"));
  EXPECT_EQ(topTitle(), "group 501 Lunch club");
  popBack();
  run(0.5);
  contacts->tableOfPage(ContactsPageGroup)->tapRowAtIndexPath({0, 0});
  EXPECT_EQ(topTitle(), "create group");
  popBack();

  // A found person opens with the search flag while the bar edits.
  ui::SearchBar* bar = contacts->searchBar();
  ASSERT_TRUE(bar->becomeFirstResponder());
  bar->textField()->typeText("bo");
  run(1);
  ASSERT_EQ(titles(contacts->searchResultsTable()), Texts{"Bob Baker"});
  contacts->searchResultsTable()->tapRowAtIndexPath({0, 0});
  EXPECT_EQ(topTitle(), "chat bob@korvex.example Bob Baker search");
  EXPECT_EQ(log.opened.size(), 4u);
}

// A notice changes a list at once and its table is redrawn a little later:
// a tap in between opens the person whose row was tapped, not the one the
// changed list holds at that row.
TEST_F(ContactsTab, ATapBeforeARedrawOpensThePersonShown) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  OpeningLog log;
  contacts->setOpenings(log.openings());
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  ASSERT_EQ(titles(ContactsPageEnterprise), (Texts{"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}));

  // Carol comes online: the rebuilt list puts her above the own row.
  root.usersManager().usersDict().at("carol")->userOnlineStatus = 5;
  world.notifications.post(names::kRefreshSignature);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Carol Cole"));
  ASSERT_EQ(log.opened.size(), 1u) << "not the own row's refusal";
  EXPECT_EQ(log.opened.back(), "chat carol Carol Cole");
  contactsStack()->popViewController(false);
  run(0.5);
  EXPECT_EQ(titles(ContactsPageEnterprise), (Texts{"Bob Baker", "Carol Cole", "Demo User", "Key Accounts"}));

  // A found person going online moves in the results before they redraw.
  ui::SearchBar* bar = contacts->searchBar();
  ASSERT_TRUE(bar->becomeFirstResponder());
  bar->textField()->typeText("e");
  run(1);
  ui::TableView* results = contacts->searchResultsTable();
  ASSERT_EQ(titles(results).front(), "Alice Archer");
  responder.sendPresence("erin@korvex.example", 5);
  run(0.1);
  ASSERT_EQ(contacts->searchResults().results().front()->userName, "Erin Eddy");
  results->tapRowAtIndexPath({0, 0});
  EXPECT_EQ(log.opened.back(), "chat alice@korvex.example Alice Archer search");
}

TEST_F(ContactsTab, PersonalPageGoesBackStraightToTheTopAndAnEmptyCategorySaysNoUsers) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  uitest::tap(contacts->pageButton(ContactsPagePersonal));
  run(0.1);
  EXPECT_EQ(contacts->pagingView()->contentOffset().x(), 320);
  EXPECT_EQ(contacts->pageButton(ContactsPagePersonal)->currentTitleColor(), QColor(0x2b, 0x8c, 0xe0));
  EXPECT_EQ(contacts->pageButton(ContactsPageEnterprise)->currentTitleColor(), QColor(Qt::black));
  EXPECT_EQ(titles(ContactsPagePersonal), (Texts{"Friends", "Colleagues"}));
  EXPECT_EQ(navigationTitle(), "Personal contacts");
  EXPECT_FALSE(backButtonShown());

  ASSERT_TRUE(tapRow(ContactsPagePersonal, "Friends"));
  run(1);
  EXPECT_EQ(titles(ContactsPagePersonal), (Texts{"Old friends", "Bob Baker", "Dave Dunn"}));
  EXPECT_TRUE(backButtonShown());
  EXPECT_EQ(navigationTitle(), "Personal contacts");

  // A category the server lists empty: "No users", shown as an error, stays
  // until it can be read (3 s).
  const std::size_t mark = server.received().size();
  ASSERT_TRUE(tapRow(ContactsPagePersonal, "Old friends"));
  run(0.5);
  EXPECT_EQ(receivedVerbsFrom(mark, "LIM"), Texts{"LIM 2 73"});
  EXPECT_EQ(titles(ContactsPagePersonal), Texts{});
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), "No users");
  run(2.4);
  EXPECT_NE(ui::ProgressNotice::current(), nullptr);
  run(1.0);
  EXPECT_EQ(ui::ProgressNotice::current(), nullptr);

  tapBack(contacts);
  run(0.1);
  EXPECT_EQ(titles(ContactsPagePersonal), (Texts{"Friends", "Colleagues"}));
  EXPECT_FALSE(backButtonShown());
}

TEST_F(ContactsTab, SwipingSwitchesPagesAndTheirTitles) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  contacts->pagingView()->dragBy(QPointF(300, 100), QPointF(20, 100));
  run(0.1);
  EXPECT_EQ(contacts->pages().buttonTag(), ContactsPagePersonal);
  EXPECT_EQ(navigationTitle(), "Personal contacts");
  contacts->pagingView()->dragBy(QPointF(300, 100), QPointF(20, 100));
  run(0.1);
  EXPECT_EQ(contacts->pages().buttonTag(), ContactsPageGroup);
  EXPECT_EQ(navigationTitle(), "Group");
  EXPECT_EQ(contacts->pageButton(ContactsPageGroup)->currentTitleColor(), QColor(0x2b, 0x8c, 0xe0));
  contacts->pagingView()->dragBy(QPointF(20, 100), QPointF(300, 100));
  contacts->pagingView()->dragBy(QPointF(20, 100), QPointF(300, 100));
  run(0.1);
  EXPECT_EQ(contacts->pages().buttonTag(), ContactsPageEnterprise);
  EXPECT_EQ(navigationTitle(), "Business contacts");
}

TEST_F(ContactsTab, GroupPageKeepsItsCreateRowFirstAndOutOfTheDirectorysList) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  uitest::tap(contacts->pageButton(ContactsPageGroup));
  run(0.5);
  EXPECT_EQ(titles(ContactsPageGroup), (Texts{"Click on the create a group", "Lunch club", "Release team"}));
  auto directoryHoldsCreateRow = [&] {
    for (const auto& group : *root.usersManager().groupArray())
      if (group == contacts->pages().createRow()) return true;
    return false;
  };
  EXPECT_FALSE(directoryHoldsCreateRow());
  EXPECT_EQ(root.usersManager().groupArray()->size(), 2u);

  // A new group list: the create row is row 0 again within 0.2 s.
  responder.fixture().groups.push_back({"503", "Design", "1002", {}});
  root.usersManager().prepareToGetGroupList();
  run(1);
  EXPECT_EQ(titles(ContactsPageGroup),
            (Texts{"Click on the create a group", "Lunch club", "Release team", "Design"}));
  EXPECT_EQ(root.usersManager().groupArray()->size(), 3u);
  EXPECT_FALSE(directoryHoldsCreateRow());

  // Renamed with "%20" for a blank; dissolved.
  world.notifications.post(names::kRenameGroup, std::vector<std::string>{"503", "Design%20crew"});
  world.notifications.post(names::kGroupDeleteGroup, std::string("502"));
  run(0.1);
  EXPECT_EQ(titles(ContactsPageGroup), (Texts{"Click on the create a group", "Lunch club", "Design crew"}));

  // A control message about a listed group asks for the groups again.
  auto message = std::make_shared<data::Message>();
  message->talkId = "korvexim.test_501_501";
  const std::size_t mark = server.received().size();
  world.notifications.post(names::kNotificationGroupReName, message);
  message->talkId = "korvexim.test_999_999";
  world.notifications.post(names::kNotificationGroupReName, message);
  run(1);
  EXPECT_EQ(receivedVerbsFrom(mark, "LGV").size(), 1u);
  EXPECT_EQ(titles(ContactsPageGroup).front(), "Click on the create a group");

  // The create row opens the group creation.
  contacts->tableOfPage(ContactsPageGroup)->tapRowAtIndexPath({0, 0});
  ASSERT_EQ(contactsStack()->viewControllers().size(), 2u);
  EXPECT_EQ(contactsStack()->topViewController()->objectName(), "CreateGroupViewController");
}

// With the shipped English table a person row reads "On · signature", and
// the state word alone when the signature is empty (no dangling separator).
TEST_F(ContactsTab, APersonWithoutASignatureShowsTheStateWordAlone) {
  ASSERT_TRUE(platform::LocalizedStrings::shared().load(testsupport::testDataPath("../../resources/Localizable.strings")));
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  ASSERT_EQ(titles(ContactsPageEnterprise), (Texts{"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}));
  const std::string bob = detail(contacts->tableOfPage(ContactsPageEnterprise), 0);
  const std::string carol = detail(contacts->tableOfPage(ContactsPageEnterprise), 2);
  platform::LocalizedStrings::shared().clear();
  EXPECT_EQ(bob, "On · Selling");
  EXPECT_EQ(carol, "Off");
}

TEST_F(ContactsTab, ThreeKeysWithinHalfASecondSendOneSearch) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  ui::SearchBar* bar = contacts->searchBar();
  ASSERT_TRUE(bar->becomeFirstResponder());
  EXPECT_TRUE(contacts->isSearchTableview());
  EXPECT_TRUE(contacts->searchResultsTable()->isVisible());
  const std::size_t mark = server.received().size();
  bar->textField()->typeText("a");
  run(0.3);
  bar->textField()->typeText("l");
  run(0.3);
  bar->textField()->typeText("i");
  run(0.4);
  EXPECT_EQ(receivedVerbsFrom(mark, "SHO"), Texts{});
  run(0.2);
  EXPECT_EQ(receivedVerbsFrom(mark, "SHO"), Texts{"SHO ali 1"});
  run(0.5);
  // The found person, with the state word alone; her presence is asked for.
  EXPECT_EQ(titles(contacts->searchResultsTable()), Texts{"Alice Archer"});
  EXPECT_EQ(detail(contacts->searchResultsTable(), 0), "Offline");
  EXPECT_EQ(receivedVerbsFrom(mark, "RUS").size(), 1u);

  // Clearing the text sends nothing.
  bar->setText("");
  run(1);
  EXPECT_EQ(receivedVerbsFrom(mark, "SHO").size(), 1u);
  EXPECT_EQ(titles(contacts->searchResultsTable()), Texts{});

  uitest::tap(bar->cancelButton());
  EXPECT_FALSE(contacts->isSearchTableview());
  EXPECT_FALSE(contacts->searchResultsTable()->isVisible());
}

// Replies carry no search text: each answers the search sent in its turn,
// whichever screen sent it. The results show only the reply to the newest
// text; an earlier text's late reply and another screen's show nothing.
TEST_F(ContactsTab, OnlyTheReplyToTheNewestTextShows) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  ui::SearchBar* bar = contacts->searchBar();
  ASSERT_TRUE(bar->becomeFirstResponder());
  const std::size_t mark = server.received().size();
  responder.holdSearchReplies = true;
  bar->textField()->typeText("al");
  run(1);
  bar->setText("");
  bar->textField()->typeText("bo");
  run(1);
  ASSERT_EQ(receivedVerbsFrom(mark, "SHO"), (Texts{"SHO al 1", "SHO bo 1"}));
  ASSERT_TRUE(responder.releaseOneSearchReply());  // the "al" reply, late
  run(0.5);
  EXPECT_EQ(titles(contacts->searchResultsTable()), Texts{});
  ASSERT_TRUE(responder.releaseOneSearchReply());
  run(0.5);
  EXPECT_EQ(titles(contacts->searchResultsTable()), Texts{"Bob Baker"});
  world.notifications.post(names::kSearchFinishedeNotification, std::any(std::vector<std::shared_ptr<data::QZUser>>{}));
  EXPECT_EQ(titles(contacts->searchResultsTable()), Texts{"Bob Baker"});
}

TEST_F(ContactsTab, AFoundUserGoingOnlineMovesToTheTopAfterOneRedraw) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  ui::SearchBar* bar = contacts->searchBar();
  ASSERT_TRUE(bar->becomeFirstResponder());
  bar->textField()->typeText("e");
  run(1);
  ui::TableView* results = contacts->searchResultsTable();
  ASSERT_EQ(titles(results),
            (Texts{"Alice Archer", "Bob Baker", "Carol Cole", "Chen Jie", "Dave Dunn", "Demo User", "Erin Eddy"}));

  responder.sendPresence("erin@korvex.example", 5);
  run(0.1);
  // Moved in the list, not yet on the screen.
  EXPECT_EQ(contacts->searchResults().results().front()->userName, "Erin Eddy");
  EXPECT_EQ(titles(results).front(), "Alice Archer");
  // A second notice within 0.15 s puts the redraw off once more: one redraw for both.
  responder.sendPresence("bob@korvex.example", 6);
  run(0.1);
  EXPECT_EQ(titles(results).front(), "Alice Archer");
  run(0.06);
  EXPECT_EQ(titles(results),
            (Texts{"Bob Baker", "Erin Eddy", "Alice Archer", "Carol Cole", "Chen Jie", "Dave Dunn", "Demo User"}));
  EXPECT_EQ(detail(results, 0), "Online");

  // Going offline moves a result to the end.
  responder.sendPresence("bob@korvex.example", 0);
  run(0.2);
  EXPECT_EQ(contacts->searchResults().results().back()->userName, "Bob Baker");
}

// Avatar and details notices come in bursts (each row in view asks for its
// picture): the pages are rebuilt once after all the notices of one turn of
// the event loop, not twice per notice, and show what the directory holds.
TEST_F(ContactsTab, AvatarNoticesOfOneTurnRebuildThePagesOnce) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  ASSERT_TRUE(tapRow(ContactsPageEnterprise, "Sales"));
  run(1);
  ASSERT_EQ(titles(ContactsPageEnterprise), (Texts{"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}));
  QImage face(40, 40, QImage::Format_ARGB32);
  face.fill(Qt::darkCyan);
  const data::ImageRef picture = std::make_shared<app::QtImage>(face);
  auto& users = root.usersManager().usersDict();
  const std::size_t builds = contacts->pages().builds();
  // Carol comes online meanwhile, without a notice of her own.
  users.at("carol")->userOnlineStatus = 5;
  for (const char* account : {"bob", "demo", "carol"}) {
    world.notifications.post(names::kDownloadAvatarNotification, screens::DirectoryPictureMap{{account, picture}});
    world.notifications.post(names::kDownloadAvatarNotification, screens::DirectoryUserMap{{account, users.at(account)}});
  }
  EXPECT_EQ(contacts->pages().builds(), builds) << "nothing is rebuilt within the turn";
  run(0.1);
  EXPECT_EQ(contacts->pages().builds(), builds + 2) << "each page once";
  // Online first, then by item index.
  EXPECT_EQ(titles(ContactsPageEnterprise), (Texts{"Bob Baker", "Carol Cole", "Demo User", "Key Accounts"}));
  // A notice in a later turn rebuilds again.
  world.notifications.post(names::kDownloadAvatarNotification, screens::DirectoryPictureMap{{"bob", picture}});
  run(0.1);
  EXPECT_EQ(contacts->pages().builds(), builds + 4);
}

TEST_F(ContactsTab, ObjectsOfTheWrongTypeAreIgnored) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  uitest::tap(contacts->pageButton(ContactsPageGroup));
  run(0.5);
  const Texts groups = titles(ContactsPageGroup);
  const Texts enterprise = titles(ContactsPageEnterprise);
  ASSERT_EQ(groups.size(), 3u);
  const std::size_t mark = server.received().size();
  auto& center = world.notifications;
  center.post(names::kGroupContactList, std::string("groups"));
  center.post(names::kLSVFinishNotification, 0);
  center.post(names::kLIMFinishNotification, std::vector<std::string>{"12_4"});
  center.post(names::kUserStatusNotification, std::string("alice"));
  center.post(names::kUserInfoFinishNotification, std::string("alice"));
  center.post(names::kDownloadAvatarNotification, 7);
  center.post(names::kRenameGroup, std::string("501"));
  center.post(names::kRenameGroup, std::vector<std::string>{"501"});
  center.post(names::kGroupDeleteGroup, 501);
  center.post(names::kGroupInformationChange, std::string("ADD:1"));
  center.post(names::kNotificationGroupReName, 501);
  center.post(names::kSearchFinishedeNotification, std::string("alice"));
  run(1);
  EXPECT_EQ(titles(ContactsPageGroup), groups);
  EXPECT_EQ(titles(ContactsPageEnterprise), enterprise);
  EXPECT_TRUE(contacts->searchResults().results().empty());
  EXPECT_EQ(ui::ProgressNotice::current(), nullptr);
  for (const char* verb : {"LGV", "LSV", "LIM"}) EXPECT_EQ(receivedVerbsFrom(mark, verb), Texts{}) << verb;
}

TEST_F(ContactsTab, PullingAsksForThePagesListAndTheIndicatorEndsWithTheListing) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  // No answer: the indicator ends after 15 s.
  responder.failNext("LGV", "500");
  uitest::tap(contacts->pageButton(ContactsPageGroup));
  std::size_t mark = server.received().size();
  contacts->tableOfPage(ContactsPageGroup)->dragBy(QPointF(100, 20), QPointF(100, 200));
  ui::RefreshHeaderView* groupHeader = contacts->headerOfPage(ContactsPageGroup);
  EXPECT_TRUE(groupHeader->isRefreshing());
  run(14.5);
  EXPECT_EQ(receivedVerbsFrom(mark, "LGV"), Texts{"LGV"});
  EXPECT_TRUE(groupHeader->isRefreshing());
  run(0.6);
  EXPECT_FALSE(groupHeader->isRefreshing());

  uitest::tap(contacts->pageButton(ContactsPageEnterprise));
  ui::TableView* table = contacts->tableOfPage(ContactsPageEnterprise);
  ui::RefreshHeaderView* header = contacts->headerOfPage(ContactsPageEnterprise);
  mark = server.received().size();
  table->dragBy(QPointF(100, 20), QPointF(100, 200));
  EXPECT_TRUE(header->isRefreshing());
  run(0.15);
  // The top unit is the organisation's view, of type "1": its members are listed as type "4".
  EXPECT_EQ(receivedVerbsFrom(mark, "LIM"), Texts{"LIM 4 12"});
  EXPECT_TRUE(header->isRefreshing());
  run(0.5);
  // Ended once the listing was applied, every page's indicator with it.
  EXPECT_FALSE(header->isRefreshing());
  EXPECT_EQ(table->contentOffset().y(), 0);

  // A lost connection ends it at once.
  header->beginRefreshing();
  groupHeader->beginRefreshing();
  world.notifications.post(names::kNetworkDisconnectedNotification);
  EXPECT_FALSE(header->isRefreshing());
  EXPECT_FALSE(groupHeader->isRefreshing());
}

TEST_F(ContactsTab, ObservesOnlyWhileShownAndItsDelayedStepsEndWithIt) {
  auto* contacts = openContactsTab();
  ASSERT_NE(contacts, nullptr);
  EXPECT_TRUE(contacts->isObserving());
  const std::size_t shown = world.notifications.observerCount(names::kGroupContactList);
  // Covered by a pushed screen: no notices, but a refresh still ends on time.
  contacts->headerOfPage(ContactsPageGroup)->beginRefreshing();
  contactsStack()->pushViewController(new shell::RootScreen("Pushed"), false);
  EXPECT_FALSE(contacts->isObserving());
  EXPECT_EQ(world.notifications.observerCount(names::kGroupContactList), shown - 1);
  run(16);
  EXPECT_FALSE(contacts->headerOfPage(ContactsPageGroup)->isRefreshing());
  contactsStack()->popViewController(false);
  run(0.5);
  EXPECT_TRUE(contacts->isObserving());

  // A search and a refresh under way when the screen goes: nothing runs on it afterwards.
  QPointer<screens::EnterpriseContactsViewController> guard(contacts);
  contacts->searchBar()->becomeFirstResponder();
  contacts->searchBar()->textField()->typeText("bo");
  contacts->headerOfPage(ContactsPageEnterprise)->beginRefreshing();
  root.logout();
  run(20);
  EXPECT_FALSE(guard);
  // The main screen went with the logout: nothing of its tabs observes any more.
  EXPECT_EQ(world.notifications.observerCount(names::kGroupContactList), 0u);
}

TEST_F(ContactsTab, ShowingTheTabLeavesTheBadgeAsItWas) {
  logIn();
  shell::MainTabViewController* main = window.mainScreen();
  ASSERT_NE(main, nullptr);
  // Unread announcements alone, then with a message.
  peer::PeerBoard board;
  board.id = "B-1";
  board.subject = "Holiday notice";
  center.boards.push_back(board);
  center.announceBoard("B-1");
  run(1);
  ASSERT_EQ(badge(), "1");
  main->setSelectedIndex(1);
  run(1);
  EXPECT_EQ(badge(), "1");
  main->setSelectedIndex(0);
  deliver("M-1", "zhangwei");
  ASSERT_EQ(badge(), "2");
  main->setSelectedIndex(1);
  run(1);
  EXPECT_EQ(badge(), "2");
}

}  // namespace
