/*
 * Exercises the directory side of the store (users, organisation units, memberships and groups),
 * written and read back through the dao on a store that the fixture opens before each test. The
 * helpers build rows with a predictable userID (the account plus _1) and unit name. They also
 * reduce results to sorted key lists, so the checks do not depend on row order. The tests cover
 * field round trips, case folding of accounts, all-or-nothing list writes, the change stamp, and
 * behaviour when no database is open.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/DirectoryCodes.h"
#include "data_tests/StoreFixture.h"

namespace {

using namespace data;

// The userID is derived from the account so the tests can see it come back unchanged; weight
// defaults to 0.
std::shared_ptr<QZUser> user(const std::string& account, const std::string& name, std::int32_t weight = 0) {
  auto u = std::make_shared<QZUser>();
  u->userID = account + "_1";
  u->userAccount = account;
  u->userName = name;
  u->weight = weight;
  return u;
}

// Every unit gets item index "1" and a name built from its ID; its type and parent decide what the
// list clears remove.
std::shared_ptr<EnterpriseOrg> org(const std::string& id, const std::string& type, const std::string& parent) {
  auto o = std::make_shared<EnterpriseOrg>();
  o->orgID = id;
  o->orgName = "Unit " + id;
  o->orgType = type;
  o->parentID = parent;
  o->ItemIndex = "1";
  return o;
}

// The accounts are sorted so results compare with literal vectors whatever the query order; a
// missing account shows as (none).
std::vector<std::string> accountsOf(const RecordList<QZUser>& users) {
  std::vector<std::string> accounts;
  for (const auto& u : users) accounts.push_back(u->userAccount.value_or("(none)"));
  std::sort(accounts.begin(), accounts.end());
  return accounts;
}

std::vector<std::string> idsOf(const RecordList<EnterpriseOrg>& orgs) {
  std::vector<std::string> ids;
  for (const auto& o : orgs) ids.push_back(o->orgID.value_or("(none)"));
  std::sort(ids.begin(), ids.end());
  return ids;
}

class StoreDirectoryTest : public storetest::StoreFixture {
 protected:
  // Every test starts with the fixture's default store open.
  void SetUp() override { open(); }
};

// Sets every field the User table keeps, plus one it does not, and checks each on the way back.
// groupParentID is not returned, orgID belongs to memberships, and the online status reads back as
// 0.
TEST_F(StoreDirectoryTest, UsersRoundTripEveryStoredField) {
  auto u = user("bob", "Bob", 7);
  u->signature = "busy";
  u->jobInfo = "engineer";
  u->deptInfo = "R&D";
  u->officePhone = "010-1";
  u->mobilePhone = "138";
  u->email = "bob@example.com";
  u->avatarName = "KvxWeb://Faces/bob.png";
  u->pinyinSpell = "bob";
  u->timetag = "42";
  u->groupParentID = "g";
  u->enterpriseParentID = "10_4";
  u->itemIndex = "3";
  u->birthDay = "1990-01-01";
  u->sex = 1;
  u->userOnlineStatus = 3;  // not stored
  ASSERT_TRUE(dao->addUsers({u}));
  auto back = dao->getUserByAccount("bob");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->userID, "bob_1");
  EXPECT_EQ(back->userName, "Bob");
  EXPECT_EQ(back->signature, "busy");
  EXPECT_EQ(back->jobInfo, "engineer");
  EXPECT_EQ(back->deptInfo, "R&D");
  EXPECT_EQ(back->officePhone, "010-1");
  EXPECT_EQ(back->mobilePhone, "138");
  EXPECT_EQ(back->email, "bob@example.com");
  EXPECT_EQ(back->avatarName, "KvxWeb://Faces/bob.png");
  EXPECT_EQ(back->pinyinSpell, "bob");
  EXPECT_EQ(back->timetag, "42");
  EXPECT_EQ(back->weight, 7);
  EXPECT_EQ(back->enterpriseParentID, "10_4");
  EXPECT_EQ(back->itemIndex, "3");
  EXPECT_EQ(back->birthDay, "1990-01-01");
  EXPECT_EQ(back->sex, 1);
  EXPECT_FALSE(back->groupParentID);  // written, never read back
  EXPECT_FALSE(back->orgID);
  EXPECT_EQ(back->userOnlineStatus, 0u);
  EXPECT_EQ(dao->numOfUsers(), 1);
}

// An empty name must come back as empty text and an unset signature as nullopt, so NULL and empty
// text stay distinct.
TEST_F(StoreDirectoryTest, AbsentAndEmptyTextsStayApart) {
  auto u = user("bob", "");
  u->signature = std::nullopt;
  ASSERT_TRUE(dao->addUsers({u}));
  auto back = dao->getUserByAccount("bob");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->userName, std::optional<std::string>(""));
  EXPECT_EQ(back->signature, std::nullopt);
}

// Accounts are lowercased on write and lookups fold case, so any capitalisation finds the row and
// reads return the lowercase form. A null account finds nothing.
TEST_F(StoreDirectoryTest, AccountsAreKeptInLowerCase) {
  ASSERT_TRUE(dao->addUsers({user("Alice", "Alice")}));
  ASSERT_TRUE(dao->getUserByAccount("alice"));
  ASSERT_TRUE(dao->getUserByAccount("ALICE"));
  EXPECT_EQ(dao->getUserByAccount("alice")->userAccount, "alice");
  EXPECT_FALSE(dao->getUserByAccount("bob"));
  EXPECT_FALSE(dao->getUserByAccount(std::nullopt));
  // Details and removal find the row whatever the case they are given in.
  auto details = user("ALICE", "ignored");
  details->email = "a@example.com";
  // The update matches the folded account even though it is given in capitals.
  ASSERT_TRUE(dao->updateUser({details}));
  EXPECT_EQ(dao->getUserByAccount("alice")->email, "a@example.com");
  ASSERT_TRUE(dao->removeUser("Alice"));
  EXPECT_EQ(dao->numOfUsers(), 0);
}

// Within one list, a later row for the same account replaces the earlier one, which leaves two
// users. An empty list succeeds and changes nothing.
TEST_F(StoreDirectoryTest, AddUsersReplacesRowsAndARepeatedAccountKeepsTheLater) {
  ASSERT_TRUE(dao->addUsers({user("bob", "Bob one"), user("carol", "Carol"), user("bob", "Bob two")}));
  EXPECT_EQ(dao->numOfUsers(), 2);
  EXPECT_EQ(dao->getUserByAccount("bob")->userName, "Bob two");
  EXPECT_TRUE(dao->addUsers({}));
  EXPECT_EQ(dao->numOfUsers(), 2);
}

// One row without an account fails the whole list, rows before it included. The change of name is
// rolled back and no new account appears.
TEST_F(StoreDirectoryTest, AFailingRowLeavesTheWholeListUnwritten) {
  ASSERT_TRUE(dao->addUsers({user("bob", "Bob")}));
  auto noAccount = std::make_shared<QZUser>();  // UserAccount is NOT NULL
  EXPECT_FALSE(dao->addUsers({user("bob", "Changed"), user("carol", "Carol"), noAccount, user("dave", "Dave")}));
  EXPECT_EQ(accountsOf(dao->allQZUsers()), std::vector<std::string>{"bob"});
  EXPECT_EQ(dao->getUserByAccount("bob")->userName, "Bob");
}

// updateUser changes the details of stored rows but keeps the stored name and never inserts
// accounts it does not know.
TEST_F(StoreDirectoryTest, UpdateUserChangesOnlyDetailsOfStoredUsers) {
  ASSERT_TRUE(dao->addUsers({user("bob", "Bob")}));
  auto details = user("bob", "Other name");
  details->jobInfo = "boss";
  details->sex = 2;
  // The unknown account in the same list neither fails the call nor adds a row.
  ASSERT_TRUE(dao->updateUser({details, user("nobody", "Nobody")}));
  auto back = dao->getUserByAccount("bob");
  EXPECT_EQ(back->jobInfo, "boss");
  EXPECT_EQ(back->sex, 2);
  EXPECT_EQ(back->userName, "Bob");
  EXPECT_EQ(dao->numOfUsers(), 1);
}

// The callback form delivers its result on the main loop rather than inside the call, so nothing
// arrives until the loop runs.
TEST_F(StoreDirectoryTest, AllUsersArriveLaterOnTheMainLoop) {
  ASSERT_TRUE(dao->addUsers({user("bob", "Bob"), user("carol", "Carol")}));
  std::optional<RecordList<QZUser>> received;
  dao->getAllQZUsersWithFinishBlock([&](RecordList<QZUser> users) { received = std::move(users); });
  EXPECT_FALSE(received);
  world.loop.runUntilIdle();
  ASSERT_TRUE(received);
  EXPECT_EQ(accountsOf(*received), (std::vector<std::string>{"bob", "carol"}));
  dao->getAllQZUsersWithFinishBlock(nullptr);  // nothing to call: nothing happens
  world.loop.runUntilIdle();
}

// A top-level organisation view has two roster units beneath it. Lookup by parent returns the
// children, lookup by enterprise ID returns the unit itself, and removal deletes one row.
TEST_F(StoreDirectoryTest, OrgsRoundTripAndAreFoundByParentAndID) {
  auto view = org("10_4", ViewTypeOrganization, kTopParentID);
  view->timetag = "t";
  view->weight = 5;
  ASSERT_TRUE(dao->addEnterpriseOrgs({view, org("11_2", ViewTypeRoster, "10_4"), org("12_2", ViewTypeRoster, "10_4")}));
  auto back = dao->getOrgByID("10_4");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->orgName, "Unit 10_4");
  // The organisation type reads back as "1" and the top parent as "0".
  EXPECT_EQ(back->orgType, "1");
  EXPECT_EQ(back->parentID, "0");
  EXPECT_EQ(back->timetag, "t");
  EXPECT_EQ(back->weight, 5);
  EXPECT_EQ(back->ItemIndex, "1");
  // The helper never sets ownerID, so it stays absent.
  EXPECT_FALSE(back->ownerID);
  EXPECT_EQ(idsOf(dao->enterpriseOrgWithParentID("10_4")), (std::vector<std::string>{"11_2", "12_2"}));
  EXPECT_EQ(idsOf(dao->enterpriseOrgWithEnterpriseID("11_2")), std::vector<std::string>{"11_2"});
  EXPECT_EQ(dao->allEnterpriseOrgs().size(), 3u);
  EXPECT_FALSE(dao->getOrgByID("99_4"));
  ASSERT_TRUE(dao->removeOrg("11_2"));
  EXPECT_EQ(idsOf(dao->allEnterpriseOrgs()), (std::vector<std::string>{"10_4", "12_2"}));
}

// Roster views and organisation sub-units share type "2", so clearing one type must remove only
// top-level units of that type and keep their children.
TEST_F(StoreDirectoryTest, ClearingAListTypeDropsOnlyItsTopLevelViews) {
  ASSERT_TRUE(dao->addEnterpriseOrgs({
      org("10_4", ViewTypeOrganization, kTopParentID),  // organisation view
      org("11_2", ViewTypeRoster, "10_4"),              // its sub-unit (type "2" too)
      org("20_4", ViewTypeRoster, kTopParentID),        // personal roster view
      org("21_2", ViewTypeRoster, "20_4"),              // a roster group
  }));
  // Asking for the roster again must not drop the organisation's sub-units.
  ASSERT_TRUE(dao->deleteAllEnterpriseOrgs(std::string(ViewTypeRoster)));
  // Only the top-level roster view is gone; the organisation's sub-unit and the roster group
  // remain.
  EXPECT_EQ(idsOf(dao->allEnterpriseOrgs()), (std::vector<std::string>{"10_4", "11_2", "21_2"}));
  // Clearing the organisation type then drops only its top-level view.
  ASSERT_TRUE(dao->deleteAllEnterpriseOrgs(std::string(ViewTypeOrganization)));
  EXPECT_EQ(idsOf(dao->allEnterpriseOrgs()), (std::vector<std::string>{"11_2", "21_2"}));
}

// A membership carries its own weight, separate from the user's, and joins the User table on the
// folded account. A member without a User row is not returned.
TEST_F(StoreDirectoryTest, MembersComeWithTheirWeightInTheUnitAndNeedAUserRow) {
  ASSERT_TRUE(dao->addUsers({user("bob", "Bob", 1), user("carol", "Carol", 1)}));
  ASSERT_TRUE(dao->addUserToEnterpriseOrgAndOrgID(*user("bob", "Bob", 9), "11_2"));
  // One account is given in capitals and the other has no User row, yet the call still succeeds.
  ASSERT_TRUE(dao->addUsersToEnterpriseOrgAndOrgID({user("Carol", "Carol", 4), user("ghost", "Ghost", 2)}, "12_2"));
  // The same user joins a second unit with yet another weight.
  ASSERT_TRUE(dao->addUserToEnterpriseOrgAndOrgID(*user("carol", "Carol", 3), "11_2"));

  auto members = dao->userWithParentID("11_2");
  ASSERT_EQ(accountsOf(members), (std::vector<std::string>{"bob", "carol"}));
  for (const auto& m : members) {
    EXPECT_EQ(m->orgID, "11_2");
    // The weight comes from the membership (9 and 3), not from the User row's 1.
    EXPECT_EQ(m->weight, m->userAccount == "bob" ? 9 : 3);
    // Member rows do not fill enterpriseParentID.
    EXPECT_FALSE(m->enterpriseParentID);
  }
  // The member without a User row is left out.
  auto other = dao->userWithParentID("12_2");
  ASSERT_EQ(accountsOf(other), std::vector<std::string>{"carol"});
  EXPECT_EQ(other[0]->weight, 4);
  EXPECT_EQ(other[0]->userName, "Carol");
  // The accounts alone: the same members in the same order.
  EXPECT_EQ(dao->memberAccountsWithParentID("11_2"), accountsOf(members));
  EXPECT_EQ(dao->memberAccountsWithParentID("12_2"), std::vector<std::string>{"carol"});
  EXPECT_TRUE(dao->memberAccountsWithParentID("99_2").empty());

  // Lookup by account returns a record naming one of the user's units with no account filled in.
  // For an unknown account it still returns a record, only without orgID.
  auto memberships = dao->userWithUserID("carol");
  ASSERT_TRUE(memberships);
  EXPECT_TRUE(memberships->orgID == "11_2" || memberships->orgID == "12_2");
  EXPECT_FALSE(memberships->userAccount);
  EXPECT_FALSE(dao->userWithUserID("nobody")->orgID);
}

// What a screen read is still what the store holds while the change stamp
// stays: reads leave it, every write moves it (one that fails and is rolled
// back too), and so does opening a database again.
TEST_F(StoreDirectoryTest, TheChangeStampMovesWithEveryWriteAndOpening) {
  ASSERT_TRUE(dao->addUsers({user("bob", "Bob", 1)}));
  auto stamp = dao->changeStamp();
  dao->memberAccountsWithParentID("11_2");
  dao->userWithParentID("11_2");
  EXPECT_EQ(dao->changeStamp(), stamp) << "reads";

  // Each step is compared with the stamp left by the step before it, so each step must move the
  // stamp by itself.
  struct Step {
    const char* what;
    std::function<void()> step;
  };
  const Step steps[] = {
      {"a member added", [&] { ASSERT_TRUE(dao->addUserToEnterpriseOrgAndOrgID(*user("bob", "Bob", 9), "11_2")); }},
      {"a user changed", [&] { ASSERT_TRUE(dao->addUsers({user("bob", "Robert", 1)})); }},
      {"a write rolled back",
       [&] {
         // The insert succeeds but the closure returns false, so the write is rolled back; the
         // stamp must move all the same.
         EXPECT_FALSE(dao->write([](SqliteDatabase& db) {
           return db.run("INSERT INTO User (UserAccount) VALUES (?)", {std::string("dave")}) && false;
         }));
       }},
      {"the database opened again",
       [&] {
         // Reopening moves the stamp even though no row changed.
         dao->closeDatabase();
         open();
       }},
  };
  for (const Step& s : steps) {
    s.step();
    const auto now = dao->changeStamp();
    EXPECT_NE(now, stamp) << s.what;
    stamp = now;
  }
  // The rolled-back insert left nothing behind, and the membership added by the first step
  // remains.
  EXPECT_EQ(dao->memberAccountsWithParentID("11_2"), std::vector<std::string>{"bob"});
}

// Removing a member from one unit keeps their other unit and their User row, and the account given
// in capitals still matches.
TEST_F(StoreDirectoryTest, AStaleMemberLeavesOnlyTheUnitBeingSynchronised) {
  ASSERT_TRUE(dao->addUsers({user("bob", "Bob")}));
  ASSERT_TRUE(dao->addUserToEnterpriseOrgAndOrgID(*user("bob", "Bob"), "11_2"));
  ASSERT_TRUE(dao->addUserToEnterpriseOrgAndOrgID(*user("bob", "Bob"), "12_2"));
  ASSERT_TRUE(dao->removeUserFromEnterpriseOrg("Bob", "11_2"));
  EXPECT_TRUE(dao->userWithParentID("11_2").empty());
  EXPECT_EQ(accountsOf(dao->userWithParentID("12_2")), std::vector<std::string>{"bob"});
  EXPECT_TRUE(dao->getUserByAccount("bob"));
}

// _deleteTable deletes the rows of a named table whose column equals the given value.
TEST_F(StoreDirectoryTest, GenericDeleteDropsTheMembersOfOneUnit) {
  ASSERT_TRUE(dao->addUsers({user("bob", "Bob")}));
  ASSERT_TRUE(dao->addUserToEnterpriseOrgAndOrgID(*user("bob", "Bob"), "11_2"));
  ASSERT_TRUE(dao->addUserToEnterpriseOrgAndOrgID(*user("bob", "Bob"), "12_2"));
  ASSERT_TRUE(dao->_deleteTable("OrgUserRelationship", "OrgID", std::string("11_2")));
  EXPECT_TRUE(dao->userWithParentID("11_2").empty());
  EXPECT_EQ(dao->userWithParentID("12_2").size(), 1u);
  // NULL matches no row; names that are not plain identifiers are refused.
  EXPECT_TRUE(dao->_deleteTable("OrgUserRelationship", "OrgID", std::monostate{}));
  // A table name carrying a second statement is refused, and the unit's remaining member is still
  // there afterwards.
  EXPECT_FALSE(dao->_deleteTable("OrgUserRelationship; DROP TABLE User", "OrgID", std::string("12_2")));
  EXPECT_EQ(dao->userWithParentID("12_2").size(), 1u);
}

// Groups are stored from EnterpriseOrg records and read back as group records carrying the ID and
// name; deleteAllGroup empties them.
TEST_F(StoreDirectoryTest, GroupsAndTheMissingViewTable) {
  auto g = org("300", ViewTypeGroup, kTopParentID);
  g->orgName = "Team";
  ASSERT_TRUE(dao->addGroups({g}));
  auto groups = dao->allGroup();
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->groupID, "300");
  EXPECT_EQ(groups[0]->groupName, "Team");
  ASSERT_TRUE(dao->deleteAllGroup());
  EXPECT_TRUE(dao->allGroup().empty());
  // The schema has no ViewGroup table.
  EXPECT_FALSE(dao->addViewOrgs({org("1_4", "1", "0")}));
  EXPECT_TRUE(dao->allViewOrgs().empty());
}

// Each text from the data file is used both as a stored value and as a unit ID and parent ID,
// which puts awkward input through both values and keys.
TEST_F(StoreDirectoryTest, AwkwardTextsRoundTripAsValuesAndAsKeys) {
  for (const auto& row : testsupport::readTable("store_text_values.txt")) {
    SCOPED_TRACE(row[0]);
    // A row with no second field stands for empty text.
    std::string text = row.size() > 1 ? testsupport::unescapeField(row[1]) : std::string();
    // Naming each user after the current user count keeps accounts unique across rows.
    auto u = user("u" + std::to_string(dao->numOfUsers()), text);
    u->signature = text;
    ASSERT_TRUE(dao->addUsers({u}));
    auto back = dao->getUserByAccount(u->userAccount);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userName, text);
    EXPECT_EQ(back->signature, text);

    // As a key: a unit ID and a parent ID are found again exactly.
    auto o = org(text, ViewTypeRoster, text);
    ASSERT_TRUE(dao->addEnterpriseOrgs({o}));
    ASSERT_TRUE(dao->getOrgByID(text));
    EXPECT_EQ(dao->getOrgByID(text)->orgID, text);
    EXPECT_EQ(idsOf(dao->enterpriseOrgWithParentID(text)), std::vector<std::string>{text});
    ASSERT_TRUE(dao->removeOrg(text));
    EXPECT_FALSE(dao->getOrgByID(text));
  }
  // The tables are all still there: the nine, the message totals and spans,
  // the control IDs, the deleted messages' IDs, the read bodies and the
  // durable commit's row.
  EXPECT_EQ(count("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 15);
}

// With the store closed, writes report failure and reads return empty lists, zero or absent
// records.
TEST_F(StoreDirectoryTest, WithNoDatabaseWritesFailAndReadsAreEmpty) {
  dao->closeDatabase();
  EXPECT_FALSE(dao->addUsers({user("bob", "Bob")}));
  EXPECT_FALSE(dao->removeUser("bob"));
  EXPECT_FALSE(dao->deleteAllEnterpriseOrgs(std::string("1")));
  EXPECT_TRUE(dao->allQZUsers().empty());
  EXPECT_FALSE(dao->getUserByAccount("bob"));
  EXPECT_EQ(dao->numOfUsers(), 0);
  EXPECT_TRUE(dao->userWithParentID("11_2").empty());
  // userWithUserID still returns a record, only without a unit.
  EXPECT_FALSE(dao->userWithUserID("bob")->orgID);
}

}  // namespace
