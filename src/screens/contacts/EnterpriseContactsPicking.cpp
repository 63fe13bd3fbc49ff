// The contacts tab's picking mode: the bar of "Cancle" and "Confirm", the
// check boxes on person rows, ticks kept across pages and drill-down, and
// what the pick ends in.
#include <algorithm>

#include "core/UserTexts.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/groups/ContactgroupViewController.h"
#include "screens/groups/GroupManagerViewController.h"
#include "screens/groups/GroupMemberScreens.h"
#include "screens/groups/ScreensOfGroup.h"
#include "screens/login/LoginLooks.h"
#include "screens/looks/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/DetailContactCell.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace screens {

// Puts the screen into picking mode. `pickState_` is built here, and every picking path checks for
// it, so until this is called person rows stay plain.
void EnterpriseContactsViewController::setMemberPickRequest(MemberPickRequest request, ui::Screen* opener) {
  isGroupChoose_ = true;
  pickRequest_ = std::move(request);
  // Adding to a group: the picker closes with the group.
  if (!pickRequest_.groupID.empty()) markAsScreenOfGroup(*this, pickRequest_.groupID);
  opener_ = opener;
  // The state gets the store, the current user and a copy of the request, and decides which people
  // are unpickable and what may be confirmed.
  pickState_ = std::make_unique<MemberPickState>(
      MemberPickState::Sources{data::QZDAO::sharedDAO(), data::MyUserManager::sharedManager()}, pickRequest_);
}

void EnterpriseContactsViewController::setupBottomView() {
  // A 60-point bar along the bottom edge: Cancel on the left, Confirm 115 points from the screen's
  // right edge.
  bottomBar_ = new ui::View(QRect(0, height() - 60, width(), 60), this);
  bottomBar_->setObjectName("pickBar");
  bottomBar_->setBackgroundColor(Qt::white);
  canclePickButton_ = new ui::Button(ui::ButtonType::Custom, bottomBar_);
  canclePickButton_->setObjectName("pickCancelButton");
  canclePickButton_->setFrame(QRect(15, 13, 100, 40));
  loginlooks::styleSecondButton(canclePickButton_, localizedText(core::texts::kCancle));
  canclePickButton_->titleLabel()->setFont(ui::boldSystemFont(15));
  canclePickButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { actionCancleClick(); });
  finishPickButton_ = new ui::Button(ui::ButtonType::Custom, bottomBar_);
  finishPickButton_->setObjectName("pickConfirmButton");
  finishPickButton_->setFrame(QRect(ui::Device::kScreenWidth - 115, 13, 100, 40));
  loginlooks::styleMainButton(finishPickButton_, localizedText(core::texts::kConfirm));
  finishPickButton_->setBackgroundImage(ui::Image::named("QZButton_Disable").resizableImage(ui::EdgeInsets{5, 5, 5, 5}),
                                        ui::ControlStateDisabled);
  finishPickButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { actionSureClick(); });
  // Confirm starts disabled and is enabled only through `canConfirm` after a tick.
  finishPickButton_->setEnabled(false);
}

void EnterpriseContactsViewController::preparePickerRow(ui::DetailContactCell& cell, const data::QZUser& person,
                                                        int page, int row) {
  ui::Button* check = cell.checkBtn();
  ui::Button* rowButton = cell.bgBtn();
  // A reused cell may still hold the previous row's action, so it is removed before anything else.
  rowButton->removeAllActions();
  // Outside picking the check box is hidden and the row button takes no taps.
  if (!isGroupChoose_ || !pickState_) {
    check->hide();
    rowButton->setUserInteractionEnabled(false);
    return;
  }
  // In picking mode the subtitle is emptied; the row shows no state or signature.
  cell.detailTextLabel()->setText(QString());
  // An unpickable person (already a member) shows no box and reads as
  // unavailable; a tap on the row changes nothing.
  if (pickState_->isUnpickable(person)) {
    cell.setUnpickable(localizedText(core::texts::kAlreadyInGroup));
    return;
  }
  // The box reflects whether this person is already ticked, so ticks survive redraws, page changes
  // and drill-down.
  cell.setPicking(true, pickState_->isPicked(person));
  rowButton->setTag(row);
  // The page and row are captured, and `checkBtnClick` looks the entry up again when tapped.
  rowButton->addTarget(ui::TouchUpInside, [this, page, row](ui::Control*) { checkBtnClick(page, row); });
}

void EnterpriseContactsViewController::checkBtnClick(int page, int row) {
  // Taps on the group page are ignored, as are rows that are not people.
  if (!pickState_ || page == ContactsPageGroup) return;
  const auto entry = shownEntryAt(page, row);
  if (!entry) return;
  const auto* person = std::get_if<std::shared_ptr<data::QZUser>>(&*entry);
  if (!person || !*person) return;
  pickState_->toggle(*person);
  lastTickPage_ = page;
  // The same record may show on the other page too.
  for (int shown : {ContactsPageEnterprise, ContactsPagePersonal})
    if (ui::TableView* table = tableOfPage(shown)) table->reloadData();
  finishPickButton_->setEnabled(pickState_->canConfirm());
}

void EnterpriseContactsViewController::actionSureClick() {
  if (!pickState_ || !pickState_->canConfirm()) return;
  finishPick(confirmedPicks());
}

// Only people not yet picked are toggled, so search picks add to the current ticks and never
// remove one.
void EnterpriseContactsViewController::searchResultConfirmed(const MemberPickState::People& people) {
  if (!pickState_) return;
  for (const auto& person : people)
    if (person && !pickState_->isPicked(*person)) pickState_->toggle(person);
  if (!pickState_->canConfirm()) return;
  finishPick(confirmedPicks());
}

// The confirmed picks are mapped to the directory's records and then filtered by `admissible`
// before they are handed on.
MemberPickState::People EnterpriseContactsViewController::confirmedPicks() {
  const auto& directory = data::UsersManager::sharedManager().usersDict();
  return pickState_->admissible(MemberPickState::asDirectoryPeople(pickState_->confirm(), directory));
}

// Redraws both person pages and sets Confirm from the current state.
void EnterpriseContactsViewController::cancelButtonAction() {
  if (!pickState_) return;
  for (int page : {ContactsPageEnterprise, ContactsPagePersonal})
    if (ui::TableView* table = tableOfPage(page)) table->reloadData();
  if (finishPickButton_) finishPickButton_->setEnabled(pickState_->canConfirm());
}

void EnterpriseContactsViewController::finishPick(const MemberPickState::People& people) {
  // Confirm is disabled first; an empty result ends here with nothing handed on.
  if (finishPickButton_) finishPickButton_->setEnabled(false);
  if (people.empty()) return;
  if (pickRequest_.picked) {
    // Called once: the request's hand-back goes with it.
    auto picked = std::move(pickRequest_.picked);
    pickRequest_.picked = nullptr;
    picked(people);
    returnToOpener();
    return;
  }
  // Without a callback, a group ID opens the members screen; with neither, the pick ends without
  // handing anything on.
  if (!pickRequest_.groupID.empty()) openMembersAfterPick(people);
}

void EnterpriseContactsViewController::openMembersAfterPick(const MemberPickState::People& people) {
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  // The members screen sends the additions as it is made; its Back returns
  // to the screen the picker was opened from.
  auto* members = new ContactgroupViewController(
      groupMemberServices(*this),
      pickRequest_.groupID, "", pickRequest_.groupName, people, false, opener_);
  members->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(members, true);
}

void EnterpriseContactsViewController::actionCancleClick() { returnToOpener(); }

// Pops to the first group manager screen on the navigation stack; nothing happens when there is
// none.
void EnterpriseContactsViewController::searchResult(SearchContactsResultViewController&) {
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  for (ui::Screen* screen : navigation->viewControllers())
    if (qobject_cast<GroupManagerViewController*>(screen)) {
      navigation->popToViewController(screen, true);
      return;
    }
}

void EnterpriseContactsViewController::returnToOpener() {
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  // The screen pops back to the opener only while the opener is set and still on the stack.
  // Otherwise it pops itself, but only if it is the top screen.
  if (opener_ && std::find(stack.begin(), stack.end(), opener_.data()) != stack.end())
    navigation->popToViewController(opener_, true);
  else if (navigation->topViewController() == this)
    navigation->popViewController(true);
}

}  // namespace screens
