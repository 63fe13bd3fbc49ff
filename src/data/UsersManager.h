#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "core/NetworkHandler.h"
#include "core/UnpackParse.h"
#include "core/UnpacketParserDelegate.h"
#include "data/AvatarCache.h"
#include "data/ClaimAsking.h"
#include "data/ConversationDirectory.h"
#include "data/DirectoryService.h"
#include "data/EnterpriseOrg.h"
#include "data/GroupAttachment.h"
#include "data/IncomingCallPresenter.h"
#include "data/OperationLines.h"
#include "data/QZGroup.h"
#include "data/QZUser.h"
#include "platform/Platform.h"

namespace data {

class AppPrefsManager;
class ArchiveManager;
class MyUserManager;
class QZDAO;

// The client's directory: the organisation views and units, the personal
// roster, the groups and every known user, kept in step with the messaging
// server and the account's store; the screens learn of arrived lists and
// changes by notifications (core/NotificationNames.h). Also the sender of
// the group and contact operations and the owner of the avatar cache.
//
// Lists arrive one record per command. Each list (keyed by its typed parent
// ID, as the replies name it) collects its own users and units; when it is
// complete, its users, member links and stale entries are written in one
// transaction, so interleaved lists never mix and a list cut by a dropped
// connection changes nothing stored. Main thread only.
class UsersManager : public core::UnpacketParserDelegate,
                     public DirectoryService,
                     public ConversationDirectory,
                     private core::NetworkHandlerDelegate {
 public:
  using UserRef = std::shared_ptr<QZUser>;
  using OrgRef = std::shared_ptr<EnterpriseOrg>;
  using UserList = std::vector<UserRef>;
  using OrgList = std::vector<OrgRef>;
  using GroupList = std::vector<OrgRef>;
  using AttachmentList = std::vector<std::shared_ptr<GroupAttachment>>;
  // An element of a presence request: an account or a user record.
  using AccountOrUser = std::variant<std::string, UserRef>;

  UsersManager(platform::Platform& platform, core::UnpackParse& dispatcher, core::NetworkHandler& network,
               QZDAO& store, MyUserManager& myUser, ArchiveManager& archive, AppPrefsManager& prefs,
               const ImageDecoder& decoder);
  ~UsersManager() override;
  UsersManager(const UsersManager&) = delete;
  UsersManager& operator=(const UsersManager&) = delete;

  static UsersManager& sharedManager();

  // The dispatcher's entry: one received command of a registered verb.
  void handleResponse(const core::KvxCommand& command) override;

  // ---- Lists and synchronisation
  // "LSV" for the organisation views ("1") or the personal roster view
  // ("2"); the cached and stored top-level views of that type go first.
  void prepareToGetDeptList() override;
  void prepareToGetRosterList() override;
  void prepareToGetGroupList() override;
  // The group list asked for after a group-control notice (the received
  // message's ID): once for the notice, however many screens follow it.
  void prepareToGetGroupListAfterNotice(const std::string& messageID);
  // "LIM" for the items under a view, unit or group (the list's typed ID,
  // or a group's plain ID with item type "4").
  void prepareToGetUserListAndType(const std::string& parentID, const std::string& itemType);
  // Fills the dictionaries from the store.
  void loadAllGroupAndUser() override;
  // Forgets the account's directory in memory (logout, kick-off): units,
  // users, groups, member lists, presence lists, the roster view's ID, and
  // lists and operations under way, and the avatars held in memory (the
  // next account may be the same name on another server).
  void cleanup() override;

  // Lookups, in no particular order, except the personal categories of
  // `getRootOrg("2")`: by item index, then ID. `getRootOrg` answers nothing
  // for an unknown type and for "2" before the roster view is known.
  std::optional<OrgList> getRootOrg(const std::string& orgType) const;
  OrgList getEnterpriseOrg(const std::string& parentID) const;
  UserList getEnterpriseUsers(const std::string& parentID) const;

  // Merges a unit: replaced and stored at once when it is a view, new or changed.
  void addEnterpriseOrg(const OrgRef& org);
  // Merges a user into `usersDict` and answers the record kept there. A
  // known user takes the name, ID and index, the signature when one is
  // given and the presence when it is not 0; nothing is stored here.
  UserRef addUser(const UserRef& user);

  // ---- Groups, contacts, details and presence
  // A creation ("NEV" "8") the server has not answered this long after it
  // went out, on a live connection, fails (a DirectoryFailure without a
  // code); it is still waited for as long again, and its late answer only
  // asks for the group list, where the group then shows. The next creation
  // goes out once it is answered or that second wait ends. The personal
  // roster view's "NEV" waits the same way.
  static constexpr platform::Duration kCreationAnswerWait = platform::Duration(12000);
  // The same for a group's shared-file list ("LVF"): its screen gives up then.
  static constexpr platform::Duration kGroupFilesAnswerWait = platform::Duration(15000);
  // `creation` names the asker in the reply's NewGroupReply and in a failure.
  void creatNewGroupWith(const std::string& groupName, OptionalText creation = std::nullopt);
  void addGroupMemberWithAndWithGroupID(const QZUser& user, const std::string& groupID);
  void removeGroupMemberWithAndWithGroupID(const QZUser& user, const std::string& groupID);
  void reNameWithNewNameAndGroupID(const std::string& newName, const std::string& groupID);
  void deleteGroupWithGroupID(const std::string& groupID);
  void TransferGroupWithWithAndWithGroupID(const QZUser& newOwner, const std::string& groupID);
  void loadAllGroupShareFile(const std::string& groupID);
  void getGroupShareFileInfo(const std::string& shareFileID);
  void GetGroupInfoWith(const std::string& groupID);
  void creatViewWithViewIDAndWithViewNameAndWithViewType(const std::string& viewID, const std::string& viewName,
                                                          const std::string& viewType);
  void addUserWithToOrgAndViewID(const QZUser& user, const EnterpriseOrg& category, const std::string& viewID);
  void deleteUserWithToOrgAndViewID(const QZUser& user, const EnterpriseOrg& category, const std::string& viewID);
  void modifyUserHeadImageViewWithAndWithWebPathAndWithData(const std::string& filePath, const std::string& webPath,
                                                            std::string pictureBytes);
  // "USIM" for a non-empty account.
  void prepareToGetContactInfo(const std::string& account) override;
  // One "RUS" naming every account of a non-empty list.
  void prepareToGetContactStatus(const std::vector<AccountOrUser>& users);
  void prepareToGetContactStatus(const std::vector<std::string>& accounts) override;
  void prepareToGetAllContactStatus();
  // Shows the incoming-call controller for the subject "calling".
  void handleAudioChatResponseWithAndSubject(const std::string& account, const std::string& subject);
  void setIncomingCallPresenter(IncomingCallPresenter* presenter) { callPresenter_ = presenter; }
  // Told of a rename the server confirmed ("REV"), before "RenameGroup" is
  // posted: the group's ID and its new name (blanks for "%20").
  void setGroupRenamed(std::function<void(const std::string& groupID, const std::string& name)> renamed) {
    groupRenamed_ = std::move(renamed);
  }

  // A profile change of the own account was confirmed by the server: the
  // directory's record of the own account takes the own record's signature,
  // avatar, personal and work information, in memory and in the store, and
  // the lists showing it redraw ("refreshSignature").
  void refreshOwnRecord();

  // ---- What the login and the conversation manager ask
  // Keeps a copy of the user (the own user at login) under its lower-case account.
  void storeUser(const QZUser& user) override;
  // Whether the account is a member or the owner of the group: by the
  // member list held, else the stored member links, else the owner of the
  // listed group. Nothing when no member of the group is known at all and
  // the account is not its owner.
  std::optional<bool> groupMembership(const std::string& groupID, const std::string& account) const;
  bool isGroupMemberOrOwner(const std::string& groupID, const std::string& account) const {
    return groupMembership(groupID, account).value_or(false);
  }
  // (UsersManagerGroupControl.cpp)
  void confirmGroupControl(const GroupControlClaim& claim, std::function<void(bool confirmed)> decided) override;
  // Whether a member list ("LIM") under this typed parent ID has been asked
  // for and not answered yet.
  bool isListRequested(const std::string& listID) const;
  std::vector<VkfBodyWriter::Member> groupMembers(const std::string& groupID) const override;
  bool knowsPerson(const std::string& account) const override;
  bool knowsGroup(const std::string& groupID) const override;
  // Kept in memory only, under the account the directory uses (without the
  // result's "@domain"); a user the directory holds already keeps its record.
  void addSearchResult(const std::shared_ptr<QZUser>& user) override;

  // ---- Avatars
  ImageRef avatarWithAccount(const std::string& account);
  ImageRef avatarWithAccountAndAvaterName(const OptionalText& account, const OptionalText& avatarPath) {
    return mAvatarCache_.avatarWithAccountAndAvaterName(account, avatarPath);
  }
  void downloadAvatarWithUserAccountAndAvaterName(const OptionalText& account, const OptionalText& avatarPath) {
    mAvatarCache_.downloadAvatarWithUserAccountAndAvaterName(account, avatarPath);
  }
  AvatarCache& mAvatarCache() { return mAvatarCache_; }
  const ImageRef& mDefaultAvatar() const { return mAvatarCache_.mDefaultAvatar(); }

  // ---- State. Records are shared with the screens that show them.
  std::unordered_map<std::string, UserRef>& usersDict() { return usersDict_; }
  const std::unordered_map<std::string, UserRef>& usersDict() const { return usersDict_; }
  std::unordered_map<std::string, OrgRef>& enterpriseOrgsDict() { return enterpriseOrgsDict_; }
  const std::unordered_map<std::string, OrgRef>& enterpriseOrgsDict() const { return enterpriseOrgsDict_; }
  // The groups of the last "LGV" list, in arrival order (the object of "GroupContactList").
  const std::shared_ptr<GroupList>& groupArray() const { return groupArray_; }
  // Typed parent ID -> the users of the last complete list under it (a
  // group's members under its ID followed by "_4").
  const std::map<std::string, UserList>& groupUsersDict() const { return groupUsersDict_; }
  const OptionalText& personalViewID() const { return personalViewID_; }
  void setPersonalViewID(OptionalText id) { personalViewID_ = std::move(id); }
  // The accounts whose presence the client asks for; each account once.
  std::vector<std::string>& userStatusArray() { return userStatusArray_; }
  std::vector<std::string>& allUserStatusArray() { return allUserStatusArray_; }
  const UserList& groupMemberArray() const { return groupMemberArray_; }  // nothing fills it
  bool isDownloadContactInfo() const { return isDownloadContactInfo_; }
  void setIsDownloadContactInfo(bool value) override { isDownloadContactInfo_ = value; }
  // The shared files of the group last listed (the object of "GroupAttachList").
  const std::shared_ptr<AttachmentList>& groupAttachArray() const { return groupAttachArray_; }
  // Lists being received, by typed parent ID.
  std::size_t pendingListCount() const { return pendingLists_.size(); }

 private:
  // One list under way: what it has brought so far.
  struct PendingList {
    UserList users;
    std::unordered_set<std::string> accounts;
    std::vector<std::string> unitIDs;
  };

  void registerVerbs();
  void queue(core::KvxCommand command);
  // Queues a group or contact operation whose reply or "ERR" is matched to
  // it by verb, in sending order.
  std::uint64_t queueOperation(core::KvxCommand command, OptionalText subject);
  // A "NEV" waits in the line of its view type, which its reply names.
  static std::string newViewLine(const std::string& viewType);
  void queueNewView(const std::string& viewType, core::KvxCommand command, OptionalText subject);
  // The subject of the oldest operation of the verb not answered yet, taken out of its line.
  OptionalText finishOperation(const std::string& verb);
  void askForViews(const std::string& viewType);

  void handleLSV(const core::KvxCommand& command);
  void handleLGV(const core::KvxCommand& command);
  void handleLIM(const core::KvxCommand& command);
  void finishList(const std::string& parentID);
  // The answered view request's views that the server no longer lists go
  // from the store with their subtrees, and from memory.
  void finishViewRequest();
  void forgetUnits(const std::vector<std::string>& unitIDs);
  void handleUSIM(const core::KvxCommand& command);
  void handleNTE(const core::KvxCommand& command);
  void handleNUI(const core::KvxCommand& command);
  void handleNEV(const core::KvxCommand& command);
  void handleLVF(const core::KvxCommand& command);
  void handleGVI(const core::KvxCommand& command);
  void handleGroupReply(const core::KvxCommand& command);
  void handleERR(const core::KvxCommand& command);
  // The oldest unanswered "LIM" was refused: its waiters get nothing, and a
  // failure names its list.
  void listRefused(OptionalText code);
  // A list answered the request numbered `request` (0: one not asked for):
  // the questions it may answer get it.
  void answerListQuestions(const std::string& listID, std::uint64_t request, const UserList* members);
  void answerGroupListQuestions(std::uint64_t request, bool listed);
  // Asks for a group's member list unless a request numbered `since` or
  // later is waiting already; `answered` gets the answer of such a request
  // (nullptr when the server refused it). `since` 0: any answer will do.
  void askForMembers(const std::string& groupID, std::uint64_t since,
                     std::function<void(const UserList* members)> answered);
  void askForGroupList(std::uint64_t since, std::function<void(bool listed)> answered);
  // A claim about a group decided by the server's lists, asked for now and
  // again while they do not show it yet (data/ClaimAsking.h): `judge`
  // reads the member list (nullptr: refused), or whether the group list
  // came (the groups are in `groupArray`).
  void askMembersAbout(const std::string& groupID, std::function<ClaimAsking::Verdict(const UserList*)> judge,
                       std::function<void(bool confirmed)> decided);
  void askGroupListAbout(std::function<ClaimAsking::Verdict(bool listed)> judge,
                         std::function<void(bool confirmed)> decided);
  // The group's owner by the group list held.
  bool isGroupOwner(const std::string& groupID, const std::string& account) const;
  // In the list, or the group's owner.
  bool listedMember(const UserList& members, const std::string& groupID, const std::string& account) const;
  static bool inMemberList(const UserList& members, const std::string& account);
  // A "DEL" the server confirmed: the account leaves the held list and the stored links.
  void forgetMember(const std::string& groupID, const std::string& account);
  // A dissolution the server confirmed: the group's member list goes, held and stored.
  void forgetMembers(const std::string& groupID);
  // Whether the group list held names the group.
  bool listsGroup(const std::string& groupID) const;
  void postFailure(const std::string& verb, OptionalText code, OptionalText subject);
  void commandsDropped(const std::vector<core::KvxCommand>& dropped);
  // Questions and requests of a session that is over: their answers never come.
  void forgetRequestsInFlight();
  void connectionEstablished() override;
  // The operations and member lists written on it will not be answered:
  // each is told failed.
  void connectionEnded() override;
  void rememberAccountForPresence(const std::string& account);

  platform::NotificationCenter& notifications_;
  core::UnpackParse& dispatcher_;
  core::NetworkHandler& network_;
  QZDAO& store_;
  MyUserManager& myUser_;
  AvatarCache mAvatarCache_;
  IncomingCallPresenter* callPresenter_ = nullptr;
  std::function<void(const std::string&, const std::string&)> groupRenamed_;
  core::NetworkHandler::ListenerId droppedListener_ = 0;

  std::unordered_map<std::string, UserRef> usersDict_;
  std::unordered_map<std::string, OrgRef> enterpriseOrgsDict_;
  std::shared_ptr<GroupList> groupArray_ = std::make_shared<GroupList>();
  std::map<std::string, UserList> groupUsersDict_;
  OptionalText personalViewID_;
  std::vector<std::string> userStatusArray_;
  std::vector<std::string> allUserStatusArray_;
  std::unordered_set<std::string> statusAccounts_;
  UserList groupMemberArray_;
  bool isDownloadContactInfo_ = false;
  std::shared_ptr<AttachmentList> groupAttachArray_ = std::make_shared<AttachmentList>();
  bool registeredForDetails_ = false;
  // The group-control notice the group list was last asked for after.
  std::string groupListNotice_;

  std::unordered_map<std::string, PendingList> pendingLists_;
  // An "LSV" request not yet answered: its view type, the top-level views
  // of that type stored before it, and the views its replies brought.
  struct ViewRequest {
    std::string type;
    std::vector<std::string> before;
    std::unordered_set<std::string> received;
  };
  // In sending order.
  std::deque<ViewRequest> viewRequests_;
  // View type -> the views stored before a request of that type that was
  // never answered (the request drops them from the store at once, so a
  // later request would not know them any more).
  std::map<std::string, std::vector<std::string>> unansweredViews_;
  // The operations not yet answered, in sending order.
  OperationLines operations_;
  // Who waits for a group's member list, by the list's typed ID, and for
  // the group list: each counts only the answer of a request numbered
  // `since` or later (a claim counts only requests sent after it arrived).
  template <typename Answered>
  struct Question {
    std::uint64_t since = 0;
    Answered answered;
  };
  std::map<std::string, std::vector<Question<std::function<void(const UserList*)>>>> listQuestions_;
  std::vector<Question<std::function<void(bool listed)>>> groupListQuestions_;
  // The "LIM" requests not yet answered (typed ID and number), and the
  // numbers of the "LGV" requests, in sending order (the server answers in
  // order; an "ERR" names only the verb). Numbers count up from 1 for the
  // manager's life.
  struct RequestedList {
    std::string listID;
    std::uint64_t number = 0;
  };
  std::deque<RequestedList> requestedLists_;
  std::deque<std::uint64_t> requestedGroupLists_;
  std::uint64_t nextListRequest_ = 1;
  std::uint64_t nextGroupListRequest_ = 1;
  // The claims' later asks; cancelled with the session.
  platform::DelayedCalls claimAsks_;
  // The claims being asked about, by message ID, with the decisions every
  // delivery of the message waits for; dropped with the asks.
  std::map<std::string, std::shared_ptr<std::vector<std::function<void(bool)>>>> askedClaims_;
};

}  // namespace data
