// The store's directory tables: users, units, memberships, groups.
#include "data/DirectoryCodes.h"
#include "data/QZDAO.h"
#include "data/StoreRows.h"
#include "platform/Text.h"

#include <unordered_set>

namespace data {

namespace {

// Accounts are keys in lower case, as the directory receives them.
SqlValue accountValue(const OptionalText& account) {
  if (!account) return std::monostate{};
  return platform::toLowerAscii(*account);
}

SqlValue integer(std::int64_t value) { return value; }

const std::string kAddUser =
    "INSERT OR REPLACE INTO User (UserID,UserAccount,UserName,Signature,JobInfo,DeptInfo,OfficePhone,MobilePhone,"
    "Email,AvatarName,PinyinSpell,timetag,weight,GroupParentID,EnterpriseParentID,ItemIndex,Birthday,Sex) VALUES "
    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const std::string kUpdateUser =
    "UPDATE USER SET JobInfo = ?,DeptInfo = ?,OfficePhone = ?,MobilePhone = ?,Email = ?,AvatarName = ?,Birthday = "
    "?,Sex = ? where UserAccount = ?";
const std::string kAddOrg =
    "INSERT OR REPLACE INTO EnterpriseGroup (EnterpriseID,EnterpriseName,ParentID,EnterpriseType,TimeTag,Weight,"
    "ItemIndex) VALUES (?,?,?,?,?,?,?)";
const std::string kAddMember = "INSERT OR REPLACE INTO OrgUserRelationship (OrgID,UserID,weight) VALUES (?,?,?)";
const std::string kMembersOfUnit =
    "select User.UserID,User.UserAccount,User.UserName,User.Signature,User.JobInfo,User.DeptInfo,User.officePhone,"
    "User.MobilePhone,User.Email,User.AvatarName,User.timetag,User.PinyinSpell,User.itemIndex,User.birthDay,User.sex,"
    "OrgUserRelationship.OrgID,OrgUserRelationship.weight from User inner join OrgUserRelationship on "
    "User.userAccount = OrgUserRelationship.UserID where OrgID = ?";
const std::string kAddGroup = "INSERT  OR REPLACE INTO 'Group'(GroupID,GroupName) VALUES (?,?)";
const std::string kAddViewOrg =
    "INSERT OR REPLACE INTO ViewGroup (EnterpriseID,EnterpriseName,ParentID,EnterpriseType,TimeTag,Weight) VALUES "
    "(?,?,?,?,?,?)";

}  // namespace

bool QZDAO::addUsers(const RecordList<QZUser>& users) {
  return write([&](SqliteDatabase& db) {
    for (const auto& user : users) {
      if (!user) continue;
      const QZUser& u = *user;
      if (!db.run(kAddUser, {sqlText(u.userID), accountValue(u.userAccount), sqlText(u.userName),
                             sqlText(u.signature), sqlText(u.jobInfo), sqlText(u.deptInfo), sqlText(u.officePhone),
                             sqlText(u.mobilePhone), sqlText(u.email), sqlText(u.avatarName), sqlText(u.pinyinSpell),
                             sqlText(u.timetag), integer(u.weight), sqlText(u.groupParentID),
                             sqlText(u.enterpriseParentID), sqlText(u.itemIndex), sqlText(u.birthDay),
                             integer(u.sex)})) {
        return false;
      }
    }
    return true;
  });
}

bool QZDAO::updateUser(const RecordList<QZUser>& users) {
  return write([&](SqliteDatabase& db) {
    for (const auto& user : users) {
      if (!user) continue;
      const QZUser& u = *user;
      if (!db.run(kUpdateUser, {sqlText(u.jobInfo), sqlText(u.deptInfo), sqlText(u.officePhone),
                                sqlText(u.mobilePhone), sqlText(u.email), sqlText(u.avatarName), sqlText(u.birthDay),
                                integer(u.sex), accountValue(u.userAccount)})) {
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

void QZDAO::getAllQZUsersWithFinishBlock(std::function<void(RecordList<QZUser>)> callback) {
  if (!callback) return;
  auto users = allQZUsers();
  mainLoop_.post([callback = std::move(callback), users = std::move(users)]() mutable { callback(std::move(users)); });
}

std::shared_ptr<QZUser> QZDAO::getUserByAccount(const OptionalText& account) {
  return readFirst<QZUser>("SELECT * FROM User where UserAccount = ?", {accountValue(account)},
                           &StoreRows::rsToUserContact);
}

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
                            sqlText(org->orgType), sqlText(org->timetag), integer(org->weight),
                            sqlText(org->ItemIndex)})) {
        return false;
      }
    }
    return true;
  });
}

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
    return db.run(kAddMember, {sqlText(orgID), accountValue(user.userAccount), integer(user.weight)});
  });
}

bool QZDAO::addUsersToEnterpriseOrgAndOrgID(const RecordList<QZUser>& users, const OptionalText& orgID) {
  return write([&](SqliteDatabase& db) {
    for (const auto& user : users) {
      if (!user) continue;
      if (!db.run(kAddMember, {sqlText(orgID), accountValue(user->userAccount), integer(user->weight)})) return false;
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
      if (!user || !user->userAccount) continue;
      const QZUser& u = *user;
      listed.insert(platform::toLowerAscii(*u.userAccount));
      if (!db.run(kAddUser, {sqlText(u.userID), accountValue(u.userAccount), sqlText(u.userName),
                             sqlText(u.signature), sqlText(u.jobInfo), sqlText(u.deptInfo), sqlText(u.officePhone),
                             sqlText(u.mobilePhone), sqlText(u.email), sqlText(u.avatarName), sqlText(u.pinyinSpell),
                             sqlText(u.timetag), integer(u.weight), sqlText(u.groupParentID),
                             sqlText(u.enterpriseParentID), sqlText(u.itemIndex), sqlText(u.birthDay),
                             integer(u.sex)}) ||
          !db.run(kAddMember, {sqlText(parentID), accountValue(u.userAccount), integer(u.weight)}))
        return false;
    }
    for (const auto& account : oldMembers) {
      if (listed.count(account)) continue;
      std::int64_t links = 0;
      if (!db.query("SELECT count(*) FROM OrgUserRelationship WHERE UserID = ?", {account},
                    [&](const SqlRow& row) { links = row.int64At(0); }))
        return false;
      if (links != 0) continue;
      if (!db.run("DELETE FROM User WHERE UserAccount = ?", {account})) return false;
      result.removedAccounts.push_back(account);
    }
    std::unordered_set<std::string> listedUnits(listedUnitIDs.begin(), listedUnitIDs.end());
    std::vector<std::string> staleUnits;
    if (!db.query("SELECT EnterpriseID FROM EnterpriseGroup WHERE ParentID = ?", {sqlText(parentID)},
                  [&](const SqlRow& row) {
                    auto id = row.text("EnterpriseID");
                    if (id && !listedUnits.count(*id)) staleUnits.push_back(*id);
                  }))
      return false;
    for (const auto& id : staleUnits) {
      if (!db.run("DELETE FROM EnterpriseGroup WHERE EnterpriseID = ?", {id})) return false;
      result.removedUnitIDs.push_back(id);
    }
    return true;
  });
  if (!result.ok) {
    result.removedAccounts.clear();
    result.removedUnitIDs.clear();
  }
  return result;
}

RecordList<QZUser> QZDAO::userWithParentID(const OptionalText& orgID) {
  return readList<QZUser>(kMembersOfUnit, {sqlText(orgID)}, &StoreRows::rsToUserContactWithOrg);
}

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
      if (!db.run(kAddGroup, {sqlText(group->orgID), sqlText(group->orgName)})) return false;
    }
    return true;
  });
}

RecordList<QZGroup> QZDAO::allGroup() {
  return readList<QZGroup>("SELECT * FROM 'Group'", {}, &StoreRows::rsToGroup);
}

bool QZDAO::deleteAllGroup() {
  return write([](SqliteDatabase& db) { return db.run("delete from 'Group'"); });
}

bool QZDAO::addViewOrgs(const RecordList<EnterpriseOrg>& orgs) {
  return write([&](SqliteDatabase& db) {
    for (const auto& org : orgs) {
      if (!org) continue;
      if (!db.run(kAddViewOrg, {sqlText(org->orgID), sqlText(org->orgName), sqlText(org->parentID),
                                sqlText(org->orgType), sqlText(org->timetag), integer(org->weight)})) {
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
