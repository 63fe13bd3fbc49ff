// The directory manager's side of received group-control messages: a claim
// is acted on only once the server confirms it, by the group's member list
// or the group list asked for after the message arrived, and asked for again
// while they do not show it yet. A dissolution is confirmed once the group
// list no longer holds the group.
#include <algorithm>
#include <utility>

#include "core/TextExtensions.h"
#include "core/Verbs.h"
#include "data/AccountKey.h"
#include "data/DirectoryCodes.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "platform/Logger.h"

namespace data {

namespace {
using Kind = GroupControlMessage::Kind;
using Verdict = ClaimAsking::Verdict;
}  // namespace

void UsersManager::askForMembers(const std::string& groupID, std::uint64_t since,
                                 std::function<void(const UserList*)> answered) {
  const std::string listID = typedId(groupID, ItemTypeView);
  listQuestions_[listID].push_back({since, std::move(answered)});
  // One request per group, however many questions wait for it.
  const bool asked = std::any_of(requestedLists_.begin(), requestedLists_.end(), [&](const RequestedList& r) {
    return r.listID == listID && r.number >= since;
  });
  if (!asked) prepareToGetUserListAndType(groupID, ItemTypeView);
}

void UsersManager::askForGroupList(std::uint64_t since, std::function<void(bool listed)> answered) {
  groupListQuestions_.push_back({since, std::move(answered)});
  const bool asked = std::any_of(requestedGroupLists_.begin(), requestedGroupLists_.end(),
                                 [&](std::uint64_t number) { return number >= since; });
  if (!asked) prepareToGetGroupList();
}

namespace {

// Takes out the questions an answer to `request` may answer.
template <typename Q>
std::vector<Q> takeAnswerable(std::vector<Q>& questions, std::uint64_t request) {
  std::vector<Q> taken;
  std::erase_if(questions, [&](Q& q) {
    if (q.since > request) return false;
    taken.push_back(std::move(q));
    return true;
  });
  return taken;
}

}  // namespace

void UsersManager::answerListQuestions(const std::string& listID, std::uint64_t request, const UserList* members) {
  auto it = listQuestions_.find(listID);
  if (it == listQuestions_.end()) return;
  auto answerable = takeAnswerable(it->second, request);
  if (it->second.empty()) listQuestions_.erase(it);
  for (auto& question : answerable) question.answered(members);
}

void UsersManager::answerGroupListQuestions(std::uint64_t request, bool listed) {
  for (auto& question : takeAnswerable(groupListQuestions_, request)) question.answered(listed);
}

void UsersManager::listRefused(OptionalText code) {
  if (requestedLists_.empty()) return;
  const RequestedList refused = requestedLists_.front();
  requestedLists_.pop_front();
  pendingLists_.erase(refused.listID);
  // The screen that waits for the list learns it will not come.
  postFailure(core::verbs::kLIM, std::move(code), refused.listID);
  answerListQuestions(refused.listID, refused.number, nullptr);
}

void UsersManager::askMembersAbout(const std::string& groupID, std::function<Verdict(const UserList*)> judge,
                                   std::function<void(bool confirmed)> decided) {
  ClaimAsking::start(
      claimAsks_,
      [this, groupID, judge](ClaimAsking::Answered answered) {
        askForMembers(groupID, nextListRequest_,
                      [judge, answered](const UserList* members) { answered(judge(members)); });
      },
      std::move(decided));
}

void UsersManager::askGroupListAbout(std::function<Verdict(bool listed)> judge,
                                     std::function<void(bool confirmed)> decided) {
  ClaimAsking::start(
      claimAsks_,
      [this, judge](ClaimAsking::Answered answered) {
        askForGroupList(nextGroupListRequest_, [judge, answered](bool listed) { answered(judge(listed)); });
      },
      std::move(decided));
}

bool UsersManager::listedMember(const UserList& members, const std::string& groupID,
                                const std::string& account) const {
  // The owner counts too, by the group list held.
  return inMemberList(members, account) || isGroupOwner(groupID, account);
}

bool UsersManager::inMemberList(const UserList& members, const std::string& account) {
  return std::any_of(members.begin(), members.end(),
                     [&](const UserRef& user) { return user && sameAccount(user->userAccount, account); });
}

void UsersManager::forgetMember(const std::string& groupID, const std::string& account) {
  const std::string listID = typedId(groupID, ItemTypeView);
  if (auto held = groupUsersDict_.find(listID); held != groupUsersDict_.end())
    std::erase_if(held->second, [&](const UserRef& user) { return user && sameAccount(user->userAccount, account); });
  store_.removeUserFromEnterpriseOrg(accountKey(account), listID);
}

bool UsersManager::listsGroup(const std::string& groupID) const {
  return std::any_of(groupArray_->begin(), groupArray_->end(),
                     [&](const OrgRef& group) { return group && group->orgID == groupID; });
}

void UsersManager::forgetMembers(const std::string& groupID) {
  const std::string listID = typedId(groupID, ItemTypeView);
  groupUsersDict_.erase(listID);
  for (const std::string& account : store_.linkedAccounts(listID)) store_.removeUserFromEnterpriseOrg(account, listID);
}

void UsersManager::confirmGroupControl(const GroupControlClaim& claim, std::function<void(bool confirmed)> decided) {
  if (!decided || claim.groupID.empty() || claim.sender.empty()) return;
  if (!claim.messageID.empty()) {
    // A delivery again of a message whose claim is being asked about joins
    // that asking; the asking's decision goes to every delivery it holds.
    auto [asked, fresh] = askedClaims_.try_emplace(claim.messageID, nullptr);
    if (!fresh && asked->second) {
      asked->second->push_back(std::move(decided));
      return;
    }
    auto waiting = std::make_shared<std::vector<std::function<void(bool)>>>();
    waiting->push_back(std::move(decided));
    asked->second = waiting;
    decided = [this, id = claim.messageID, waiting](bool confirmed) {
      if (auto it = askedClaims_.find(id); it != askedClaims_.end() && it->second == waiting) askedClaims_.erase(it);
      for (auto& each : std::exchange(*waiting, {})) each(confirmed);
    };
  }
  const std::string groupID = claim.groupID;
  const std::string sender = claim.sender;
  if (claim.kind == Kind::Delete) {
    const std::string removed = claim.affectedAccount.value_or("");
    if (removed.empty()) return decided(false);
    const bool ownRemoval = sameAccount(myUser_.myUserInfo()->userAccount, removed);
    // The member lists the server gives from now on decide.
    askMembersAbout(
        groupID,
        [this, groupID, sender, removed, ownRemoval](const UserList* members) {
          // Only a member may list a group: a refusal confirms the own
          // removal; for any other it tells nothing (a refusal may pass),
          // and the list is asked for again at the next step.
          if (!members) return ownRemoval ? Verdict::Confirmed : Verdict::NotYet;
          if (!listedMember(*members, groupID, sender)) return Verdict::Refused;
          return inMemberList(*members, removed) ? Verdict::NotYet : Verdict::Confirmed;
        },
        [this, groupID, removed, decided](bool confirmed) {
          if (confirmed) forgetMember(groupID, removed);
          else LOG_WARN("a removal from group " << groupID << " the server does not confirm ignored");
          decided(confirmed);
        });
    return;
  }
  if (claim.kind == Kind::Dissolve) {
    // Only a group the person belongs to (the group list held names it) is
    // dissolved for them, and not by a sender known to be outside it.
    if (!listsGroup(groupID)) return decided(false);
    if (groupMembership(groupID, sender) == false) {
      LOG_WARN("a dissolution of group " << groupID << " from outside it ignored");
      return decided(false);
    }
    // The group lists the server gives from now on decide: the group is gone from them.
    askGroupListAbout([this, groupID](bool listed) { return listed && !listsGroup(groupID) ? Verdict::Confirmed : Verdict::NotYet; },
                      [this, groupID, decided](bool confirmed) {
                        if (confirmed) forgetMembers(groupID);
                        else LOG_WARN("a dissolution of group " << groupID << " the server does not confirm ignored");
                        decided(confirmed);
                      });
    return;
  }
  if (claim.kind != Kind::Add && claim.kind != Kind::Rename) return decided(false);

  // The sender first: known, or asked about once.
  auto afterSender = [this, claim, decided](bool member) {
    if (!member) {
      LOG_WARN("group-control message from outside group " << claim.groupID << " ignored");
      return decided(false);
    }
    if (claim.kind == Kind::Add) {
      const auto& me = myUser_.myUserInfo();
      const bool ownAddition = me && sameAccount(claim.affectedAccount, me->userAccount);
      if (!ownAddition || listsGroup(claim.groupID)) return decided(true);
      // Added oneself to a group the group list held does not name (a new
      // one): its chat tells its members by that list, so the list is asked
      // for again and the addition heard once it names the group; never when
      // no list does (an "ADD" the server never made).
      askGroupListAbout(
          [this, groupID = claim.groupID](bool listed) {
            return listed && listsGroup(groupID) ? Verdict::Confirmed : Verdict::NotYet;
          },
          [groupID = claim.groupID, decided](bool confirmed) {
            if (!confirmed) LOG_WARN("an own addition to group " << groupID << " no group list names ignored");
            decided(confirmed);
          });
      return;
    }
    const std::string newName = core::blanksFromEscapes(claim.newName.value_or(""));
    if (newName.empty()) return decided(false);
    askGroupListAbout(
        [this, groupID = claim.groupID, newName](bool listed) {
          if (listed)
            for (const auto& group : *groupArray_)
              if (group && group->orgID == groupID && group->orgName == newName) return Verdict::Confirmed;
          return Verdict::NotYet;
        },
        [groupID = claim.groupID, decided](bool confirmed) {
          if (!confirmed) LOG_WARN("a new name of group " << groupID << " the server does not confirm ignored");
          decided(confirmed);
        });
  };
  if (groupMembership(groupID, sender).value_or(false)) return afterSender(true);
  askForMembers(groupID, 0, [this, groupID, sender, afterSender](const UserList* members) {
    afterSender(members && listedMember(*members, groupID, sender));
  });
}

}  // namespace data
