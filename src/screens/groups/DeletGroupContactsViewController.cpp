/*
 * Lets the group owner tick members and remove them in one Confirm. GroupMembersScreen supplies
 * the member list and table and calls prepareRow for each row. Each row's button toggles that
 * member in picked_ through checkBtnClick. actionFinishPick sends the removal, moves the picks
 * into removed_ and waits for the server's notice, which observeOwnNotices routes to
 * removalConfirmed. That first matching notice pushes the members screen with everyone removed so
 * far, so the order is always pick, Confirm, then confirmation.
 */
#include "screens/groups/DeletGroupContactsViewController.h"

#include <algorithm>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/GroupOperations.h"
#include "data/MyUserManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/groups/ContactgroupViewController.h"
#include "screens/groups/GroupMemberChanges.h"
#include "screens/login/LoginLooks.h"
#include "screens/looks/LocalizedText.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomBarViews.h"
#include "ui/DetailContactCell.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace screens {

namespace names = core::notifications;

namespace {

// Height of the bottom bar; the table's bottom inset grows by the same amount, so the last rows
// can scroll clear of the bar.
constexpr int kBarHeight = 66;
// Keeps the text before the first underscore, or all of it when there is none, so "abc_2" and
// "abc" give the same part; a missing ID becomes "".
std::string idPart(const data::OptionalText& id) { return id.value_or("").substr(0, id.value_or("").find('_')); }

}  // namespace

DeletGroupContactsViewController::DeletGroupContactsViewController(GroupMemberServices services, std::string groupID,
                                                                   std::string, std::string groupName,
                                                                   ui::Screen* returnTo, QWidget* parent)
    : GroupMembersScreen(std::move(services), std::move(groupID), std::move(groupName), parent), returnTo_(returnTo) {
  setObjectName("DeletGroupContactsViewController");
}

void DeletGroupContactsViewController::viewDidLoad() {
  GroupMembersScreen::viewDidLoad();
  // The custom back item pops with a null target, replacing the standard back button that is
  // hidden below.
  ui::BarButtonItem* back = ui::leftBarButtonWithTitleImageName({}, "new_nav_back", [this] { popBackTo(nullptr); });
  if (ui::Button* button = back->customButton()) button->setAccessibleName(localizedText(core::texts::kBack));
  ui::setLeftNavBarItem(this, back);
  navigationItem()->setHidesBackButton(true);

  // Without the extra inset, the last rows would sit under the bar: a 66-point bar adds 66 to
  // whatever bottom inset the table already had.
  ui::EdgeInsets inset = tableView_->contentInset();
  inset.bottom += kBarHeight;
  tableView_->setContentInset(inset);
  // The button sits 18 points down in the bar, 41 high, with 20 points on each side; on a 375-wide
  // screen that is 335 wide.
  bottomBar_ = new ui::View(QRect(0, height() - kBarHeight, width(), kBarHeight), this);
  bottomBar_->setObjectName("removalBar");
  bottomBar_->setBackgroundColor(Qt::white);
  finishPickButton_ = new ui::Button(ui::ButtonType::Custom, bottomBar_);
  finishPickButton_->setObjectName("removalConfirmButton");
  finishPickButton_->setFrame(QRect(20, 18, width() - 40, 41));
  loginlooks::styleMainButton(finishPickButton_, localizedText(core::texts::kConfirm));
  finishPickButton_->titleLabel()->setFont(ui::boldSystemFont(17));
  finishPickButton_->setTitleColor(ui::colorWithHex("#191919", 1), ui::ControlStateHighlighted);
  finishPickButton_->setBackgroundImage(ui::Image::named("QZButton_Disable").resizableImage(ui::EdgeInsets{5, 5, 5, 5}),
                                        ui::ControlStateDisabled);
  finishPickButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { actionFinishPick(); });
  // Confirm stays disabled until checkBtnClick finds at least one pick.
  finishPickButton_->setEnabled(false);
  // Places the bar right away, since the bar did not exist during earlier layouts.
  layoutSubviews();
}

void DeletGroupContactsViewController::layoutSubviews() {
  GroupMembersScreen::layoutSubviews();
  // Layout can run before viewDidLoad has built the bar, and then there is nothing to place.
  if (!bottomBar_) return;
  bottomBar_->setFrame(QRect(0, height() - kBarHeight, width(), kBarHeight));
  finishPickButton_->setFrame(QRect(20, 18, width() - 40, 41));
  // Raised after every layout so the table, laid out by the base class, never covers the bar.
  bottomBar_->raise();
}

void DeletGroupContactsViewController::viewWillAppear(bool animated) {
  GroupMembersScreen::viewWillAppear(animated);
  // Coming back to the screen starts with Confirm disabled; it is enabled again by the next tick.
  if (finishPickButton_) finishPickButton_->setEnabled(false);
}

bool DeletGroupContactsViewController::isOwnRow(const data::QZUser& member) const {
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  // Compares only the part before "_" on both sides; with no own user record, no row counts as
  // one's own.
  return me && idPart(member.userID) == idPart(me->userID);
}

bool DeletGroupContactsViewController::isPicked(const data::QZUser& member) const {
  // Picks are matched by account, not by pointer, so a reloaded member record still shows as
  // ticked.
  return std::any_of(picked_.begin(), picked_.end(), [&](const auto& p) { return p->userAccount == member.userAccount; });
}

void DeletGroupContactsViewController::prepareRow(ui::DetailContactCell& cell, const data::QZUser& member, int row) {
  cell.textLabel()->setFont(ui::systemFont(16));
  ui::Button* rowButton = cell.bgBtn();
  // The own row is read as the person, unavailable, and takes no tick.
  if (isOwnRow(member)) {
    cell.setUnpickable(localizedText(core::texts::kThisIsYou));
    return;
  }
  // The row button's action carries the row index; checkBtnClick reads the member from the list at
  // call time.
  cell.setPicking(true, isPicked(member));
  rowButton->setTag(row);
  rowButton->addTarget(ui::TouchUpInside, [this, row](ui::Control*) { checkBtnClick(row); });
}

void DeletGroupContactsViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  // Only the own row lets a tap through to the table.
  table.deselectRowAtIndexPath(indexPath, true);
}

void DeletGroupContactsViewController::checkBtnClick(int row) {
  const auto& members = list_.members();
  // A row index from a list that has since shrunk is ignored.
  if (row < 0 || row >= static_cast<int>(members.size())) return;
  const auto& member = members[static_cast<std::size_t>(row)];
  // Repeats the own-row guard, so a stray click on the own row cannot pick the user.
  if (isOwnRow(*member)) return;
  // Toggles by account: a second tick on a picked member removes every pick with that account.
  if (isPicked(*member))
    std::erase_if(picked_, [&](const auto& p) { return p->userAccount == member->userAccount; });
  else
    picked_.push_back(member);
  // The whole table reloads so each row's tick is redrawn from picked_.
  tableView_->reloadData();
  finishPickButton_->setEnabled(!picked_.empty());
}

void DeletGroupContactsViewController::actionFinishPick() {
  if (picked_.empty()) return;
  // The whole pick goes in one request, then the members leave the shown list before the server
  // answers.
  data::GroupOperations::shared().removeMembers(groupID(), data::OptionalText(groupName_), picked_);
  list_.remove(picked_);
  // Sent once: a second Confirm has nothing to send.
  removed_.insert(removed_.end(), picked_.begin(), picked_.end());
  picked_.clear();
  // Only after this flag is set does a removal notice open the members screen.
  awaitingConfirmation_ = true;
  finishPickButton_->setEnabled(false);
  tableView_->reloadData();
}

void DeletGroupContactsViewController::observeOwnNotices() {
  // The screen listens only for member removals; other notices reach removalConfirmed only through
  // this name.
  observe(names::kDeleteGroupMember, [this](const platform::Notification& n) { removalConfirmed(n); });
}

void DeletGroupContactsViewController::removalConfirmed(const platform::Notification& n) {
  // Only the first confirmation of a removal started here, for this group.
  if (!awaitingConfirmation_ || group_member_changes::groupOfRemoval(n) != groupID()) return;
  awaitingConfirmation_ = false;
  ui::NavigationController* navigation = navigationController();
  // Without a navigation controller the confirmation is used up and no screen opens.
  if (!navigation) return;
  auto* members = new ContactgroupViewController(services_, groupID(), "", groupName_, returnTo_);
  // Hands over every member removed since the screen opened, not just the last Confirm's picks.
  members->setDeleteMemberArr(removed_);
  members->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(members, true);
}

}  // namespace screens
