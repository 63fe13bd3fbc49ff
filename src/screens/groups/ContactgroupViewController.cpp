/*
 * Shows one group's members on top of GroupMembersScreen, which keeps list_ and tableView_ and
 * calls the prepareRow, refreshSeconds and observeOwnNotices hooks. Built with picked people, it
 * sends the additions at once through GroupOperations and keeps the names left out for a notice in
 * viewDidAppear. With setDeleteMemberArr called before the view loads, the removed people are
 * taken out of list_. Control messages and add or removal confirmations for this group refresh or
 * edit the list. Taps open a chat through services_.singleChat, and the message button hands every
 * listed mobile number to the composer.
 */
#include "screens/groups/ContactgroupViewController.h"

#include <algorithm>
#include <utility>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/AccountKey.h"
#include "data/ConversationManager.h"
#include "data/GroupControlMessage.h"
#include "data/Message.h"
#include "data/GroupOperations.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/groups/GroupMemberChanges.h"
#include "screens/looks/LocalizedText.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/DetailContactCell.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace names = core::notifications;

ContactgroupViewController::ContactgroupViewController(GroupMemberServices services, std::string groupID,
                                                       std::string groupType, std::string groupName,
                                                       ui::Screen* returnTo, QWidget* parent)
    : GroupMembersScreen(std::move(services), std::move(groupID), std::move(groupName), parent),
      groupType_(std::move(groupType)),
      returnTo_(returnTo) {
  // groupType_ is only stored; nothing in this screen reads it.
  setObjectName("ContactgroupViewController");
}

ContactgroupViewController::ContactgroupViewController(GroupMemberServices services, std::string groupID,
                                                       std::string groupType, std::string groupName,
                                                       People addMembers, bool, ui::Screen* returnTo, QWidget* parent)
    : ContactgroupViewController(std::move(services), std::move(groupID), std::move(groupType), std::move(groupName),
                                 returnTo, parent) {
  // addMembers sends the additions and returns the people it left out.
  const auto leftOut =
      data::GroupOperations::shared().addMembers(this->groupID(), data::OptionalText(groupName_), addMembers);
  // Only those the server was asked to add are shown as members.
  for (const auto& person : addMembers)
    if (std::find(leftOut.begin(), leftOut.end(), person) == leftOut.end()) addMemberArr_.push_back(person);
  leftOutNames_ = data::GroupOperations::namesOf(leftOut);
}

void ContactgroupViewController::viewDidAppear(bool animated) {
  GroupMembersScreen::viewDidAppear(animated);
  if (leftOutNames_.empty()) return;
  // The exchange empties the names, so the notice shows on the first appearance only.
  const std::string names = std::exchange(leftOutNames_, std::string());
  ui::ProgressNotice::showError(
      QString::fromStdString(platform::localizedWithCode(core::texts::kNotAddedWithoutUserID, names)),
      kLeftOutNoticeSeconds);
}

void ContactgroupViewController::viewDidLoad() {
  GroupMembersScreen::viewDidLoad();
  // A removal just made shows at once, before the server's list arrives.
  list_.remove(deleteMemberArr_);
  tableView_->reloadData();
  // A custom Back button calls actionBack instead of the default pop; the default one is hidden
  // below.
  ui::BarButtonItem* back = ui::leftBarButtonWithTitleImageName({}, "new_nav_back", [this] { actionBack(); });
  if (ui::Button* button = back->customButton()) button->setAccessibleName(localizedText(core::texts::kBack));
  ui::setLeftNavBarItem(this, back);
  navigationItem()->setHidesBackButton(true);
  ui::BarButtonItem* message = ui::rightBarButtonWithTitleImageName({}, "message", [this] { sendTextMessage(); });
  if (ui::Button* button = message->customButton()) {
    button->setObjectName("textMessageButton");
    button->setAccessibleName(localizedText(core::texts::kTextMessage));
  }
  ui::setRightNavBarItem(this, message);
}

void ContactgroupViewController::prepareRow(ui::DetailContactCell& cell, const data::QZUser&, int) {
  // Rows only display: the checkbox is hidden and the background button takes no touches, so taps
  // reach didSelectRowAtIndexPath.
  cell.checkBtn()->hide();
  cell.bgBtn()->setUserInteractionEnabled(false);
}

void ContactgroupViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  const auto& members = list_.members();
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(members.size())) return;
  const data::QZUser& member = *members[static_cast<std::size_t>(indexPath.row)];
  const std::string account = member.userAccount.value_or("");
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  // Accounts are compared by directoryKey, not as raw text.
  if (me && data::directoryKey(account) == data::directoryKey(me->userAccount.value_or(""))) {
    ui::ProgressNotice::showError(localizedText(core::texts::kCannotChatWithYourself), 1.5);
    return;
  }
  // Without a single-chat service, a tap only deselects.
  if (!services_.singleChat) return;
  ui::Screen* chat = services_.singleChat(account, member.userName.value_or(""), false);
  ui::NavigationController* navigation = navigationController();
  if (!chat) return;
  if (!navigation) {
    // The chat screen the service made is deleted when there is no navigation controller to push
    // it into.
    delete chat;
    return;
  }
  chat->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(chat, true);
}

// returnTo_ is a QPointer, so it reads null when that screen has been destroyed.
void ContactgroupViewController::actionBack() { popBackTo(returnTo_); }

void ContactgroupViewController::sendTextMessage() {
  // Rebuilt on every press from the current members. Missing or empty numbers are skipped;
  // duplicates are kept.
  phoneNumArray_.clear();
  for (const auto& member : list_.members())
    if (member->mobilePhone && !member->mobilePhone->empty()) phoneNumArray_.push_back(*member->mobilePhone);
  if (phoneNumArray_.empty()) {
    // No numbers gives an alert with a title and no message.
    showAlert(core::texts::kNoContact, nullptr);
    return;
  }
  // A missing composer is treated like one that cannot send text.
  if (!services_.composer || !services_.composer->canSendText()) {
    showAlert(core::texts::kAlert, core::texts::kNoTextMessages);
    return;
  }
  // The guard makes the composer's later callback do nothing once this screen is gone.
  QPointer<ContactgroupViewController> self(this);
  services_.composer->compose(*this, phoneNumArray_, [self](TextMessageComposer::Result result) {
    // Only a failure is reported; every other result stays silent.
    if (self && result == TextMessageComposer::Result::Failed) self->showAlert(nullptr, core::texts::kTextMessageFailed);
  });
}

void ContactgroupViewController::showAlert(const char* title, const char* message) {
  // A null title or message becomes an empty string.
  auto* alert = new ui::AlertView(title ? localizedText(title) : QString(), message ? localizedText(message) : QString(),
                                  nullptr, localizedText(core::texts::kConfirm));
  alert->show(window());
}

void ContactgroupViewController::observeOwnNotices() {
  observe(names::kGroupInformationChange, [this](const platform::Notification& n) { informationChange(n); });
  observe(names::kAddGroupMember, [this](const platform::Notification& n) { addConfirmed(n); });
  observe(names::kDeleteGroupMember, [this](const platform::Notification& n) { removalConfirmed(n); });
}

void ContactgroupViewController::informationChange(const platform::Notification& n) {
  const auto* message = platform::objectAs<std::shared_ptr<data::Message>>(n);
  if (!message || !*message) return;
  const std::string content = (*message)->content.value_or("");
  // Control messages with empty content or for another group are ignored.
  if (content.empty() || data::GroupControlMessage::groupIDOf(**message) != groupID()) return;
  switch (data::GroupControlMessage::kindOf(content)) {
    case data::GroupControlMessage::Kind::Add:
      memberRefresh();
      break;
    case data::GroupControlMessage::Kind::Delete: {
      // The own removal is the settings screen's to handle.
      const auto& me = data::MyUserManager::sharedManager().myUserInfo();
      const auto account = data::GroupControlMessage::affectedAccountOf(content);
      // When the affected account cannot be read, the list is refreshed anyway.
      if (me && account && *account == me->userAccount.value_or("")) return;
      memberRefresh();
      break;
    }
    default:
      break;
  }
}

void ContactgroupViewController::addConfirmed(const platform::Notification& n) {
  const auto* id = platform::objectAs<std::string>(n);
  // Only this group's additions.
  if (!id || *id != groupID()) return;
  // The server's list is asked for, and the picked people are appended meanwhile so they show at
  // once.
  memberRefresh();
  for (const auto& person : addMemberArr_) {
    // The loop stops at the first picked person already listed: with A, B, C picked and B already
    // present, only A is appended.
    if (list_.contains(*person)) break;
    list_.append(person);
  }
  tableView_->reloadData();
}

void ContactgroupViewController::removalConfirmed(const platform::Notification& n) {
  if (group_member_changes::groupOfRemoval(n) != groupID()) return;
  // Only the removed members' links go; the others stay stored.
  for (const auto& gone : deleteMemberArr_)
    data::QZDAO::sharedDAO().removeUserFromEnterpriseOrg(gone->userAccount, groupID() + "_4");
  list_.remove(deleteMemberArr_);
  tableView_->reloadData();
}

}  // namespace screens
