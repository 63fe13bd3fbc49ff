// Transcripts of the directory lists: views ("LSV"), items ("LIM") and
// groups ("LGV"), merged into memory and the store.
#include <algorithm>

#include "DirectoryTestFixture.h"

using Lines = std::vector<std::string>;

// The observer runs while the finish notification is posted, so what it captures shows that both
// views were already written to the store and held in memory before anyone was told the list had
// ended.
TEST_F(DirectoryTest, AViewListOfTwoIsMergedThenAnnouncedAndEachViewIsListed) {
  manager->prepareToGetDeptList();
  // The department request is a bare "LSV"; it asks for organisation views through its "ViewTypes"
  // property (set to "1", as the next test reads).
  EXPECT_EQ(sentSinceLast(), Lines{"LSV"});
  Lines seenInStoreAtFinish;
  auto token = world.notifications.observe("kLSVFinishNotification", [&](const platform::Notification&) {
    seenInStoreAtFinish = storedUnits();
    EXPECT_TRUE(manager->enterpriseOrgsDict().count("13_4"));
  });
  // The first two arguments are the item's index and the list's count: at 1 of 2 the list is still
  // open, so nothing is posted yet.
  serverSends(lsvView(1, 2, "1", "12", "Korvex%20Ltd", "1"));
  EXPECT_EQ(postedSinceLast(), Lines{});
  serverSends(lsvView(2, 2, "1", "13", "Branch", "2"));
  // The second item closes the list (2 == 2), and the finish is posted with "0" as its object.
  EXPECT_EQ(postedSinceLast(), Lines{"kLSVFinishNotification 0"});
  // Stored rows read "ID parent type name": view ID "12" becomes key "12_4" with parent "0" and
  // type "1", and "Korvex%20Ltd" is decoded to "Korvex Ltd".
  EXPECT_EQ(seenInStoreAtFinish, (Lines{"12_4 0 1 Korvex Ltd", "13_4 0 1 Branch"}));
  // Each merged view is then listed on its own, by type 4 and its bare ID, in list order.
  EXPECT_EQ(sentSinceLast(), (Lines{"LIM 4 12", "LIM 4 13"}));
  const auto& view = manager->enterpriseOrgsDict().at("12_4");
  EXPECT_EQ(view->parentID, "0");
  EXPECT_EQ(view->ItemIndex, "1");
  EXPECT_EQ(view->orgName, "Korvex Ltd");
  // Type "1" gives back the organisation views as the roots, here both of them.
  auto roots = manager->getRootOrg("1");
  ASSERT_TRUE(roots);
  EXPECT_EQ(roots->size(), 2u);
}

TEST_F(DirectoryTest, AnEmptyRosterListMakesTheServerCreateTheRosterViewButAnEmptyOrganisationListDoesNot) {
  manager->prepareToGetDeptList();
  manager->prepareToGetRosterList();
  EXPECT_EQ(sentSinceLast(), (Lines{"LSV", "LSV"}));
  // Two outstanding "LSV" requests are told apart only by order, so each answer below is taken for
  // the oldest one still unanswered.
  EXPECT_EQ(server.received()[0].GetProp("ViewTypes"), "1");
  EXPECT_EQ(server.received()[1].GetProp("ViewTypes"), "2");
  serverSends(wire("LSV", {"0", "0"}));  // the organisation's answer
  EXPECT_EQ(sentSinceLast(), Lines{});
  serverSends(wire("LSV", {"0", "0"}));  // the roster's answer
  // Only the roster's empty answer asks the server to create the view, as type 2 named "_Empty".
  EXPECT_EQ(sentSinceLast(), Lines{"NEV 2 _Empty"});
  EXPECT_EQ(postedSinceLast(), Lines{});
  // An unasked empty list creates nothing either.
  serverSends(wire("LSV", {"0", "0"}));
  EXPECT_EQ(sentSinceLast(), Lines{});
}

TEST_F(DirectoryTest, TheRosterViewIsShownAsMyContactsAndItsIdRemembered) {
  manager->prepareToGetRosterList();
  // A roster view named "_Empty" is renamed "My contacts" in memory, and its ID "7" is kept bare
  // as the personal view ID.
  serverSends(lsvView(1, 1, "2", "7", "_Empty", "2"));
  EXPECT_EQ(manager->personalViewID(), "7");
  EXPECT_EQ(manager->enterpriseOrgsDict().at("7_4")->orgName, "My contacts");
  // The optional holds a list here, unlike in the next test, but the list is empty until the
  // view's items arrive.
  EXPECT_FALSE(manager->getRootOrg("2").value().size());  // no categories yet
  // The indexes are "10", "2", "2" and "x". "x" counts as 0, so 73 comes first. The two 2s are
  // ordered by ID, and 9 comes before 72, so IDs compare as numbers. The 10 comes last.
  serverSends(limUnit("4", "7", 1, 4, "74", "Colleagues", "10"));
  serverSends(limUnit("4", "7", 2, 4, "72", "Family", "2"));
  serverSends(limUnit("4", "7", 3, 4, "9", "Friends", "2"));
  serverSends(limUnit("4", "7", 4, 4, "73", "Clients", "x"));
  // Always by item index (a text that is not a number counts as 0), then by ID.
  auto categories = manager->getRootOrg("2");
  ASSERT_TRUE(categories);
  Lines ids;
  for (const auto& c : *categories) ids.push_back(c->orgID.value_or(""));
  EXPECT_EQ(ids, (Lines{"73_2", "9_2", "72_2", "74_2"}));
}

TEST_F(DirectoryTest, NoRosterViewMeansNoRosterCategoriesAndUnknownTypesNothing) {
  // With no roster view, type "2" gives no list at all, and an unknown type "5" gives none either.
  // Type "8" always gives a list, even an empty one.
  EXPECT_FALSE(manager->getRootOrg("2"));
  EXPECT_FALSE(manager->getRootOrg("5"));
  EXPECT_TRUE(manager->getRootOrg("8"));
}

TEST_F(DirectoryTest, AUserListIsStoredLinkedAndAnnouncedWhenComplete) {
  Lines linksAtFinish;
  std::size_t membersAtFinish = 0;
  auto token = world.notifications.observe("kLIMFinishNotification", [&](const platform::Notification&) {
    linksAtFinish = storedLinks();
    auto it = manager->groupUsersDict().find("12_4");
    membersAtFinish = it == manager->groupUsersDict().end() ? 0 : it->second.size();
  });
  // A parent given with its "_4" suffix goes out bare, as "LIM 4 12".
  manager->prepareToGetUserListAndType("12_4", "4");
  EXPECT_EQ(sentSinceLast(), Lines{"LIM 4 12"});
  // The record is keyed by the lowercased account, so "Alice" becomes "alice". The server ID gains
  // "_1", becoming "1001_1", and the optional fields here are signature "hi" and status "3".
  serverSends(limUser("4", "12", 1, 3, "1001", "Alice", "Alice Archer", "hi", "3"));
  // Unlike view names, a user's name is kept undecoded: "Bob%20Baker" is stored as it came.
  serverSends(limUser("4", "12", 2, 3, "1002", "bob", "Bob%20Baker"));
  EXPECT_EQ(storedUsers(), Lines{});  // nothing is stored before the list is complete
  EXPECT_EQ(postedSinceLast(), Lines{});
  serverSends(limUser("4", "12", 3, 3, "1003", "carol", "Carol"));
  // Users, links and the finish all wait for the last item (3 of 3), so a half-read list never
  // replaces a stored one.
  EXPECT_EQ(postedSinceLast(), Lines{"kLIMFinishNotification 12_4"});
  EXPECT_EQ(storedUsers(), (Lines{"alice Alice Archer", "bob Bob%20Baker", "carol Carol"}));
  EXPECT_EQ(storedLinks(), (Lines{"12_4 alice", "12_4 bob", "12_4 carol"}));
  EXPECT_EQ(linksAtFinish, storedLinks());
  EXPECT_EQ(membersAtFinish, 3u);
  const auto& alice = manager->usersDict().at("alice");
  EXPECT_EQ(alice->userID, "1001_1");
  EXPECT_EQ(alice->enterpriseParentID, "12_4");
  EXPECT_EQ(alice->userOnlineStatus, 3u);
  EXPECT_EQ(alice->signature, "hi");
  EXPECT_EQ(storedColumn("alice", "EnterpriseParentID"), "12_4");
  EXPECT_EQ(manager->getEnterpriseUsers("12_4").size(), 3u);
  // A completed list no longer counts as pending.
  EXPECT_EQ(manager->pendingListCount(), 0u);

  // A following list under another parent leaves this one's members alone.
  serverSends(limUser("4", "13", 1, 1, "1004", "dave", "Dave"));
  EXPECT_EQ(manager->groupUsersDict().at("12_4").size(), 3u);
  EXPECT_EQ(manager->groupUsersDict().at("13_4").size(), 1u);
}

TEST_F(DirectoryTest, InterleavedListsKeepTheirUsersUnderTheirOwnUnits) {
  // Every reply names its type and parent, so items of two lists that arrive interleaved are
  // collected separately, one set per parent key ("12_4", "34_2").
  serverSends(limUser("4", "12", 1, 2, "1", "a", "A"));
  serverSends(limUser("2", "34", 1, 3, "2", "b", "B"));
  serverSends(limUnit("2", "34", 2, 3, "36", "Key Accounts"));
  serverSends(limUser("4", "12", 2, 2, "3", "c", "C"));
  // List 12_4 is complete at 2 of 2 while 34_2 still stands at 2 of 3, so only 12_4's links are
  // stored.
  EXPECT_EQ(storedLinks(), (Lines{"12_4 a", "12_4 c"}));
  serverSends(limUser("2", "34", 3, 3, "4", "d", "D"));
  EXPECT_EQ(storedLinks(), (Lines{"12_4 a", "12_4 c", "34_2 b", "34_2 d"}));
  // A unit item becomes an organisation of type 2 whose parent is the list's key.
  EXPECT_EQ(storedUnits(), Lines{"36_2 34_2 2 Key Accounts"});
  EXPECT_EQ(postedSinceLast(), (Lines{"kLIMFinishNotification 12_4", "kLIMFinishNotification 34_2"}));
  EXPECT_EQ(manager->usersDict().at("d")->enterpriseParentID, "34_2");
}

// A refused list names itself in the failure its screen waits for; the
// oldest list asked is the one refused.
TEST_F(DirectoryTest, ARefusedListPostsItsFailure) {
  manager->prepareToGetUserListAndType("12", "4");
  manager->prepareToGetUserListAndType("34", "2");
  // Both requests go out before the refusal. Draining the posts then leaves only what the "ERR"
  // causes.
  world.loop.runUntilIdle();
  postedSinceLast();
  // The "ERR" names only its method, so it is matched to the oldest pending "LIM", which is "12"
  // stored as "12_4". The later request stays pending.
  serverSends(wire("ERR", {"403"}, {{"method", "LIM"}}));
  EXPECT_EQ(postedSinceLast(), Lines{"DirectoryOperationFailed LIM/403/12_4"});
  EXPECT_TRUE(manager->isListRequested("34_2"));
  EXPECT_FALSE(manager->isListRequested("12_4"));
}

TEST_F(DirectoryTest, AListCutByADisconnectChangesNothingStoredAndTheNextFullListReplacesIt) {
  // storeList writes each account with the name "Stored <account>" and links it to the parent.
  storeList("12_4", {"a", "b", "c"});
  manager->prepareToGetUserListAndType("12_4", "4");
  // One item of three has arrived when the connection drops, so neither a nor the other stored
  // rows change.
  serverSends(limUser("4", "12", 1, 3, "1", "a", "A new"));
  server.close().expect("never");
  world.loop.runUntilIdle();
  EXPECT_FALSE(network.isConnected());
  EXPECT_EQ(storedLinks(), (Lines{"12_4 a", "12_4 b", "12_4 c"}));
  EXPECT_EQ(storedUsers(), (Lines{"a Stored a", "b Stored b", "c Stored c"}));
  // Its screen learns the list will not come.
  EXPECT_EQ(postedSinceLast(), Lines{"DirectoryOperationFailed LIM/-/12_4"});

  // Reconnected, the list comes again, whole, without c.
  ASSERT_TRUE(network.connectionToServer(kHost, kPort));
  world.loop.runUntilIdle();
  // The cut list no longer counts as pending after reconnecting.
  EXPECT_EQ(manager->pendingListCount(), 0u);
  serverSends(limUser("4", "12", 1, 2, "1", "a", "A new"));
  serverSends(limUser("4", "12", 2, 2, "2", "b", "B new"));
  // The whole new list replaces the stored one: c is not in it, so c's link goes. c has no other
  // link, so its user row goes too.
  EXPECT_EQ(storedLinks(), (Lines{"12_4 a", "12_4 b"}));
  EXPECT_EQ(storedUsers(), (Lines{"a A new", "b B new"}));
}

TEST_F(DirectoryTest, StaleDeletionRemovesTheLinkAndTheUserOnlyWhenNoLinkIsLeft) {
  storeList("12_4", {"a", "b", "c"});
  storeList("34_2", {"b"});
  // This unit is stored under 12_4 but is missing from the new list, so the list's completion
  // removes it.
  store.addEnterpriseOrgs({std::make_shared<data::EnterpriseOrg>(data::EnterpriseOrg{
      std::string("35_2"), std::string("Old unit"), std::string("2"), std::string("12_4"), {}, 1, {}, std::string("1")})});
  serverSends(limUser("4", "12", 1, 2, "1", "a", "A"));
  serverSends(limUnit("4", "12", 2, 2, "36", "New unit"));
  // The list removes b's link under 12_4, but b's link under 34_2 keeps b's user row.
  EXPECT_EQ(storedLinks(), (Lines{"12_4 a", "34_2 b"}));
  // b is still listed under 34_2; c had no other link.
  EXPECT_EQ(storedUsers(), (Lines{"a A", "b Stored b"}));
  EXPECT_EQ(storedUnits(), Lines{"36_2 12_4 2 New unit"});
  // Stale deletion leaves the records in memory.
  EXPECT_EQ(postedSinceLast(), Lines{"kLIMFinishNotification 12_4"});
}

// Before the change, the five links are alice, bob, carol under 34, erin and carol under 35.
TEST_F(DirectoryTest, AUnitGoneFromItsListGoesWithEverythingStoredBelowIt) {
  // Sales (34) holds bob and the unit Key Accounts (36), which holds erin;
  // carol is listed under Sales and under Research (35) too.
  serverSends(limUnit("4", "12", 1, 3, "34", "Sales"));
  serverSends(limUnit("4", "12", 2, 3, "35", "Research"));
  serverSends(limUser("4", "12", 3, 3, "1", "alice", "Alice"));
  serverSends(limUser("2", "34", 1, 3, "2", "bob", "Bob"));
  serverSends(limUser("2", "34", 2, 3, "3", "carol", "Carol"));
  serverSends(limUnit("2", "34", 3, 3, "36", "Key Accounts"));
  serverSends(limUser("2", "36", 1, 1, "5", "erin", "Erin"));
  serverSends(limUser("2", "35", 1, 1, "3", "carol", "Carol"));
  ASSERT_EQ(storedUnits(), (Lines{"34_2 12_4 2 Sales", "35_2 12_4 2 Research", "36_2 34_2 2 Key Accounts"}));
  ASSERT_EQ(storedLinks().size(), 5u);
  postedSinceLast();

  // The organisation no longer lists Sales.
  serverSends(limUnit("4", "12", 1, 2, "35", "Research"));
  serverSends(limUser("4", "12", 2, 2, "1", "alice", "Alice"));
  EXPECT_EQ(storedUnits(), Lines{"35_2 12_4 2 Research"});
  EXPECT_EQ(storedLinks(), (Lines{"12_4 alice", "35_2 carol"}));
  // Users left without any link go; carol is still listed under Research.
  EXPECT_EQ(storedUsers(), (Lines{"alice Alice", "carol Carol"}));
  EXPECT_EQ(manager->enterpriseOrgsDict().count("34_2"), 0u);
  EXPECT_EQ(manager->enterpriseOrgsDict().count("36_2"), 0u);
  EXPECT_EQ(manager->enterpriseOrgsDict().count("35_2"), 1u);
}

TEST_F(DirectoryTest, AViewGoneFromTheServerGoesWithEverythingStoredBelowIt) {
  manager->prepareToGetDeptList();
  // Views are listed without an item index here, unlike the first test's "1".
  serverSends(lsvView(1, 2, "1", "12", "Korvex Ltd"));
  serverSends(lsvView(2, 2, "1", "13", "Old branch"));
  serverSends(limUser("4", "12", 1, 1, "1", "alice", "Alice"));
  serverSends(limUnit("4", "13", 1, 2, "50", "Depot"));
  serverSends(limUser("4", "13", 2, 2, "9", "zed", "Zed"));
  serverSends(limUser("2", "50", 1, 1, "8", "yan", "Yan"));
  ASSERT_EQ(storedUnits(), (Lines{"12_4 0 1 Korvex Ltd", "13_4 0 1 Old branch", "50_2 13_4 2 Depot"}));
  sentSinceLast();

  // The next login's list has the first view only.
  manager->prepareToGetDeptList();
  // The completed view list removes 13_4 and everything stored below it: the unit 50_2, and zed
  // and yan with their links.
  serverSends(lsvView(1, 1, "1", "12", "Korvex Ltd"));
  EXPECT_EQ(storedUnits(), Lines{"12_4 0 1 Korvex Ltd"});
  EXPECT_EQ(storedLinks(), Lines{"12_4 alice"});
  EXPECT_EQ(storedUsers(), Lines{"alice Alice"});
  EXPECT_EQ(manager->enterpriseOrgsDict().count("50_2"), 0u);

  // A server that lists no organisation view any more: the last one goes too.
  manager->prepareToGetDeptList();
  // Asked for and empty, the organisation list removes the last view. An empty list nobody asked
  // for changes nothing, as the second test shows.
  serverSends(wire("LSV", {"0", "0"}));
  EXPECT_EQ(storedUnits(), Lines{});
  EXPECT_EQ(storedLinks(), Lines{});
}

TEST_F(DirectoryTest, AViewListCutByTheConnectionIsCheckedByTheNextOne) {
  manager->prepareToGetDeptList();
  serverSends(lsvView(1, 1, "1", "13", "Old branch"));
  serverSends(limUser("4", "13", 1, 1, "9", "zed", "Zed"));
  sentSinceLast();
  // Asked again, but the connection ends before any answer; the view's row
  // is already dropped from the store, its subtree is not.
  manager->prepareToGetDeptList();
  network.disconnect();
  ASSERT_TRUE(network.connectionToServer(kHost, kPort));
  world.loop.runUntilIdle();
  // The earlier request died with the connection, so only this request's answer is merged. It
  // still clears 13_4's subtree, although 13_4's row had already gone.
  manager->prepareToGetDeptList();
  serverSends(lsvView(1, 1, "1", "12", "Korvex Ltd"));
  EXPECT_EQ(storedUnits(), Lines{"12_4 0 1 Korvex Ltd"});
  EXPECT_EQ(storedLinks(), Lines{});
  EXPECT_EQ(storedUsers(), Lines{});
}

TEST_F(DirectoryTest, AnEmptyListEmptiesItsParent) {
  storeList("12_4", {"a", "b"});
  // The parent is given bare here, and the replies' key adds "_4".
  manager->prepareToGetUserListAndType("12", "4");  // a group's plain ID: the replies name "12_4"
  EXPECT_EQ(sentSinceLast(), Lines{"LIM 4 12"});
  // A count of 0 ends the list at once: the parent is emptied in the store and left as an empty
  // bucket in memory.
  serverSends(wire("LIM", {"4", "12", "0", "0"}));
  EXPECT_EQ(postedSinceLast(), Lines{"kLIMFinishNotification 12_4"});
  EXPECT_EQ(storedLinks(), Lines{});
  EXPECT_EQ(storedUsers(), Lines{});
  EXPECT_TRUE(manager->groupUsersDict().at("12_4").empty());
  EXPECT_EQ(manager->pendingListCount(), 0u);
}

TEST_F(DirectoryTest, AnItemOfAnotherKindStillEndsItsList) {
  storeList("12_4", {"a"});
  // Item type 9 is neither a user nor a unit, so nothing is merged. It still counts toward 1 of 1,
  // so the list ends and removes a.
  serverSends(wire("LIM", {"4", "12", "1", "1"}, {{"itemtype", "9"}, {"id", "5"}}));
  EXPECT_EQ(postedSinceLast(), Lines{"kLIMFinishNotification 12_4"});
  EXPECT_EQ(storedUsers(), Lines{});
}

TEST_F(DirectoryTest, MergingKeepsPresenceForCodeZeroButOverwritesNameAndIndex) {
  // The trailing fields are signature "note", status "5" and item index "3".
  serverSends(limUser("4", "12", 1, 1, "1", "a", "A", "note", "5", "3"));
  auto record = manager->usersDict().at("a");
  record->jobInfo = "Boss";
  // Status "0" leaves presence at 5, while the name, the index and the empty signature overwrite
  // the old values.
  serverSends(limUser("4", "12", 1, 1, "1", "a", "A2", "", "0", "9"));
  EXPECT_EQ(manager->usersDict().at("a"), record);  // the same record, shared with the screens
  EXPECT_EQ(record->userOnlineStatus, 5u);
  EXPECT_EQ(record->userName, "A2");
  EXPECT_EQ(record->itemIndex, "9");
  EXPECT_EQ(record->signature, "");
  // jobInfo is not carried by a list item, so both memory and the store keep "Boss".
  EXPECT_EQ(record->jobInfo, "Boss");
  EXPECT_EQ(storedColumn("a", "JobInfo"), "Boss");
}

TEST_F(DirectoryTest, AnUnchangedSubUnitIsNotStoredAgain) {
  // The last argument becomes the unit's weight, here 1.
  serverSends(limUnit("4", "12", 1, 1, "36", "Key Accounts", "1"));
  auto first = manager->enterpriseOrgsDict().at("36_2");
  EXPECT_EQ(first->weight, 1);
  EXPECT_EQ(first->orgType, "2");
  ASSERT_TRUE(store.removeOrg(std::string("36_2")));  // so a second store write would show
  // Identical data leaves both the record and the store untouched.
  serverSends(limUnit("4", "12", 1, 1, "36", "Key Accounts", "1"));
  EXPECT_EQ(manager->enterpriseOrgsDict().at("36_2"), first);
  // The unit is gone from the store (nothing wrote it again) but the list
  // completion did not remove anything else.
  EXPECT_EQ(storedUnits(), Lines{});
  // A changed name is written to the store again.
  serverSends(limUnit("4", "12", 1, 1, "36", "Key Accounts renamed", "1"));
  EXPECT_EQ(storedUnits(), Lines{"36_2 12_4 2 Key Accounts renamed"});
}

TEST_F(DirectoryTest, AskingForTheRosterLeavesTheOrganisationsSubUnitsAlone) {
  serverSends(lsvView(1, 1, "1", "12", "Org"));
  serverSends(limUnit("4", "12", 1, 1, "34", "Sales"));
  serverSends(lsvView(1, 1, "2", "7", "_Empty"));
  sentSinceLast();
  // Asking for the roster drops only the roster view 7_4 from memory, and the organisation's rows
  // stay.
  manager->prepareToGetRosterList();
  EXPECT_TRUE(manager->enterpriseOrgsDict().count("34_2"));
  EXPECT_TRUE(manager->enterpriseOrgsDict().count("12_4"));
  EXPECT_FALSE(manager->enterpriseOrgsDict().count("7_4"));
  EXPECT_EQ(storedUnits(), (Lines{"12_4 0 1 Org", "34_2 12_4 2 Sales"}));
  // Asking for departments drops the organisation view 12_4 from memory and from the store. Its
  // sub-unit row 34_2 is kept until a completed list checks it.
  manager->prepareToGetDeptList();
  EXPECT_FALSE(manager->enterpriseOrgsDict().count("12_4"));
  EXPECT_EQ(storedUnits(), Lines{"34_2 12_4 2 Sales"});
}

TEST_F(DirectoryTest, AGroupListIsAnnouncedWhenCompleteAndANewListStartsAfresh) {
  manager->prepareToGetGroupList();
  EXPECT_EQ(sentSinceLast(), Lines{"LGV"});
  // Group names are decoded, and each group becomes a record of type "8" carrying its owner ID.
  serverSends(wire("LGV", {"1", "3", "501", "Lunch%20club"}, {{"ownerid", "1001"}}));
  serverSends(wire("LGV", {"2", "3", "502", "Release"}, {{"ownerid", "1004"}}));
  EXPECT_EQ(postedSinceLast(), Lines{});
  serverSends(wire("LGV", {"3", "3", "503", "Ops"}, {{"ownerid", "1004"}}));
  EXPECT_EQ(postedSinceLast(), Lines{"GroupContactList [501:Lunch club,502:Release,503:Ops]"});
  const auto groups = manager->groupArray();
  EXPECT_EQ(groups->at(0)->ownerID, "1001");
  EXPECT_EQ(groups->at(0)->orgType, "8");
  // A new list clears and refills the same array, so a screen that holds it sees the new content.
  serverSends(wire("LGV", {"1", "1", "504", "New"}));
  EXPECT_EQ(postedSinceLast(), Lines{"GroupContactList [504:New]"});
  EXPECT_EQ(manager->groupArray(), groups);  // the same list object, refilled
  serverSends(wire("LGV", {"0", "0"}));
  EXPECT_EQ(postedSinceLast(), Lines{"GroupContactList []"});
  EXPECT_EQ(storedUnits(), Lines{});  // groups live in memory only
}

TEST_F(DirectoryTest, LoadFillsTheDictionariesFromTheStoreAndCleanupEmptiesThem) {
  storeList("12_4", {"a", "b"});
  storeList("13_4", {"a"});
  store.addEnterpriseOrgs({std::make_shared<data::EnterpriseOrg>(data::EnterpriseOrg{
      std::string("12_4"), std::string("Org"), std::string("1"), std::string("0"), {}, 0, {}, std::string("1")})});
  manager->loadAllGroupAndUser();
  // Loading twice leaves one record per account and one entry per account in each status array. a
  // is linked twice but counted once.
  manager->loadAllGroupAndUser();
  EXPECT_EQ(manager->usersDict().size(), 2u);
  EXPECT_EQ(manager->enterpriseOrgsDict().size(), 1u);
  // Each account once, however often the store is loaded.
  EXPECT_EQ(manager->userStatusArray().size(), 2u);
  EXPECT_EQ(manager->allUserStatusArray().size(), 2u);
  manager->prepareToGetAllContactStatus();
  auto sent = sentSinceLast();
  ASSERT_EQ(sent, Lines{"RUS"});
  std::string body = server.received().back().content;
  // The accounts come from a dictionary, so their order in the body is not fixed.
  EXPECT_TRUE(body == "a;b" || body == "b;a") << body;

  // The groups and their members held for this account.
  serverSends(wire("LGV", {"1", "1", "501", "Lunch club"}, {{"ownerid", "1001"}}));
  serverSends(limUser("4", "501", 1, 1, "1002", "b", "B"));
  ASSERT_EQ(manager->groupArray()->size(), 1u);
  ASSERT_EQ(manager->groupUsersDict().count("501_4"), 1u);

  // Nothing of the account stays in memory for the next one.
  auto groupsShown = manager->groupArray();
  manager->cleanup();
  EXPECT_TRUE(manager->usersDict().empty());
  EXPECT_TRUE(manager->enterpriseOrgsDict().empty());
  EXPECT_TRUE(manager->userStatusArray().empty());
  EXPECT_TRUE(manager->allUserStatusArray().empty());
  // cleanup empties the array object itself, rather than swapping in a new one.
  EXPECT_TRUE(groupsShown->empty());  // emptied where the group screen holds it
  EXPECT_TRUE(manager->groupUsersDict().empty());
  EXPECT_FALSE(manager->personalViewID());
  manager->prepareToGetAllContactStatus();
  // With no accounts left, no status request is sent at all.
  EXPECT_EQ(sentSinceLast(), Lines{});
  // The store keeps them for the account's next session.
  EXPECT_EQ(storedLinks().size(), 4u);
}

TEST_F(DirectoryTest, TheFixtureOrganisationSynchronisesFromTheFakeServer) {
  peer::DirectoryResponder responder(server, peer::DirectoryFixture::fromFile(testsupport::testDataPath("directory_small.txt")));
  Lines listsDone;
  auto token = world.notifications.observe("kLIMFinishNotification", [&](const platform::Notification& n) {
    std::string parent = *platform::objectAs<std::string>(n);
    listsDone.push_back(parent);
    // Units are opened as the contact screens would.
    for (const auto& unit : manager->getEnterpriseOrg(parent)) manager->prepareToGetUserListAndType(*unit->orgID, "2");
  });
  manager->prepareToGetDeptList();
  manager->prepareToGetRosterList();
  manager->loadAllGroupAndUser();
  manager->prepareToGetGroupList();
  flushQueue();
  flushQueue();
  // The first two lists (organisation, then roster) and the deepest one (36_2, reachable only
  // after 34_2) have fixed places, so only the middle range is sorted.
  std::sort(listsDone.begin() + 2, listsDone.end() - 1);  // sibling units are opened in no fixed order
  EXPECT_EQ(listsDone, (Lines{"12_4", "7_4", "34_2", "35_2", "71_2", "36_2"}));
  EXPECT_EQ(storedUsers(), (Lines{"alice Alice Archer", "bob Bob Baker", "carol Carol Cole", "dave Dave Dunn",
                                  "erin Erin Eddy", "frank Frank Fox"}));
  EXPECT_EQ(storedLinks(), (Lines{"12_4 alice", "34_2 bob", "34_2 carol", "35_2 dave", "35_2 frank", "36_2 erin",
                                  "71_2 bob", "71_2 dave"}));
  EXPECT_EQ(storedUnits(), (Lines{"12_4 0 1 Korvex Ltd", "34_2 12_4 2 Sales", "35_2 12_4 2 Research and Development",
                                  "36_2 34_2 2 Key Accounts", "71_2 7_4 2 Friends", "7_4 0 2 My contacts"}));
  EXPECT_EQ(manager->groupArray()->size(), 2u);
  EXPECT_EQ(manager->usersDict().size(), 6u);
  EXPECT_EQ(manager->pendingListCount(), 0u);
}

TEST_F(DirectoryTest, RepliesTooShortToReadChangeNothing) {
  for (const auto& row : testsupport::readTable("directory_short_replies.tsv")) {
    SCOPED_TRACE(row[0]);
    // Each row holds one whole reply that is too short to read. It must post nothing, send
    // nothing, and leave no pending list.
    serverSends(row[0]);
    EXPECT_EQ(postedSinceLast(), Lines{});
    EXPECT_EQ(sentSinceLast(), Lines{});
  }
  EXPECT_TRUE(manager->usersDict().empty());
  EXPECT_TRUE(manager->enterpriseOrgsDict().empty());
  EXPECT_TRUE(manager->groupArray()->empty());
  EXPECT_EQ(manager->pendingListCount(), 0u);
  EXPECT_EQ(storedUsers(), Lines{});
  EXPECT_EQ(storedUnits(), Lines{});
}
