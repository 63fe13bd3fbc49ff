/*
 * Shows the group's settings rows from GroupSettings and opens the screen or action for each row.
 * While the screen shows, notices about dissolving, information changes, transfer and the group
 * list go to GroupSettings. Its answers come back as a Reaction, which react carries out, or as a
 * flag that reloads the table. Screens pushed from here are marked as the group's, so
 * closeScreensOfGroup can close them together. Observers live only between viewWillAppear and
 * viewWillDisappear.
 */
#include "screens/groups/GroupManagerViewController.h"

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ConversationManager.h"
#include "data/GroupOperations.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "screens/groups/GroupLooks.h"
#include "screens/groups/GroupManagerItemCell.h"
#include "screens/groups/ScreensOfGroup.h"
#include "screens/groups/TransferGroupViewController.h"
#include "screens/looks/BackBarItem.h"
#include "ui/AlertView.h"
#include "ui/Delays.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace texts = core::texts;
namespace notes = core::notifications;
using namespace group_looks;
using Row = GroupSettings::Row;

GroupManagerViewController::GroupManagerViewController(GroupScreenServices services,
                                                       const data::EnterpriseOrg& group, QWidget* parent)
    : ui::Screen(parent),
      services_(std::move(services)),
      settings_(std::make_unique<GroupSettings>(group, data::MyUserManager::sharedManager().myUserInfo())) {
  setObjectName("GroupManagerViewController");
  // Marking this screen lets closeScreensOfGroup close it along with the group's other screens.
  markAsScreenOfGroup(*this, settings_->groupID());
  setTitle(localizedText(texts::kGroupSettings));
  setBackgroundColor(kBackground);
}

void GroupManagerViewController::viewDidLoad() {
  installBackItem(this);
  tableView_ = new ui::TableView(ui::TableViewStyle::Grouped, this);
  tableView_->setObjectName("groupSettingsTable");
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setBackgroundColor(kBackground);
}

void GroupManagerViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  // The table has not been created before viewDidLoad, so early layouts skip it.
  if (tableView_) tableView_->setFrame(rect());
}

void GroupManagerViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  auto& n = services_.notifications;
  // Cleared first, so each appearance holds exactly one observer per notice.
  observers_.clear();
  observers_.push_back(n.observe(notes::kGroupDeleteGroup, [this](const platform::Notification& note) {
    // A notice whose object is not a string is ignored.
    if (const auto* id = platform::objectAs<std::string>(note)) react(settings_->groupDeleted(*id));
  }));
  observers_.push_back(n.observe(notes::kGroupInformationChange, [this](const platform::Notification& note) {
    const auto* message = platform::objectAs<std::shared_ptr<data::Message>>(note);
    if (message && *message) react(settings_->controlMessageArrived(**message));
  }));
  observers_.push_back(n.observe(notes::kTransferGroup, [this](const platform::Notification& note) {
    const auto* pair = platform::objectAs<std::vector<std::string>>(note);
    // A reply that is not a list of strings, or one GroupSettings turns down, leaves the table as
    // it is.
    if (pair && settings_->transferArrived(*pair)) tableView_->reloadData();
  }));
  observers_.push_back(n.observe(notes::kGroupContactList, [this](const platform::Notification& note) {
    groupListArrived(note);
  }));
  // The group list is asked for on each appearance; its reply arrives through the
  // kGroupContactList observer.
  data::GroupOperations::shared().listGroups();
}

void GroupManagerViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  ui::ProgressNotice::dismiss();
  // Dropping the tokens stops notices from reaching a hidden screen.
  observers_.clear();
}

void GroupManagerViewController::groupListArrived(const platform::Notification& notification) {
  const auto* list = platform::objectAs<std::shared_ptr<data::UsersManager::GroupList>>(notification);
  if (!list || !*list) return;
  // The manager's own list: read when the delay is over, as it is then.
  std::weak_ptr<data::UsersManager::GroupList> groups = *list;
  ui::after(this, kGroupListDelay, [this, groups] {
    auto held = groups.lock();
    if (held && settings_->groupListArrived(*held)) tableView_->reloadData();
  });
}

void GroupManagerViewController::react(const GroupSettings::Reaction& reaction) {
  // Steps run in a fixed order: drop the conversation, send requests, then leave the screen.
  if (reaction.removeConversation) {
    data::ConversationManager::sharedManager().removeConversationByID(settings_->groupID());
    tableView_->reloadData();
  }
  if (reaction.listGroups) data::GroupOperations::shared().listGroups();
  if (reaction.listMembers) data::GroupOperations::shared().listMembers(settings_->groupID());
  ui::NavigationController* navigation = navigationController();
  if (reaction.popToRoot && navigation) navigation->popToRootViewController(true);
  // Closing the group's screens runs after the pop to root, with the same navigation controller.
  if (reaction.closeGroupScreens && navigation) closeScreensOfGroup(*navigation, settings_->groupID());
}

int GroupManagerViewController::numberOfSectionsInTableView(ui::TableView&) {
  return static_cast<int>(settings_->sections().size());
}

int GroupManagerViewController::numberOfRowsInSection(ui::TableView&, int section) {
  const auto& sections = settings_->sections();
  // A section past the end reports no rows instead of indexing out of range.
  return section < static_cast<int>(sections.size()) ? static_cast<int>(sections[section].size()) : 0;
}

ui::TableViewCell* GroupManagerViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& indexPath) {
  auto* cell = static_cast<GroupManagerItemCell*>(
      table.dequeueReusableCellWithIdentifier(GroupManagerItemCell::kReuseIdentifier));
  // A new cell is made only when no reusable cell with this identifier is free.
  if (!cell) cell = new GroupManagerItemCell(ui::CellStyle::Subtitle, GroupManagerItemCell::kReuseIdentifier);
  const Row row = settings_->sections()[indexPath.section][indexPath.row];
  const QString title = localizedText(GroupSettings::titleKey(row));
  cell->textLabel()->setText(title);
  cell->setAccessibleName(title);
  cell->imageV()->setImage(ui::Image::named(GroupSettings::iconName(row)));
  cell->setAccessoryType(row == Row::Dissolve ? ui::CellAccessoryType::None
                                              : ui::CellAccessoryType::DisclosureIndicator);
  // The icon's frame is set in the cell's layoutSubviews, so a layout is requested.
  cell->setNeedsLayout();
  return cell;
}

void GroupManagerViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  openRow(settings_->sections()[indexPath.section][indexPath.row]);
}

void GroupManagerViewController::push(ui::Screen* screen, bool hidesBottomBar) {
  ui::NavigationController* navigation = navigationController();
  if (!screen) return;
  if (!navigation) {
    // With no navigation controller the screen cannot be shown and is deleted later.
    screen->deleteLater();
    return;
  }
  if (hidesBottomBar) screen->setHidesBottomBarWhenPushed(true);
  // The files, the renaming and the transfer are the group's: they close with it.
  markAsScreenOfGroup(*screen, settings_->groupID());
  navigation->pushViewController(screen, true);
}

void GroupManagerViewController::openRow(Row row) {
  const std::string& id = settings_->groupID();
  const std::string name = settings_->groupName().value_or(std::string());
  const GroupOpenings& open = services_.openings;
  // Each opening service is optional, and a missing one makes its row do nothing; Transfer and
  // Dissolve are always handled here.
  switch (row) {
    case Row::SharedFiles:
      if (open.sharedFiles) push(open.sharedFiles(id, name));
      return;
    case Row::Members:
      if (open.members) open.members(*this, id, name);
      return;
    case Row::AddMembers:
      // The picker hands the picks to the members screen, which adds them.
      if (open.pickMembers) open.pickMembers(*this, {}, id, name, nullptr);
      return;
    case Row::DeleteMembers:
      if (open.removeMembers) open.removeMembers(*this, id, name);
      return;
    case Row::Rename:
      // Only the renaming screen hides the bottom bar when pushed.
      if (open.rename) push(open.rename(id, name), true);
      return;
    case Row::Transfer:
      push(new TransferGroupViewController(services_, id, settings_->groupName()));
      return;
    case Row::Dissolve:
      confirmDissolve();
      return;
  }
}

void GroupManagerViewController::confirmDissolve() {
  // "Confirm" first, "Cancle" second.
  alert_ = new ui::AlertView(localizedText(texts::kAlert), localizedText(texts::kConfirmDissolution), nullptr,
                             localizedText(texts::kConfirm), {localizedText(texts::kCancle)});
  alert_->setObjectName("dissolveAlert");
  // Dissolving cannot be undone: Return and Escape keep the group.
  alert_->setSafeButtonIndex(1);
  // The alert can outlive the screen; the guarded pointer makes a late click do nothing.
  QPointer<GroupManagerViewController> self(this);
  alert_->onClicked = [self](ui::AlertView&, int index) {
    // Only index 0, Confirm, dissolves the group.
    if (!self || index != 0) return;
    data::GroupOperations::shared().dissolve(self->settings_->groupID(), self->settings_->groupName());
  };
  alert_->setOwner(this);
  alert_->show(window());
}

}  // namespace screens
