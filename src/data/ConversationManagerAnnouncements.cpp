// Announcements ("LBD", "RBD", "SBR") and the server's user searches ("SHU", "SHO").
#include <map>

#include "core/AnnouncementRequests.h"
#include "core/NotificationNames.h"
#include "core/SearchRequests.h"
#include "core/UserTexts.h"
#include "data/ConversationDirectory.h"
#include "data/ConversationManager.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/ReplyXml.h"
#include "data/ResponseLBD.h"
#include "data/ResponseRBD.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"

namespace data {

namespace names = core::notifications;

// Asks the server for the board list ("LBD") under the own account, whose reply `handleLBD` files;
// nothing is queued while the account is unset or empty.
void ConversationManager::sendGetAllBoard() {
  const auto& account = myUser_.myUserInfo()->userAccount;
  if (!account || account->empty()) return;
  queue(core::RequestLBD(*account).kvxCmd);
}

void ConversationManager::getAnnouncementWithID(const std::string& annID) {
  const auto& me = myUser_.myUserInfo();
  // The "RBD" request for one announcement; its reply arrives in `handleRBD`, which updates or
  // adds the record.
  queue(core::RequestRBD(annID, me->userAccount, me->userName).kvxCmd);
}

void ConversationManager::setAnnouncementReadWithID(const std::string& annID) {
  const auto& me = myUser_.myUserInfo();
  // Only tells the server ("SBR"); the read mark held in `annDict_` and in the store is not
  // changed here.
  queue(core::RequestSBR(annID, me->userAccount, me->userName).kvxCmd);
}

void ConversationManager::loadAllAnnouncement() {
  // `try_emplace` leaves an ID already in memory as it is, so a record the screens hold, with its
  // read mark, is not replaced by the stored copy; stored records without an ID are skipped.
  for (const auto& ann : store_.loadAllAnnouncement())
    if (ann && ann->annID) annDict_.try_emplace(*ann->annID, ann);
}

// The server's list replaces the board announcements; console ones stay, and
// an announcement already known keeps its read mark.
void ConversationManager::handleLBD(const core::KvxCommand& command) {
  ResponseLBD reply;
  reply.unpackResolve(command);

  // An ID counts as read when either the store or memory says so: for example, stored unread but
  // marked read in memory gives true, because memory only ever raises the mark.
  auto stored = store_.loadAllAnnouncement();
  std::map<std::string, bool> knownRead;
  for (const auto& ann : stored)
    if (ann && ann->annID) knownRead[*ann->annID] = ann->isRead;
  for (const auto& [id, ann] : annDict_)
    if (ann && ann->isRead) knownRead[id] = true;

  // Only stored records of a type other than board survive the new list, whatever memory holds.
  RecordList<Announcement> kept;
  for (const auto& ann : stored)
    if (ann && ann->annType != AnnTypeBoard) kept.push_back(ann);

  RecordList<Announcement> board;
  // Reply entries without an ID are dropped; a known read mark is copied over, while an unknown or
  // unread one keeps the reply's flag.
  for (const auto& ann : reply.annArray) {
    if (!ann || !ann->annID || ann->annID->empty()) continue;
    if (auto it = knownRead.find(*ann->annID); it != knownRead.end() && it->second) ann->isRead = true;
    board.push_back(ann);
  }

  // Memory is rebuilt with the board first and the kept records after, so on a shared ID the kept
  // record is the one in `annDict_`.
  annDict_.clear();
  for (const auto& ann : board) annDict_[*ann->annID] = ann;
  for (const auto& ann : kept)
    if (ann->annID) annDict_[*ann->annID] = ann;

  // The store receives the same records in the same order; a failed write is only logged, memory
  // already holds the new list and the list screen refreshes either way.
  RecordList<Announcement> all = board;
  all.insert(all.end(), kept.begin(), kept.end());
  if (!store_.replaceAllAnnouncement(all)) LOG_WARN("announcement list not stored");
  notifications_.post(names::kRefreshAnnoucementListCtrl);
}

void ConversationManager::handleRBD(const core::KvxCommand& command) {
  ResponseRBD reply;
  reply.unpackResolve(command);
  const auto& ann = reply.ann;
  if (!ann || !ann->annID || ann->annID->empty()) {
    LOG_WARN("announcement reply without an ID ignored");
    return;
  }
  AnnouncementRef held;
  if (auto it = annDict_.find(*ann->annID); it != annDict_.end()) held = it->second;
  // Delivered again after a restart, before the list was read: the stored
  // one is no new announcement (its read flag stays, nothing alerts).
  if (!held && store_.hasAnnouncement(*ann->annID)) {
    for (const auto& stored : store_.loadAllAnnouncement())
      if (stored && stored->annID == ann->annID) held = stored;
    if (held) annDict_[*ann->annID] = held;
  }
  // A known announcement takes only the reply's text, author and attachments: subject, date, type
  // and read mark stay. The notice is acknowledged only when the update or insert succeeds.
  if (held) {
    held->createName = ann->createName;
    held->attachments = ann->attachments;
    held->content = ann->content;
    held->attachInfo = ann->attachInfo;
    // Held only with its row in the store: one kept in memory after a
    // failed write is added now (it alerted when it first came).
    const bool stored =
        store_.hasAnnouncement(*ann->annID)
            ? store_.updateAnnouncementWithAnnIDAndContentAndCreateNameAndAttsAndisRead(
                  held->annID, held->content, held->createName, held->attachInfo, held->isRead)
            : store_.addAnnouncement({held});
    if (stored) acks_.announcementStored(*ann->annID);
    // The detail screen gets the reply's record, not the held one.
    notifications_.post(names::kRefreshAnnoucementDetailCtrl, std::any(ann));
    return;
  }
  // A new announcement is a board one and unread; it stays in memory even when the store refuses
  // it, unacknowledged, and is written when it is delivered again.
  auto fresh = std::make_shared<Announcement>();
  fresh->annID = ann->annID;
  fresh->subject = ann->subject;
  fresh->createName = ann->createName;
  fresh->attachments = ann->attachments;
  fresh->content = ann->content;
  fresh->attachInfo = ann->attachInfo;
  fresh->createDate = ann->createDate;
  fresh->isRead = false;
  fresh->annType = AnnTypeBoard;
  annDict_[*fresh->annID] = fresh;
  if (store_.addAnnouncement({fresh})) acks_.announcementStored(*fresh->annID);
  if (localNotifier_) localNotifier_(platform::localized(core::texts::kReceivedANewMessage));
  notifications_.post(names::kRefreshAnnoucementListCtrl);
  // Sound and vibration only for one with content; the local notice and the list refresh come
  // regardless.
  if (fresh->content && !fresh->content->empty()) {
    media_.messageNotifyBySound();
    media_.messageNotifyByVibrate();
  }
}

// ---- Searches

void ConversationManager::searchContacterWithNameAndStringType(const std::string& searchText,
                                                                const OptionalText& stringType) {
  const auto& me = myUser_.myUserInfo();
  // The text goes inside the condition's SQL literals escaped, so it cannot end them.
  std::string condition = core::RequestSHU::searchCondition(searchText, stringType.value_or(std::string()));
  // Missing account or name parts go out as empty strings rather than stopping the request.
  queue(core::RequestSHU(me->userAccount.value_or(std::string()), me->userName.value_or(std::string()), condition)
            .kvxCmd);
}

std::uint64_t ConversationManager::searchUSersFromServerWithSearchText(const std::string& searchText) {
  // Tickets count up from 1, so 0 never names a search. After three searches (tickets 1, 2, 3),
  // the first "SHO" reply answers 1.
  const std::uint64_t ticket = ++lastSearch_;
  searchesAwaited_.push_back(ticket);
  queue(core::RequestSHO(searchText, "1").kvxCmd);
  return ticket;
}

// One reply per found user: argument 1 is its position, argument 2 the total, both compared as
// text. Position "0" clears the list and posts it empty; position "1" starts a new list, and the
// list is posted, with status requested for its accounts, when position equals total ("3" of "3").
void ConversationManager::handleSHU(const core::KvxCommand& command) {
  auto position = command.GetArg(1);
  auto count = command.GetArg(2);
  if (!position || !count) {
    LOG_WARN("contact search reply without position and count ignored");
    return;
  }
  if (*position == "0") {
    mSearchResultArr_.clear();
    notifications_.post(names::kSearchContactChatDetailCtrl, std::any(mSearchResultArr_));
    return;
  }
  auto user = std::make_shared<QZUser>();
  user->userName = command.GetProp("name");
  user->userID = command.GetProp("id");
  user->userAccount = command.GetProp("loginname").value_or(std::string()) + "@" +
                      command.GetProp("domainname").value_or(std::string());
  user->isSearchInfo = true;
  // With a total of "0", the list is reset to hold only this reply's user, which is not added to
  // the directory.
  if (*count == "0") {
    mSearchResultArr_.clear();
  } else {
    if (*position == "1") mSearchResultArr_.clear();
    directory_.addSearchResult(user);
  }
  mSearchResultArr_.push_back(user);
  if (*position == *count) {
    std::vector<std::string> accounts;
    for (const auto& u : mSearchResultArr_)
      if (u && u->userAccount) accounts.push_back(*u->userAccount);
    directory_.prepareToGetContactStatus(accounts);
    notifications_.post(names::kSearchContactChatDetailCtrl, std::any(mSearchResultArr_));
  }
}

void ConversationManager::handleSHO(const core::KvxCommand& command) {
  // The replies come in the order of the searches.
  answeredSearch_ = 0;
  if (!searchesAwaited_.empty()) {
    answeredSearch_ = searchesAwaited_.front();
    searchesAwaited_.pop_front();
  }
  notifications_.post(names::kSearchFinishedeNotification, std::any(parserMessageContent(command.content)));
  answeredSearch_ = 0;
}

ConversationManager::UserList ConversationManager::parserMessageContent(const std::string& xml) {
  UserList users;
  // Each "u" element gives one user; the account joins "s2" and "s6" with "@", so a missing part
  // leaves that side of the "@" empty.
  auto doc = readReplyXml(xml);
  if (!doc || !doc->ok()) return users;
  for (xmlNodePtr node : elementsNamed(doc->root(), "u")) {
    auto user = std::make_shared<QZUser>();
    user->userID = attributeIfPresent(node, "n1");
    user->userAccount = attributeIfPresent(node, "s2").value_or(std::string()) + "@" +
                        attributeIfPresent(node, "s6").value_or(std::string());
    user->userName = attributeIfPresent(node, "s3");
    user->deptInfo = attributeIfPresent(node, "s4");
    user->itemIndex = attributeIfPresent(node, "n7");
    user->isSearchInfo = true;
    users.push_back(std::move(user));
  }
  return users;
}

}  // namespace data
