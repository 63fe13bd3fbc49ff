// The contacts tab's decisions without widgets, on the program's managers
// filled by the fake server: the request each page sends for a refresh, the
// rows each page lists and the navigation bar of each position.
#include <functional>

#include "ContactsFixture.h"
#include "core/PreferenceKeys.h"
#include "data/UserConfig.h"
#include "screens/contacts/ContactPages.h"

namespace {

using contactstest::ContactsTest;
using screens::ContactPages;
using screens::ListRequest;
using Texts = std::vector<std::string>;

// Fixture that logs in and builds one ContactPages on the root's users manager, dao, preferences
// and own user; tests that need a page without earlier steps build another from the same four
// sources.
class ContactPagesTest : public ContactsTest {
 protected:
  ContactPagesTest() {
    logIn();
    pages = std::make_unique<ContactPages>(
        ContactPages::Sources{root.usersManager(), root.dao(), root.platform().preferences, root.myUser()});
  }

  // Looks the unit up in the directory's organisation map and returns null for an unknown ID, so
  // callers that write *unit(...) rely on the fake directory holding that ID.
  std::shared_ptr<data::EnterpriseOrg> unit(const std::string& id) {
    auto it = root.usersManager().enterpriseOrgsDict().find(id);
    return it == root.usersManager().enterpriseOrgsDict().end() ? nullptr : it->second;
  }
  // Lists that the tab would fetch on entering a unit or category.
  void fetch(const std::vector<ListRequest>& requests) {
    // Sends the requests, then runs the loop so the server's replies reach the users manager
    // before the next read of the pages.
    screens::sendListRequests(requests, root.usersManager());
    run(1);
  }
  // Each row holds either a unit or a person: a unit gives its orgName, a person their userName,
  // and a missing name shows as "-".
  static Texts namesOf(const screens::ContactList& list) {
    Texts names;
    for (const auto& entry : list) {
      if (const auto* org = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&entry))
        names.push_back((*org)->orgName.value_or("-"));
      else
        names.push_back(std::get<std::shared_ptr<data::QZUser>>(entry)->userName.value_or("-"));
    }
    return names;
  }
  // The list commands the server got from `from` on, as "VERB params" with
  // the view type of "LSV".
  Texts listCommandsFrom(std::size_t from) const {
    Texts out;
    const auto& all = server.received();
    for (std::size_t i = from; i < all.size(); ++i) {
      const std::string verb = all[i].GetParam(0).value_or("");
      // Only the three list verbs count; other traffic after the mark is skipped.
      if (verb != "LSV" && verb != "LIM" && verb != "LGV") continue;
      std::string line;
      // The verb is the first array parameter, so the joined line starts with it; a LIM request
      // for "12_4" arrives as "LIM 4 12".
      for (const auto& p : all[i].arrayParam) line += (line.empty() ? "" : " ") + p;
      // The view type travels as a property rather than in the array, so it is added by hand, with
      // "?" when absent; a LSV request of type 1 reads "LSV 1".
      if (verb == "LSV") line += " " + all[i].GetProp("ViewTypes").value_or("?");
      out.push_back(line);
    }
    return out;
  }
  // Goes down to unit 34_2 (titled "Sales") through 12_4, fetches that unit's list, and reloads so
  // the enterprise array holds the fetched rows and not only what was known before the fetch.
  void enterSales() {
    pages->loadEnterpriseArray();
    pages->enterUnit(*unit("12_4"));
    pages->enterUnit(*unit("34_2"));
    fetch(pages->refreshRequests(screens::ContactsPageEnterprise));
    pages->loadEnterpriseArray();
  }

  std::unique_ptr<ContactPages> pages;
};

TEST_F(ContactPagesTest, EachPageAndPositionAsksForItsOwnList) {
  struct Case {
    const char* what;
    std::function<void()> go;
    int page;
    std::vector<ListRequest> requests;
    Texts wire;  // the first list commands that reach the server
  };
  // A category with an ID but an empty type, for which the personal page must ask for nothing.
  auto emptyType = [] {
    data::EnterpriseOrg category;
    category.orgID = "75_2";
    category.orgType = "";
    return category;
  }();
  const std::vector<Case> cases = {
      {"enterprise top", [] {}, screens::ContactsPageEnterprise, {{"LSV", "", "1"}}, {"LSV 1"}},
      {"inside a unit of type 1 (the view)", [&] { pages->enterUnit(*unit("12_4")); },
       screens::ContactsPageEnterprise, {{"LIM", "12_4", "4"}}, {"LIM 4 12"}},
      {"inside a sub-unit (type 2)",
       [&] {
         pages->enterUnit(*unit("12_4"));
         pages->enterUnit(*unit("34_2"));
       },
       screens::ContactsPageEnterprise, {{"LIM", "34_2", "2"}}, {"LIM 2 34"}},
      {"inside a unit the directory does not know",
       [&] {
         data::EnterpriseOrg unknown;
         unknown.orgID = "99_2";
         unknown.parentID = "12_4";
         pages->enterUnit(unknown);
       },
       screens::ContactsPageEnterprise, {}, {}},
      {"personal top", [] {}, screens::ContactsPagePersonal, {{"LSV", "", "2"}, {"LSV", "", "1"}}, {"LSV 2", "LSV 1"}},
      {"inside a category", [&] { pages->enterCategory(*unit("71_2")); }, screens::ContactsPagePersonal,
       {{"LIM", "71_2", "2"}}, {"LIM 2 71"}},
      {"inside a category without type", [&] { pages->enterCategory(emptyType); }, screens::ContactsPagePersonal, {},
       {}},
      {"group page", [] {}, screens::ContactsPageGroup, {{"LGV", "", ""}}, {"LGV"}},
      {"no page", [] {}, 103, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new page for each case, so the position a previous case entered does not carry over.
    pages = std::make_unique<ContactPages>(
        ContactPages::Sources{root.usersManager(), root.dao(), root.platform().preferences, root.myUser()});
    c.go();
    const auto requests = pages->refreshRequests(c.page);
    EXPECT_EQ(requests, c.requests);
    // Marks the server log here so that only this case's commands are compared.
    const std::size_t mark = server.received().size();
    screens::sendListRequests(requests, root.usersManager());
    run(1);
    Texts wire = listCommandsFrom(mark);
    // Only the first commands are compared; anything sent later, for example on a reply, is cut
    // off, so a case may list fewer than arrive.
    wire.resize(std::min(wire.size(), c.wire.size()));
    EXPECT_EQ(wire, c.wire);
    // With no expected commands the truncation above would compare two empty lists whatever came,
    // so the untruncated list is checked again.
    if (c.wire.empty()) {
      EXPECT_EQ(listCommandsFrom(mark), Texts{});
    }
  }
}

TEST_F(ContactPagesTest, OrgSettingPutsUnitsOrPeopleFirstOnTheEnterprisePageOnly) {
  auto& prefs = root.platform().preferences;
  struct Case {
    std::optional<std::string> value;
    Texts rows;
    bool copied;
  };
  // A missing setting and "0" put people before units; "1" and "7" put the unit first and set the
  // user's orgSetting, so any value other than "0" counts as on.
  const Case cases[] = {
      {std::nullopt, {"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}, false},
      {"0", {"Bob Baker", "Demo User", "Carol Cole", "Key Accounts"}, false},
      {"1", {"Key Accounts", "Bob Baker", "Demo User", "Carol Cole"}, true},
      {"7", {"Key Accounts", "Bob Baker", "Demo User", "Carol Cole"}, true},
  };
  enterSales();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("missing"));
    if (c.value)
      prefs.setString(core::prefkeys::kOrgSetting, *c.value);
    else
      prefs.remove(core::prefkeys::kOrgSetting);
    // The array is rebuilt after each change, so each case shows the order the setting gives at
    // load time.
    pages->loadEnterpriseArray();
    EXPECT_EQ(namesOf(pages->enterpreseArray()), c.rows);
    EXPECT_EQ(root.myUser().userConfig()->orgSetting, c.copied);
  }
  // The personal page lists its sub-categories first whatever the setting.
  prefs.setString(core::prefkeys::kOrgSetting, "0");
  // Same "0" setting, yet in category 71_2 "Old friends" still leads, so the setting only touches
  // the enterprise page.
  pages->enterCategory(*unit("71_2"));
  fetch(pages->refreshRequests(screens::ContactsPagePersonal));
  pages->loadContactArray();
  EXPECT_EQ(namesOf(pages->contactArray()), (Texts{"Old friends", "Bob Baker", "Dave Dunn"}));
}

// A page rebuilt from the same input keeps the order it sorted; every
// change the order rules read (presence, item index, number, who is in the
// unit, in which stored order) gives the order a fresh sort gives.
TEST_F(ContactPagesTest, RebuiltPagesListWhatAFreshSortLists) {
  enterSales();
  pages->enterCategory(*unit("71_2"));
  fetch(pages->refreshRequests(screens::ContactsPagePersonal));
  // at() throws for an unknown account, which ends the test rather than comparing rows.
  auto person = [this](const char* account) { return root.usersManager().usersDict().at(account); };
  // Units by ID; people by account, marked when the row holds another record
  // than the directory's own.
  auto rowsOf = [this](const screens::ContactList& list) {
    Texts rows;
    for (const auto& entry : list) {
      if (const auto* org = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&entry)) {
        rows.push_back("unit " + (*org)->orgID.value_or("-"));
        continue;
      }
      const auto& user = std::get<std::shared_ptr<data::QZUser>>(entry);
      const std::string account = user->userAccount.value_or("-");
      // Identity, not equality, is compared, so a row still holding a record the dictionary has
      // since replaced is told apart from an equal current one.
      const bool current = root.usersManager().usersDict().at(account) == user;
      rows.push_back(account + (current ? "" : " (an old record)"));
    }
    return rows;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // Changes are never undone, so each case builds on every earlier one; "the same presence again"
  // reloads with carol still at status 5.
  const Case cases[] = {
      {"nothing", [] {}},
      {"an avatar and a signature", [&] {
         person("carol")->avatarName = "KvxWeb://Faces/carol2.png";
         person("carol")->signature = "Back on Monday";
       }},
      {"a presence", [&] { person("carol")->userOnlineStatus = 5; }},
      {"the same presence again", [] {}},
      {"another offline code", [&] { person("bob")->userOnlineStatus = 4; }},
      {"an item index", [&] { person("demo")->itemIndex = "0"; }},
      {"a number", [&] { person("bob")->userID = "1_1"; }},
      {"a record replaced by an equal one", [&] {
         auto copy = std::make_shared<data::QZUser>(*person("carol"));
         // The copy equals the old record field by field; only the pointer differs, which rowsOf
         // reports as an old record if a rebuilt page kept the previous one.
         root.usersManager().usersDict()["carol"] = copy;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    pages->loadEnterpriseArray();
    pages->loadContactArray();
    // The fresh page is built after each change and enters the same unit and category without
    // fetching, so it sorts the directory data already in the manager.
    ContactPages fresh(ContactPages::Sources{root.usersManager(), root.dao(), root.platform().preferences, root.myUser()});
    fresh.enterUnit(*unit("12_4"));
    fresh.enterUnit(*unit("34_2"));
    fresh.enterCategory(*unit("71_2"));
    EXPECT_EQ(rowsOf(pages->enterpreseArray()), rowsOf(fresh.enterpreseArray()));
    EXPECT_EQ(rowsOf(pages->contactArray()), rowsOf(fresh.contactArray()));
  }
}

TEST_F(ContactPagesTest, TopLevelsAndTheWayBack) {
  pages->loadEnterpriseArray();
  EXPECT_EQ(namesOf(pages->enterpreseArray()), Texts{"Korvex Ltd"});
  EXPECT_EQ(pages->navigationBar().title, "Business contacts");
  // The single organisation becomes the top: no way back, the same title.
  EXPECT_TRUE(pages->enterSingleTopUnit());
  pages->loadEnterpriseArray();
  EXPECT_EQ(namesOf(pages->enterpreseArray()), (Texts{"Alice Archer", "Research", "Sales"}));
  EXPECT_EQ(pages->navigationBar().title, "Business contacts");
  EXPECT_FALSE(pages->navigationBar().backButton);
  EXPECT_FALSE(pages->enterSingleTopUnit());

  // Entering Sales from the single top records 12_4 as the way back and shows a back button.
  pages->enterUnit(*unit("34_2"));
  EXPECT_EQ(pages->orgPathArray(), Texts{"12_4"});
  EXPECT_EQ(pages->navigationBar().title, "Sales");
  EXPECT_TRUE(pages->navigationBar().backButton);
  pages->back();
  EXPECT_EQ(pages->orgID(), "12_4");
  EXPECT_TRUE(pages->orgPathArray().empty());
  // Back at the top with an empty way back: nothing further up.
  pages->back();
  // A back with an empty way back leaves the page on 12_4 rather than going further up.
  EXPECT_EQ(pages->orgID(), "12_4");

  // Switching the page tag changes which title and back button the navigation bar reports.
  pages->setButtonTag(screens::ContactsPagePersonal);
  pages->loadContactArray();
  EXPECT_EQ(namesOf(pages->contactArray()), (Texts{"Friends", "Colleagues"}));
  EXPECT_EQ(pages->navigationBar().title, "Personal contacts");
  EXPECT_FALSE(pages->navigationBar().backButton);
  pages->enterCategory(*unit("71_2"));
  EXPECT_EQ(pages->contactType(), "2");
  EXPECT_TRUE(pages->navigationBar().backButton);
  EXPECT_EQ(pages->navigationBar().title, "Personal contacts");
  pages->back();
  // Leaving the category resets the personal page to contact ID "0".
  EXPECT_EQ(pages->contactID(), "0");

  pages->setButtonTag(screens::ContactsPageGroup);
  EXPECT_EQ(pages->navigationBar().title, "Group");
  EXPECT_FALSE(pages->navigationBar().backButton);
}

TEST_F(ContactPagesTest, GroupPageCopiesTheDirectorysGroupsAndKeepsItsCreateRowOutOfThem) {
  const auto& directoryGroups = *root.usersManager().groupArray();
  ASSERT_EQ(directoryGroups.size(), 2u);
  pages->setGroups(directoryGroups);
  // Called twice, yet the expected list holds one create row, at the front.
  pages->ensureCreateRow();
  pages->ensureCreateRow();
  EXPECT_EQ(namesOf(pages->groupArray()), (Texts{"Click on the create a group", "Lunch club", "Release team"}));
  EXPECT_TRUE(pages->isCreateRow(pages->groupArray().front()));
  // The directory still holds two groups, so the create row goes only into the page's own list.
  EXPECT_EQ(directoryGroups.size(), 2u);
  // A group that carries the create row's text is still a group.
  directoryGroups[1]->orgName = "Click on the create a group";
  pages->setGroups(directoryGroups);
  pages->ensureCreateRow();
  ASSERT_EQ(pages->groupArray().size(), 3u);
  EXPECT_TRUE(pages->isCreateRow(pages->groupArray().front()));
  EXPECT_FALSE(pages->isCreateRow(pages->groupArray().back()));

  // The escaped name is stored as "Lunch crew", and the change shows in the directory's own group
  // object, so the page's rows share those objects.
  EXPECT_TRUE(pages->renameGroup("501", "Lunch%20crew"));
  EXPECT_EQ(directoryGroups[0]->orgName, "Lunch crew");
  EXPECT_FALSE(pages->renameGroup("999", "Nobody"));
  // Removal only touches the page's list: a second removal of "502" fails and the directory still
  // has two groups.
  EXPECT_TRUE(pages->removeGroup("502"));
  EXPECT_FALSE(pages->hasGroup("502"));
  EXPECT_FALSE(pages->removeGroup("502"));
  EXPECT_EQ(directoryGroups.size(), 2u);
  pages->clearGroups();
  EXPECT_TRUE(pages->groupArray().empty());
  EXPECT_EQ(directoryGroups.size(), 2u);
}

}  // namespace
