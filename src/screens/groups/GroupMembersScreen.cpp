/*
 * Implements the shared base of the members and removal screens: a one-section table of stored
 * members, a server request with a timeout, and directory notices followed only between
 * viewWillAppear and viewWillDisappear. viewDidLoad builds the table and refresh header and loads
 * the stored list; each appearance subscribes again and asks again. A listing notice for this
 * group's list ID ends the wait; a LIM failure for it, or the kListWait timer, ends it with a
 * failure line. Subclasses give the row check boxes, the pull duration and their own notices
 * through the virtual hooks.
 */
#include "screens/groups/GroupMembersScreen.h"

#include <algorithm>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "data/DirectoryCodes.h"
#include "data/DirectoryFailure.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ChatGroupEvents.h"
#include "screens/contacts/DirectoryNotices.h"
#include "screens/groups/ScreensOfGroup.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Delays.h"
#include "ui/DetailContactCell.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace names = core::notifications;

GroupMembersScreen::GroupMembersScreen(GroupMemberServices services, std::string groupID, std::string groupName,
                                       QWidget* parent)
    : ui::Screen(parent),
      services_(std::move(services)),
      list_(data::QZDAO::sharedDAO(), data::UsersManager::sharedManager(), std::move(groupID)),
      groupName_(std::move(groupName)),
      personSources_{data::UsersManager::sharedManager(), data::MyUserManager::sharedManager(), services_.picture} {
  setBackgroundColor(QColor(250, 250, 250));
  // Tags the screen with its group ID, the same key membershipEnded hands to closeScreensOfGroup.
  markAsScreenOfGroup(*this, list_.groupID());
}

GroupMembersScreen::~GroupMembersScreen() {
  // The pending timer captures `this`, so it is cancelled first; then the subscriptions go and the
  // table stops asking this screen for rows.
  ui::cancelDelayed(listWait_);
  observers_.clear();
  if (tableView_) tableView_->setDataSource(nullptr);
}

void GroupMembersScreen::viewDidLoad() {
  setTitle(QString::fromStdString(platform::localized(core::texts::kGroupMembers)));
  tableView_ = new ui::TableView(rect(), ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("groupMembersTable");
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setTableFooterView(new ui::View(QRect(0, 0, width(), 0)));
  tableView_->setAlwaysBounceVertical(true);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  header_ = new ui::RefreshHeaderView(tableView_);
  header_->setDelegate(this);
  // The stored list shows at once, before any server reply arrives.
  loadDataSource();
}

void GroupMembersScreen::layoutSubviews() {
  if (tableView_) tableView_->setFrame(rect());
}

void GroupMembersScreen::viewWillAppear(bool) {
  // Subscribing and asking on every appearance picks up a list that changed while the screen was
  // hidden.
  observeNotices();
  memberRefresh();
}

void GroupMembersScreen::viewWillDisappear(bool) {
  // Dropping the tokens ends every subscription, so a hidden screen reacts to no notice and
  // isObserving turns false.
  observers_.clear();
  ui::ProgressNotice::dismiss();
}

void GroupMembersScreen::memberRefresh() {
  // The request uses the view item type, the same type listID builds so the reply and failure
  // notices can be matched.
  data::UsersManager::sharedManager().prepareToGetUserListAndType(groupID(), data::ItemTypeView);
  // An empty list is still loading until the server's list comes, or fails.
  if (tableView_) tableView_->setEmptyListText(QString::fromStdString(platform::localized(core::texts::kLoading)), true);
  // Cancelling first keeps a single timer: a pull 10 s after appearing restarts the count, so the
  // failure line would come at 25 s, not 15 s.
  ui::cancelDelayed(listWait_);
  listWait_ = ui::after(this, kListWait, [this] { listFailed(); });
}

std::string GroupMembersScreen::listID() const {
  return data::typedId(data::serverIdPart(groupID()), data::ItemTypeView);
}

void GroupMembersScreen::listArrived() {
  ui::cancelDelayed(listWait_);
  // A zero handle records that no wait is pending.
  listWait_ = 0;
  // Only the empty-state text changes here; the rows come from loadDataSource in the same listing
  // notice.
  if (tableView_) tableView_->setEmptyListText(QString::fromStdString(platform::localized(core::texts::kNoMembers)));
}

void GroupMembersScreen::listFailed() {
  ui::cancelDelayed(listWait_);
  listWait_ = 0;
  // A pull in progress ends with it.
  if (header_ && header_->isRefreshing()) endFresh();
  if (tableView_) tableView_->setEmptyListText(QString::fromStdString(platform::localized(core::texts::kListNotLoaded)));
}

void GroupMembersScreen::loadDataSource() {
  list_.load();
  if (tableView_) tableView_->reloadData();
}

void GroupMembersScreen::observe(const char* name, std::function<void(const platform::Notification&)> handler) {
  observers_.push_back(services_.notifications.observe(name, std::move(handler)));
}

void GroupMembersScreen::observeNotices() {
  // Cleared first so a repeated call, such as two appearances without a disappearance, does not
  // register every handler twice.
  observers_.clear();
  observe(names::kDownloadAvatarNotification, [this](const platform::Notification& n) {
    const auto account = firstAccountOf(n);
    if (!account || account->empty()) return;
    // Only the row of that account reloads; an account not listed, or none, changes nothing.
    if (const auto row = list_.rowOf(*account)) tableView_->reloadRowsAtIndexPaths({ui::IndexPath{0, *row}});
  });
  observe(names::kUserInfoFinishNotification, [this](const platform::Notification& n) {
    const auto* users = platform::objectAs<DirectoryUserMap>(n);
    // Only the first entry of the map is used; an empty map or an empty first key is ignored.
    if (!users || users->empty() || users->begin()->first.empty()) return;
    const auto& [account, record] = *users->begin();
    const auto row = list_.rowOf(account);
    if (!row) return;
    auto& directory = data::UsersManager::sharedManager().usersDict();
    // The new avatar name goes into the shared directory record, which load put into the list when
    // the directory held it, before the row reloads.
    if (auto known = directory.find(account); known != directory.end() && known->second && record)
      known->second->avatarName = record->avatarName;
    tableView_->reloadRowsAtIndexPaths({ui::IndexPath{0, *row}});
  });
  observe(names::kUserStatusNotification, [this](const platform::Notification& n) {
    const auto* user = platform::objectAs<std::shared_ptr<data::QZUser>>(n);
    if (!user || !*user) return;
    // applyPresence sorts again, so the whole table reloads rather than one row.
    if (list_.applyPresence(**user)) tableView_->reloadData();
  });
  observe(names::kLIMFinishNotification, [this](const platform::Notification& n) {
    const auto* listed = platform::objectAs<std::string>(n);
    // Any listing reloads the stored list, but only this group's list ID ends the wait.
    if (listed && *listed == listID()) listArrived();
    loadDataSource();
  });
  observe(names::kDirectoryOperationFailed, [this](const platform::Notification& n) {
    const auto* failure = platform::objectAs<data::DirectoryFailure>(n);
    // Only a LIM failure whose subject is this group's list ID counts; other directory failures
    // are ignored.
    if (failure && failure->verb == core::verbs::kLIM && failure->subject == listID()) listFailed();
  });
  observe(names::kGroupInformationChange, [this](const platform::Notification& n) { membershipEnded(n); });
  observeOwnNotices();
}

void GroupMembersScreen::membershipEnded(const platform::Notification& n) {
  const auto* message = platform::objectAs<std::shared_ptr<data::Message>>(n);
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  if (!message || !*message || !me) return;
  // Only a Removed event for the own account in this group closes anything; other group messages
  // pass.
  if (chatGroupEventFor(**message, groupID(), me->userAccount.value_or("")) != ChatGroupEvent::Removed) return;
  // Without a navigation controller nothing closes.
  if (ui::NavigationController* navigation = navigationController()) closeScreensOfGroup(*navigation, groupID());
}

int GroupMembersScreen::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(list_.members().size());
}

double GroupMembersScreen::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return contact_rows::kRowHeight;
}

QString GroupMembersScreen::identityOfRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto& members = list_.members();
  // An out-of-range row gives an empty identity instead of indexing past the vector.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(members.size())) return {};
  return QString::fromStdString(members[static_cast<std::size_t>(indexPath.row)]->userAccount.value_or(""));
}

ui::TableViewCell* GroupMembersScreen::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  const auto& members = list_.members();
  // An out-of-range row gets a blank row rather than a member.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(members.size())) return contact_rows::emptyRow(table);
  const data::QZUser& member = *members[static_cast<std::size_t>(indexPath.row)];
  ui::DetailContactCell* cell = contact_rows::personRow(table, member, personSources_);
  cell->setIndexPath(indexPath);
  // Any actions the cell's button already carries are removed before prepareRow sets this row's.
  cell->bgBtn()->removeAllActions();
  prepareRow(*cell, member, indexPath.row);
  return cell;
}

void GroupMembersScreen::refreshViewBeginRefreshing(ui::RefreshHeaderView&) {
  memberRefresh();
  // The notice is dismissed by endFresh, by listFailed during a pull, or when the screen
  // disappears.
  ui::ProgressNotice::show(QString::fromStdString(platform::localized(core::texts::kLoading)), false);
  // This timer is separate from listWait_ and is not cancelled when the list arrives, so the pull
  // still ends after refreshSeconds.
  ui::after(this, refreshSeconds(), [this] { endFresh(); });
}

void GroupMembersScreen::endFresh() {
  // The header may not exist yet; the notice is dismissed either way.
  if (header_) header_->endRefreshing();
  ui::ProgressNotice::dismiss();
}

void GroupMembersScreen::popBackTo(ui::Screen* target) {
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  // With `this`, a null target or one no longer on the stack, one screen is popped; with no
  // navigation controller nothing happens.
  if (target && target != this && std::find(stack.begin(), stack.end(), target) != stack.end())
    navigation->popToViewController(target, true);
  else
    navigation->popViewController(true);
}

}  // namespace screens
