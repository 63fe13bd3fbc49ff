#include "screens/conversations/ConversationListModel.h"

#include <QStringList>
#include <algorithm>
#include <any>
#include <map>

#include "core/AppDelegate.h"
#include "core/DateExtensions.h"
#include "core/NotificationNames.h"
#include "core/ShownText.h"
#include "core/UserTexts.h"
#include "data/AccountKey.h"
#include "data/ContactOrderRules.h"
#include "data/ConversationManager.h"
#include "data/EnterpriseOrg.h"
#include "data/QZDAO.h"
#include "data/UnreadRecount.h"
#include "data/UsersManager.h"
#include "platform/Dates.h"
#include "platform/LocalizedStrings.h"
#include "screens/looks/LocalizedText.h"
#include "screens/messages/rows/TextPart.h"
#include "screens/messages/text/FaceCodes.h"
#include "ui/Delays.h"

namespace screens {

namespace names = core::notifications;

namespace {

// A presence word followed by what a row shows after it.
QString presenceLine(bool online, const QString& following) {
  return QString::fromStdString(
      platform::localizedFollowedBy(online ? core::texts::kOnline : core::texts::kOffline, following.toStdString()));
}

// Newest first; equal or missing times by conversation ID, so the order never depends on the dictionary.
bool listedBefore(const ConversationListModel::ConversationRef& a, const ConversationListModel::ConversationRef& b) {
  if (auto order = a->compareByDate(*b); order != 0) return order < 0;
  return a->conversationID < b->conversationID;
}

// The first key of a one-entry dictionary, whichever record type it maps to.
std::string firstKey(const std::any& object) {
  if (const auto* users = std::any_cast<std::map<std::string, ConversationListModel::UserRef>>(&object))
    return users->empty() ? std::string() : users->begin()->first;
  if (const auto* pictures = std::any_cast<std::map<std::string, data::ImageRef>>(&object))
    return pictures->empty() ? std::string() : pictures->begin()->first;
  return {};
}

std::string blanksFromEscapes(const std::string& name) {
  std::string out;
  out.reserve(name.size());
  std::size_t from = 0;
  for (std::size_t at = name.find("%20"); at != std::string::npos; at = name.find("%20", from)) {
    out.append(name, from, at - from);
    out += ' ';
    from = at + 3;
  }
  out.append(name, from, std::string::npos);
  return out;
}

std::string lastPiece(const std::string& text, char separator) {
  const std::size_t at = text.rfind(separator);
  return at == std::string::npos ? text : text.substr(at + 1);
}

// The relative dates speak the language the program chose at start.
std::optional<std::string> dateLanguage() { return platform::LocalizedStrings::shared().language(); }

}  // namespace

ConversationListModel::ConversationListModel(data::ConversationManager& conversations, data::UsersManager& users,
                                             data::QZDAO& store, core::AppDelegate* app,
                                             platform::NotificationCenter& notifications)
    : manager_(conversations), users_(users), store_(store), app_(app), notifications_(notifications) {}

ConversationListModel::~ConversationListModel() = default;

// ------------------------------------------------------------------ life cycle

void ConversationListModel::viewDidLoad() {
  manager_.loadAllConversation();
  getConversationIMStatus();
  refreshTableView();
  observeDirectory();
  if (app_ && app_->isOnline()) manager_.sendGetAllBoard();
}

void ConversationListModel::viewWillAppear() {
  // An appearance asks again even while an earlier list is under way.
  groupListAsked_ = true;
  users_.prepareToGetGroupList();
  manager_.loadAllConversation();
  // Counted before the rows are drawn: the announcements row shows the count
  // of now (an announcement read meanwhile).
  isExistenceUnreadMessage();
  refreshTableView();
  if (groupObservers_.empty()) observeGroupEvents();
  searchObserver_ = notifications_.observe(names::kSearchFinishedeNotification, [this](const platform::Notification& n) {
    if (const auto* users = std::any_cast<std::vector<UserRef>>(&n.object)) searchUsersFinished(*users);
  });
}

void ConversationListModel::viewWillDisappear() {
  searchObserver_.reset();
}

void ConversationListModel::observeDirectory() {
  auto on = [this](const char* name, std::function<void(const platform::Notification&)> handler) {
    observers_.push_back(notifications_.observe(name, std::move(handler)));
  };
  on(names::kNewIMNotification, [this](const platform::Notification& n) {
    const auto* filedUnder = std::any_cast<std::string>(&n.object);
    newMessageArrived(filedUnder ? *filedUnder : std::string());
  });
  on(names::kRefreshAnnoucementListCtrl, [this](const platform::Notification&) { announcementsChanged(); });
  on(names::kUserStatusNotification, [this](const platform::Notification& n) {
    if (const auto* user = std::any_cast<UserRef>(&n.object); user && *user) refreshUserCell(*user);
  });
  on(names::kUserInfoFinishNotification, [this](const platform::Notification& n) {
    const auto* users = std::any_cast<std::map<std::string, UserRef>>(&n.object);
    if (users && !users->empty()) updateInfo(users->begin()->first, users->begin()->second);
  });
  on(names::kDownloadAvatarNotification, [this](const platform::Notification& n) { updateAvatar(firstKey(n.object)); });
  // Each group list brings the groups' names of now: a group made or renamed
  // elsewhere shows its name without waiting for the next rebuild.
  on(names::kGroupContactList, [this](const platform::Notification&) { groupListArrived(); });
  // A new connection: whatever was asked on the old one gets no answer.
  on(names::kNetworkConnectedNotification, [this](const platform::Notification&) {
    presenceAsked_.clear();
    detailsAsked_.clear();
    groupListAsked_ = false;
    // The searches of the old connection get no reply.
    newestSearchAnswered_ = true;
    // The badge, the announcements row and the store agree again.
    isExistenceUnreadMessage();
    if (view_) view_->reloadConversationRow(0);
  });
}

// A deleted group or changed members ask for no group list here: the group
// and contacts screens that show groups ask for it, and every appearance of
// the list does.
void ConversationListModel::observeGroupEvents() {
  auto on = [this](const char* name, std::function<void(const platform::Notification&)> handler) {
    groupObservers_.push_back(notifications_.observe(name, std::move(handler)));
  };
  on(names::kRenameGroup, [this](const platform::Notification& n) {
    if (const auto* pair = std::any_cast<std::vector<std::string>>(&n.object); pair && pair->size() >= 2)
      groupRename((*pair)[0], (*pair)[1]);
  });
  on(names::kNotificationGroupReName, [this](const platform::Notification& n) {
    if (const auto* m = std::any_cast<std::shared_ptr<data::Message>>(&n.object); m && *m) groupNameChange(**m);
  });
}

// ------------------------------------------------------------------ rows

ConversationListModel::ConversationRef ConversationListModel::conversationAt(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return nullptr;
  return rows_[static_cast<std::size_t>(row - 1)];
}

int ConversationListModel::rowOfConversation(const std::string& conversationID) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->conversationID == conversationID) return static_cast<int>(i) + 1;
  return -1;
}

std::shared_ptr<data::EnterpriseOrg> ConversationListModel::groupOf(const std::string& groupID) const {
  if (const auto& groups = users_.groupArray())
    for (const auto& g : *groups)
      if (g && g->orgID == groupID) return g;
  return nullptr;
}

bool ConversationListModel::groupIsListed(const std::string& groupID) const { return groupOf(groupID) != nullptr; }

void ConversationListModel::refreshTableView() {
  rows_.clear();
  rowIDs_.clear();
  storedPartners_.clear();
  rows_.reserve(manager_.conversationDict().size());
  for (const auto& [id, conversation] : manager_.conversationDict())
    if (conversation) rows_.push_back(conversation);
  std::sort(rows_.begin(), rows_.end(), listedBefore);
  for (const auto& c : rows_) rowIDs_.insert(c->conversationID.value_or(""));
  takeGroupNames();
  announcementIDs_.clear();
  for (const auto& [id, announcement] : manager_.annDict()) announcementIDs_.push_back(id);
  if (view_) view_->reloadConversations();
}

std::vector<int> ConversationListModel::takeGroupNames() {
  std::unordered_map<std::string, const data::EnterpriseOrg*> groups;
  if (const auto& list = users_.groupArray())
    for (const auto& g : *list)
      if (g && g->orgID) groups.emplace(*g->orgID, g.get());
  std::vector<int> renamed;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const auto& c = rows_[i];
    if (!c->conversationID) continue;
    auto group = groups.find(*c->conversationID);
    if (group == groups.end() || group->second->orgName == c->conversationName) continue;
    c->conversationName = group->second->orgName;
    manager_.updateConversationWithConName(c->conversationID, group->second->orgName);
    renamed.push_back(static_cast<int>(i) + 1);
  }
  return renamed;
}

void ConversationListModel::groupListArrived() {
  if (!view_) {
    takeGroupNames();
    return;
  }
  for (int row : takeGroupNames()) view_->reloadConversationRow(row);
}

void ConversationListModel::newMessageArrived(const std::string& conversationID) {
  const auto& held = manager_.conversationDict();
  // A conversation the message started comes in at its place.
  bool added = false;
  if (held.size() != rowIDs_.size())
    for (const auto& [id, conversation] : held) {
      if (!conversation || rowIDs_.count(id)) continue;
      rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), conversation, listedBefore), conversation);
      rowIDs_.insert(id);
      added = true;
    }
  if (rowIDs_.size() != held.size()) {
    refreshTableView();  // one went elsewhere: start again
    recountMessages();
    return;
  }
  // A group's conversation the message started shows the group's name, not its number.
  if (added) takeGroupNames();
  // The conversation that took the message is now out of order: it moves up to its place.
  std::vector<ConversationRef> moved;
  for (std::size_t i = 1; i < rows_.size(); ++i) {
    if (!listedBefore(rows_[i], rows_[i - 1])) continue;
    const auto from = rows_.begin() + static_cast<std::ptrdiff_t>(i);
    auto at = std::upper_bound(rows_.begin(), from, *from, listedBefore);
    const int to = static_cast<int>(at - rows_.begin());
    moved.push_back(*from);
    std::rotate(at, from, from + 1);
    if (view_ && !added) view_->conversationRowMoved(static_cast<int>(i) + 1, to + 1);
  }
  if (view_) {
    if (added || conversationID.empty()) {
      view_->reloadConversations();
    } else {
      // The moved rows and the one that took the message show new times, counts and summaries.
      std::unordered_set<std::string> changed{conversationID};
      for (const auto& c : moved) changed.insert(c->conversationID.value_or(""));
      for (std::size_t i = 0; i < rows_.size() && !changed.empty(); ++i)
        if (changed.erase(rows_[i]->conversationID.value_or(""))) view_->reloadConversationRow(static_cast<int>(i) + 1);
    }
  }
  recountMessages();
}

ConversationListModel::UserRef ConversationListModel::partnerOf(const data::Conversation& conversation) {
  const std::string id = conversation.conversationID.value_or("");
  if (auto user = directoryUser(id)) return user;
  auto stored = storedPartners_.find(id);
  if (stored == storedPartners_.end()) stored = storedPartners_.emplace(id, store_.getUserByAccount(id)).first;
  return stored->second;
}

ConversationListModel::UserRef ConversationListModel::directoryUser(const std::string& account) const {
  const auto& dict = users_.usersDict();
  auto it = dict.find(data::accountKey(account));
  // A search result's "account@domain" is the directory's record of the account.
  if (it == dict.end()) it = dict.find(data::directoryKey(account));
  return it == dict.end() ? nullptr : it->second;
}

QString ConversationListModel::summaryOf(const data::Conversation& c, const data::QZUser* partner) {
  const data::Message* m = c.messages.empty() ? nullptr : c.messages.back().get();
  const std::uint64_t kind = m ? m->msgType : data::MsgTypeText;
  // The row shows some twenty characters: of a long text only its shown
  // beginning is converted (and shortened by the row).
  auto shownText = [m] {
    return m && m->content ? QString::fromStdString(faceReplace(core::shownPart(*m->content))) : QString();
  };
  if (c.conversationType == 0) {
    const bool online = partner && data::UserOnlineRule::isOnline(*partner);
    QString what;
    switch (kind) {
      case data::MsgTypeText: what = shownText(); break;
      case data::MsgTypeImage: what = localizedText(core::texts::kImage); break;
      case data::MsgTypeSound: what = localizedText(core::texts::kRecord); break;
      case data::MsgTypeFile:
      case data::MsgTypeFolder: what = localizedText(core::texts::kAnnex); break;
      default: what = localizedText(online ? core::texts::kAnnex : core::texts::kImage); break;
    }
    return presenceLine(online, what);
  }
  if (c.conversationType == 1) {
    switch (kind) {
      case data::MsgTypeText: return shownText();
      case data::MsgTypeImage: return localizedText(core::texts::kImage);
      case data::MsgTypeSound: return localizedText(core::texts::kRecord);
      case data::MsgTypeFile: return localizedText(core::texts::kAnnex);
      default: return {};
    }
  }
  return {};
}

ConversationRowContent ConversationListModel::contentOfRow(int row) {
  ConversationRowContent content;
  if (isAnnouncementsRow(row)) {
    content.name = localizedText(core::texts::kNotices);
    content.avatar = ConversationRowContent::Avatar::Announcements;
    content.unread = announcementUnread_;
    return content;
  }
  ConversationRef c = conversationAt(row);
  if (!c) return content;
  const std::string id = c->conversationID.value_or("");
  content.name = shownNameOf(c->conversationName ? *c->conversationName : id);
  if (c->lastMsgDateTime)
    content.date =
        QString::fromStdString(core::textForDate(*c->lastMsgDateTime, platform::nowUnix(), dateLanguage()).value_or(""));
  content.unread = c->unreadMsgCount;
  if (c->conversationType == 0) {
    UserRef partner = partnerOf(*c);
    const bool online = partner && data::UserOnlineRule::isOnline(*partner);
    content.maskShown = !online;
    content.summary = summaryOf(*c, partner.get());
    content.presence = localizedText(online ? core::texts::kOnline : core::texts::kOffline);
    content.account = partner ? partner->userAccount.value_or(id) : id;
    content.avatarName = partner ? partner->avatarName.value_or("") : "";
    if (!partner || !partner->isInfoExist()) requestDetails(id);
    return content;
  }
  content.avatar = ConversationRowContent::Avatar::Group;
  if (c->conversationType == 1) {
    if (!groupIsListed(id)) requestGroupList();
    content.summary = summaryOf(*c, nullptr);
  }
  return content;
}

// ------------------------------------------------------------------ unread counts

std::int32_t ConversationListModel::isExistenceUnreadMessage() {
  const auto stored = store_.loadAllAnnouncement();
  announcementRaw_ = data::UnreadRecount::unreadOfAnnouncement(stored);
  announcementUnread_ = data::UnreadRecount::total(0, announcementRaw_);
  return data::UnreadRecount::isExistenceUnreadMessage(manager_, stored, notifications_);
}

// The rows hold the conversation manager's conversations: their list is quicker to go through than its dictionary.
void ConversationListModel::recountMessages() {
  data::UnreadRecount::postUnreadMessage(
      notifications_, data::UnreadRecount::total(data::UnreadRecount::unreadMessageCount(rows_), announcementRaw_));
}

void ConversationListModel::announcementsChanged() {
  announcementIDs_.clear();
  for (const auto& [id, announcement] : manager_.annDict()) announcementIDs_.push_back(id);
  const auto stored = store_.loadAllAnnouncement();
  announcementRaw_ = data::UnreadRecount::unreadOfAnnouncement(stored);
  announcementUnread_ = data::UnreadRecount::total(0, announcementRaw_);
  if (view_) view_->reloadConversationRow(0);
}

// ------------------------------------------------------------------ deleting

bool ConversationListModel::canEditRow(int row) {
  if (!conversationAt(row)) return false;
  notifications_.post(names::kGetAllUnreadMessageCount);
  return true;
}

void ConversationListModel::deleteRow(int row) {
  ConversationRef c = conversationAt(row);
  if (!c) return;
  manager_.removeConversationByID(c->conversationID);
  rows_.erase(rows_.begin() + (row - 1));
  rowIDs_.erase(c->conversationID.value_or(""));
  if (view_) view_->conversationRowDeleted(row);
  // Recounted once the conversation is gone, the last one included.
  isExistenceUnreadMessage();
}

// ------------------------------------------------------------------ requests

void ConversationListModel::getConversationIMStatus() {
  std::vector<std::string> accounts;
  for (const auto& c : store_.getAllConversations())
    if (c && c->conversationType == 0 && c->conversationID) accounts.push_back(*c->conversationID);
  requestPresence(accounts);
}

void ConversationListModel::requestPresence(const std::vector<std::string>& accounts) {
  std::vector<std::string> batch;
  auto flush = [&] {
    if (!batch.empty()) users_.prepareToGetContactStatus(batch);
    batch.clear();
  };
  for (const auto& account : accounts) {
    if (account.empty() || !presenceAsked_.insert(account).second) continue;
    batch.push_back(account);
    if (batch.size() == kAccountsPerPresenceRequest) flush();
  }
  flush();
}

void ConversationListModel::requestDetails(const std::string& account) {
  if (account.empty() || !detailsAsked_.insert(account).second) return;
  users_.prepareToGetContactInfo(account);
}

void ConversationListModel::requestGroupList() {
  if (groupListAsked_) return;
  groupListAsked_ = true;
  users_.prepareToGetGroupList();
}

// ------------------------------------------------------------------ directory updates

void ConversationListModel::refreshUserCell(const UserRef& user) {
  const std::string account = user->userAccount.value_or("");
  presenceAsked_.erase(account);
  if (isSearchTableview_) {
    // Only a notice about a person shown redraws the results.
    for (const UserRef& result : searchResults_) {
      // Results name "account@domain"; the notice may name the account alone.
      if (data::directoryKey(result->userAccount.value_or("")) != data::directoryKey(account)) continue;
      result->userOnlineStatus = user->userOnlineStatus;
      // The result moves with the redraw, not before: until then the rows
      // show the order a click goes by.
      pendingMoves_.emplace_back(result, data::UserOnlineRule::isOnline(*result));
      scheduleSearchReload();
      break;
    }
    return;
  }
  const int row = rowOfConversation(data::accountKey(account));
  if (row < 0) return;
  if (auto entry = directoryUser(account); entry && entry != user) entry->userOnlineStatus = user->userOnlineStatus;
  if (view_) view_->reloadConversationRow(row);
}

void ConversationListModel::scheduleSearchReload() {
  if (pendingReload_) ui::cancelDelayed(pendingReload_);
  pendingReload_ = ui::after(&timers_, kSearchReloadDelay, [this] {
    pendingReload_ = 0;
    applyPendingMoves();
    if (view_) view_->reloadSearchResults();
  });
}

void ConversationListModel::applyPendingMoves() {
  // In the order the notices came: online to the top, offline to the bottom.
  for (const auto& [result, online] : pendingMoves_) {
    auto at = std::find(searchResults_.begin(), searchResults_.end(), result);
    if (at == searchResults_.end()) continue;
    searchResults_.erase(at);
    if (online) searchResults_.insert(searchResults_.begin(), result);
    else searchResults_.push_back(result);
  }
  pendingMoves_.clear();
}

void ConversationListModel::updateInfo(const std::string& account, const UserRef& user) {
  if (account.empty()) return;
  detailsAsked_.erase(account);
  if (isSearchTableview_) {
    for (std::size_t i = 0; i < searchResults_.size(); ++i) {
      if (searchResults_[i]->userAccount != account) continue;
      if (auto entry = directoryUser(account); entry && user) entry->avatarName = user->avatarName;
      if (view_) view_->reloadSearchResultRow(static_cast<int>(i));
      break;
    }
    return;
  }
  const int row = rowOfConversation(account);
  if (row < 0) return;
  auto& tracked = users_.allUserStatusArray();
  if (std::find(tracked.begin(), tracked.end(), account) == tracked.end()) {
    requestPresence({account});
    tracked.push_back(account);
  }
  if (auto entry = directoryUser(account); entry && user) entry->avatarName = user->avatarName;
  if (view_) view_->reloadConversationRow(row);
}

void ConversationListModel::updateAvatar(const std::string& account) {
  if (account.empty() || !view_) return;
  if (isSearchTableview_) {
    for (std::size_t i = 0; i < searchResults_.size(); ++i)
      if (searchResults_[i]->userAccount == account) return view_->reloadSearchResultRow(static_cast<int>(i));
    return;
  }
  // Only the row that shows the picture is drawn again.
  if (manager_.conversationDict().count(account))
    if (const int row = rowOfConversation(account); row > 0) view_->reloadConversationRow(row);
}

// ------------------------------------------------------------------ group events

void ConversationListModel::groupRename(const std::string& groupID, const std::string& name) {
  const int row = rowOfConversation(groupID);
  if (row < 0) return;
  const std::string shown = blanksFromEscapes(name);
  conversationAt(row)->conversationName = shown;
  manager_.updateConversationWithConName(groupID, shown);
  if (view_) view_->reloadConversationRow(row);
}

void ConversationListModel::groupNameChange(const data::Message& message) {
  const std::string talkId = message.talkId.value_or("");
  if (talkId.empty()) return;
  const std::string groupID = lastPiece(talkId, '_');
  const std::string name = blanksFromEscapes(lastPiece(message.content.value_or(""), ':'));
  const int row = rowOfConversation(groupID);
  if (row < 0) return;
  conversationAt(row)->conversationName = name;
  manager_.updateConversationWithConName(groupID, name);
  if (view_) view_->reloadConversations();
}

// ------------------------------------------------------------------ server search

void ConversationListModel::searchBarTextDidBeginEditing() { isSearchTableview_ = true; }

void ConversationListModel::searchBarTextDidEndEditing() { isSearchTableview_ = false; }

void ConversationListModel::searchBarTextDidChange(const std::string& text) {
  // An emptied text shows the list again: what was found for the old text goes.
  if (text.empty()) return searchEnded();
  searchText_ = text;
  if (pendingSearch_) ui::cancelDelayed(pendingSearch_);
  pendingSearch_ = ui::after(&timers_, kSearchDelay, [this] {
    pendingSearch_ = 0;
    beginSearchUsers();
  });
}

void ConversationListModel::searchEnded() {
  searchText_.clear();
  if (pendingSearch_) ui::cancelDelayed(pendingSearch_);
  pendingSearch_ = 0;
  // The manager still pairs the replies on their way with their searches;
  // none of them is shown here.
  newestSearch_ = 0;
  newestSearchText_.clear();
  newestSearchAnswered_ = true;
  answeredText_.clear();
  searchResults_.clear();
  pendingMoves_.clear();
}

void ConversationListModel::beginSearchUsers() {
  if (searchText_.empty()) return;
  newestSearch_ = manager_.searchUSersFromServerWithSearchText(searchText_);
  newestSearchText_ = searchText_;
  newestSearchSent_ = ui::nowSeconds();
  newestSearchAnswered_ = false;
}

bool ConversationListModel::awaitsSearchReply() const {
  return !newestSearchAnswered_ && ui::nowSeconds() - newestSearchSent_ < kSearchAnswerTime;
}

bool ConversationListModel::foundNothing() const {
  return searchResults_.empty() && !answeredText_.empty() && answeredText_ == searchText_;
}

void ConversationListModel::searchUsersFinished(const std::vector<UserRef>& users) {
  // An older search's reply, however late, or another screen's: not shown.
  if (newestSearch_ == 0 || manager_.answeredSearch() != newestSearch_) return;
  newestSearchAnswered_ = true;
  answeredText_ = newestSearchText_;
  std::vector<std::string> accounts;
  for (const auto& u : users)
    if (u && u->userAccount) accounts.push_back(*u->userAccount);
  requestPresence(accounts);
  searchResults_.clear();
  pendingMoves_.clear();  // they were for the results replaced
  for (const auto& u : users)
    if (u) searchResults_.push_back(u);
  if (view_) view_->reloadSearchResults();
}

ConversationRowContent ConversationListModel::contentOfSearchResult(int row) {
  ConversationRowContent content;
  if (row < 0 || row >= static_cast<int>(searchResults_.size())) return content;
  const UserRef& r = searchResults_[static_cast<std::size_t>(row)];
  const std::string account = r->userAccount.value_or("");
  UserRef d = directoryUser(account);
  const bool online = d && data::UserOnlineRule::isOnline(*d);
  content.name = shownNameOf(r->userName.value_or(""));
  content.account = d ? d->userAccount.value_or(account) : account;
  content.avatarName = d ? d->avatarName.value_or("") : "";
  content.maskShown = !online;
  content.summary = presenceLine(online, shownNameOf(r->deptInfo.value_or("")));
  if (d && !d->isInfoExist()) requestDetails(account);
  return content;
}

}  // namespace screens
