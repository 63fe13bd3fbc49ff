// The contacts tab's life: what it does each time it comes into view and
// leaves it, and the notices it follows while it shows.
#include <map>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ConversationManager.h"
#include "data/Message.h"
#include "data/UnreadRecount.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/contacts/DirectoryNotices.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Delays.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace names = core::notifications;

namespace {
using UserMap = DirectoryUserMap;
using GroupListRef = std::shared_ptr<data::UsersManager::GroupList>;
using MessageRef = std::shared_ptr<data::Message>;
}  // namespace

// `shown` is read before the pages are rebuilt, so any refresh this triggers is for the page that
// was showing when the tab appeared.
void EnterpriseContactsViewController::viewWillAppear(bool) {
  setBackgroundColor(QColor(250, 250, 250));
  const int shown = pages_.buttonTag();
  loadEnterpriseArray();
  // An empty top level asks the server for the lists of the shown page.
  if (pages_.enterpreseArray().empty()) startRefreshOfPage(shown);
  // After `enterSingleTopUnit` the enterprise list is built again, so the one unit's contents
  // become the rows. The right bar item is removed in this case.
  if (pages_.enterpreseArray().size() == 1) {
    // One organisation: its contents are the top level.
    pages_.enterSingleTopUnit();
    loadEnterpriseArray();
    ui::setRightNavBarItem(this, nullptr);
  }
  loadContactArray();
  // If the personal list has rows, the listing notice shows while the stored rows are displayed.
  if (pages_.contactArray().empty()) startRefreshOfPage(shown);
  else showListingUnderWay();
  // The group list is emptied here and filled when the directory's group list notice arrives (see
  // `loadGroupList`).
  pages_.clearGroups();
  data::UsersManager::sharedManager().prepareToGetGroupList();
  isExistenceUnreadMessage();
  // Subscriptions start on every appearance and are dropped in `viewWillDisappear`, so notices are
  // handled only while the tab shows.
  observeNotices();
  setupNavigationBar();
}

void EnterpriseContactsViewController::viewWillDisappear(bool) {
  // Any progress notice the tab raised is dismissed so it does not stay over the next screen.
  ui::ProgressNotice::dismiss();
  // Delayed steps already scheduled still run; they end with the screen.
  observers_.clear();
}

// A service that is not set counts as an empty list, so the posted total then comes only from the
// other one.
void EnterpriseContactsViewController::isExistenceUnreadMessage() {
  // The one unread rule of the tab bar, so showing this tab leaves the count as it was.
  const auto conversations = services_.conversations ? services_.conversations() : data::RecordList<data::Conversation>{};
  const auto announcements = services_.announcements ? services_.announcements() : data::RecordList<data::Announcement>{};
  data::UnreadRecount::postUnreadMessage(services_.notifications,
                                         data::UnreadRecount::total(conversations, announcements));
}

void EnterpriseContactsViewController::observeNotices() {
  // Cleared first so that appearing again does not leave two observers for the same notice.
  observers_.clear();
  auto& center = services_.notifications;
  // Each handler is a member function pointer called on `this`. The tokens kept in `observers_`
  // hold the subscriptions, and clearing them ends the subscriptions.
  auto on = [&](const char* name, void (EnterpriseContactsViewController::*handler)(const platform::Notification&)) {
    observers_.push_back(center.observe(name, [this, handler](const platform::Notification& n) { (this->*handler)(n); }));
  };
  // These notices only end the pull-to-refresh: a lost connection or a stopped server stops the
  // spinner.
  auto ends = [&](const char* name) {
    observers_.push_back(center.observe(name, [this](const platform::Notification&) { removeFresh(); }));
  };
  on(names::kDownloadAvatarNotification, &EnterpriseContactsViewController::updateAvatar);
  on(names::kUserInfoFinishNotification, &EnterpriseContactsViewController::updateInfo);
  // LSV and LIM replies are handled the same way: each carries a list ID that `loadDataWith`
  // matches against the shown page.
  on(names::kLSVFinishNotification, &EnterpriseContactsViewController::loadLIMUser);
  on(names::kLIMFinishNotification, &EnterpriseContactsViewController::loadLIMUser);
  on(names::kUserStatusNotification, &EnterpriseContactsViewController::refreshUserCell);
  on(names::kAddGroupMember, &EnterpriseContactsViewController::addGroupMember);
  ends(names::kNetworkDisconnectedNotification);
  ends(names::kServerStopConnecteNotification);
  // A signature change rebuilds only the enterprise page.
  observers_.push_back(
      center.observe(names::kRefreshSignature, [this](const platform::Notification&) { loadEnterpriseArray(); }));
  on(names::kGroupContactList, &EnterpriseContactsViewController::loadGroupList);
  observers_.push_back(center.observe(
      names::kCreatNewGroup, [this](const platform::Notification&) { startRefreshOfPage(ContactsPageGroup); }));
  on(names::kGroupDeleteGroup, &EnterpriseContactsViewController::deleteGroupSuccess);
  on(names::kRenameGroup, &EnterpriseContactsViewController::groupRename);
  on(names::kGroupInformationChange, &EnterpriseContactsViewController::informationChange);
  on(names::kNotificationGroupReName, &EnterpriseContactsViewController::groupNameChange);
  on(names::kSearchFinishedeNotification, &EnterpriseContactsViewController::searchUsersFinished);
}

void EnterpriseContactsViewController::updateAvatar(const platform::Notification& n) {
  const auto account = firstAccountOf(n);
  if (!account) return;
  // An empty account cannot match a result, so only the search table is skipped; the pages are
  // still rebuilt.
  if (!account->empty() && isSearchTableview_) {
    for (const auto& result : shownResults_)
      if (result && result->userAccount == *account) {
        searchTable_->reloadData();
        break;
      }
  }
  rebuildPagesOnce();
}

// Avatar and details notices come in bursts (a page's rows ask for their
// pictures together): the pages are rebuilt once for all the notices of one
// turn of the event loop.
void EnterpriseContactsViewController::rebuildPagesOnce() {
  // While a rebuild is pending, later notices add nothing. The flag is reset inside the delayed
  // step, so a notice that arrives after it runs schedules a new rebuild.
  if (pagesRebuildPending_) return;
  pagesRebuildPending_ = true;
  ui::after(this, 0, [this] {
    pagesRebuildPending_ = false;
    loadEnterpriseArray();
    loadContactArray();
  });
}

// Acts only while a search is shown. Only the first account of the notice is used, and only its
// first matching row is reloaded.
void EnterpriseContactsViewController::updateInfo(const platform::Notification& n) {
  const auto* users = platform::objectAs<UserMap>(n);
  if (!isSearchTableview_ || !users || users->empty()) return;
  const auto& [account, record] = *users->begin();
  const auto& results = shownResults_;
  for (std::size_t row = 0; row < results.size(); ++row) {
    if (!results[row] || results[row]->userAccount != account) continue;
    auto& directory = data::UsersManager::sharedManager().usersDict();
    // The directory's record takes the new avatar name because person rows read avatars from the
    // directory, not from the search record.
    if (auto known = directory.find(account); known != directory.end() && known->second && record)
      known->second->avatarName = record->avatarName;
    searchTable_->reloadRowsAtIndexPaths({ui::IndexPath{0, static_cast<int>(row)}});
    return;
  }
}

void EnterpriseContactsViewController::loadLIMUser(const platform::Notification& n) {
  const auto* listID = platform::objectAs<std::string>(n);
  if (!listID) return;
  // The list ID is copied into the delayed step, because the notice's object is not kept after the
  // handler returns.
  ui::after(this, kListingDelay, [this, id = *listID] { loadDataWith(id); });
}

void EnterpriseContactsViewController::loadDataWith(const std::string& listID) {
  auto noUsers = [] {
    ui::ProgressNotice::showError(QString::fromStdString(platform::localized(core::texts::kNoUsers)), kNoUsersNotice);
  };
  // A reply rebuilds a page only when it names the list that page stands on and that page is the
  // one shown. Other replies only stop the refresh.
  if (listID == pages_.orgID() && pages_.buttonTag() == ContactsPageEnterprise) {
    loadEnterpriseArray();
    if (pages_.enterpreseArray().empty()) noUsers();
  } else if (listID == pages_.contactID() && pages_.buttonTag() == ContactsPagePersonal) {
    loadContactArray();
    if (pages_.contactArray().empty()) noUsers();
  }
  // Runs whether or not the reply matched, so a reply for another list still ends the spinner.
  removeFresh();
}

void EnterpriseContactsViewController::refreshUserCell(const platform::Notification& n) {
  const auto* user = platform::objectAs<std::shared_ptr<data::QZUser>>(n);
  // Outside a search the pages show a new state when they are next drawn.
  if (!isSearchTableview_ || !user || !*user) return;
  // The results are reordered at once, but the table is redrawn only after `kSearchRedrawDelay`
  // with no further notice.
  searchResults_.applyPresence(**user);
  // A burst of notices gives one redraw.
  if (pendingSearchRedraw_) ui::cancelDelayed(pendingSearchRedraw_);
  pendingSearchRedraw_ = ui::after(this, kSearchRedrawDelay, [this] {
    pendingSearchRedraw_ = 0;
    refreshSearchResult();
  });
}

void EnterpriseContactsViewController::addGroupMember(const platform::Notification&) {
  // Only the picker acts on an added member; the tab itself lists no members.
  if (!isGroupChoose_ || !finishPickButton_) return;
  // Confirm is turned off and the page of the last tick is reloaded.
  finishPickButton_->setEnabled(false);
  if (ui::TableView* table = tableOfPage(lastTickPage_)) table->reloadData();
}

void EnterpriseContactsViewController::loadGroupList(const platform::Notification& n) {
  const auto* groups = platform::objectAs<GroupListRef>(n);
  if (!groups || !*groups) return;
  // The old groups are dropped at once. The new list is copied after `kListingDelay`, and the
  // lambda keeps the shared list alive until then.
  pages_.clearGroups();
  ui::after(this, kListingDelay, [this, list = *groups] {
    pages_.setGroups(*list);
    refreshTableViewWithTag(ContactsPageGroup);
  });
}

void EnterpriseContactsViewController::deleteGroupSuccess(const platform::Notification& n) {
  const auto* groupID = platform::objectAs<std::string>(n);
  // The group page is redrawn only when a group with that ID was found and removed.
  if (groupID && pages_.removeGroup(*groupID)) queueRedraw(ContactsPageGroup);
}

void EnterpriseContactsViewController::groupRename(const platform::Notification& n) {
  const auto* change = platform::objectAs<std::vector<std::string>>(n);
  // The object is [group ID, new name]; a shorter vector is ignored.
  if (change && change->size() >= 2 && pages_.renameGroup((*change)[0], (*change)[1])) queueRedraw(ContactsPageGroup);
}

void EnterpriseContactsViewController::informationChange(const platform::Notification& n) {
  const auto* message = platform::objectAs<MessageRef>(n);
  // A group information message with non-empty content reloads the group list from the server.
  if (message && *message && (*message)->content && !(*message)->content->empty()) startRefreshOfPage(ContactsPageGroup);
}

void EnterpriseContactsViewController::groupNameChange(const platform::Notification& n) {
  const auto* message = platform::objectAs<MessageRef>(n);
  if (!message || !*message || !(*message)->talkId || (*message)->talkId->empty()) return;
  const std::string& talkId = *(*message)->talkId;
  // The group ID is the part of the talk ID after the last underscore: "x_42" gives "42", and a
  // talk ID without an underscore is used whole.
  const std::string groupID = talkId.substr(talkId.rfind('_') == std::string::npos ? 0 : talkId.rfind('_') + 1);
  if (pages_.hasGroup(groupID)) startRefreshOfPage(ContactsPageGroup);
}

void EnterpriseContactsViewController::searchUsersFinished(const platform::Notification& n) {
  const auto* found = platform::objectAs<ContactSearchResults::UserList>(n);
  // Only the reply to the search this screen last sent is used (`searchTicket_`). A ticket of 0
  // means no search was sent, so the reply is dropped.
  if (!found || searchTicket_ == 0 || data::ConversationManager::sharedManager().answeredSearch() != searchTicket_)
    return;
  auto& directory = data::UsersManager::sharedManager();
  for (const auto& user : *found)
    if (user) directory.prepareToGetContactStatus(std::vector<data::UsersManager::AccountOrUser>{user});
  searchResults_.setResults(*found);
  refreshSearchResult();
}

}  // namespace screens
