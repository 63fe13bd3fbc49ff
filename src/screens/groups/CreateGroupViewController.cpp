/*
 * A screen that names a new group and picks its first members. GroupCreation holds the name, an
 * optional preset user, the wait for user IDs, the created group's ID and whether its chat still
 * has to open. Next checks the name and opens the picker. The picked people go to creation_, which
 * either creates the group or waits for missing user IDs; those are fetched through UsersManager
 * under a kUserIDWait timeout. The reply and failure observers live as long as the screen. The
 * chat is pushed when this screen is on top, either at the reply or at the next viewDidAppear.
 */
#include "screens/groups/CreateGroupViewController.h"

#include <map>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "data/AppPrefsManager.h"
#include "data/DirectoryFailure.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "screens/contacts/MemberPickState.h"
#include "screens/groups/GroupLooks.h"
#include "screens/looks/BackBarItem.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Delays.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/TextField.h"

namespace screens {

namespace texts = core::texts;
using namespace group_looks;

namespace {
// The base notice time; the left-out notice shows for twice this.
constexpr double kNoticeSeconds = 1.5;
}  // namespace

CreateGroupViewController::CreateGroupViewController(GroupScreenServices services, QWidget* parent)
    : ui::Screen(parent),
      services_(std::move(services)),
      creation_(std::make_unique<GroupCreation>(data::GroupOperations::shared(), nullptr)) {
  setObjectName("CreateGroupViewController");
  setTitle(localizedText(texts::kCreateGroup));
  setBackgroundColor(kBackground);
  // For the screen's whole life: a reply that arrives while the picker or
  // another screen covers this one still adds the members.
  created_ = services_.notifications.observe(core::notifications::kNewGroupReply,
                                             [this](const platform::Notification& n) { groupCreated(n); });
  failed_ = services_.notifications.observe(core::notifications::kDirectoryOperationFailed,
                                            [this](const platform::Notification& n) { creationFailed(n); });
}

void CreateGroupViewController::setUser(std::shared_ptr<data::QZUser> user) {
  // Added like a pick: as the directory holds the person, without a domain.
  if (user) {
    const auto records = MemberPickState::asDirectoryPeople({user}, data::UsersManager::sharedManager().usersDict());
    // The directory's record replaces the given one when found; otherwise the given user is kept.
    if (!records.empty()) user = records.front();
  }
  // Replacing creation_ drops any name or state held before, so setUser belongs before the form is
  // used.
  creation_ = std::make_unique<GroupCreation>(data::GroupOperations::shared(), std::move(user));
}

void CreateGroupViewController::viewDidLoad() {
  installBackItem(this);
  promptLabel_ = new ui::Label(this);
  promptLabel_->setFont(ui::systemFont(13));
  promptLabel_->setText(localizedText(texts::kEnterGroupName));

  nameField_ = new ui::TextField(this);
  nameField_->setObjectName("groupNameField");
  nameField_->setBorder(1, Qt::black);
  nameField_->setCornerRadius(1);
  nameField_->setAccessibilityLabel(localizedText(texts::kEnterGroupName));
  connect(nameField_, &ui::TextField::textChanged, this,
          [this](const QString& text) { creation_->setGroupName(text.toStdString()); });

  nextButton_ = new ui::Button(ui::ButtonType::Custom, this);
  nextButton_->setObjectName("nextButton");
  nextButton_->setCornerRadius(5);
  nextButton_->setClipsToBounds(true);
  // When creation is forbidden, the button is disabled, shows the no-right text and has no target,
  // so nextStep never runs.
  if (data::AppPrefsManager::sharedManager().isGroupCreationForbidden()) {
    const QString title = localizedText(texts::kNoRightToCreateGroup);
    nextButton_->setTitle(title);
    nextButton_->setAccessibleName(title);
    nextButton_->setBackgroundColor(Qt::gray);
    nextButton_->setTitleColor(Qt::black);
    nextButton_->setTitleColor(Qt::black, ui::ControlStateDisabled);
    nextButton_->setEnabled(false);
  } else {
    styleBlueButton(nextButton_, localizedText(texts::kNext));
    nextButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { nextStep(); });
  }
  nextButton_->titleLabel()->setFont(ui::boldSystemFont(16));
}

void CreateGroupViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  if (!promptLabel_) return;
  // 10 px margins on both sides: a 375-wide screen gives 355.
  const int w = width() - 20;
  promptLabel_->setFrame(QRect(10, 10, w, 15));
  nameField_->setFrame(QRect(10, 30, w, 30));
  nextButton_->setFrame(QRect(10, 90, w, 44));
}

void CreateGroupViewController::showAlert(const char* title, const char* message, const char* cancel,
                                          const char* other) {
  QStringList others;
  if (other) others << localizedText(other);
  // title, message and cancel are localized directly, so only `other` may be null; a null `other`
  // adds no extra button.
  alert_ = new ui::AlertView(localizedText(title), localizedText(message), nullptr, localizedText(cancel), others);
  alert_->setObjectName("groupNameAlert");
  alert_->show(window());
}

void CreateGroupViewController::nextStep() {
  creation_->setGroupName(nameField_->text().toStdString());
  switch (creation_->checkName()) {
    case GroupCreation::NameCheck::Empty:
      showAlert(texts::kAlert, texts::kGroupNameEmpty, texts::kCancle, texts::kConfirm);
      return;
    case GroupCreation::NameCheck::TooLong:
      showAlert(texts::kPrompt, texts::kGroupNameTooLong, texts::kConfirm, nullptr);
      return;
    case GroupCreation::NameCheck::Accepted:
      break;
  }
  // Without a picker service, Next stops after the name check.
  if (!services_.openings.pickMembers) return;
  const auto& preset = creation_->presetUser();
  QPointer<CreateGroupViewController> self(this);
  // Passes the preset user's account, or an empty string when there is none, with two empty lists.
  services_.openings.pickMembers(*this, preset ? preset->userAccount.value_or("") : std::string(), {}, {},
                                 [self](GroupOpenings::PickedPeople picked) {
                                   if (self) self->membersPicked(picked);
                                 });
}

void CreateGroupViewController::membersPicked(const std::vector<std::shared_ptr<data::QZUser>>& picked) {
  // The directory's own records by account; the search overlay's record of
  // a person the directory lacks serves for them.
  const auto records = MemberPickState::asDirectoryPeople(picked, data::UsersManager::sharedManager().usersDict());
  switch (creation_->membersPicked(records)) {
    // Creating means the request has gone out and its reply comes through groupCreated; only
    // missing IDs need work here.
    case GroupCreation::PickOutcome::WaitingForIDs: waitForIDs(); break;
    case GroupCreation::PickOutcome::Creating:
    case GroupCreation::PickOutcome::Nothing: break;
  }
}

void CreateGroupViewController::waitForIDs() {
  // details_ holds the subscription, and resetting it ends delivery.
  details_ = services_.notifications.observe(core::notifications::kUserInfoFinishNotification,
                                             [this](const platform::Notification& n) { detailsArrived(n); });
  auto& directory = data::UsersManager::sharedManager();
  // Asks the directory about each account that has no user ID yet.
  for (const auto& account : creation_->accountsWithoutID()) directory.prepareToGetContactInfo(account);
  QPointer<CreateGroupViewController> self(this);
  idWait_ = ui::after(this, kUserIDWait, [self] {
    if (!self) return;
    self->idWait_ = 0;
    self->details_.reset();
    // After kUserIDWait, creation_ proceeds without the missing people and returns their names;
    // the notice then shows for 3 s (1.5 × 2).
    const auto result = self->creation_->giveUpWaiting();
    if (!result.leftOutNames.empty())
      ui::ProgressNotice::showError(
          QString::fromStdString(platform::localizedWithCode(texts::kNotAddedWithoutUserID, result.leftOutNames)),
          kNoticeSeconds * 2);
  });
}

void CreateGroupViewController::detailsArrived(const platform::Notification& notification) {
  // The directory's object: account -> its record.
  const auto* users = platform::objectAs<std::map<std::string, std::shared_ptr<data::QZUser>>>(notification);
  // Only the map's first entry is looked at; an empty map or a null record is ignored.
  if (!users || users->empty() || !users->begin()->second) return;
  // The wait ends when creation_ reports the details completed it, or when it is no longer
  // waiting.
  if (creation_->detailsArrived(*users->begin()->second) || !creation_->isWaitingForIDs()) stopWaiting();
}

void CreateGroupViewController::stopWaiting() {
  if (idWait_) ui::cancelDelayed(idWait_);
  idWait_ = 0;
  details_.reset();
}

void CreateGroupViewController::groupCreated(const platform::Notification& notification) {
  const auto* reply = platform::objectAs<data::NewGroupReply>(notification);
  // creation_ decides from the group ID and the creation data whether the reply is its own. If the
  // screen is covered now, viewDidAppear tries opening the chat again.
  if (!reply || !creation_->groupCreated(reply->groupID, reply->creation)) return;
  openChatIfWaiting();
}

void CreateGroupViewController::creationFailed(const platform::Notification& notification) {
  const auto* failure = platform::objectAs<data::DirectoryFailure>(notification);
  // Only NEV failures whose subject creation_ recognises as its own are reported.
  if (!failure || failure->verb != core::verbs::kNEV || !creation_->creationFailed(failure->subject)) return;
  // The form stays as it was, ready for another try.
  ui::ProgressNotice::showError(localizedText(texts::kGroupNotCreated), kNoticeSeconds);
}

void CreateGroupViewController::viewDidAppear(bool animated) {
  ui::Screen::viewDidAppear(animated);
  openChatIfWaiting();
}

bool CreateGroupViewController::leavingLosesEdit() const {
  // True only while a name is typed and no group exists yet; after creation, leaving loses
  // nothing.
  return nameField_ && !nameField_->text().isEmpty() && !creation_->groupID();
}

void CreateGroupViewController::openChatIfWaiting() {
  if (!creation_->isChatWaiting() || !isOnScreen()) return;
  ui::NavigationController* navigation = navigationController();
  if (!navigation || navigation->topViewController() != this) return;
  // Marked opened before the push, so a second call does not push twice; it counts as done even
  // when the service is missing or returns no screen.
  creation_->chatOpened();
  if (!services_.openings.newGroupChat) return;
  ui::Screen* chat = services_.openings.newGroupChat(*creation_->groupID(), creation_->groupName());
  if (!chat) return;
  chat->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(chat, true);
}

}  // namespace screens
