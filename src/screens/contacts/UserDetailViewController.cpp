/*
 * Shows one person's directory record with its contact actions. viewDidLoad looks up the record
 * and builds the bar, header, table and buttons, then asks the directory for fresh contact info.
 * viewWillAppear registers the notification observers once and shows whether the person is a
 * personal contact. The user-info, avatar and member-list notifications look the record up again
 * and refresh what depends on it. Phone rows copy the number to the clipboard, the e-mail row
 * offers mail or copy, and the bar button adds or removes a personal contact. "Send message"
 * returns to an existing chat with the person when it lies just below this screen, and otherwise
 * pushes a new one.
 */
#include "screens/contacts/UserDetailViewController.h"

#include <QFontMetrics>
#include <QPointer>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/AccountKey.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chat/ChatLinks.h"
#include "screens/history/ChatRecordOpening.h"
#include "screens/chat/ChatServices.h"
#include "screens/contacts/DirectoryNotices.h"
#include "screens/contacts/PersonalContacts.h"
#include "screens/contacts/UserDetailCell.h"
#include "screens/groups/GroupOpenings.h"
#include "screens/looks/LocalizedText.h"
#include "screens/looks/PersonAvatar.h"
#include "ui/Accessibility.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomBarViews.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace texts = core::texts;
namespace names = core::notifications;

namespace {

// Bar button pictures for a person who is a personal contact and for one who is not.
constexpr const char* kAddedImage = "add_ok";
constexpr const char* kNotAddedImage = "add_press";
// Kept apart from UserDetailCell's reuse ID, so a dequeued Create Group cell is never handed to a
// field row or the reverse.
constexpr const char* kCreateGroupCellID = "UserDetailCreateGroup";

// An absent value reads as "", and isEmpty treats absent and "" alike.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }
bool isEmpty(const std::optional<std::string>& value) { return !value || value->empty(); }

// The directory's record of an account (accounts are kept in lower case).
std::shared_ptr<data::QZUser> directoryRecord(const std::string& account) {
  // An empty account finds nothing, without a lookup.
  if (account.empty()) return nullptr;
  auto& users = data::UsersManager::sharedManager().usersDict();
  // The account as given is tried first, then its accountKey form, so either spelling finds the
  // record.
  auto found = users.find(account);
  if (found == users.end()) found = users.find(data::accountKey(account));
  return found == users.end() ? nullptr : found->second;
}

// A full-width button with the same localized title, white text and stretchable background
// (5-point caps) in the normal and highlighted states; the title is also its accessible name.
ui::Button* wideButton(QWidget* parent, const char* title, const char* objectName) {
  auto* button = new ui::Button(ui::ButtonType::Custom, parent);
  button->setObjectName(objectName);
  button->setBackgroundImage(ui::Image::named("QZButton_Custom").stretchableImage(5, 5));
  button->setBackgroundImage(ui::Image::named("QZButton_Select").stretchableImage(5, 5), ui::ControlStateHighlighted);
  button->titleLabel()->setFont(ui::boldSystemFont(15));
  button->setTitle(localizedText(title));
  button->setTitle(localizedText(title), ui::ControlStateHighlighted);
  button->setTitleColor(Qt::white);
  button->setTitleColor(Qt::white, ui::ControlStateHighlighted);
  button->setAccessibleName(localizedText(title));
  return button;
}

}  // namespace

UserDetailViewController::UserDetailViewController(Services services, UserDetailSubject subject, QWidget* parent)
    : ui::Screen(parent), services_(std::move(services)), subject_(std::move(subject)) {
  setObjectName("UserDetailViewController");
  setBackgroundColor(QColor(250, 250, 250));
}

// The tokens are dropped and the table's data source and delegate are unset, so neither the
// notifications nor the table call back into this screen while it is destroyed.
UserDetailViewController::~UserDetailViewController() {
  observers_.clear();
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setTableDelegate(nullptr);
  }
}

// user_ becomes null when the directory holds no record for the account.
void UserDetailViewController::lookUpUser() { user_ = directoryRecord(subject_.account); }

void UserDetailViewController::viewDidLoad() {
  lookUpUser();
  // The record is the one the directory holds, so giving it the opener's name when it has none
  // shows that name to every other holder too.
  if (user_ && isEmpty(user_->userName)) user_->userName = subject_.name;
  // Without a user ID, contact info is requested and user_ is looked up again, so it follows
  // whatever record the directory holds after the request.
  if (user_ && isEmpty(user_->userID)) {
    data::UsersManager::sharedManager().prepareToGetContactInfo(text(user_->userAccount));
    lookUpUser();
  }

  setTitle(localizedText(texts::kContactDetails));
  ui::BarButtonItem* back = ui::leftBarButtonWithTitleImageName({}, "new_nav_back", [this] {
    if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
  });
  if (ui::Button* button = back->customButton()) {
    button->setObjectName("userDetailBackButton");
    button->setAccessibleName(localizedText(texts::kBack));
  }
  ui::setLeftNavBarItem(this, back);
  // Only the custom back button shows; it pops this screen with animation.
  navigationItem()->setHidesBackButton(true);

  addFriendButton_ = new ui::Button(ui::ButtonType::Custom);
  addFriendButton_->setObjectName("addFriendButton");
  addFriendButton_->setAccessibleName(localizedText(texts::kPersonalContact));
  // On while the person is one of the personal contacts.
  ui::setAccessibleRole(addFriendButton_, QAccessible::CheckBox);
  addFriendButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { addFriendAction(); });
  // Starts as not added; viewWillAppear switches it on when the person is a personal contact.
  setAddedLook(false);
  // Sized once, to its picture; the bar places it and it keeps that frame.
  const ui::Image look = ui::Image::named(kNotAddedImage);
  addFriendButton_->setFrame(QRect(0, 0, qRound(look.width()), qRound(look.height())));
  ui::setRightNavBarItem(this, new ui::BarButtonItem(addFriendButton_));

  avatarView_ = new ui::ImageView(this);
  avatarView_->setObjectName("userDetailAvatar");
  avatarView_->setFrame(QRect(15, 20, 80, 80));
  avatarView_->setCornerRadius(5);
  avatarView_->setClipsToBounds(true);

  nameLabel_ = new ui::Label(this);
  nameLabel_->setObjectName("userDetailName");
  nameLabel_->setTextColor(ui::colorWithHex("#333333", 1));
  nameLabel_->setFont(ui::systemFont(16));
  nameLabel_->setText(qs(subject_.name));

  signLabel_ = new ui::Label(this);
  signLabel_->setObjectName("signLabel");
  signLabel_->setTextColor(ui::colorWithHex("#333333", 1));
  signLabel_->setFont(ui::systemFont(16));
  signLabel_->setText(qs(user_ ? text(user_->signature) : std::string()));

  // Six rows of 34 points (204) fit inside the 264-point table frame, so scrolling is off.
  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("userDetailTable");
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setScrollEnabled(false);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);

  chekButton_ = wideButton(this, texts::kChekMessage, "chekMessageButton");
  chekButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { chekMessage(); });
  bottomButton_ = wideButton(this, texts::kSendMessage, "sendMessageButton");
  bottomButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { sendMessage(); });

  // Frames are set before the first reload; the info requested next arrives through
  // kUserInfoFinishNotification, which refreshes the rows, signature and avatar.
  layoutSubviews();
  tableView_->reloadData();
  data::UsersManager::sharedManager().prepareToGetContactInfo(subject_.account);
  showAvatar();
}

void UserDetailViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  // Layout can be asked for before viewDidLoad has made the views; nothing is placed until then.
  if (!tableView_) return;
  const int w = width();
  // The name takes the row up to the right edge, as the signature under it.
  nameLabel_->setFrame(QRect(105, 20, w - 105, 40));
  signLabel_->setFrame(QRect(105, 60, w - 105, 40));
  // The table runs from y 105 to 369 and Send sits 10 points below it at 379; Chek message is 45
  // points higher, at 334, inside the table's frame but below its six rows, which end at 309.
  tableView_->setFrame(QRect(15, 105, w - 30, 264));
  const QRect send(15, 379, w - 30, 35);
  bottomButton_->setFrame(send);
  chekButton_->setFrame(send.translated(0, -45));
}

void UserDetailViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  // Registered once, from the first showing on; the tokens go with the screen.
  if (observers_.empty()) {
    auto& center = services_.notifications;
    // The handlers capture this; clearing the tokens in the destructor is what keeps them from
    // outliving the screen.
    observers_.push_back(center.observe(names::kUserInfoFinishNotification,
                                        [this](const platform::Notification& n) { userInfoFinished(n); }));
    observers_.push_back(center.observe(names::kDownloadAvatarNotification,
                                        [this](const platform::Notification& n) { avatarDownloaded(n); }));
    observers_.push_back(
        center.observe(names::kLIMFinishNotification, [this](const platform::Notification&) { membersListed(); }));
  }
  // The added look is only ever set here, never taken back.
  PersonalContacts contacts(data::UsersManager::sharedManager(), data::QZDAO::sharedDAO());
  // Checked on every showing, so a person added elsewhere shows as added on return.
  if (user_ && contacts.isPersonalContact(text(user_->userAccount))) setAddedLook(true);
}

// The state is recorded even when the button does not exist yet; the pictures and selected state
// follow only once it does.
void UserDetailViewController::setAddedLook(bool added) {
  addedLook_ = added;
  if (!addFriendButton_) return;
  const ui::Image image = ui::Image::named(added ? kAddedImage : kNotAddedImage);
  addFriendButton_->setBackgroundImage(image);
  addFriendButton_->setBackgroundImage(image, ui::ControlStateHighlighted);
  addFriendButton_->setSelected(added);
}

// The picture comes from the account, the record's avatar name if there is a record, and the
// picture service.
void UserDetailViewController::showAvatar() {
  if (!avatarView_) return;
  avatarView_->setImage(personAvatar(data::UsersManager::sharedManager(), subject_.account,
                                     user_ ? user_->avatarName : std::nullopt, services_.picture));
}

// ---- Notifications

void UserDetailViewController::userInfoFinished(const platform::Notification& n) {
  // A notification without an account is ignored entirely.
  const auto account = firstAccountOf(n);
  if (!account) return;
  // The record is looked up again only for this person, matched as given or in accountKey form.
  if (*account == subject_.account || *account == data::accountKey(subject_.account)) lookUpUser();
  // Another person's details refresh the rows all the same.
  if (signLabel_) signLabel_->setText(qs(user_ ? text(user_->signature) : std::string()));
  if (tableView_) tableView_->reloadData();
  showAvatar();
}

void UserDetailViewController::avatarDownloaded(const platform::Notification& n) {
  const auto account = firstAccountOf(n);
  // Only this person's avatar download redraws the avatar.
  if (account && (*account == subject_.account || *account == data::accountKey(subject_.account))) showAvatar();
}

// After the member lists arrive the record and signature are refreshed; the rows are not reloaded
// here.
void UserDetailViewController::membersListed() {
  lookUpUser();
  if (signLabel_) signLabel_->setText(qs(user_ ? text(user_->signature) : std::string()));
}

// ---- The table

int UserDetailViewController::numberOfRowsInSection(ui::TableView&, int) { return RowCount; }

// member is a pointer to one of the record's optional fields, so field(&data::QZUser::email) gives
// the e-mail or "" when there is no record or no value.
std::string UserDetailViewController::field(std::optional<std::string> data::QZUser::*member) const {
  return user_ ? text((*user_).*member) : std::string();
}

ui::TableViewCell* UserDetailViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
  // Row 0 is the Create Group action and uses a plain cell, not UserDetailCell.
  if (indexPath.row == CreateGroupRow) {
    ui::TableViewCell* cell = table.dequeueReusableCellWithIdentifier(kCreateGroupCellID);
    if (!cell) cell = new ui::TableViewCell(ui::CellStyle::Default, kCreateGroupCellID);
    cell->setBackgroundColor(Qt::transparent);
    cell->textLabel()->setText(localizedText(texts::kCreateGroup));
    cell->textLabel()->setTextColor(ui::colorWithHex("#459de5", 1));
    cell->imageView()->setImage(ui::Image::named("user_detail_create_groupdis"));
    cell->setAccessibleName(localizedText(texts::kCreateGroup));
    return cell;
  }
  // The static_cast relies on this reuse ID only ever holding UserDetailCell cells, which the
  // separate Create Group ID keeps true.
  auto* cell = static_cast<UserDetailCell*>(table.dequeueReusableCellWithIdentifier(UserDetailCell::kReuseIdentifier));
  if (!cell) cell = new UserDetailCell(UserDetailCell::kReuseIdentifier);
  cell->setBackgroundColor(Qt::transparent);
  const char* title = nullptr;
  std::string value;
  bool link = false;
  // numberOfRowsInSection returns RowCount, so rows run 0 to 5 and the default case is only
  // EmailRow.
  switch (indexPath.row) {
    case DepartmentRow:
      title = texts::kDepartment, value = field(&data::QZUser::deptInfo);
      break;
    case PositionRow:
      title = texts::kPosition, value = field(&data::QZUser::jobInfo);
      break;
    case TelRow:
      title = texts::kTel, value = field(&data::QZUser::officePhone);
      break;
    case MobileRow:
      // The mobile and e-mail values are blue, as the rows whose taps offer actions on the value.
      title = texts::kMobilePhone, value = field(&data::QZUser::mobilePhone), link = true;
      break;
    default:
      title = texts::kEmail, value = field(&data::QZUser::email), link = true;
      break;
  }
  cell->nameLabel()->setText(localizedText(title));
  // Every cell gets the width of the widest of the five titles, so all values start at one x;
  // titles measuring 28 and 52 points give 53, and all under 39 give 40.
  cell->setTitleWidth(UserDetailCell::titleWidthFor({localizedText(texts::kDepartment), localizedText(texts::kPosition),
                                                     localizedText(texts::kTel), localizedText(texts::kMobilePhone),
                                                     localizedText(texts::kEmail)}));
  cell->detailLabel()->setText(qs(value));
  cell->detailLabel()->setTextColor(link ? QColor(Qt::blue) : QColor(Qt::black));
  cell->setAccessibleName(localizedText(title) + " " + qs(value));
  return cell;
}

void UserDetailViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  // The row is deselected first, whatever it was.
  table.deselectRowAtIndexPath(indexPath, true);
  switch (indexPath.row) {
    case CreateGroupRow: {
      // The new group starts with this person among its members; without a
      // directory record, as the opener named them (the creation asks for
      // their user ID).
      std::shared_ptr<data::QZUser> preset = user_;
      // A record-less preset is only built when there is an account; with neither,
      // openGroupCreation gets null.
      if (!preset && !subject_.account.empty()) {
        preset = std::make_shared<data::QZUser>();
        preset->userAccount = subject_.account;
        preset->userName = subject_.name;
      }
      openGroupCreation(*this, preset);
      break;
    }
    case TelRow:
      officePhoneTapped();
      break;
    case MobileRow:
      mobilePhoneTapped();
      break;
    case EmailRow:
      emailTapped();
      break;
    default:
      break;
  }
}

// ---- Phone and mail

void UserDetailViewController::noContactAlert() {
  // A single-button alert saying the field is empty.
  auto* alert = new ui::AlertView(localizedText(texts::kAlert), localizedText(texts::kNoContact), nullptr,
                                  localizedText(texts::kConfirm));
  alert->show(window());
}

// The desktop cannot dial or text: the number goes to the clipboard, as the
// chat does with a tapped number, and a notice says so.
void UserDetailViewController::copyNumber(const std::string& number) {
  // With no desktop service neither the copy nor its notice happens.
  if (!services_.desktop) return;
  services_.desktop->copyText(number);
  ui::ProgressNotice::showSuccess(localizedText(texts::kNumberCopied), kNoticeSeconds);
}

void UserDetailViewController::officePhoneTapped() {
  const std::string phone = field(&data::QZUser::officePhone);
  // An empty office number shows the no-contact alert instead of offering a copy.
  if (phone.empty()) return noContactAlert();
  auto* alert = new ui::AlertView(localizedText(texts::kContact) + " " + qs(phone), QString(), nullptr,
                                  localizedText(texts::kCancle), {localizedText(texts::kConfirm)});
  // The alert outlives nothing but may be clicked after the screen is gone; the QPointer turns
  // such a click into nothing.
  QPointer<UserDetailViewController> self(this);
  alert->onClicked = [self, phone](ui::AlertView& shown, int index) {
    // Any button but Cancel copies the number.
    if (self && index != shown.cancelButtonIndex()) self->copyNumber(phone);
  };
  alert->setOwner(this);
  alert->show(window());
}

void UserDetailViewController::mobilePhoneTapped() {
  const std::string phone = field(&data::QZUser::mobilePhone);
  if (phone.empty()) return noContactAlert();
  auto* sheet = new ui::ActionSheet(localizedText(texts::kContact) + " " + qs(phone), nullptr,
                                    localizedText(texts::kCancle), QString(),
                                    {localizedText(texts::kCall), localizedText(texts::kSendSMS)});
  QPointer<UserDetailViewController> self(this);
  sheet->onClicked = [self, phone](ui::ActionSheet& shown, int index) {
    // Call and Send SMS both end in copying the number, as the desktop can do neither.
    if (self && index != shown.cancelButtonIndex()) self->copyNumber(phone);
  };
  sheet->setOwner(this);
  sheet->showInView(window());
}

void UserDetailViewController::emailTapped() {
  const std::string address = field(&data::QZUser::email);
  // Unlike the phone rows, an empty address still shows the sheet.
  auto* sheet = new ui::ActionSheet(qs(address) + " " + localizedText(texts::kMayBeAnEmailAddress), nullptr,
                                    localizedText(texts::kCancle), QString(),
                                    {localizedText(texts::kSendEmail), localizedText(texts::kCopy)});
  QPointer<UserDetailViewController> self(this);
  sheet->onClicked = [self, address](ui::ActionSheet& shown, int index) {
    if (!self || !self->services_.desktop) return;
    // The first button after Cancel is Send Email, the next one Copy; any other index does
    // nothing.
    const int first = shown.firstOtherButtonIndex();
    if (index == first) {
      // An address mailUrl cannot turn into a URL opens nothing.
      if (auto url = chat_links::mailUrl(address)) self->services_.desktop->openUrl(*url);
    } else if (index == first + 1) {
      self->services_.desktop->copyText(address);
    }
  };
  sheet->setOwner(this);
  sheet->showInView(window());
}

// ---- The actions

void UserDetailViewController::addFriendAction() {
  PersonalContacts contacts(data::UsersManager::sharedManager(), data::QZDAO::sharedDAO());
  PersonalContacts::Change change = PersonalContacts::Change::NoCategory;
  bool added = false;
  // A record whose account is a personal contact is removed; otherwise the person is added.
  if (contacts.isPersonalContact(user_ ? text(user_->userAccount) : std::string())) {
    change = contacts.remove(*user_, subject_.name);
  } else {
    // Without a record of the account, the conversation's destination record is added instead.
    std::shared_ptr<data::QZUser> person = user_ ? user_ : directoryRecord(subject_.destinationID);
    if (!person) {
      ui::ProgressNotice::showError(localizedText(texts::kPersonWithoutUserID), kNoticeSeconds);
      return;
    }
    change = contacts.add(*person, subject_.name);
    added = true;
  }
  // NoCategory changes nothing and shows nothing.
  switch (change) {
    case PersonalContacts::Change::Done:
      // added is true after an add and false after a removal, so the bar button follows the
      // change.
      setAddedLook(added);
      break;
    case PersonalContacts::Change::NoUserID:
      // The requests name the person by ID; their details have not brought one yet.
      ui::ProgressNotice::showError(localizedText(texts::kPersonWithoutUserID), kNoticeSeconds);
      // Contact info is asked for again so a later tap can find the user ID.
      data::UsersManager::sharedManager().prepareToGetContactInfo(subject_.account);
      break;
    case PersonalContacts::Change::NoCategory:
      break;
  }
}

// Uses the subject's conversation fields unchanged, not the record.
void UserDetailViewController::chekMessage() {
  // The history of the conversation this screen was opened from, as given.
  openChatRecord(*this, ChatRecordSubject{subject_.destinationID, subject_.conversationType,
                                          subject_.destinationName, subject_.isSearch, subject_.group});
}

void UserDetailViewController::sendMessage() {
  // The record's account and non-empty name win over the opener's.
  const std::string account = user_ ? text(user_->userAccount) : subject_.account;
  const std::string name = user_ && !isEmpty(user_->userName) ? *user_->userName : subject_.name;
  ui::NavigationController* navigation = navigationController();
  if (navigation) {
    const auto& stack = navigation->viewControllers();
    // Starts at 1 because the screen below this one is checked; at index 0 there is nothing below.
    for (std::size_t i = 1; i < stack.size(); ++i) {
      if (stack[i] != this) continue;
      auto* chat = qobject_cast<ChatDetailViewController*>(stack[i - 1]);
      // The chat below is this person's when it is keyed by the same bare account.
      if (chat && chat->model().destination().isSingle() &&
          chat->model().destination().destinationID == data::directoryKey(subject_.account)) {
        // Popping returns to the existing chat with the person instead of stacking a second one.
        navigation->popViewController(true);
        return;
      }
    }
  }
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  // Both accounts go through directoryKey, so two spellings of one's own account still match.
  if (me && data::directoryKey(subject_.account) == data::directoryKey(text(me->userAccount))) {
    ui::ProgressNotice::showError(localizedText(texts::kCannotChatWithYourself), kNoticeSeconds);
    return;
  }
  // Without a stack, a chat opener or an account nothing is pushed, and no message says so.
  if (!navigation || !services_.singleChat || account.empty()) return;
  // Opened with the search flag off, whatever the subject's isSearch is.
  ui::Screen* chat = services_.singleChat(account, name, false);
  if (!chat) return;
  chat->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(chat, true);
}

}  // namespace screens
