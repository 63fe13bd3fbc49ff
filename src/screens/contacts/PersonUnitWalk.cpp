#include "screens/contacts/PersonUnitWalk.h"

#include <algorithm>
#include <map>

#include "core/NotificationNames.h"
#include "core/Verbs.h"
#include "data/AccountKey.h"
#include "data/DirectoryCodes.h"
#include "data/DirectoryFailure.h"
#include "data/UsersManager.h"

namespace screens {

namespace names = core::notifications;

namespace {

using OrgRef = std::shared_ptr<data::EnterpriseOrg>;

// Units in the order the walk takes them: by their weight, then their ID.
void sortUnits(std::vector<OrgRef>& units) {
  std::sort(units.begin(), units.end(), [](const OrgRef& a, const OrgRef& b) {
    if (a->weight != b->weight) return a->weight < b->weight;
    return a->orgID < b->orgID;
  });
}

}  // namespace

PersonUnitWalk::PersonUnitWalk(data::UsersManager& directory, platform::NotificationCenter& notifications,
                               std::string account)
    : directory_(directory), notifications_(notifications), account_(data::accountKey(account)) {}

PersonUnitWalk::~PersonUnitWalk() = default;

void PersonUnitWalk::start() {
  if (started_ || account_.empty()) return;
  started_ = true;
  // A list of this session named the person already: they have no signature to learn.
  if (hasSignature() || listedAnywhere()) return;
  walking_ = true;
  observers_.push_back(notifications_.observe(names::kLIMFinishNotification, [this](const platform::Notification& n) {
    if (const auto* listID = platform::objectAs<std::string>(n)) listFinished(*listID);
  }));
  // A list refused, or lost with the connection, will not come: the walk goes on without it.
  observers_.push_back(
      notifications_.observe(names::kDirectoryOperationFailed, [this](const platform::Notification& n) {
        const auto* failure = platform::objectAs<data::DirectoryFailure>(n);
        if (failure && failure->verb == core::verbs::kLIM && failure->subject)
          listFailed(*failure->subject, !failure->errCode.has_value());
      }));
  // The views came: the walk can begin at them.
  observers_.push_back(notifications_.observe(names::kLSVFinishNotification, [this](const platform::Notification&) {
    if (walking_ && waitingFor_.empty()) step();
  }));
  step();
}

void PersonUnitWalk::stop() {
  walking_ = false;
  waitingFor_.clear();
  observers_.clear();
}

bool PersonUnitWalk::hasSignature() const {
  const auto& users = directory_.usersDict();
  const auto found = users.find(account_);
  return found != users.end() && found->second && data::hasText(found->second->signature);
}

bool PersonUnitWalk::lists(const std::string& listID) const {
  const auto& lists = directory_.groupUsersDict();
  const auto list = lists.find(listID);
  if (list == lists.end()) return false;
  return std::any_of(list->second.begin(), list->second.end(), [this](const auto& user) {
    return user && user->userAccount && data::accountKey(*user->userAccount) == account_;
  });
}

bool PersonUnitWalk::listedAnywhere() const {
  for (const auto& [listID, members] : directory_.groupUsersDict())
    if (lists(listID)) return true;
  return false;
}

void PersonUnitWalk::listFinished(const std::string& listID) {
  if (!walking_) return;
  // A list that names the person brought whatever signature they have.
  if (hasSignature() || lists(listID)) return stop();
  if (listID == waitingFor_) {
    waitingFor_.clear();
    step();
  }
}

void PersonUnitWalk::listFailed(const std::string& listID, bool dropped) {
  if (!walking_ || listID != waitingFor_) return;
  waitingFor_.clear();
  if (dropped) {
    // Lost with the connection, a request now would be lost too: the list
    // is asked for again when the views come with the next login.
    asked_.erase(listID);
    return;
  }
  // Refused: not asked again, the next unit instead.
  failed_.insert(listID);
  step();
}

void PersonUnitWalk::step() {
  if (hasSignature()) return stop();
  const auto next = nextList();
  if (!next) {
    // Before the views have come there is nothing to walk yet.
    if (!directory_.getRootOrg(data::ViewTypeOrganization).value_or(std::vector<OrgRef>{}).empty()) stop();
    return;
  }
  waitingFor_ = next->listID;
  if (next->askedAlready) return;
  if (requests_ >= kMostLists) return stop();
  asked_.insert(next->listID);
  ++requests_;
  directory_.prepareToGetUserListAndType(next->listID, next->itemType);
}

std::optional<PersonUnitWalk::NextList> PersonUnitWalk::nextList() const {
  const auto& users = directory_.usersDict();
  const auto record = users.find(account_);
  const data::OptionalText department =
      record != users.end() && record->second ? record->second->deptInfo : data::OptionalText();
  const auto& listed = directory_.groupUsersDict();
  auto take = [&](const OrgRef& unit) -> NextList {
    const std::string& id = *unit->orgID;
    // A view's items are listed as a view's, a sub-unit's under its own type.
    const std::string type = unit->orgType == std::string(data::ViewTypeOrganization)
                                 ? std::string(data::ItemTypeView)
                                 : unit->orgType.value_or(data::ItemTypeUnit);
    return {id, type, directory_.isListRequested(id)};
  };

  // The unit the record names, when its list has not come this session.
  std::map<std::string, std::vector<OrgRef>> children;
  for (const auto& [id, unit] : directory_.enterpriseOrgsDict())
    if (unit && data::hasText(unit->orgID) && unit->parentID) children[*unit->parentID].push_back(unit);
  if (record != users.end() && record->second && data::hasText(record->second->enterpriseParentID)) {
    const std::string& parent = *record->second->enterpriseParentID;
    const auto& units = directory_.enterpriseOrgsDict();
    if (const auto unit = units.find(parent);
        unit != units.end() && unit->second && !listed.contains(parent) && !asked_.contains(parent) &&
        !failed_.contains(parent))
      return take(unit->second);
  }

  // The units not listed yet, level by level through those listed.
  std::vector<OrgRef> level = directory_.getRootOrg(data::ViewTypeOrganization).value_or(std::vector<OrgRef>{});
  std::erase_if(level, [](const OrgRef& unit) { return !unit || !data::hasText(unit->orgID); });
  std::optional<NextList> first;
  std::set<std::string> seen;
  while (!level.empty()) {
    sortUnits(level);
    std::vector<OrgRef> below;
    for (const OrgRef& unit : level) {
      const std::string& id = *unit->orgID;
      if (!seen.insert(id).second) continue;
      if (listed.contains(id)) {
        if (const auto found = children.find(id); found != children.end())
          below.insert(below.end(), found->second.begin(), found->second.end());
        continue;
      }
      // Asked for here and never answered: not asked again.
      if ((asked_.contains(id) && !directory_.isListRequested(id)) || failed_.contains(id)) continue;
      if (data::hasText(department) && unit->orgName == department) return take(unit);
      if (!first) first = take(unit);
    }
    level = std::move(below);
  }
  return first;
}

}  // namespace screens
