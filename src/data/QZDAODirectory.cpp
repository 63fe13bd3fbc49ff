// The store's directory tables: users, units, memberships, groups.
#include <sqlite3.h>

#include "data/AccountKey.h"
#include "data/DirectoryCodes.h"
#include "data/QZDAO.h"
#include "data/StoreRows.h"
#include "platform/Text.h"

#include <unordered_set>

namespace data {

namespace {

// Accounts are keys by the one account rule, as the directory keeps them.
SqlValue accountValue(const OptionalText& account) {
  // An absent account binds as an empty `std::monostate` value instead of going through
  // `accountKey`.
  if (!account) return std::monostate{};
  return accountKey(*account);
}

// Eighteen placeholders, bound in column order by `addUsers` and `synchroniseList`; a conflicting
// row is replaced whole.
const std::string kAddUser =
    "INSERT OR REPLACE INTO User (UserID,UserAccount,UserName,Signature,JobInfo,DeptInfo,OfficePhone,MobilePhone,"
    "Email,AvatarName,PinyinSpell,timetag,weight,GroupParentID,EnterpriseParentID,ItemIndex,Birthday,Sex) VALUES "
    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
// Changes only the profile fields of the row whose UserAccount equals the bound key; name, ID,
// weight and parent fields stay as stored.
const std::string kUpdateUser =
    "UPDATE USER SET JobInfo = ?,DeptInfo = ?,OfficePhone = ?,MobilePhone = ?,Email = ?,AvatarName = ?,Birthday = "
    "?,Sex = ? where UserAccount = ?";
const std::string kAddOrg =
    "INSERT OR REPLACE INTO EnterpriseGroup (EnterpriseID,EnterpriseName,ParentID,EnterpriseType,TimeTag,Weight,"
    "ItemIndex) VALUES (?,?,?,?,?,?,?)";
// The UserID column here holds the account key, not the user ID; the joins below match it against
// `User.userAccount`.
const std::string kAddMember = "INSERT OR REPLACE INTO OrgUserRelationship (OrgID,UserID,weight) VALUES (?,?,?)";
const std::string kMembersOfUnit =
    "select User.UserID,User.UserAccount,User.UserName,User.Signature,User.JobInfo,User.DeptInfo,User.officePhone,"
    "User.MobilePhone,User.Email,User.AvatarName,User.timetag,User.PinyinSpell,User.itemIndex,User.birthDay,User.sex,"
    "OrgUserRelationship.OrgID,OrgUserRelationship.weight from User inner join OrgUserRelationship on "
    "User.userAccount = OrgUserRelationship.UserID where OrgID = ?";
// The inner join leaves out linked accounts that have no User row.
const std::string kMemberAccountsOfUnit =
    "select User.UserAccount from User inner join OrgUserRelationship on "
    "User.userAccount = OrgUserRelationship.UserID where OrgID = ?";
// Group is quoted because GROUP is an SQL keyword.
const std::string kAddGroup = "INSERT  OR REPLACE INTO 'Group'(GroupID,GroupName) VALUES (?,?)";
const std::string kAddViewOrg =
    "INSERT OR REPLACE INTO ViewGroup (EnterpriseID,EnterpriseName,ParentID,EnterpriseType,TimeTag,Weight) VALUES "
    "(?,?,?,?,?,?)";

// Removes the unit, the units below it and every member link under them,
// collecting the removed unit IDs and the accounts whose links went.
bool removeSubtree(SqliteDatabase& db, const std::string& unitID, std::unordered_set<std::string>& removedUnits,
                   std::vector<std::string>& unlinkedAccounts) {
  if (!removedUnits.insert(unitID).second) return true;  // met already (a damaged tree with a cycle)
  // The unit's linked accounts are collected before its links are deleted, so the caller can later
  // check whether they still belong anywhere.
  if (!db.query("SELECT UserID FROM OrgUserRelationship WHERE OrgID = ?", {unitID}, [&](const SqlRow& row) {
        if (auto account = row.text("UserID")) unlinkedAccounts.push_back(*account);
      }))
    return false;
  if (!db.run("DELETE FROM OrgUserRelationship WHERE OrgID = ?", {unitID})) return false;
  // Children are gathered in full before recursing, so no deletion runs while the child query is
  // still stepping.
  std::vector<std::string> children;
  if (!db.query("SELECT EnterpriseID FROM EnterpriseGroup WHERE ParentID = ?", {unitID}, [&](const SqlRow& row) {
        if (auto id = row.text("EnterpriseID")) children.push_back(*id);
      }))
    return false;
  for (const auto& child : children)
    if (!removeSubtree(db, child, removedUnits, unlinkedAccounts)) return false;
  // The unit's own row goes last, after everything below it.
  return db.run("DELETE FROM EnterpriseGroup WHERE EnterpriseID = ?", {unitID});
}

// Removes the users among `accounts` that no member link names any more.
bool removeUnlinkedUsers(SqliteDatabase& db, const std::vector<std::string>& accounts,
                         std::vector<std::string>& removedAccounts) {
  std::unordered_set<std::string> seen;
  for (const auto& account : accounts) {
    // Each account is checked once, however often it appears.
    if (!seen.insert(account).second) continue;
    std::int64_t links = 0;
    if (!db.query("SELECT count(*) FROM OrgUserRelationship WHERE UserID = ?", {account},
                  [&](const SqlRow& row) { links = row.int64At(0); }))
      return false;
    // An account still linked to another unit is kept. For example, a user in two units loses one
    // link, counts 1 and stays.
    if (links != 0) continue;
    if (!db.run("DELETE FROM User WHERE UserAccount = ?", {account})) return false;
    removedAccounts.push_back(account);
  }
  return true;
}

// The units' subtrees, then the users left without any link among
// `unlinked` and those the subtrees held; what went is noted in `result`.
bool removeSubtreesAndUnlinkedUsers(SqliteDatabase& db, const std::vector<std::string>& unitIDs,
                                    std::vector<std::string> unlinked, QZDAO::ListSyncResult& result) {
  std::unordered_set<std::string> removedUnits;
  // `removedUnits` is shared across the given IDs, so overlapping subtrees are removed and
  // reported once; the first failure stops everything.
  for (const auto& id : unitIDs)
    if (!removeSubtree(db, id, removedUnits, unlinked)) return false;
  // Copied from an unordered set, so the order of the IDs is unspecified.
  result.removedUnitIDs.assign(removedUnits.begin(), removedUnits.end());
  result.removedAccounts.clear();
  return removeUnlinkedUsers(db, unlinked, result.removedAccounts);
}

}  // namespace

// Null entries are skipped; the first failed insert ends the write with false.
bool QZDAO::addUsers(const RecordList<QZUser>& users) {
  return write([&](SqliteDatabase& db) {
    for (const auto& user : users) {
      if (!user) continue;
      const QZUser& u = *user;
      if (!db.run(kAddUser, {sqlText(u.userID), accountValue(u.userAccount), sqlText(u.userName),
                             sqlText(u.signature), sqlText(u.jobInfo), sqlText(u.deptInfo), sqlText(u.officePhone),
                             sqlText(u.mobilePhone), sqlText(u.email), sqlText(u.avatarName), sqlText(u.pinyinSpell),
                             sqlText(u.timetag), sqlInt(u.weight), sqlText(u.groupParentID),
                             sqlText(u.enterpriseParentID), sqlText(u.itemIndex), sqlText(u.birthDay),
                             sqlInt(u.sex)})) {
        return false;
      }
    }
    return true;
  });
}

// Matches each user by account key; null entries are skipped and the first failure returns false.
bool QZDAO::updateUser(const RecordList<QZUser>& users) {
  return write([&](SqliteDatabase& db) {
    for (const auto& user : users) {
      if (!user) continue;
      const QZUser& u = *user;
      if (!db.run(kUpdateUser, {sqlText(u.jobInfo), sqlText(u.deptInfo), sqlText(u.officePhone),
                                sqlText(u.mobilePhone), sqlText(u.email), sqlText(u.avatarName), sqlText(u.birthDay),
                                sqlInt(u.sex), accountValue(u.userAccount)})) {
        return false;
      }
    }
    return true;
  });
}

bool QZDAO::removeUser(const OptionalText& account) {
  return _deleteTable("User", "UserAccount", accountValue(account));
}

RecordList<QZUser> QZDAO::allQZUsers() {
  return readList<QZUser>("SELECT * FROM User", {}, &StoreRows::rsToUserContact);
}

// No callback means no read. The users are read on the calling thread, then moved into a task
// posted to `mainLoop_`, which calls back there.
void QZDAO::getAllQZUsersWithFinishBlock(std::function<void(RecordList<QZUser>)> callback) {
  if (!callback) return;
  auto users = allQZUsers();
  mainLoop_.post([callback = std::move(callback), users = std::move(users)]() mutable { callback(std::move(users)); });
}

std::shared_ptr<QZUser> QZDAO::getUserByAccount(const OptionalText& account) {
  return readFirst<QZUser>("SELECT * FROM User where UserAccount = ?", {accountValue(account)},
                           &StoreRows::rsToUserContact);
}

// The count is narrowed from int64 to int32.
std::int32_t QZDAO::numOfUsers() {
  std::int32_t count = 0;
  read([&](SqliteDatabase& db) {
    db.query("SELECT count(*) FROM User", {},
             [&](const SqlRow& row) { count = static_cast<std::int32_t>(row.int64At(0)); });
  });
  return count;
}

bool QZDAO::addEnterpriseOrgs(const RecordList<EnterpriseOrg>& orgs) {
  return write([&](SqliteDatabase& db) {
    for (const auto& org : orgs) {
      if (!org) continue;
      if (!db.run(kAddOrg, {sqlText(org->orgID), sqlText(org->orgName), sqlText(org->parentID),
                            sqlText(org->orgType), sqlText(org->timetag), sqlInt(org->weight),
                            sqlText(org->ItemIndex)})) {
        return false;
      }
    }
    return true;
  });
}

// Removes only the top-level units of that type, those under `kTopParentID`; units below them and
// their member links are not touched by this statement.
bool QZDAO::deleteAllEnterpriseOrgs(const OptionalText& type) {
  return write([&](SqliteDatabase& db) {
    return db.run("DELETE FROM EnterpriseGroup WHERE EnterpriseType = ? AND ParentID = ?",
                  {sqlText(type), std::string(kTopParentID)});
  });
}

bool QZDAO::removeOrg(const OptionalText& orgID) { return _deleteTable("EnterpriseGroup", "EnterpriseID", sqlText(orgID)); }

RecordList<EnterpriseOrg> QZDAO::allEnterpriseOrgs() {
  return readList<EnterpriseOrg>("SELECT * FROM EnterpriseGroup", {}, &StoreRows::rsToEnterpriseOrgs);
}

RecordList<EnterpriseOrg> QZDAO::enterpriseOrgWithParentID(const OptionalText& parentID) {
  return readList<EnterpriseOrg>("SELECT * FROM EnterpriseGroup where ParentID = ?", {sqlText(parentID)},
                                 &StoreRows::rsToEnterpriseOrgs);
}

RecordList<EnterpriseOrg> QZDAO::enterpriseOrgWithEnterpriseID(const OptionalText& orgID) {
  return readList<EnterpriseOrg>("SELECT * FROM EnterpriseGroup where EnterpriseID = ?", {sqlText(orgID)},
                                 &StoreRows::rsToEnterpriseOrgs);
}

std::shared_ptr<EnterpriseOrg> QZDAO::getOrgByID(const OptionalText& orgID) {
  return readFirst<EnterpriseOrg>("SELECT * FROM EnterpriseGroup where EnterpriseID = ?", {sqlText(orgID)},
                                  &StoreRows::rsToEnterpriseOrgs);
}

bool QZDAO::addUserToEnterpriseOrgAndOrgID(const QZUser& user, const OptionalText& orgID) {
  return write([&](SqliteDatabase& db) {
    // The link stores the user's account key and weight under `orgID`.
    return db.run(kAddMember, {sqlText(orgID), accountValue(user.userAccount), sqlInt(user.weight)});
  });
}

bool QZDAO::addUsersToEnterpriseOrgAndOrgID(const RecordList<QZUser>& users, const OptionalText& orgID) {
  return write([&](SqliteDatabase& db) {
    for (const auto& user : users) {
      if (!user) continue;
      if (!db.run(kAddMember, {sqlText(orgID), accountValue(user->userAccount), sqlInt(user->weight)})) return false;
    }
    return true;
  });
}

bool QZDAO::removeUserFromEnterpriseOrg(const OptionalText& account, const OptionalText& orgID) {
  return write([&](SqliteDatabase& db) {
    return db.run("DELETE FROM OrgUserRelationship WHERE OrgID = ? AND UserID = ?",
                  {sqlText(orgID), accountValue(account)});
  });
}

QZDAO::ListSyncResult QZDAO::synchroniseList(const OptionalText& parentID, const RecordList<QZUser>& users,
                                             const std::vector<std::string>& listedUnitIDs) {
  ListSyncResult result;
  // The unit's old members are read, then all its links are dropped; each listed user is upserted
  // and relinked, and the accounts no longer listed become candidates for removal.
  result.ok = write([&](SqliteDatabase& db) {
    result.removedAccounts.clear();
    result.removedUnitIDs.clear();
    std::vector<std::string> oldMembers;
    if (!db.query("SELECT UserID FROM OrgUserRelationship WHERE OrgID = ?", {sqlText(parentID)},
                  [&](const SqlRow& row) { oldMembers.push_back(row.text("UserID").value_or("")); }))
      return false;
    if (!db.run("DELETE FROM OrgUserRelationship WHERE OrgID = ?", {sqlText(parentID)})) return false;
    std::unordered_set<std::string> listed;
    for (const auto& user : users) {
      // A user without an account is skipped entirely, neither stored nor linked.
      if (!user || !user->userAccount) continue;
      const QZUser& u = *user;
      listed.insert(accountKey(*u.userAccount));
      if (!db.run(kAddUser, {sqlText(u.userID), accountValue(u.userAccount), sqlText(u.userName),
                             sqlText(u.signature), sqlText(u.jobInfo), sqlText(u.deptInfo), sqlText(u.officePhone),
                             sqlText(u.mobilePhone), sqlText(u.email), sqlText(u.avatarName), sqlText(u.pinyinSpell),
                             sqlText(u.timetag), sqlInt(u.weight), sqlText(u.groupParentID),
                             sqlText(u.enterpriseParentID), sqlText(u.itemIndex), sqlText(u.birthDay),
                             sqlInt(u.sex)}) ||
          !db.run(kAddMember, {sqlText(parentID), accountValue(u.userAccount), sqlInt(u.weight)}))
        return false;
    }
    std::vector<std::string> unlinked;
    // For example, old members {a, b} against a list of {b, c} make a a candidate; a is removed
    // only if no other unit still links it.
    for (const auto& account : oldMembers)
      if (!listed.count(account)) unlinked.push_back(account);
    // A unit the list no longer names goes with everything stored below it.
    std::unordered_set<std::string> listedUnits(listedUnitIDs.begin(), listedUnitIDs.end());
    std::vector<std::string> staleUnits;
    // Only direct children of `parentID` are compared with the list; each stale child goes
    // together with its whole subtree.
    if (!db.query("SELECT EnterpriseID FROM EnterpriseGroup WHERE ParentID = ?", {sqlText(parentID)},
                  [&](const SqlRow& row) {
                    auto id = row.text("EnterpriseID");
                    if (id && !listedUnits.count(*id)) staleUnits.push_back(*id);
                  }))
      return false;
    return removeSubtreesAndUnlinkedUsers(db, staleUnits, std::move(unlinked), result);
  });
  // On failure the result is reset, so no removal lists from a failed write are reported.
  if (!result.ok) result = ListSyncResult{};
  return result;
}

QZDAO::ListSyncResult QZDAO::removeUnitSubtrees(const std::vector<std::string>& unitIDs) {
  ListSyncResult result;
  // Only accounts linked inside the removed subtrees are candidates for user removal.
  result.ok = write([&](SqliteDatabase& db) { return removeSubtreesAndUnlinkedUsers(db, unitIDs, {}, result); });
  if (!result.ok) result = ListSyncResult{};
  return result;
}

RecordList<QZUser> QZDAO::userWithParentID(const OptionalText& orgID) {
  // Each user comes with the unit ID and link weight from the join.
  return readList<QZUser>(kMembersOfUnit, {sqlText(orgID)}, &StoreRows::rsToUserContactWithOrg);
}

QZDAO::ChangeStamp QZDAO::changeStamp() {
  ChangeStamp stamp;
  queue_->sync([&] {
    stamp.database = dbGeneration_;
    // `sqlite3_total_changes64` counts rows changed through this connection since it opened, so
    // together with the generation an equal stamp means no write here in between. With no database
    // open, `changes` keeps its default.
    if (db_) stamp.changes = sqlite3_total_changes64(db_->handle());
  });
  return stamp;
}

std::vector<std::string> QZDAO::memberAccountsWithParentID(const OptionalText& orgID) {
  std::vector<std::string> accounts;
  read([&](SqliteDatabase& db) {
    db.query(kMemberAccountsOfUnit, {sqlText(orgID)}, [&](const SqlRow& row) {
      if (auto account = row.text("UserAccount")) accounts.push_back(*account);
    });
  });
  return accounts;
}

// Unlike `memberAccountsWithParentID`, this also returns linked accounts that have no User row.
std::vector<std::string> QZDAO::linkedAccounts(const OptionalText& orgID) {
  std::vector<std::string> accounts;
  read([&](SqliteDatabase& db) {
    db.query("SELECT UserID FROM OrgUserRelationship WHERE OrgID = ?", {sqlText(orgID)}, [&](const SqlRow& row) {
      if (auto account = row.text("UserID")) accounts.push_back(*account);
    });
  });
  return accounts;
}

// Always returns a new QZUser that has only `orgID` filled, from the last matching link; with no
// link, `orgID` keeps its default.
std::shared_ptr<QZUser> QZDAO::userWithUserID(const OptionalText& account) {
  auto user = std::make_shared<QZUser>();
  read([&](SqliteDatabase& db) {
    db.query("SELECT * FROM OrgUserRelationship where UserID = ?", {accountValue(account)},
             [&](const SqlRow& row) { user->orgID = row.text("OrgID"); });
  });
  return user;
}

bool QZDAO::addGroups(const RecordList<EnterpriseOrg>& groups) {
  return write([&](SqliteDatabase& db) {
    for (const auto& group : groups) {
      if (!group) continue;
      // Only the ID and name of each group are stored.
      if (!db.run(kAddGroup, {sqlText(group->orgID), sqlText(group->orgName)})) return false;
    }
    return true;
  });
}

RecordList<QZGroup> QZDAO::allGroup() {
  return readList<QZGroup>("SELECT * FROM 'Group'", {}, &StoreRows::rsToGroup);
}

bool QZDAO::deleteAllGroup() {
  // Removes every row of the Group table.
  return write([](SqliteDatabase& db) { return db.run("delete from 'Group'"); });
}

bool QZDAO::addViewOrgs(const RecordList<EnterpriseOrg>& orgs) {
  return write([&](SqliteDatabase& db) {
    for (const auto& org : orgs) {
      if (!org) continue;
      // Unlike `addEnterpriseOrgs`, no ItemIndex is stored.
      if (!db.run(kAddViewOrg, {sqlText(org->orgID), sqlText(org->orgName), sqlText(org->parentID),
                                sqlText(org->orgType), sqlText(org->timetag), sqlInt(org->weight)})) {
        return false;
      }
    }
    return true;
  });
}

RecordList<EnterpriseOrg> QZDAO::allViewOrgs() {
  return readList<EnterpriseOrg>("SELECT * FROM ViewGroup", {}, &StoreRows::rsToEnterpriseOrgs);
}

}  // namespace data
