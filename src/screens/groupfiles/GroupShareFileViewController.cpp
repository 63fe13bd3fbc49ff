/*
 * Lists one group's shared files in a table with a pull-to-refresh header. viewWillAppear
 * subscribes to the list and failure notifications and asks the directory manager for the list
 * when no rows are held. requestList starts a timeout, and both the timeout and a matching
 * directory failure lead to showFailure. A list for this group is copied and applied after
 * kApplyDelay, which cancels the wait, stops the spinner and reloads the rows. Rows are drawn from
 * groupAttachArray_, and a tap hands the row's attachment to openGroupShareFileDetail.
 */
#include "screens/groupfiles/GroupShareFileViewController.h"

#include <chrono>

#include "core/NotificationNames.h"
#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "data/DirectoryFailure.h"
#include "data/AppPrefsManager.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/files/FileOpenings.h"
#include "screens/groupfiles/GroupShareFileCell.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "ui/Delays.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace screens::groupfiles {

namespace names = core::notifications;

namespace {

// The delay before an arrived list replaces the rows. No handle is kept to this delayed apply, so
// neither viewWillDisappear nor a new request cancels it.
constexpr double kApplyDelay = 0.2;
// The screen gives up when the directory does (the request still waits as
// long again for a late list, which this screen shows if it is still up).
constexpr double kRefreshTimeout =
    std::chrono::duration<double>(data::UsersManager::kGroupFilesAnswerWait).count();

}  // namespace

GroupShareFileViewController::GroupShareFileViewController(std::string orgID, platform::NotificationCenter& notifications,
                                                           std::string orgType, std::string orgName, QWidget* parent)
    : ui::Screen(parent),
      orgID_(std::move(orgID)),
      notifications_(notifications),
      orgType_(std::move(orgType)),
      orgName_(std::move(orgName)) {
  setObjectName("GroupShareFileViewController");
  setTitle(QString::fromStdString(platform::localized(core::texts::kGroupShareFiles)));
}

// The pending wait is cancelled so showFailure cannot run after destruction. The table and header
// are unhooked from this screen before its members go away.
GroupShareFileViewController::~GroupShareFileViewController() {
  ui::cancelDelayed(refreshTimeout_);
  if (header_) header_->setDelegate(nullptr);
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setTableDelegate(nullptr);
  }
}

void GroupShareFileViewController::viewDidLoad() {
  setBackgroundColor(QColor(250, 250, 250));
  table_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  table_->setObjectName("GroupShareFileTable");
  table_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  table_->setBackgroundColor(Qt::transparent);
  table_->setDataSource(this);
  table_->setTableDelegate(this);
  // The header is attached to the table, so a pull on the table reaches refreshViewBeginRefreshing
  // through the delegate set next.
  header_ = new ui::RefreshHeaderView(table_);
  header_->setDelegate(this);
  // Until the first listing arrives the list is loading, then it may be empty.
  table_->setEmptyListText(QString::fromStdString(platform::localized(core::texts::kLoading)), true);
  // One layout pass here gives the table its frame at once, before any resize.
  layoutSubviews();
}

void GroupShareFileViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  // table_ is null until viewDidLoad, and layout can run before it.
  if (table_) table_->setFrame(rect());
}

void GroupShareFileViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  // The tokens keep the subscriptions alive. Resetting them in viewWillDisappear ends delivery, so
  // lists and failures are received only while the screen is showing; each appearance subscribes
  // anew.
  listObserver_ = notifications_.observe(names::kGroupAttachList,
                                         [this](const platform::Notification& n) { loadAttachList(n); });
  failureObserver_ = notifications_.observe(names::kDirectoryOperationFailed,
                                            [this](const platform::Notification& n) { listFailed(n); });
  // An empty listing also leaves the array empty, so after one, every reappearance asks again.
  if (groupAttachArray_.empty()) requestList();
  // Reloads even without a new list, so the rows match the array already held.
  if (table_) table_->reloadData();
}

void GroupShareFileViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  listObserver_.reset();
  failureObserver_.reset();
  // The list is asked for again when the screen comes back without one.
  ui::cancelDelayed(refreshTimeout_);
  // Zero marks that no wait is pending.
  refreshTimeout_ = 0;
}

// A pull takes the same path as the first load.
void GroupShareFileViewController::refreshViewBeginRefreshing(ui::RefreshHeaderView&) { requestList(); }

void GroupShareFileViewController::requestList() {
  data::UsersManager::sharedManager().loadAllGroupShareFile(orgID_);
  // Rows already shown stay; the loading text shows only while the table has no rows.
  if (table_) table_->setEmptyListText(QString::fromStdString(platform::localized(core::texts::kLoading)), true);
  // A wait left from an earlier request must not end this one early.
  ui::cancelDelayed(refreshTimeout_);
  // The token is kept so that a list or a failure can cancel this wait. If nothing does,
  // showFailure runs when it fires.
  refreshTimeout_ = ui::after(this, kRefreshTimeout, [this] { showFailure(); });
}

void GroupShareFileViewController::listFailed(const platform::Notification& notification) {
  const auto* failure = platform::objectAs<data::DirectoryFailure>(notification);
  // Failures without a DirectoryFailure object, for another verb, or for another group's subject
  // are ignored.
  if (!failure || failure->verb != core::verbs::kLVF || failure->subject != orgID_) return;
  showFailure();
}

void GroupShareFileViewController::showFailure() {
  // Reached from both the timeout and the failure notification. Rows already held stay; only the
  // empty-list text changes.
  ui::cancelDelayed(refreshTimeout_);
  refreshTimeout_ = 0;
  removeFresh();
  if (table_) table_->setEmptyListText(QString::fromStdString(platform::localized(core::texts::kListNotLoaded)));
}

void GroupShareFileViewController::removeFresh() {
  // header_ is a QPointer, so this is skipped once the header is gone.
  if (header_) header_->endRefreshing();
}

// The replies name no group: the directory manager tells which request a
// list answers, and another group's list is not shown here.
void GroupShareFileViewController::loadAttachList(const platform::Notification& notification) {
  const auto* listing = platform::objectAs<data::GroupAttachListing>(notification);
  // A listing without a files pointer is ignored like one for another group.
  if (!listing || !listing->files || listing->groupID != orgID_) return;
  // A copy: the manager goes on changing its own list as later replies arrive.
  std::vector<AttachmentRef> files = *listing->files;
  ui::after(this, kApplyDelay, [this, files = std::move(files)]() mutable {
    // This cancels whatever wait is current when the apply runs, which may belong to a request
    // made during the 0.2 s delay.
    ui::cancelDelayed(refreshTimeout_);
    removeFresh();
    groupAttachArray_ = std::move(files);
    if (!table_) return;
    // From here on an empty table reads "no shared files" instead of loading.
    table_->setEmptyListText(QString::fromStdString(platform::localized(core::texts::kNoSharedFiles)));
    table_->reloadData();
  });
}

// ------------------------------------------------------------------ rows

int GroupShareFileViewController::numberOfRowsInSection(ui::TableView&, int) {
  // The section index is ignored; every attachment is one row.
  return static_cast<int>(groupAttachArray_.size());
}

ui::TableViewCell* GroupShareFileViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
  // The cast relies on only GroupShareFileCell being registered under this identifier on this
  // table.
  auto* cell = static_cast<GroupShareFileCell*>(table.dequeueReusableCellWithIdentifier(GroupShareFileCell::kReuseIdentifier));
  if (!cell) cell = new GroupShareFileCell(ui::CellStyle::Subtitle, GroupShareFileCell::kReuseIdentifier);
  // A fresh selection background is made on every call, for reused cells too.
  auto* selected = new ui::View;
  selected->setBackgroundColor(QColor(235, 235, 235));
  cell->setSelectedBackgroundView(selected);
  // An out-of-range row returns the cell as is, so a reused cell keeps its earlier texts.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(groupAttachArray_.size())) return cell;
  // Entries are dereferenced, so the array must hold no null pointers.
  const data::GroupAttachment& file = *groupAttachArray_[static_cast<std::size_t>(indexPath.row)];
  const QString name = QString::fromStdString(file.groupAttachName.value_or(""));
  cell->textLabel()->setText(name);
  cell->setAccessibleName(name);
  // The icon is picked from the file name, so a file without a name gets whatever icon an empty
  // name maps to.
  cell->imageView()->setImage(ui::Image::named(rowtexts::fileIconName(name, false)));
  cell->avatarMaskView()->hide();
  // The size text, two spaces, then the uploader's name; a missing size or name leaves its part
  // empty.
  cell->detailTextLabel()->setText(QString("%1  %2").arg(
      QString::fromStdString(core::convertToFileSize(file.groupAttachSize.value_or(""))),
      QString::fromStdString(file.groupAttachSendName.value_or(""))));
  // A date that customStringFromDate cannot turn into text leaves the label empty.
  cell->dateLabel()->setText(
      QString::fromStdString(data::AppPrefsManager::customStringFromDate(file.groupAttachSendDate).value_or("")));
  return cell;
}

void GroupShareFileViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  // Deselecting comes first, so the highlight clears even when the row is out of range.
  table.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(groupAttachArray_.size())) return;
  openFile(groupAttachArray_[static_cast<std::size_t>(indexPath.row)]);
}

void GroupShareFileViewController::openFile(const AttachmentRef& file) {
  openGroupShareFileDetail(*this, notifications_, file, orgID_);
}

}  // namespace screens::groupfiles
