// The member picker's search overlay: the first-character classes of the
// Return-key search, the ticks, and the overlay itself opened by the
// picker's search bar in the program's window against the fake server.
#include <QPointer>

#include "ContactsFixture.h"
#include "core/NotificationNames.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/contacts/MemberPicking.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/GroupOpenings.h"
#include "screens/contacts/SearchContactsResultModel.h"
#include "screens/contacts/SearchContactsResultViewController.h"
#include "ui/Button.h"
#include "ui/DetailContactCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressNotice.h"
#include "ui/SearchBar.h"
#include "ui/TextField.h"
#include "ui/UiTestSupport.h"

namespace {

using contactstest::ContactsTest;
using screens::SearchContactsResultModel;
using screens::SearchContactsResultViewController;
using Accounts = std::vector<std::string>;

std::shared_ptr<data::QZUser> person(const std::string& account, const std::string& name = "") {
  auto u = std::make_shared<data::QZUser>();
  u->userAccount = account;
  u->userName = name.empty() ? account : name;
  u->isSearchInfo = true;
  return u;
}

TEST(SearchTextClass, FirstCharacterChoosesTheColumns) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"0755", "NSNumber"},      {"9", "NSNumber"},         {"5 apples", "NSNumber"},
      {"\u4E00", "Chinese"},     {"\u9FFF", "Chinese"},     {"\u5F20\u4E09", "Chinese"},
      {"\u4DFF", std::nullopt},  {"\uA000", std::nullopt},  {"A", "PinYin"},
      {"z", "PinYin"},           {"_bob", "PinYin"},        {"[", "PinYin"},
      {"@bob", std::nullopt},    {"{", std::nullopt},       {"#1", std::nullopt},
      {"\u00E9t\u00E9", std::nullopt}, {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(screens::searchTextClass(text), expected) << text;
}

TEST(SearchContactsResultModelTest, TicksOncePerPersonAcrossSearchesAndConfirmFollowsTheLastTap) {
  SearchContactsResultModel model([](const data::QZUser& u) { return u.userAccount == "demo@korvex.example"; });
  model.setResults({person("bob@korvex.example"), person("demo@korvex.example"), person("alice@korvex.example")});
  EXPECT_FALSE(model.isConfirmEnabled());
  EXPECT_TRUE(model.toggle(2));
  EXPECT_TRUE(model.toggle(0));
  // The own account (unpickable here) is never ticked.
  EXPECT_FALSE(model.toggle(1));
  EXPECT_TRUE(model.isConfirmEnabled());
  // A later search finds Bob again as another record: he shows ticked, and
  // a tap takes his one tick away.
  model.setResults({person("BOB@korvex.example"), person("carol@korvex.example")});
  EXPECT_TRUE(model.isTicked(*model.results()[0]));
  EXPECT_FALSE(model.toggle(0));
  EXPECT_TRUE(model.toggle(1));
  ASSERT_EQ(model.ticks().size(), 2u);
  EXPECT_EQ(model.ticks()[0]->userAccount, "alice@korvex.example");
  EXPECT_EQ(model.ticks()[1]->userAccount, "carol@korvex.example");
  // A text change keeps the ticks, and "Confirm" with them; an empty text
  // starts no search and keeps the last one.
  EXPECT_TRUE(model.textChanged("ca"));
  EXPECT_TRUE(model.isConfirmEnabled());
  EXPECT_FALSE(model.textChanged(""));
  EXPECT_EQ(model.currentText(), "ca");
  EXPECT_EQ(model.ticks().size(), 2u);
  EXPECT_FALSE(model.toggle(7));
}

class SearchOverlay : public ContactsTest {
 protected:
  // The picker for a new group, its picks kept in `handed`, and its
  // search bar tapped: the overlay shows.
  SearchContactsResultViewController* openOverlay() {
    auto* tab = openContactsTab();
    if (!tab) return nullptr;
    screens::MemberPickRequest request;
    request.picked = [this](screens::MemberPickState::People people) {
      ++calls;
      handed = screens::MemberPickState::accountsOf(people);
      handedRecords = std::move(people);
    };
    screens::openMemberPicker(*tab, std::move(request));
    run(1);
    picker = qobject_cast<screens::EnterpriseContactsViewController*>(contactsStack()->topViewController());
    if (!picker) return nullptr;
    picker->searchBar()->becomeFirstResponder();
    run(0.5);
    return picker->searchOverlay();
  }
  void type(SearchContactsResultViewController& overlay, const QString& text) {
    overlay.searchField()->typeText(text);
    flush();
  }
  // The condition of the last contact search the server received.
  std::string lastCondition() const {
    const auto& all = server.received();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->cmdName == "SHU") return it->GetProp("Where").value_or("");
    return {};
  }
  std::vector<std::string> shownNames(SearchContactsResultViewController& overlay) {
    return titles(overlay.tableView());
  }
  ui::DetailContactCell* row(SearchContactsResultViewController& overlay, int index) {
    return dynamic_cast<ui::DetailContactCell*>(overlay.tableView()->cellForRowAtIndexPath({0, index}));
  }

  QPointer<screens::EnterpriseContactsViewController> picker;
  int calls = 0;
  Accounts handed;
  screens::MemberPickState::People handedRecords;
};

TEST_F(SearchOverlay, TypingSearchesOncePerPauseAndTicksGoBackInOrder) {
  SearchContactsResultViewController* overlay = openOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->isOnScreen());
  EXPECT_TRUE(overlay->searchField()->isEditing());

  const std::size_t before = server.received().size();
  type(*overlay, "a");
  run(0.3);
  type(*overlay, "l");
  run(0.3);
  EXPECT_TRUE(receivedVerbsFrom(before, "SHO").empty());
  run(0.3);
  EXPECT_EQ(receivedVerbsFrom(before, "SHO"), (Texts{"SHO al 1"}));
  run(0.5);
  EXPECT_EQ(shownNames(*overlay), (Texts{"Alice Archer"}));
  // Each result's presence is asked for.
  EXPECT_EQ(receivedVerbsFrom(before, "RUS").size(), 1u);

  uitest::tap(row(*overlay, 0)->bgBtn());
  run(0.1);
  EXPECT_TRUE(overlay->finishPickButton()->isEnabled());
  // Clearing the field: no search, the results and ticks stay, and "Confirm" with them.
  const std::size_t cleared = server.received().size();
  overlay->searchField()->setText("");
  flush();
  EXPECT_TRUE(overlay->finishPickButton()->isEnabled());
  run(1);
  EXPECT_TRUE(receivedVerbsFrom(cleared, "SHO").empty());
  EXPECT_EQ(shownNames(*overlay), (Texts{"Alice Archer"}));
  overlay->searchField()->typeText("bo");
  flush();
  run(1);
  ASSERT_EQ(shownNames(*overlay), (Texts{"Bob Baker"}));
  uitest::tap(row(*overlay, 0)->bgBtn());
  run(0.1);
  EXPECT_TRUE(screenshot("search_overlay"));

  uitest::tap(overlay->finishPickButton());
  run(1);
  EXPECT_EQ(picker ? picker->searchOverlay() : nullptr, nullptr);
  EXPECT_EQ(calls, 1);
  // The search names them with their domain; they go on as the directory's records.
  EXPECT_EQ(handed, (Accounts{"alice", "bob"}));
  ASSERT_EQ(handedRecords.size(), 2u);
  EXPECT_EQ(handedRecords[0], root.usersManager().usersDict().at("alice"));
}

// With the shipped English table, a result without a department shows the
// state word alone, with no separator left dangling after it.
TEST_F(SearchOverlay, AResultWithoutADepartmentShowsTheStateWordAlone) {
  SearchContactsResultViewController* overlay = openOverlay();
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(platform::LocalizedStrings::shared().load(testsupport::testDataPath("../../resources/Localizable.strings")));
  // The Return-key search brings no department; the typed one does.
  struct Case {
    std::string account, department, typed, name;
    bool returnKey;
    std::vector<std::string> shown;  // offline, online
  };
  const std::vector<Case> cases = {
      {"bob", "", "bob", "Bob Baker", true, {"Off", "On"}},
      {"dave", "Selling", "dave", "Dave Dunn", true, {"Off", "On"}},
      {"dave", "Selling", "dave", "Dave Dunn", false, {"Off · Selling", "On · Selling"}},
      {"dave", "", "dave", "Dave Dunn", false, {"Off", "On"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account + (c.returnKey ? " by Return" : " typed"));
    auto& details = responder.fixture().users.at(c.account).details;
    if (c.department.empty())
      details.erase("DEPTINFO");
    else
      details["DEPTINFO"] = c.department;
    overlay->searchField()->setText("");
    run(1);
    if (c.returnKey) {
      overlay->searchField()->setText(QString::fromStdString(c.typed));
      overlay->searchField()->pressReturn();
    } else {
      type(*overlay, QString::fromStdString(c.typed));
    }
    run(1);
    ASSERT_EQ(shownNames(*overlay), (Texts{c.name}));
    const std::string detail = row(*overlay, 0)->detailTextLabel()->text().toStdString();
    EXPECT_TRUE(detail == c.shown[0] || detail == c.shown[1]) << detail;
  }
  platform::LocalizedStrings::shared().clear();
}

TEST_F(SearchOverlay, ReturnKeySearchShowsItsResultsOrGivesUpAfterTwelveSeconds) {
  SearchContactsResultViewController* overlay = openOverlay();
  ASSERT_NE(overlay, nullptr);
  // A text that begins with a digit searches the phone columns.
  responder.fixture().users.at("dave").details["MOBILE"] = "13900002222";
  // Typed and searched at once: the Return-key search replaces the typed
  // one still waiting, whose name search would bring an empty list after it.
  const std::size_t before = server.received().size();
  type(*overlay, "139");
  overlay->searchField()->pressReturn();
  flush();
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), "Loading...");
  run(1);
  ASSERT_EQ(receivedVerbsFrom(before, "SHU").size(), 1u);
  EXPECT_EQ(lastCondition().rfind("(Col_o_Phone like  '139%%'", 0), 0u);
  EXPECT_TRUE(receivedVerbsFrom(before, "SHO").empty());
  EXPECT_EQ(shownNames(*overlay), (Texts{"Dave Dunn"}));
  EXPECT_EQ(ui::ProgressNotice::current(), nullptr);
  EXPECT_FALSE(overlay->searchField()->isEditing());

  // No reply: the notice ends with "Request failed" after 12 s; the list stays.
  responder.answerContactSearch = false;
  overlay->searchField()->setText("#x");
  overlay->searchField()->pressReturn();
  run(11.5);
  // No class: the name columns.
  EXPECT_EQ(lastCondition().rfind("(hs_User.Col_LoginName like '#x%%'", 0), 0u);
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), "Loading...");
  run(0.6);
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), "Request failed");
  EXPECT_EQ(shownNames(*overlay), (Texts{"Dave Dunn"}));
}

// A typed search already sent when Return is pressed: its later reply
// (names only) leaves the Return-key search's results in place.
TEST_F(SearchOverlay, ATypedSearchsLateReplyLeavesTheReturnKeyResults) {
  SearchContactsResultViewController* overlay = openOverlay();
  ASSERT_NE(overlay, nullptr);
  responder.fixture().users.at("dave").details["MOBILE"] = "13900002222";
  const std::size_t before = server.received().size();
  responder.holdSearchReplies = true;
  type(*overlay, "139");
  run(1);
  ASSERT_EQ(receivedVerbsFrom(before, "SHO"), (Texts{"SHO 139 1"}));
  overlay->searchField()->pressReturn();
  run(1);
  ASSERT_EQ(shownNames(*overlay), (Texts{"Dave Dunn"}));
  ASSERT_TRUE(responder.releaseOneSearchReply());
  run(1);
  EXPECT_EQ(shownNames(*overlay), (Texts{"Dave Dunn"}));
}

TEST_F(SearchOverlay, PresenceMovesResultsAndOneRedrawFollowsTheLastChange) {
  SearchContactsResultViewController* overlay = openOverlay();
  ASSERT_NE(overlay, nullptr);
  type(*overlay, "e");
  run(1);
  // Every fixture user with an "e" in account or name, in the server's order.
  const Texts first = shownNames(*overlay);
  ASSERT_GE(first.size(), 3u);
  const std::string last = overlay->model().results().back()->userAccount.value_or("");
  const std::string top = overlay->model().results().front()->userAccount.value_or("");
  responder.sendPresence(last, 3);
  responder.sendPresence(top, 0);
  run(0.1);
  EXPECT_TRUE(overlay->isRedrawPending());
  EXPECT_EQ(overlay->model().results().front()->userAccount, last);
  EXPECT_EQ(overlay->model().results().back()->userAccount, top);
  // The table still shows the old order until the redraw.
  EXPECT_EQ(shownNames(*overlay), first);
  // A tick meanwhile goes to the person the row shows, and the row stays theirs.
  uitest::tap(row(*overlay, 0)->bgBtn());
  ASSERT_EQ(overlay->model().ticks().size(), 1u);
  EXPECT_EQ(overlay->model().ticks().front()->userAccount, top);
  EXPECT_EQ(shownNames(*overlay), first);
  run(0.1);
  EXPECT_FALSE(overlay->isRedrawPending());
  EXPECT_EQ(shownNames(*overlay).front(), first.back());
  EXPECT_EQ(shownNames(*overlay).back(), first.front());
  // Online hides the avatar's grey mask; the subtitle is the state and the department.
  EXPECT_FALSE(row(*overlay, 0)->avatarMaskView()->isVisible());
  EXPECT_EQ(row(*overlay, 0)->detailTextLabel()->text().toStdString().rfind("Online", 0), 0u);
}

TEST_F(SearchOverlay, AFoundPersonTheDirectoryDoesNotHoldShowsTheDefaultAvatarAndIsNotAskedAbout) {
  SearchContactsResultViewController* overlay = openOverlay();
  ASSERT_NE(overlay, nullptr);
  const std::size_t before = server.received().size();
  type(*overlay, "al");
  run(1);
  ASSERT_EQ(shownNames(*overlay), (Texts{"Alice Archer"}));
  const std::string account = overlay->model().results().front()->userAccount.value_or("");
  ASSERT_EQ(data::UsersManager::sharedManager().usersDict().count(account), 0u);
  EXPECT_EQ(row(*overlay, 0)->imageView()->image().name().toStdString(), "avatar_default");
  EXPECT_TRUE(receivedVerbsFrom(before, "USIM").empty());

  // Once the directory holds a record for the account without its details,
  // drawing the row asks for them.
  auto known = person(account, "Alice Archer");
  known->isSearchInfo = false;
  data::UsersManager::sharedManager().usersDict()[account] = known;
  overlay->tableView()->reloadData();
  row(*overlay, 0);
  run(0.5);
  const Texts asked = receivedVerbsFrom(before, "USIM");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.front().rfind("USIM " + account + " ", 0), 0u);
}

// The bottom "Cancle" leaves the picker too when it adds to a group (back at
// the group's settings); in group creation and after the top "Cancle" the
// picker stays.
TEST_F(SearchOverlay, BottomCancleWhileAddingReturnsToTheGroupSettings) {
  SearchContactsResultViewController* overlay = openOverlay();
  ASSERT_NE(overlay, nullptr);
  uitest::tap(overlay->canclePickButton());
  run(1);
  EXPECT_EQ(contactsStack()->topViewController(), picker.data());
  EXPECT_EQ(picker->searchOverlay(), nullptr);
  EXPECT_EQ(calls, 0);

  contactsStack()->popToRootViewController(false);
  run(0.5);
  screens::openGroupSettings(*contacts(), "501", "Lunch club");
  run(1);
  auto* settings = qobject_cast<screens::GroupManagerViewController*>(contactsStack()->topViewController());
  ASSERT_NE(settings, nullptr);
  screens::MemberPickRequest adding;
  adding.groupID = "501";
  adding.groupName = "Lunch club";
  screens::openMemberPicker(*settings, adding);
  run(1);
  picker = qobject_cast<screens::EnterpriseContactsViewController*>(contactsStack()->topViewController());
  ASSERT_TRUE(picker);
  for (const bool bottom : {false, true}) {
    picker->searchBar()->becomeFirstResponder();
    run(0.5);
    overlay = picker->searchOverlay();
    ASSERT_NE(overlay, nullptr);
    uitest::tap(bottom ? overlay->canclePickButton() : overlay->topCancelButton());
    run(1);
    EXPECT_EQ(contactsStack()->topViewController(), bottom ? static_cast<ui::Screen*>(settings) : picker.data())
        << (bottom ? "bottom" : "top");
  }
}

// Records what the overlay tells its delegate.
struct RecordingDelegate : screens::SearchResultDelegate {
  std::vector<std::string> calls;
  void cancelButtonAction() override { calls.push_back("cancel"); }
  void searchResult(SearchContactsResultViewController&) override { calls.push_back("searchResult"); }
  void searchResultSureButtonclicked(SearchContactsResultViewController&,
                                     const SearchContactsResultModel::People& ticked) override {
    calls.push_back("sure " + std::to_string(ticked.size()));
  }
};

TEST_F(SearchOverlay, TheCancelButtonsTellTheDelegateAndLeave) {
  ASSERT_NE(openContactsTab(), nullptr);
  struct Case {
    const char* button;
    std::vector<std::string> calls;
  };
  for (const Case& c : {Case{"top", {"cancel"}}, Case{"bottom", {"cancel", "searchResult"}}}) {
    RecordingDelegate delegate;
    QPointer<SearchContactsResultViewController> overlay =
        new SearchContactsResultViewController({world.notifications, {}}, "501");
    overlay->setDelegate(&delegate);
    contacts()->presentViewController(overlay, false);
    run(0.5);
    ASSERT_TRUE(overlay && overlay->isOnScreen());
    // "Confirm" without ticks does nothing.
    overlay->confirm();
    EXPECT_TRUE(delegate.calls.empty());
    uitest::tap(std::string(c.button) == "top" ? overlay->topCancelButton() : overlay->canclePickButton());
    run(0.5);
    EXPECT_EQ(delegate.calls, c.calls) << c.button;
    EXPECT_FALSE(overlay);
  }
}

}  // namespace
