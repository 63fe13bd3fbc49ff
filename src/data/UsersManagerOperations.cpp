// The directory manager's group and contact operations, details, presence,
// signatures, shared files and the incoming-call screen.
#include <algorithm>

#include "core/ContactRequests.h"
#include "core/GroupRequests.h"
#include "core/NotificationNames.h"
#include "core/PackParse.h"
#include "core/ProfileRequests.h"
#include "core/PropertyKeys.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "data/AccountKey.h"
#include "data/AppPrefsManager.h"
#include "data/DirectoryCodes.h"
#include "data/DirectoryFailure.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/ResponseUSIM.h"
#include "data/UsersManager.h"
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

namespace {

core::WireUser wireUser(const QZUser& user) { return {user.userID, user.userAccount, user.userName}; }

// A carried value: present and not empty. Details replies and signature
// notices change only the fields they carry.
bool carries(const OptionalText& value) { return value && !value->empty(); }
// Overwrites only when the reply carries a value, so an absent or empty field in a reply leaves
// the held one as it was.
void takeCarried(OptionalText& field, const OptionalText& value) {
  if (carries(value)) field = value;
}

// Copies the detail fields a "USIM" reply carries.
void takeDetails(QZUser& into, const QZUser& from) {
  takeCarried(into.deptInfo, from.deptInfo);
  takeCarried(into.jobInfo, from.jobInfo);
  takeCarried(into.mobilePhone, from.mobilePhone);
  takeCarried(into.officePhone, from.officePhone);
  takeCarried(into.email, from.email);
  takeCarried(into.avatarName, from.avatarName);
  takeCarried(into.birthDay, from.birthDay);
  // A sex of 0 counts as not carried, so a reply with 0 keeps the held value.
  if (from.sex != 0) into.sex = from.sex;
}

// Verbs whose "ERR" is a refused group or contact operation.
bool isOperationVerb(const std::string& verb) {
  // "LIM" and "LGV" refusals are handled in handleERR before this check; an "ERR" for any verb not
  // listed here is dropped without a notice.
  for (const char* v : {verbs::kNEV, verbs::kNEG, verbs::kAUIX, verbs::kREMX, verbs::kREV, verbs::kDEV, verbs::kUGO,
                        verbs::kLVF, verbs::kGVI, verbs::kGVS, verbs::kAUI, verbs::kREM})
    if (verb == v) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------- operation bookkeeping

std::uint64_t UsersManager::queueOperation(core::KvxCommand command, OptionalText subject) {
  // The wait is keyed by the command's name alone; new-view requests use newViewLine instead, so
  // creations of different view types are answered separately.
  const std::string line = command.cmdName;
  return operations_.add(line, std::move(command), std::move(subject));
}

// The verb, one space, then the view type; commandsDropped and handleNEV rebuild the same key to
// find the waiting creation.
std::string UsersManager::newViewLine(const std::string& viewType) { return std::string(verbs::kNEV) + " " + viewType; }

void UsersManager::queueNewView(const std::string& viewType, core::KvxCommand command, OptionalText subject) {
  // Creations wait kCreationAnswerWait, where queueOperation passes no wait of its own to add.
  operations_.add(newViewLine(viewType), std::move(command), std::move(subject), kCreationAnswerWait);
}

// Returns the answered operation's subject, or nothing when no operation of that line was waiting.
OptionalText UsersManager::finishOperation(const std::string& verb) {
  auto operation = operations_.answer(verb);
  return operation ? operation->subject : std::nullopt;
}

void UsersManager::postFailure(const std::string& verb, OptionalText code, OptionalText subject) {
  notifications_.post(notes::kDirectoryOperationFailed, DirectoryFailure{verb, std::move(code), std::move(subject)});
}

// A "LIM" refusal hands parameter 1 to listRefused as the failure code.
void UsersManager::handleERR(const core::KvxCommand& command) {
  auto method = command.GetProp(core::props::kMethod);
  if (method && *method == verbs::kLIM) return listRefused(command.GetParam(1));
  if (method && *method == verbs::kLGV) {
    // With no group-list request recorded, request 0 answers only questions asked with since 0,
    // because takeAnswerable takes questions whose since is not above the request. For example, a
    // question with since 2 stays waiting.
    if (requestedGroupLists_.empty()) return answerGroupListQuestions(0, false);
    const std::uint64_t request = requestedGroupLists_.front();
    requestedGroupLists_.pop_front();
    return answerGroupListQuestions(request, false);
  }
  // No method, or a method that is not an operation verb: nothing to tell.
  if (!method || !isOperationVerb(*method)) return;
  // It names only the verb: the oldest request of the verb's lines.
  auto operation = operations_.answerVerb(*method);
  // One given up was told already.
  if (operation && operation->givenUp) return;
  // The subject is empty when nothing waited, as for "AUI" and "REM", which go through queue() and
  // are never recorded in operations_.
  postFailure(*method, command.GetParam(1), operation ? operation->subject : std::nullopt);
}

// Every operation still waiting fails without a code, except those already given up, whose callers
// were told before. requestedGroupLists_ and the claim questions are left as they are.
void UsersManager::connectionEnded() {
  for (auto& operation : operations_.takeAll())
    if (!operation.givenUp) postFailure(operation.verb, std::nullopt, std::move(operation.subject));
  // The member lists asked for will not come either: each one's screen is
  // told once. The questions of group-control claims stay until the next
  // connection drops them; a refusal would wrongly answer them.
  auto lists = std::move(requestedLists_);
  // A moved-from deque is valid but its contents are unspecified; clearing it makes sure requests
  // sent on the next connection start from an empty queue.
  requestedLists_.clear();
  // Several requests of one list post a single failure. For example, requests for A, B and A post
  // two failures, for A and B.
  std::vector<std::string> told;
  for (const auto& list : lists) {
    if (std::find(told.begin(), told.end(), list.listID) != told.end()) continue;
    told.push_back(list.listID);
    postFailure(verbs::kLIM, std::nullopt, list.listID);
  }
}

// Commands the sender dropped before they were sent; no reply will ever come for them.
void UsersManager::commandsDropped(const std::vector<core::KvxCommand>& dropped) {
  for (const auto& command : dropped) {
    // For "LSV" only the first pending view request whose type matches the dropped command's view
    // types is removed.
    if (command.cmdName == verbs::kLSV) {
      // A built command keeps its property names as spelled.
      auto type = command.dicProperty.find(core::props::kViewTypes);
      if (type == command.dicProperty.end()) continue;
      // Never sent: nothing is known of which views are gone.
      auto it = std::find_if(viewRequests_.begin(), viewRequests_.end(),
                             [&](const ViewRequest& r) { return r.type == type->second; });
      if (it != viewRequests_.end()) viewRequests_.erase(it);
    } else if (operations_.waitsFor(command.cmdName)) {
      // Never sent: the caller learns that it failed.
      const std::string line =
          command.cmdName == verbs::kNEV ? newViewLine(command.GetArg(1).value_or("")) : command.cmdName;
      auto operation = operations_.answer(line);
      // A given-up operation was already reported, so only one still waited on gets the failure.
      if (operation && !operation->givenUp) postFailure(command.cmdName, std::nullopt, std::move(operation->subject));
    }
  }
}

// ---------------------------------------------------------------- senders

void UsersManager::creatNewGroupWith(const std::string& groupName, OptionalText creation) {
  // The creation text is the subject, which handleNEV hands back in NewGroupReply or which a
  // failure notice names.
  queueNewView(ViewTypeGroup, core::RequestRNEV(groupName, ViewTypeGroup).kvxCmd, std::move(creation));
}

void UsersManager::addGroupMemberWithAndWithGroupID(const QZUser& user, const std::string& groupID) {
  // The group id is the subject that a refusal or a dropped command reports.
  queueOperation(core::RequestAUIX(wireUser(user), groupID).kvxCmd, groupID);
}

void UsersManager::removeGroupMemberWithAndWithGroupID(const QZUser& user, const std::string& groupID) {
  queueOperation(core::RequestREMX(wireUser(user), groupID).kvxCmd, groupID);
}

void UsersManager::reNameWithNewNameAndGroupID(const std::string& newName, const std::string& groupID) {
  queueOperation(core::RequestRREV(newName, groupID).kvxCmd, groupID);
}

void UsersManager::deleteGroupWithGroupID(const std::string& groupID) {
  queueOperation(core::RequestRDEV(groupID).kvxCmd, groupID);
}

void UsersManager::TransferGroupWithWithAndWithGroupID(const QZUser& newOwner, const std::string& groupID) {
  queueOperation(core::RequestRUGO(wireUser(newOwner), groupID).kvxCmd, groupID);
}

void UsersManager::loadAllGroupShareFile(const std::string& groupID) {
  // Files come one reply per file, ended when position equals count, so the listing gets its own
  // wait, kGroupFilesAnswerWait.
  operations_.add(verbs::kLVF, core::RequestLVF(groupID).kvxCmd, groupID, kGroupFilesAnswerWait);
}

void UsersManager::getGroupShareFileInfo(const std::string& shareFileID) {
  queueOperation(core::RequestGVS(shareFileID).kvxCmd, shareFileID);
}

void UsersManager::GetGroupInfoWith(const std::string& groupID) {
  queueOperation(core::RequestGVI(groupID).kvxCmd, groupID);
}

void UsersManager::creatViewWithViewIDAndWithViewNameAndWithViewType(const std::string& viewID,
                                                                     const std::string& viewName,
                                                                     const std::string& viewType) {
  queueOperation(core::RequestNEG(viewID, viewName, viewType).kvxCmd, viewID);
}

// The server answers neither on success, so nothing waits for a reply;
// an "ERR" still reaches the caller, without a subject.
void UsersManager::addUserWithToOrgAndViewID(const QZUser& user, const EnterpriseOrg& category,
                                             const std::string& viewID) {
  // Sent with queue(), so it is never recorded in operations_ and handleERR reports a refusal of
  // it without a subject.
  queue(core::RequestrAUI(wireUser(user), category.orgType, category.orgID, viewID).kvxCmd);
}

void UsersManager::deleteUserWithToOrgAndViewID(const QZUser& user, const EnterpriseOrg& category,
                                                const std::string& viewID) {
  queue(core::RequestRREM(wireUser(user), category.orgType, category.orgID, viewID).kvxCmd);
}

void UsersManager::modifyUserHeadImageViewWithAndWithWebPathAndWithData(const std::string& filePath,
                                                                       const std::string& webPath,
                                                                       std::string pictureBytes) {
  queue(core::RequestUPF(filePath, webPath, std::move(pictureBytes)).kvxCmd);
}

void UsersManager::prepareToGetContactInfo(const std::string& account) {
  if (account.empty()) return;
  // The "USIM" delegate is registered once, before the first details request; the flag stops it
  // from being registered again.
  if (!registeredForDetails_) {
    dispatcher_.registerResponseDelegate(this, verbs::kUSIM);
    registeredForDetails_ = true;
  }
  queue(core::PackParse::userDeatilInfo(account));
}

void UsersManager::prepareToGetContactStatus(const std::vector<AccountOrUser>& users) {
  if (users.empty()) return;
  std::vector<std::optional<std::string>> accounts;
  accounts.reserve(users.size());
  // Text is taken as it stands, a user gives its account (which may itself be absent), and a null
  // user gives an empty entry, so the accounts keep the users' count and order.
  for (const auto& entry : users) {
    if (const auto* text = std::get_if<std::string>(&entry)) accounts.emplace_back(*text);
    else if (const auto& user = std::get<UserRef>(entry)) accounts.push_back(user->userAccount);
    else accounts.emplace_back(std::nullopt);
  }
  queue(core::RequestRUS(accounts).kvxCmd);
}

void UsersManager::prepareToGetContactStatus(const std::vector<std::string>& accounts) {
  if (accounts.empty()) return;
  queue(core::RequestRUS(std::vector<std::optional<std::string>>(accounts.begin(), accounts.end())).kvxCmd);
}

void UsersManager::prepareToGetAllContactStatus() {
  // With no accounts held, no request is sent.
  if (userStatusArray_.empty()) return;
  std::vector<std::optional<std::string>> accounts(userStatusArray_.begin(), userStatusArray_.end());
  queue(core::RequestRUS(accounts).kvxCmd);
}

void UsersManager::handleAudioChatResponseWithAndSubject(const std::string& account, const std::string& subject) {
  // Only the "calling" subject, and only while a presenter is set, shows the incoming-call screen;
  // anything else is ignored.
  if (subject != "calling" || !callPresenter_) return;
  IncomingCall call;
  call.chatType = 2;
  call.caller = account;
  callPresenter_->presentIncomingCall(call);
}

// ---------------------------------------------------------------- group replies

void UsersManager::handleNEV(const core::KvxCommand& command) {
  // Argument 1 is the view type; the oldest creation waiting for that type takes this reply.
  const std::string type = arg(command, 1);
  // It answers the oldest request of its view type.
  auto operation = operations_.answer(newViewLine(type));
  if (!hasArgs(command, 3)) {
    // It names no new view: its request is over, and failed.
    if (!operation && type.empty()) operation = operations_.answerVerb(verbs::kNEV);
    LOG_WARN("directory: a short \"NEV\" reply ends its request");
    if (operation && !operation->givenUp) postFailure(verbs::kNEV, std::nullopt, operation->subject);
    return;
  }
  const std::string id = arg(command, 3);
  if (type == ViewTypeGroup) {
    // A creator that was already told of failure gets no NewGroupReply; asking for the group list
    // lets the group appear anyway. kCreatNewGroup is posted in both cases.
    if (operation && operation->givenUp) {
      // Its creator was told it failed: the group only shows in the list.
      prepareToGetGroupList();
    } else {
      notifications_.post(notes::kNewGroupReply,
                          NewGroupReply{id, operation ? operation->subject : std::nullopt});
    }
    notifications_.post(notes::kCreatNewGroup, id);
  } else if (type == ViewTypeRoster && !id.empty()) {
    // The personal view the server just made gets its first category.
    queueOperation(core::RequestNEG(id, platform::localized(core::texts::kMyContacts), ItemTypeView).kvxCmd, id);
  }
  // Every "NEV" reply that names a view, of any type, asks for the roster list again.
  prepareToGetRosterList();
}

void UsersManager::handleGroupReply(const core::KvxCommand& command) {
  const std::string verb = arg(command, 0);
  // Ends the oldest wait of the reply's verb before the verb is looked at, so even a reply too
  // short to post anything finishes its operation.
  finishOperation(verb);
  if (verb == verbs::kNEG) {
    prepareToGetDeptList();
  } else if (verb == verbs::kAUIX) {
    // "AUIX" needs at least four arguments and posts argument 3; "REMX" needs three.
    if (hasArgs(command, 4)) notifications_.post(notes::kAddGroupMember, arg(command, 3));
  } else if (verb == verbs::kREMX) {
    if (hasArgs(command, 3)) notifications_.post(notes::kDeleteGroupMember, arg(command, 3));
  } else if (verb == verbs::kREV) {
    if (!hasArgs(command, 2)) return;
    // The new name is everybody's before anyone hears of it: the group list
    // held and the group's stored conversation, so a list rebuilt from
    // them shows it.
    const std::string groupID = arg(command, 1), name = core::blanksFromEscapes(arg(command, 2));
    // The group list held is changed in place before anyone is notified; the notification carries
    // argument 2 as received, while the held name has its escapes turned into blanks.
    for (const auto& group : *groupArray_)
      if (group && group->orgID == groupID) group->orgName = name;
    if (groupRenamed_) groupRenamed_(groupID, name);
    notifications_.post(notes::kRenameGroup, std::vector<std::string>{arg(command, 1), arg(command, 2)});
  } else if (verb == verbs::kDEV) {
    if (hasArgs(command, 1)) notifications_.post(notes::kGroupDeleteGroup, arg(command, 1));
  } else if (verb == verbs::kUGO) {
    if (hasArgs(command, 2))
      notifications_.post(notes::kTransferGroup, std::vector<std::string>{arg(command, 1), arg(command, 2)});
  }
  // "GVS": nothing.
}

void UsersManager::handleLVF(const core::KvxCommand& command) {
  if (!hasArgs(command, 2)) {
    // No list can be read from it: the oldest request's list failed.
    LOG_WARN("directory: a short \"LVF\" reply ends its request");
    auto operation = operations_.answer(verbs::kLVF);
    if (operation && !operation->givenUp) postFailure(verbs::kLVF, std::nullopt, operation->subject);
    return;
  }
  // Position and count are compared as text. For example, with count "3", position "1" clears the
  // list, and positions "1" to "3" each append a file; at "3" the operation ends and the three
  // files are posted.
  std::string position = arg(command, 1), count = arg(command, 2);
  // An empty listing still ends the request and posts a cleared list, so the waiting screen is
  // answered.
  if (count == "0") {
    OptionalText group = finishOperation(verbs::kLVF);
    groupAttachArray_->clear();
    notifications_.post(notes::kGroupAttachList, GroupAttachListing{std::move(group), groupAttachArray_});
    return;
  }
  if (position == "1") groupAttachArray_->clear();
  auto file = std::make_shared<GroupAttachment>();
  file->groupAttachGuid = command.GetProp("fileid");
  file->groupAttachName = command.GetProp("filename");
  file->groupAttachSize = command.GetProp("filesize");
  file->groupAttachStatus = command.GetProp("filestatus");
  file->groupAttachID = command.GetProp("id");
  file->groupAttachMD5 = command.GetProp("filemd5");
  // The server's send date is turned into local time before it is stored.
  file->groupAttachSendDate = AppPrefsManager::parseServerTimeToLocal(command.GetProp("senddate"));
  file->groupAttachSendLogin = command.GetProp("sendlogin");
  file->groupAttachSendName = command.GetProp("sendname");
  file->groupAttachSendID = command.GetProp("sendid");
  groupAttachArray_->push_back(std::move(file));
  if (position == count) {
    OptionalText group = finishOperation(verbs::kLVF);
    notifications_.post(notes::kGroupAttachList, GroupAttachListing{std::move(group), groupAttachArray_});
  }
}

void UsersManager::handleGVI(const core::KvxCommand& command) {
  // The wait ends even when the reply is too short; then nothing is posted, and the caller hears
  // neither info nor a failure.
  finishOperation(verbs::kGVI);
  if (!hasArgs(command, 5)) return;
  auto group = std::make_shared<QZGroup>();
  group->groupID = arg(command, 1);
  group->groupType = arg(command, 2);
  group->groupName = arg(command, 3);
  group->groupNStyle = arg(command, 4);
  group->groupItemIndex = arg(command, 5);
  group->groupDescription = command.GetProp("description");
  group->groupDiskspace = command.GetProp("diskspace");
  group->ownerID = command.GetProp("ownerid");
  group->ownerAccount = command.GetProp("ownerlogin");
  group->groupUserCount = command.GetProp("usercount");
  group->groupphoto = command.GetProp("photo");
  group->domainName = command.GetProp("domainname");
  notifications_.post(notes::kGroupGroupInfo, group);
}

// ---------------------------------------------------------------- details, presence, signatures

void UsersManager::handleUSIM(const core::KvxCommand& command) {
  ResponseUSIM reply;
  reply.unpackResolve(command);
  // A reply without a user or an account is dropped. The account key of the unescaped account
  // becomes the user's account.
  if (!reply.user || !reply.user->userAccount) return;
  UserRef received = reply.user;
  std::string account = accountKey(core::blanksFromEscapes(*received->userAccount));
  if (account.empty()) return;
  received->userAccount = account;

  UserRef kept;
  // A user held in memory takes only the carried fields and is written to the store with addUsers.
  if (auto it = usersDict_.find(account); it != usersDict_.end() && it->second) {
    kept = it->second;
    takeCarried(kept->userName, received->userName);
    takeCarried(kept->userID, received->userID);
    takeDetails(*kept, *received);
    store_.addUsers({kept});
  } else if (auto stored = store_.getUserByAccount(account)) {
    // Known to the store only: its row keeps every field the reply lacks.
    kept = stored;
    takeCarried(kept->userName, received->userName);
    takeCarried(kept->userID, received->userID);
    takeDetails(*kept, *received);
    usersDict_[account] = kept;
    store_.updateUser({kept});
  } else {
    // A user unknown to both the dictionary and the store is held as received and not written to
    // the store here.
    kept = received;
    usersDict_[account] = kept;
  }

  const auto& own = myUser_.myUserInfo();
  if (own && sameAccount(own->userAccount, account)) {
    // Own details are taken from the reply as received, not from the merged record.
    myUser_.takeOwnDetails(*received);
    notifications_.post(notes::kCONTANTINFODOWN);
  }
  // Both notifications carry a one-entry map from the account key to the kept record.
  std::map<std::string, UserRef> object{{account, kept}};
  notifications_.post(notes::kUserInfoFinishNotification, object);
  notifications_.post(notes::kDownloadAvatarNotification, object);
}

void UsersManager::handleNTE(const core::KvxCommand& command) {
  // Only "NUSS" notices with at least three arguments are read; argument 2 gives the presence code
  // and argument 3 the account.
  if (arg(command, 1) != "NUSS" || !hasArgs(command, 3)) return;
  std::uint64_t code = replies::presenceCode(arg(command, 2));
  std::string account = core::blanksFromEscapes(arg(command, 3));
  if (account.empty()) return;
  std::string key = accountKey(account);
  // A notice that names a search result's "account@domain" is about the
  // directory's record of that account when there is one.
  if (!usersDict_.count(key) && usersDict_.count(directoryKey(account))) key = directoryKey(account);
  UserRef user;
  if (auto it = usersDict_.find(key); it != usersDict_.end() && it->second) {
    user = it->second;
    user->userOnlineStatus = code;
  } else {
    // An unknown account gets a new record stored under the key, while its account field keeps the
    // received text.
    user = std::make_shared<QZUser>();
    user->userOnlineStatus = code;
    user->userAccount = account;  // as received: the case is kept
    user->userName = command.GetProp("username");
    // A carried user id is stored in its typed form, as ItemTypeUser.
    if (auto id = command.GetProp("userid"); carries(id)) user->userID = typedId(*id, ItemTypeUser);
    usersDict_[key] = user;
  }
  notifications_.post(notes::kUserStatusNotification, user);
}

void UsersManager::handleNUI(const core::KvxCommand& command) {
  if (!hasArgs(command, 1)) return;
  std::string account = accountKey(arg(command, 1));
  if (account.empty()) return;
  // The signature is read only when parameter 3 is present; otherwise the held signature stays.
  OptionalText signature = hasArgs(command, 3) ? command.GetParam(3) : std::nullopt;
  auto stored = store_.getUserByAccount(account);
  UserRef user;
  if (auto it = usersDict_.find(account); it != usersDict_.end() && it->second) {
    user = it->second;
  } else {
    // A user missing from the dictionary is taken from the store row when there is one, or made
    // new, and then held under the account key.
    user = stored ? stored : std::make_shared<QZUser>();
    user->userAccount = account;
    usersDict_[account] = user;
  }
  if (carries(signature)) {
    user->signature = signature;
    // The table is updated only for a user that has a stored row; a user made here keeps the
    // signature in memory only.
    if (stored) store_._updateTable("User", "UserAccount", account, "Signature", *signature);
  }
  // Posted even when no signature was carried, with an empty parent id when the user has none.
  notifications_.post(notes::kLIMFinishNotification, user->enterpriseParentID.value_or(""));
  notifications_.post(notes::kRefreshSignature);
}

}  // namespace data
