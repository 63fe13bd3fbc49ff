#include "screens/groups/CreateGroupViewController.h"

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "data/UsersManager.h"
#include "platform/Logger.h"
#include "screens/groups/GroupLooks.h"
#include "screens/looks/BackBarItem.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace screens {

namespace texts = core::texts;
using namespace group_looks;

CreateGroupViewController::CreateGroupViewController(GroupScreenServices services, QWidget* parent)
    : ui::Screen(parent),
      services_(std::move(services)),
      creation_(std::make_unique<GroupCreation>(data::GroupOperations::shared(), nullptr)) {
  setObjectName("CreateGroupViewController");
  setTitle(localizedText(texts::kCreateGroup));
  setBackgroundColor(kBackground);
  // For the screen's whole life: a reply that arrives while the picker or
  // another screen covers this one still adds the members.
  created_ = services_.notifications.observe(core::notifications::kCreatNewGroup,
                                             [this](const platform::Notification& n) { groupCreated(n); });
}

void CreateGroupViewController::setUser(std::shared_ptr<data::QZUser> user) {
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
  const int w = width() - 20;
  promptLabel_->setFrame(QRect(10, 10, w, 15));
  nameField_->setFrame(QRect(10, 30, w, 30));
  nextButton_->setFrame(QRect(10, 90, w, 44));
}

void CreateGroupViewController::showAlert(const char* title, const char* message, const char* cancel,
                                          const char* other) {
  QStringList others;
  if (other) others << localizedText(other);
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
  if (!services_.openings.pickMembers) return;
  const auto& preset = creation_->presetUser();
  QPointer<CreateGroupViewController> self(this);
  services_.openings.pickMembers(*this, preset ? preset->userAccount.value_or("") : std::string(), {}, {},
                                 [self](std::vector<std::string> accounts) {
                                   if (self) self->membersPicked(accounts);
                                 });
}

void CreateGroupViewController::membersPicked(const std::vector<std::string>& accounts) {
  // The directory's own records of the picked accounts.
  const auto& users = data::UsersManager::sharedManager().usersDict();
  std::vector<GroupCreation::UserRef> picked;
  for (const auto& account : accounts) {
    auto it = users.find(account);
    if (it != users.end() && it->second)
      picked.push_back(it->second);
    else
      LOG_WARN("picked account the directory does not hold left out");
  }
  creation_->membersPicked(picked);
}

void CreateGroupViewController::groupCreated(const platform::Notification& notification) {
  const auto* id = platform::objectAs<std::string>(notification);
  if (!id || !creation_->groupCreated(*id)) return;
  openChatIfWaiting();
}

void CreateGroupViewController::viewDidAppear(bool animated) {
  ui::Screen::viewDidAppear(animated);
  openChatIfWaiting();
}

void CreateGroupViewController::openChatIfWaiting() {
  if (!creation_->isChatWaiting() || !isOnScreen()) return;
  ui::NavigationController* navigation = navigationController();
  if (!navigation || navigation->topViewController() != this) return;
  creation_->chatOpened();
  if (!services_.openings.newGroupChat) return;
  ui::Screen* chat = services_.openings.newGroupChat(*creation_->groupID(), creation_->groupName());
  if (!chat) return;
  chat->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(chat, true);
}

}  // namespace screens
