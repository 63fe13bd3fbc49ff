/*
 * Shows one group's shared files in a table with a pull-to-refresh header, fed by the directory
 * manager's group attachment list notification. Each appearance subscribes to that notification
 * and asks for the list only while no rows are held; disappearing drops the subscription. A list
 * is taken only when the manager's current request group is this group; it is copied and, after a
 * short delay, replaces the rows and ends any refresh. A pull asks again and ends the refresh
 * after a timeout even without an answer. Selecting a row pushes that file's detail screen.
 */
#include "screens/files/GroupShareFileViewController.h"

#include "core/NotificationNames.h"
#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/files/GroupShareFileCell.h"
#include "screens/files/GroupShareFileDetailViewController.h"
#include "screens/messages/MessageRowTexts.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Delays.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"

namespace screens {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }
QString localizedText(const char* key) { return qs(platform::localized(key)); }

ui::View* selectedBackground() {
  auto* view = new ui::View;
  view->setBackgroundColor(QColor(235, 235, 235));
  return view;
}

}  // namespace

GroupShareFileViewController::GroupShareFileViewController(std::string orgID, std::string orgType,
                                                           std::string orgName,
                                                           platform::NotificationCenter& notifications,
                                                           QWidget* parent)
    : ui::Screen(parent),
      orgID_(std::move(orgID)),
      orgType_(std::move(orgType)),
      orgName_(std::move(orgName)),
      notifications_(notifications) {
  setObjectName("GroupShareFileViewController");
  setBackgroundColor(QColor(250, 250, 250));
}

// Drops the subscription and detaches the table from this data source first, so neither a
// notification nor a table callback reaches a screen being destroyed.
GroupShareFileViewController::~GroupShareFileViewController() {
  listObserver_ = {};
  if (tableView_) tableView_->setDataSource(nullptr);
}

// A missing size or uploader counts as empty text.
QString GroupShareFileViewController::detailText(const data::GroupAttachment& file) {
  return qs(core::convertToFileSize(file.groupAttachSize.value_or("")) + "  " + file.groupAttachSendName.value_or(""));
}

void GroupShareFileViewController::viewDidLoad() {
  setTitle(localizedText(core::texts::kGroupShareFiles));
  // The back button pops only when this screen sits in a navigation controller.
  ui::BarButtonItem* back = ui::leftBarButtonWithTitleImageName({}, "new_nav_back", [this] {
    if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
  });
  if (ui::Button* button = back->customButton()) button->setAccessibleName(localizedText(core::texts::kBack));
  ui::setLeftNavBarItem(this, back);

  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("groupShareFilesTable");
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setTableFooterView(new ui::View(QRect(0, 0, width(), 0)));
  tableView_->setAlwaysBounceVertical(true);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  header_ = new ui::RefreshHeaderView(tableView_);
  header_->setDelegate(this);
  // Gives the new table its frame at once; later size changes reach it through layoutSubviews.
  layoutSubviews();
}

void GroupShareFileViewController::layoutSubviews() {
  if (tableView_) tableView_->setFrame(QRect(0, 0, width(), height()));
}

void GroupShareFileViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  // Replaces any earlier token, so each appearance holds exactly one subscription; lists posted
  // while the screen is hidden are not seen.
  listObserver_ = notifications_.observe(core::notifications::kGroupAttachList,
                                         [this](const platform::Notification& n) { loadAttachList(n); });
  // Only an empty screen asks on appearing, so coming back from a detail screen keeps the rows
  // already shown.
  if (groupAttachArray_.empty()) data::UsersManager::sharedManager().loadAllGroupShareFile(orgID_);
  if (tableView_) tableView_->reloadData();
}

void GroupShareFileViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  listObserver_ = {};
}

void GroupShareFileViewController::loadAttachList(const platform::Notification& notification) {
  // The replies name no group; the directory manager tells whose request this list answers.
  if (data::UsersManager::sharedManager().groupAttachListGroupID() != orgID_) return;
  const auto* list = platform::objectAs<std::shared_ptr<data::UsersManager::AttachmentList>>(notification);
  // A notification carrying no list, or a null list, is ignored.
  if (!list || !*list) return;
  // A copy: the manager goes on changing its own list.
  auto copy = **list;
  // The rows change kListDelay (0.2) seconds later; ending the refresh there also stops a pull's
  // spinner once its answer is shown.
  ui::after(this, kListDelay, [this, copy = std::move(copy)] {
    removeFresh();
    groupAttachArray_ = copy;
    if (tableView_) tableView_->reloadData();
  });
}

void GroupShareFileViewController::refreshViewBeginRefreshing(ui::RefreshHeaderView&) {
  data::UsersManager::sharedManager().loadAllGroupShareFile(orgID_);
  // If no list arrives, the header stops refreshing after kRefreshTimeout (15) seconds.
  ui::after(this, kRefreshTimeout, [this] { removeFresh(); });
}

void GroupShareFileViewController::removeFresh() {
  if (header_) header_->endRefreshing();
}

int GroupShareFileViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(groupAttachArray_.size());
}

double GroupShareFileViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

ui::TableViewCell* GroupShareFileViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                       const ui::IndexPath& indexPath) {
  // Reuses a queued cell when the table has one; a new cell gets the gray selected background
  // once, at creation.
  auto* cell = static_cast<GroupShareFileCell*>(table.dequeueReusableCellWithIdentifier(GroupShareFileCell::kReuseIdentifier));
  if (!cell) {
    cell = new GroupShareFileCell(ui::CellStyle::Subtitle, GroupShareFileCell::kReuseIdentifier);
    cell->setSelectedBackgroundView(selectedBackground());
  }
  const int row = indexPath.row;
  // A row outside the list returns the cell unfilled, possibly still holding a reused row's texts.
  if (row < 0 || row >= static_cast<int>(groupAttachArray_.size())) return cell;
  const data::GroupAttachment& file = *groupAttachArray_[static_cast<std::size_t>(row)];
  const QString name = qs(file.groupAttachName.value_or(""));
  cell->textLabel()->setText(name);
  cell->imageView()->setImage(ui::Image::named(rowtexts::fileIconName(name, false)));
  cell->detailTextLabel()->setText(detailText(file));
  // A send date the prefs manager cannot format leaves the date label empty.
  cell->dateLabel()->setText(qs(data::AppPrefsManager::customStringFromDate(file.groupAttachSendDate).value_or("")));
  cell->setAccessibleName(name);
  // Lets the cell measure the new detail text again and move the date label after it.
  cell->setNeedsLayout();
  return cell;
}

void GroupShareFileViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  // Deselects before the checks, so the highlight goes away even when the row is out of range or
  // there is no navigation controller.
  table.deselectRowAtIndexPath(indexPath, true);
  const int row = indexPath.row;
  if (row < 0 || row >= static_cast<int>(groupAttachArray_.size())) return;
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  // The detail screen gets the same shared attachment object, this group's ID and the notification
  // center.
  navigation->pushViewController(
      new GroupShareFileDetailViewController(groupAttachArray_[static_cast<std::size_t>(row)], orgID_, notifications_),
      true);
}

}  // namespace screens
