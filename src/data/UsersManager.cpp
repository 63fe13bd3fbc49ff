// The directory manager: state, verb dispatch, the three lists and their
// synchronisation with the store. The other operations are in
// UsersManagerOperations.cpp.
#include "data/UsersManager.h"

#include <algorithm>
#include <tuple>

#include "core/KvxBaseFun.h"
#include "core/NotificationNames.h"
#include "core/PackParse.h"
#include "core/PropertyKeys.h"
#include "core/SharedInstance.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "data/AccountKey.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/DirectoryCodes.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/ResponseLGV.h"
#include "data/UsersManagerReplies.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "platform/Text.h"
#include "core/TextExtensions.h"

namespace data {

namespace notes = core::notifications;
namespace verbs = core::verbs;
using replies::arg;
using replies::hasArgs;

// Every collaborator is held by reference and must outlive the manager; the avatar cache and the
// operation lines are built from the platform's loop and services.
UsersManager::UsersManager(platform::Platform& platform, core::UnpackParse& dispatcher, core::NetworkHandler& network,
                           QZDAO& store, MyUserManager& myUser, ArchiveManager& archive, AppPrefsManager& prefs,
                           const ImageDecoder& decoder)
    : notifications_(platform.notifications),
      dispatcher_(dispatcher),
      network_(network),
      store_(store),
      myUser_(myUser),
      mAvatarCache_(platform.loop, platform.pool, platform.http, platform.notifications, archive, prefs, decoder,
                    &platform.largeDecodes),
      operations_(
          platform.loop, [this](core::KvxCommand command) { queue(std::move(command)); },
          [this](const OperationLines::Operation& operation) {
            // An operation whose answer wait runs out is reported as a failure with no error code,
            // under its verb and subject.
            postFailure(operation.verb, std::nullopt, operation.subject);
          }),
      claimAsks_(platform.loop) {
  // Hooks up once all members exist: replies of the eighteen verbs in registerVerbs, connection
  // events through the delegate, and commands the network drops, which commandsDropped handles.
  registerVerbs();
  network_.registerNetworkDelegate(this);
  droppedListener_ =
      network_.addDroppedCommandsListener([this](const std::vector<core::KvxCommand>& dropped) { commandsDropped(dropped); });
}

// Undoes the constructor's three registrations, so neither the network nor the dispatcher calls
// into a destroyed manager.
UsersManager::~UsersManager() {
  network_.removeDroppedCommandsListener(droppedListener_);
  network_.unregisterNetworkDelegate(this);
  dispatcher_.unregisterAllResponseDelegate(this);
}

UsersManager& UsersManager::sharedManager() { return core::SharedInstance<UsersManager>::require(); }

void UsersManager::registerVerbs() {
  for (const char* verb : {verbs::kLSV, verbs::kLIM, verbs::kLGV, verbs::kNTE, verbs::kNEV, verbs::kNUI, verbs::kAUIX,
                           verbs::kREMX, verbs::kREV, verbs::kDEV, verbs::kUPF, verbs::kNEG, verbs::kLBD, verbs::kLVF,
                           verbs::kGVS, verbs::kUGO, verbs::kGVI, verbs::kERR})
    dispatcher_.registerResponseDelegate(this, verb);
}

void UsersManager::queue(core::KvxCommand command) { network_.intoSendQueue(std::move(command)); }

void UsersManager::handleResponse(const core::KvxCommand& command) {
  // Parameter 0 names the verb; a command without one is dropped before any handler runs.
  auto verb = command.GetParam(0);
  if (!verb) return;
  const std::string& v = *verb;
  if (v == verbs::kLSV) handleLSV(command);
  else if (v == verbs::kLGV) handleLGV(command);
  else if (v == verbs::kLIM) handleLIM(command);
  else if (v == verbs::kUSIM) handleUSIM(command);
  else if (v == verbs::kNTE) handleNTE(command);
  else if (v == verbs::kNUI) handleNUI(command);
  else if (v == verbs::kNEV) handleNEV(command);
  else if (v == verbs::kLVF) handleLVF(command);
  else if (v == verbs::kGVI) handleGVI(command);
  else if (v == verbs::kERR) handleERR(command);
  else if (v == verbs::kNEG || v == verbs::kAUIX || v == verbs::kREMX || v == verbs::kREV || v == verbs::kDEV ||
           v == verbs::kUGO || v == verbs::kGVS)
    handleGroupReply(command);
  // "UPF", "LBD" and anything else: nothing.
}

// ---------------------------------------------------------------- requests

void UsersManager::askForViews(const std::string& viewType) {
  dispatcher_.registerResponseDelegate(this, verbs::kLSV);
  queue(core::PackParse::deptListPacket(viewType));
  // The request's before list starts from the views an earlier unanswered request of this type
  // noted, because that request already deleted them from the store; e.g. after an unanswered
  // request saw A and B, the store no longer lists them, yet the new request still carries A and
  // B.
  ViewRequest request{viewType, unansweredViews_[viewType], {}};
  for (const auto& org : store_.enterpriseOrgWithParentID(std::string(kTopParentID)))
    if (org && org->orgID && org->orgType == viewType) request.before.push_back(*org->orgID);
  // Saved again so that a later request still knows these views if this one goes unanswered too;
  // finishViewRequest erases the entry.
  unansweredViews_[viewType] = request.before;
  viewRequests_.push_back(std::move(request));
  // Only the top-level views of that type go: the sub-units (also of type
  // "2") stay until their own lists are synchronised.
  for (auto it = enterpriseOrgsDict_.begin(); it != enterpriseOrgsDict_.end();) {
    const EnterpriseOrg& org = *it->second;
    if (org.orgType == viewType && org.parentID == kTopParentID) it = enterpriseOrgsDict_.erase(it);
    else ++it;
  }
  // The stored views of this type go before any reply arrives; each view a reply brings is stored
  // again through addEnterpriseOrg.
  store_.deleteAllEnterpriseOrgs(viewType);
}

void UsersManager::prepareToGetDeptList() { askForViews(ViewTypeOrganization); }

void UsersManager::prepareToGetRosterList() { askForViews(ViewTypeRoster); }

void UsersManager::prepareToGetGroupList() {
  dispatcher_.registerResponseDelegate(this, verbs::kLGV);
  queue(core::PackParse::groupListPacket());
  // Numbered in sending order; handleLGV takes the oldest number off when a list completes, since
  // the server answers in order.
  requestedGroupLists_.push_back(nextGroupListRequest_++);
}

void UsersManager::prepareToGetGroupListAfterNotice(const std::string& messageID) {
  // The same non-empty message ID asks only once; an empty ID always asks and clears the notice
  // remembered.
  if (!messageID.empty() && messageID == groupListNotice_) return;
  groupListNotice_ = messageID;
  prepareToGetGroupList();
}

void UsersManager::prepareToGetUserListAndType(const std::string& parentID, const std::string& itemType) {
  dispatcher_.registerResponseDelegate(this, verbs::kLIM);
  queue(core::PackParse::userListPacket(parentID, itemType));
  // The reply names the list by its server ID and the item type.
  requestedLists_.push_back({typedId(serverIdPart(parentID), itemType), nextListRequest_++});
}

// Scans the unanswered "LIM" requests; the ID must match exactly as prepareToGetUserListAndType
// built it.
bool UsersManager::isListRequested(const std::string& listID) const {
  return std::any_of(requestedLists_.begin(), requestedLists_.end(),
                     [&](const RequestedList& asked) { return asked.listID == listID; });
}

// ---------------------------------------------------------------- "LSV"

void UsersManager::handleLSV(const core::KvxCommand& command) {
  auto reply = replies::readViewReply(command);
  if (!reply) return;
  if (!reply->view) {
    // A reply without a view counts only when its count is "0"; any other count is ignored.
    if (reply->count != "0") return;
    // No view at all. Only an unanswered roster request makes the server
    // create the personal view; an empty organisation list does not.
    std::string asked = viewRequests_.empty() ? std::string() : viewRequests_.front().type;
    // Ending the request with nothing received makes finishViewRequest remove every view it listed
    // before, e.g. a before list of A and B loses both.
    finishViewRequest();
    // In the operations' line: its answer (or "ERR") is told apart from a creation's.
    if (asked == ViewTypeRoster) queueNewView(ViewTypeRoster, replies::newRosterViewRequest(), std::nullopt);
    return;
  }
  OrgRef view = reply->view;
  // The roster view with the empty-view name is the personal view: its server ID is kept, and it
  // is shown under the localised kMyContacts text.
  if (view->orgName == std::string(replies::kEmptyViewName) && view->orgType == std::string(ViewTypeRoster)) {
    personalViewID_ = reply->serverID;
    view->orgName = platform::localized(core::texts::kMyContacts);
  }
  addEnterpriseOrg(view);
  // Marked received so finishViewRequest keeps it; then its own items are asked for as a "LIM"
  // with the view item type.
  if (!viewRequests_.empty()) viewRequests_.front().received.insert(*view->orgID);
  prepareToGetUserListAndType(*view->orgID, ItemTypeView);
  // The last record, e.g. position "3" of count "3", ends the request and tells the screens the
  // top-level views are in.
  if (reply->position == reply->count) {
    finishViewRequest();
    notifications_.post(notes::kLSVFinishNotification, std::string(kTopParentID));
  }
}

// ---------------------------------------------------------------- "LGV"

void UsersManager::handleLGV(const core::KvxCommand& command) {
  if (!hasArgs(command, 2)) return;
  std::string position = arg(command, 1), count = arg(command, 2);
  // The first record, or an empty list, restarts the groups; the shared vector is cleared in
  // place, so screens holding groupArray_ see the new list.
  if (count == "0" || position == "1") groupArray_->clear();
  ResponseLGV reply;
  reply.unpackResolve(command);
  if (reply.group) {
    // Escaped blanks in the group name (as in "%20") turn into spaces before the group is listed.
    if (reply.group->orgName) reply.group->orgName = core::blanksFromEscapes(*reply.group->orgName);
    groupArray_->push_back(reply.group);
  }
  if (position == count) {
    // The oldest request not yet answered (none: the server sent it unasked).
    std::uint64_t request = 0;
    if (!requestedGroupLists_.empty()) {
      request = requestedGroupLists_.front();
      requestedGroupLists_.pop_front();
    }
    notifications_.post(notes::kGroupContactList, groupArray_);
    // The answer goes to the waiting group-list questions it may satisfy, judged by the request
    // number.
    answerGroupListQuestions(request, true);
  }
}

// ---------------------------------------------------------------- "LIM"

void UsersManager::handleLIM(const core::KvxCommand& command) {
  auto item = replies::readListItem(command);
  if (!item) return;
  const std::string& parentID = item->parentID;
  if (item->count == "0") {
    // An empty list: whatever arrived before under this parent is replaced by nothing.
    pendingLists_[parentID] = PendingList{};
    finishList(parentID);
    return;
  }
  PendingList& list = pendingLists_[parentID];
  // Position "1" starts the list over, so a partial delivery cut off earlier under the same parent
  // is dropped.
  if (item->position == "1") list = PendingList{};
  if (item->user) {
    // The kept record is listed, not the arriving one; the account set makes a user who arrives
    // twice in one list appear only once.
    UserRef kept = addUser(item->user);
    if (list.accounts.insert(*kept->userAccount).second) list.users.push_back(kept);
  } else if (item->unit) {
    // The unit is merged into memory and the store at once; only its ID waits for the list to
    // complete.
    addEnterpriseOrg(item->unit);
    list.unitIDs.push_back(*item->unit->orgID);
  }
  if (item->position == item->count) finishList(parentID);
}

void UsersManager::finishViewRequest() {
  if (viewRequests_.empty()) return;
  // E.g. before A, B and C with A and C received leaves B gone: its subtree leaves the store, and
  // the units removed leave memory.
  ViewRequest request = std::move(viewRequests_.front());
  viewRequests_.pop_front();
  // Erased so that the next request of this type starts from the store alone.
  unansweredViews_.erase(request.type);
  std::vector<std::string> gone;
  for (const auto& id : request.before)
    if (!request.received.count(id)) gone.push_back(id);
  if (gone.empty()) return;
  auto result = store_.removeUnitSubtrees(gone);
  // A failed removal is only logged; the units it reports removed still leave memory.
  if (!result.ok) LOG_WARN("directory: views gone from the server could not be removed");
  forgetUnits(result.removedUnitIDs);
}

void UsersManager::forgetUnits(const std::vector<std::string>& unitIDs) {
  for (const auto& id : unitIDs) enterpriseOrgsDict_.erase(id);
}

void UsersManager::finishList(const std::string& parentID) {
  // Extracting removes the pending list; a parent with none, e.g. one already finished, returns
  // here.
  auto node = pendingLists_.extract(parentID);
  if (node.empty()) return;
  PendingList& list = node.mapped();
  // Users, member links and stale entries are written in one transaction; a failure is only
  // logged, and the held list below is still replaced.
  auto result = store_.synchroniseList(parentID, list.users, list.unitIDs);
  if (!result.ok) LOG_WARN("directory: the list " << parentID << " could not be stored");
  forgetUnits(result.removedUnitIDs);
  std::uint64_t request = 0;
  // The oldest request for this ID is the one answered; if there is none, request stays 0, meaning
  // a list the server sent unasked.
  if (auto asked = std::find_if(requestedLists_.begin(), requestedLists_.end(),
                                [&](const RequestedList& r) { return r.listID == parentID; });
      asked != requestedLists_.end()) {
    request = asked->number;
    requestedLists_.erase(asked);
  }
  groupUsersDict_[parentID] = std::move(list.users);
  // Screens hear of the list before the questions waiting for it are answered with the held
  // members.
  notifications_.post(notes::kLIMFinishNotification, parentID);
  // Questions that waited for this list are answered by it now.
  answerListQuestions(parentID, request, &groupUsersDict_[parentID]);
}

// ---------------------------------------------------------------- merging

UsersManager::UserRef UsersManager::addUser(const UserRef& user) {
  // A user without an account comes back unchanged and is not kept.
  if (!user || !user->userAccount) return user;
  const std::string key = accountKey(*user->userAccount);
  auto it = usersDict_.find(key);
  // A null record under the key is overwritten as if the user were unknown.
  if (it != usersDict_.end() && it->second) {
    QZUser& kept = *it->second;
    // A search result kept under the account names it with its domain; the
    // directory's list spells the account as everything else uses it.
    if (kept.userAccount && kept.userAccount->find('@') != std::string::npos &&
        user->userAccount->find('@') == std::string::npos)
      kept.userAccount = user->userAccount;
    // A presence of 0 and a missing signature keep the old values; name, ID and index always take
    // the new values, even empty ones.
    if (user->userOnlineStatus != 0) kept.userOnlineStatus = user->userOnlineStatus;
    if (user->signature) kept.signature = user->signature;
    kept.userName = user->userName;
    kept.userID = user->userID;
    kept.itemIndex = user->itemIndex;
    // Returning the kept record keeps one shared object per account, so screens holding it see the
    // update.
    return it->second;
  }
  usersDict_[key] = user;
  return user;
}

void UsersManager::addSearchResult(const std::shared_ptr<QZUser>& user) {
  if (!user || !user->userAccount) return;
  // A search result is keyed without its "@domain"; a key that comes out empty is ignored.
  const std::string key = directoryKey(*user->userAccount);
  if (key.empty()) return;
  if (auto it = usersDict_.find(key); it != usersDict_.end() && it->second) return;
  usersDict_[key] = user;
}

void UsersManager::addEnterpriseOrg(const OrgRef& org) {
  if (!org || !org->orgID) return;
  auto it = enterpriseOrgsDict_.find(*org->orgID);
  // An organisation view ("1") is always replaced and stored again; any other unit only when it is
  // new, held as null, or no longer contact-equal to the held one.
  bool changed = org->orgType == std::string(ViewTypeOrganization) || it == enterpriseOrgsDict_.end() ||
                 !it->second || !it->second->isContactEqual(*org);
  if (!changed) return;
  enterpriseOrgsDict_[*org->orgID] = org;
  store_.addEnterpriseOrgs({org});
}

// ---------------------------------------------------------------- load, clean-up, lookups

void UsersManager::loadAllGroupAndUser() {
  for (auto& org : store_.allEnterpriseOrgs())
    if (org && org->orgID) enterpriseOrgsDict_[*org->orgID] = org;
  for (auto& user : store_.allQZUsers()) {
    if (!user || !user->userAccount) continue;
    // Stored users are keyed by their stored account as it stands, not through accountKey; each
    // account is also noted once for presence.
    usersDict_[*user->userAccount] = user;
    rememberAccountForPresence(*user->userAccount);
  }
}

void UsersManager::rememberAccountForPresence(const std::string& account) {
  // The set keeps each account once in both presence arrays, in first-seen order.
  if (!statusAccounts_.insert(account).second) return;
  userStatusArray_.push_back(account);
  allUserStatusArray_.push_back(account);
}

void UsersManager::cleanup() {
  enterpriseOrgsDict_.clear();
  usersDict_.clear();
  // The account's groups, member lists and presence lists go too; the lists
  // screens hold are emptied in place.
  groupArray_->clear();
  groupUsersDict_.clear();
  groupAttachArray_->clear();
  personalViewID_.reset();
  userStatusArray_.clear();
  allUserStatusArray_.clear();
  statusAccounts_.clear();
  isDownloadContactInfo_ = false;
  forgetRequestsInFlight();
  // The avatars seen by the account's screens are not the next account's.
  mAvatarCache_.endAccount();
}

std::optional<UsersManager::OrgList> UsersManager::getRootOrg(const std::string& orgType) const {
  auto topOfType = [&](const EnterpriseOrg& org) { return org.parentID == kTopParentID && org.orgType == orgType; };
  // The organisation and group types answer every top-level unit of the type; the list is empty,
  // not absent, when none is held.
  if (orgType == ViewTypeOrganization || orgType == ViewTypeGroup) {
    OrgList out;
    for (const auto& [id, org] : enterpriseOrgsDict_)
      if (org && topOfType(*org)) out.push_back(org);
    return out;
  }
  if (orgType == ViewTypeRoster) {
    // The roster is the first top-level roster view the map yields; with none held, or one without
    // an ID, nothing is answered.
    const EnterpriseOrg* roster = nullptr;
    for (const auto& [id, org] : enterpriseOrgsDict_)
      if (org && topOfType(*org)) {
        roster = org.get();
        break;
      }
    if (!roster || !roster->orgID) return std::nullopt;
    // The categories in one fixed order (item index, then ID), so every
    // screen that takes "the first category" takes the same one.
    OrgList categories = getEnterpriseOrg(*roster->orgID);
    // Item index and server ID compare as integers, e.g. index "2" before "10", then the full ID
    // breaks ties; a missing value reads as the empty string.
    auto key = [](const OrgRef& c) {
      return std::make_tuple(core::KvxBaseFun::integerValue(c->ItemIndex.value_or("")),
                             core::KvxBaseFun::integerValue(serverIdPart(c->orgID.value_or(""))), c->orgID);
    };
    std::sort(categories.begin(), categories.end(), [&](const OrgRef& a, const OrgRef& b) { return key(a) < key(b); });
    return categories;
  }
  return std::nullopt;
}

UsersManager::OrgList UsersManager::getEnterpriseOrg(const std::string& parentID) const {
  OrgList out;
  for (const auto& [id, org] : enterpriseOrgsDict_)
    if (org && org->parentID == parentID) out.push_back(org);
  return out;
}

UsersManager::UserList UsersManager::getEnterpriseUsers(const std::string& parentID) const {
  UserList out;
  for (const auto& [account, user] : usersDict_)
    if (user && user->enterpriseParentID == parentID) out.push_back(user);
  return out;
}

void UsersManager::storeUser(const QZUser& user) {
  // A missing or empty account stores nothing; the copy's account becomes the lower-case key, and
  // the caller's record is left as it was.
  if (!user.userAccount || user.userAccount->empty()) return;
  auto copy = std::make_shared<QZUser>(user);
  copy->userAccount = accountKey(*user.userAccount);
  usersDict_[*copy->userAccount] = std::move(copy);
}

std::optional<bool> UsersManager::groupMembership(const std::string& groupID, const std::string& account) const {
  // Worked cases: a held list with the account gives true, one without it false; no list and no
  // stored links give nothing, unless the account owns the group, then true.
  const std::string key = accountKey(account);
  const std::string listID = typedId(groupID, ItemTypeView);
  std::optional<bool> member;
  if (auto members = groupUsersDict_.find(listID); members != groupUsersDict_.end()) {
    member = false;
    for (const auto& user : members->second)
      if (user && sameAccount(user->userAccount, key)) return true;
  } else {
    // The links the last synchronisation of the list stored, from an earlier session too.
    auto linked = store_.linkedAccounts(listID);
    // Stored links that exist make the answer false rather than unknown when the account is not
    // among them.
    if (!linked.empty()) member = false;
    for (const auto& stored : linked)
      if (sameAccount(stored, key)) return true;
  }
  // Ownership is checked last and turns a false or unknown answer into true.
  if (isGroupOwner(groupID, key)) return true;
  return member;
}

bool UsersManager::isGroupOwner(const std::string& groupID, const std::string& account) const {
  auto user = usersDict_.find(accountKey(account));
  // The account must be a known user with an ID; its server ID part is compared with the owner ID
  // part of each listed group.
  if (user == usersDict_.end() || !user->second || !user->second->userID) return false;
  const std::string userID = serverIdPart(*user->second->userID);
  for (const auto& group : *groupArray_)
    if (group && group->orgID == groupID && group->ownerID && serverIdPart(*group->ownerID) == userID) return true;
  return false;
}

bool UsersManager::knowsPerson(const std::string& account) const {
  // Every user is held under its lower-case account; a search result
  // without its "@domain".
  const std::string key = directoryKey(account);
  return !key.empty() && usersDict_.count(key) > 0;
}

bool UsersManager::knowsGroup(const std::string& groupID) const {
  if (groupID.empty()) return false;
  // The group list held answers first; otherwise a held unit of the group type counts.
  if (listsGroup(groupID)) return true;
  auto unit = enterpriseOrgsDict_.find(groupID);
  return unit != enterpriseOrgsDict_.end() && unit->second && unit->second->orgType == std::string(ViewTypeGroup);
}

std::vector<VkfBodyWriter::Member> UsersManager::groupMembers(const std::string& groupID) const {
  // Only the member list held in memory counts; without one the answer is empty and is not read
  // from the store.
  auto members = groupUsersDict_.find(typedId(groupID, ItemTypeView));
  if (members == groupUsersDict_.end()) return {};
  return VkfBodyWriter::members(members->second);
}

ImageRef UsersManager::avatarWithAccount(const std::string& account) {
  // The account is looked up as given, without accountKey; an unknown account hands the cache no
  // avatar path.
  auto it = usersDict_.find(account);
  OptionalText path = it != usersDict_.end() && it->second ? it->second->avatarName : std::nullopt;
  return mAvatarCache_.avatarWithAccountAndAvaterName(account, path);
}

// ---------------------------------------------------------------- connection events

void UsersManager::forgetRequestsInFlight() {
  // Clears every waiter and request the lost session held, so no later reply is matched to them.
  listQuestions_.clear();
  groupListQuestions_.clear();
  requestedLists_.clear();
  requestedGroupLists_.clear();
  // A notice delivered again after the lost request asks again.
  groupListNotice_.clear();
  // The delayed claim asks are cancelled along with the claims waiting on them.
  claimAsks_.cancelAll();
  askedClaims_.clear();
  pendingLists_.clear();
  viewRequests_.clear();
  operations_.takeAll();
  // The next login tries broken avatars again at once.
  mAvatarCache_.forgetFailures();
}

void UsersManager::connectionEstablished() {
  // Replies to requests sent on an earlier connection never come.
  if (!listQuestions_.empty() || !groupListQuestions_.empty())
    LOG_INFO("directory: group-control questions dropped with the connection");
  forgetRequestsInFlight();
}

}  // namespace data
