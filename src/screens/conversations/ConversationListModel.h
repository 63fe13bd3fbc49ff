#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "data/Conversation.h"
#include "data/QZUser.h"
#include "platform/NotificationCenter.h"

namespace core {
class AppDelegate;
}
namespace data {
class ConversationManager;
class QZDAO;
class UsersManager;
struct EnterpriseOrg;
}  // namespace data

namespace screens {

// What the conversation list's tables are told to redraw.
class ConversationListView {
 public:
  virtual ~ConversationListView() = default;
  virtual void reloadConversations() {}
  virtual void reloadConversationRow(int /*row*/) {}
  // A conversation's row moved (the rows already are in their new order).
  virtual void conversationRowMoved(int /*from*/, int /*to*/) {}
  virtual void conversationRowDeleted(int /*row*/) {}
  virtual void reloadSearchResults() {}
  virtual void reloadSearchResultRow(int /*row*/) {}
};

// What one row of the list shows.
struct ConversationRowContent {
  enum class Avatar { Person, Group, Announcements };
  QString name;
  QString date;
  QString summary;   // before the row shortens it
  QString presence;  // the presence word a single chat's summary begins with
  std::int32_t unread = 0;
  bool maskShown = false;  // the grey cover of an offline person
  Avatar avatar = Avatar::Person;
  std::string account;     // whose avatar, for a person
  std::string avatarName;
};

// The conversation list's state and decisions, without widgets: row 0 the
// announcements, then the conversation manager's conversations newest first
// (equal or missing times by conversation ID), group names kept in step with
// the group list (at each rebuild, each new conversation and each group list
// that arrives), the row texts, the unread total, deleting, the directory
// and group events, and the server user search with its pauses.
//
// Requests never repeat while one is under way: presence and details are
// asked at most once per person until the answer (or a new connection)
// comes, and rows ask for the group list at most once until the next
// appearance asks again; presence goes out in "RUS" requests naming many
// accounts each. A search reply is shown only when it answers the newest
// search this list sent: replies carry no search text, and the conversation
// manager matches them to the searches in the order sent. A result whose
// presence changes moves (online to the top, offline to the bottom) when the
// results are redrawn, 0.15 s after the last such notice, so the results
// and the rows shown never differ. After 12 s
// without its reply the list no longer waits for the newest search, but a
// late reply still answers it and no newer one.
class ConversationListModel {
 public:
  using ConversationRef = std::shared_ptr<data::Conversation>;
  using UserRef = std::shared_ptr<data::QZUser>;
  static constexpr double kSearchDelay = 0.5;
  static constexpr double kSearchReloadDelay = 0.15;
  static constexpr std::size_t kAccountsPerPresenceRequest = 500;
  // How long the list waits for the reply to its newest search.
  static constexpr double kSearchAnswerTime = 12;

  ConversationListModel(data::ConversationManager& conversations, data::UsersManager& users, data::QZDAO& store,
                        core::AppDelegate* app, platform::NotificationCenter& notifications);
  ~ConversationListModel();
  ConversationListModel(const ConversationListModel&) = delete;
  ConversationListModel& operator=(const ConversationListModel&) = delete;

  void setView(ConversationListView* view) { view_ = view; }

  // ---- Life cycle, as the screen's
  void viewDidLoad();
  void viewWillAppear();
  void viewWillDisappear();

  // ---- The rows (row 0: the announcements)
  int rowCount() const { return 1 + static_cast<int>(rows_.size()); }
  static bool isAnnouncementsRow(int row) { return row == 0; }
  // The conversation of a row, or null for row 0 and rows out of range.
  ConversationRef conversationAt(int row) const;
  const std::vector<ConversationRef>& conversations() const { return rows_; }
  const std::vector<std::string>& announcementIDs() const { return announcementIDs_; }
  int rowOfConversation(const std::string& conversationID) const;
  ConversationRowContent contentOfRow(int row);

  // Rebuilds the rows from the conversation manager and tells the view.
  void refreshTableView();
  // A message was filed under that conversation (unknown: empty): it moves
  // up to its place (a new one comes in) and only its row is drawn again;
  // the rows are not rebuilt. Without the conversation every row in view is
  // drawn again.
  void newMessageArrived(const std::string& conversationID = {});

  // ---- Unread counts
  // The announcements row's count: unread announcements by the client's
  // one rule, never below zero. As of the last recount.
  std::int32_t unreadOfAnnouncement() const { return announcementUnread_; }
  // Reads the stored announcements again, sums by the one rule and posts
  // "UNREADMESSAGE"; the announcements row's count follows.
  std::int32_t isExistenceUnreadMessage();

  // ---- Deleting
  // Conversation rows only; posts "getAllUnreadMessageCount" first.
  bool canEditRow(int row);
  // Removes the conversation (memory and store), then recounts and posts
  // the unread total.
  void deleteRow(int row);

  // ---- Server search
  bool isSearchTableview() const { return isSearchTableview_; }
  void searchBarTextDidBeginEditing();
  void searchBarTextDidEndEditing();
  void searchBarTextDidChange(const std::string& text);
  const std::vector<UserRef>& searchResults() const { return searchResults_; }
  // The directory's record of a result (may be null) and its row texts.
  UserRef directoryUser(const std::string& account) const;
  ConversationRowContent contentOfSearchResult(int row);
  // Whether the list still waits for the reply to its newest search.
  bool awaitsSearchReply() const;
  // The reply to the text in the bar now came and found nobody.
  bool foundNothing() const;
  // The search ended (Cancel, Escape, another tab): the results go, and a
  // reply still on its way is not shown.
  void searchEnded();

  // ---- Group events (the handlers' names as the system's)
  void groupRename(const std::string& groupID, const std::string& name);
  void groupNameChange(const data::Message& message);

  // The partner of a single conversation: the directory's user, else the
  // stored one (looked up once per rebuild), else null.
  UserRef partnerOf(const data::Conversation& conversation);
  // The summary of a conversation's last message, by its kind and the
  // partner's presence.
  static QString summaryOf(const data::Conversation& conversation, const data::QZUser* partner);

 private:
  void observeDirectory();
  void observeGroupEvents();
  void getConversationIMStatus();
  void requestPresence(const std::vector<std::string>& accounts);
  void requestDetails(const std::string& account);
  void requestGroupList();
  void beginSearchUsers();
  void searchUsersFinished(const std::vector<UserRef>& users);
  void refreshUserCell(const UserRef& user);
  void updateInfo(const std::string& account, const UserRef& user);
  void updateAvatar(const std::string& account);
  void scheduleSearchReload();
  void applyPendingMoves();
  void recountMessages();
  void announcementsChanged();
  bool groupIsListed(const std::string& groupID) const;
  // A group's conversations take the group's name from the group list held
  // (memory and store); the rows whose name changed.
  std::vector<int> takeGroupNames();
  // A group list came: the rows of groups whose name it changed are drawn again.
  void groupListArrived();
  std::shared_ptr<data::EnterpriseOrg> groupOf(const std::string& groupID) const;

  data::ConversationManager& manager_;
  data::UsersManager& users_;
  data::QZDAO& store_;
  core::AppDelegate* app_;
  platform::NotificationCenter& notifications_;
  ConversationListView* view_ = nullptr;

  std::vector<ConversationRef> rows_;
  std::unordered_set<std::string> rowIDs_;
  std::vector<std::string> announcementIDs_;
  std::int32_t announcementUnread_ = 0;
  std::int32_t announcementRaw_ = 0;  // the announcements' part of the total, as the rule counts it
  std::unordered_map<std::string, UserRef> storedPartners_;

  std::unordered_set<std::string> presenceAsked_;
  std::unordered_set<std::string> detailsAsked_;
  bool groupListAsked_ = false;

  bool isSearchTableview_ = false;
  std::string searchText_;
  std::vector<UserRef> searchResults_;
  // Results whose presence changed, with their new presence, in the order
  // the notices came: they move when the results are redrawn.
  std::vector<std::pair<UserRef, bool>> pendingMoves_;
  // The conversation manager's ticket of the newest search sent, when it
  // was sent (the kit's clock) and whether its reply came.
  std::uint64_t newestSearch_ = 0;
  std::string newestSearchText_;
  // The text the results answer ("" when they answer none).
  std::string answeredText_;
  double newestSearchSent_ = 0;
  bool newestSearchAnswered_ = true;
  quint64 pendingSearch_ = 0;
  quint64 pendingReload_ = 0;

  std::vector<platform::ObserverToken> observers_;
  std::vector<platform::ObserverToken> groupObservers_;
  platform::ObserverToken searchObserver_;
  // Owner of the delayed search and reload: they die with the model.
  QObject timers_;
};

}  // namespace screens
