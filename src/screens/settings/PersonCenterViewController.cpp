/*
 * Builds the settings tab root: a header with the own avatar, name and signature, above a grouped
 * table of six navigation rows in five sections with a logout button as footer. viewDidLoad builds
 * and fills the views. viewWillAppear refreshes the name and signature, subscribes once to
 * avatar-download notices and reloads the table. A row maps through rowsPerSection_ to a flat
 * index, which is both the kRows entry and the Row value. Selecting a row pushes the screen that
 * screenForRow makes from the injected Services. A tap on the avatar opens action sheets that
 * either show the photo big or pick a picture, encode it as JPEG and hand it to AvatarReplacement.
 */
#include "screens/settings/PersonCenterViewController.h"

#include <QBuffer>
#include <QPointer>
#include <QUrl>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "screens/looks/LocalizedText.h"
#include "screens/settings/AbountUSViewController.h"
#include "screens/settings/AvatarReplacement.h"
#include "screens/settings/ModifyPasswordViewController.h"
#include "screens/settings/ModifyPersoninformationViewController.h"
#include "screens/settings/ModifySignViewController.h"
#include "screens/settings/NewMessageNotifyViewController.h"
#include "screens/settings/SettingsLooks.h"
#include "shell/MP_ImageBrowser.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/ImagePicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/TableViewCell.h"
#include "ui/TapGestureRecognizer.h"

namespace screens {

namespace texts = core::texts;
namespace looks = settingslooks;

namespace {

// A row's string-table key and the image name of its icon.
struct RowLook {
  const char* text;
  const char* image;
};
// Five sections: two rows, then one each.
const RowLook kRows[] = {{texts::kModifySignature, "sign"},        {texts::kChangePassword, "code"},
                         {texts::kModifyPersonalInformation, "Personal"}, {texts::kTabSettings, "messeng"},
                         {texts::kDownloadedFilesRow, "downLoadFile"},    {texts::kAboutKorvex, "korvex"}};
// These counts must add up to the six entries of kRows, in Row order; indexOfIndexPath and the Row
// cast rely on it.
const int kRowsPerSection[] = {2, 1, 1, 1, 1};

// Callers dereference the result unchecked, so the own user record must exist.
const std::shared_ptr<data::QZUser>& myInfo() { return data::MyUserManager::sharedManager().myUserInfo(); }

// A missing text shows as an empty label.
QString ownText(const data::OptionalText& text) { return QString::fromStdString(text.value_or("")); }

}  // namespace

PersonCenterViewController::PersonCenterViewController(Services services, QWidget* parent)
    : ui::Screen(parent), services_(std::move(services)) {
  setObjectName("PersonCenterViewController");
  setTitle(localizedText(texts::kTabSettings));
}

// Detaches from the child table before it outlives this body, so it cannot call into a
// half-destroyed controller.
PersonCenterViewController::~PersonCenterViewController() {
  if (tableView_) {
    tableView_->setDataSource(nullptr);
    tableView_->setTableDelegate(nullptr);
  }
}

// Gives an empty string when the own record has no account.
std::string PersonCenterViewController::ownAccount() const { return myInfo()->userAccount.value_or(""); }

// --- building ---

void PersonCenterViewController::build() {
  setBackgroundColor(looks::kBackground);
  const int w = ui::Device::mainScreenBounds().width();
  // The header has a fixed height of 90, and the table starts just below it at y 90.
  header_ = new ui::View(QRect(0, 0, w, 90), this);
  header_->setBackgroundColor(Qt::white);
  avaterImageView_ = new ui::ImageView(QRect(15, 15, kAvatarSide, kAvatarSide), header_);
  avaterImageView_->setObjectName("avaterImageView");
  avaterImageView_->setAccessibleName(localizedText(texts::kAvatar));
  avaterImageView_->setCornerRadius(5);
  avaterImageView_->setClipsToBounds(true);
  // Needed for the tap gesture below to receive touches.
  avaterImageView_->setUserInteractionEnabled(true);
  ui::addGestureRecognizer(avaterImageView_, new ui::TapGestureRecognizer([this](ui::GestureRecognizer*) {
                             editPortrait();
                           }));
  nameLabel_ = new ui::Label(QRect(90, 22, w - 105, 22), header_);
  nameLabel_->setObjectName("nameLabel");
  nameLabel_->setFont(ui::systemFont(16));
  nameLabel_->setTextColor(looks::textColor());
  signLabel_ = new ui::Label(QRect(90, 50, w - 105, 18), header_);
  signLabel_->setObjectName("signLabel");
  signLabel_->setFont(ui::systemFont(13));
  signLabel_->setTextColor(looks::textColor());
  // A one-pixel divider on the header's last row, 89.
  lineLable_ = new ui::View(QRect(0, 89, w, 1), header_);
  lineLable_->setBackgroundColor(QColor(221, 221, 221));

  // The height is taken from the screen at build time; layoutSubviews keeps it in step afterwards.
  tableView_ = new ui::TableView(QRect(0, 90, w, height() - 90), ui::TableViewStyle::Grouped, this);
  tableView_->setObjectName("personCenterTable");
  tableView_->setBackgroundColor(looks::kBackground);
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::SingleLine);
  auto* footer = new ui::View(QRect(0, 0, w, 80));
  logoutButton_ = new ui::Button(ui::ButtonType::Custom, footer);
  logoutButton_->setObjectName("logoutButton");
  logoutButton_->setFrame(QRect(20, 12, w - 40, 45));
  // Gray with a red title normally; the logout image with a white title while pressed.
  logoutButton_->setBackgroundImage(ui::Image::named("QZButton_grayCustom").stretchableImage(5, 5));
  logoutButton_->setBackgroundImage(ui::Image::named("QZButton_logout").stretchableImage(5, 5),
                                    ui::ControlStateHighlighted);
  const QString logout = localizedText(texts::kLogout);
  logoutButton_->setTitle(logout);
  logoutButton_->setTitleColor(Qt::red);
  logoutButton_->setTitleColor(Qt::white, ui::ControlStateHighlighted);
  logoutButton_->titleLabel()->setFont(ui::boldSystemFont(15));
  logoutButton_->setAccessibleName(logout);
  logoutButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { logoutButtonPressed(); });
  tableView_->setTableFooterView(footer);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
}

void PersonCenterViewController::layoutSubviews() {
  // Skips layout before build has made the table, and clamps at zero so a screen shorter than the
  // header gives no negative height.
  if (tableView_) tableView_->setFrame(QRect(0, 90, width(), std::max(0, height() - 90)));
}

void PersonCenterViewController::loadItemData() {
  // Rebuilds both lists from the static tables, so a repeated call does not duplicate rows.
  items_.clear();
  rowsPerSection_.assign(std::begin(kRowsPerSection), std::end(kRowsPerSection));
  for (const auto& row : kRows) items_.push_back(row.text);
}

void PersonCenterViewController::loadHeadElement() {
  // The default avatar is shown when no picture service was injected or the service gives a null
  // image.
  const ui::Image picture =
      services_.picture
          ? services_.picture(data::UsersManager::sharedManager().avatarWithAccountAndAvaterName(myInfo()->userAccount,
                                                                                                 myInfo()->avatarName))
          : ui::Image();
  avaterImageView_->setImage(picture.isNull() ? ui::Image::named("avatar_default") : picture);
}

// --- life cycle ---

void PersonCenterViewController::viewDidLoad() {
  // Must come first: the labels and the table are created in build.
  build();
  nameLabel_->setText(ownText(myInfo()->userName));
  signLabel_->setText(ownText(myInfo()->signature));
  // Until this runs, rowsPerSection_ is empty and the table reports no sections.
  loadItemData();
  loadHeadElement();
}

void PersonCenterViewController::viewWillAppear(bool) {
  // An edit made in an editor shows on return.
  nameLabel_->setText(ownText(myInfo()->userName));
  signLabel_->setText(ownText(myInfo()->signature));
  // Subscribes only once, so repeated appearances do not stack handlers. The token is kept after
  // the screen disappears.
  if (!avatarObserver_)
    avatarObserver_ = services_.notifications.observe(
        core::notifications::kDownloadAvatarNotification,
        [this](const platform::Notification& notification) { updateAvatar(notification); });
  tableView_->reloadData();
}

// Removes any notice still shown when the screen is left.
void PersonCenterViewController::viewWillDisappear(bool) { ui::ProgressNotice::dismiss(); }

// The notice's object is either a map of users or a map of pictures, keyed by account. The first
// key is taken, which is the smallest account in map order. Only the own account reloads the
// header; any other object type or account is ignored.
void PersonCenterViewController::updateAvatar(const platform::Notification& notification) {
  std::string account;
  if (const auto* users = platform::objectAs<std::map<std::string, std::shared_ptr<data::QZUser>>>(notification))
    account = users->empty() ? std::string() : users->begin()->first;
  else if (const auto* pictures = platform::objectAs<std::map<std::string, data::ImageRef>>(notification))
    account = pictures->empty() ? std::string() : pictures->begin()->first;
  if (!account.empty() && account == ownAccount()) loadHeadElement();
}

// --- rows ---

int PersonCenterViewController::indexOfIndexPath(const ui::IndexPath& indexPath) const {
  // Adds up the rows of the earlier sections, then the row. For example, section 1 row 0 gives 2 +
  // 0 = 2 (PersonalInformation), and section 4 row 0 gives 2+1+1+1 = 5 (About). The row itself is
  // not range-checked.
  int index = 0;
  for (int section = 0; section < indexPath.section && section < static_cast<int>(rowsPerSection_.size()); ++section)
    index += rowsPerSection_[static_cast<std::size_t>(section)];
  return index + indexPath.row;
}

int PersonCenterViewController::numberOfRowsInSection(ui::TableView&, int section) {
  // A section outside the table gives no rows.
  return section >= 0 && section < static_cast<int>(rowsPerSection_.size())
             ? rowsPerSection_[static_cast<std::size_t>(section)]
             : 0;
}

ui::TableViewCell* PersonCenterViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
  ui::TableViewCell* cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) cell = new ui::TableViewCell(ui::CellStyle::Value1, kCellIdentifier);
  // kRows is indexed unchecked; the index stays within 0 to 5 only for paths built from these
  // counts.
  const auto& row = kRows[indexOfIndexPath(indexPath)];
  const QString text = localizedText(row.text);
  cell->textLabel()->setText(text);
  cell->textLabel()->setFont(ui::systemFont(15));
  cell->textLabel()->setTextColor(looks::textColor());
  // Every attribute is set on each call, because a reused cell still holds another row's look.
  cell->imageView()->setImage(ui::Image::named(row.image));
  cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
  cell->setBackgroundColor(Qt::white);
  cell->setAccessibleName(text);
  return cell;
}

// Gives nullptr when a needed service is missing: Settings needs preferences, ChangePassword needs
// both the remembered password and the preferences, and DownloadedFiles needs its factory.
ui::Screen* PersonCenterViewController::screenForRow(Row row) {
  switch (row) {
    case Row::ModifySignature: return new ModifySignViewController(services_.notifications);
    case Row::Settings:
      return services_.preferences ? new NewMessageNotifyViewController(*services_.preferences) : nullptr;
    case Row::DownloadedFiles: return services_.makeDownloadedFiles ? services_.makeDownloadedFiles() : nullptr;
    case Row::About: return new AbountUSViewController;
    case Row::ChangePassword:
      return services_.rememberedPassword && services_.preferences
                 ? new ModifyPasswordViewController(*services_.rememberedPassword, *services_.preferences)
                 : nullptr;
    case Row::PersonalInformation: return new ModifyPersoninformationViewController(services_.picture);
  }
  // Reached only for a value outside the Row enum.
  return nullptr;
}

void PersonCenterViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  // The flat index becomes a Row, which holds only while kRows and Row list the rows in the same
  // order.
  ui::Screen* next = screenForRow(static_cast<Row>(indexOfIndexPath(indexPath)));
  ui::NavigationController* navigation = navigationController();
  // A screen that has nowhere to go is deleted, so it is not leaked; deleting nullptr does
  // nothing.
  if (!next || !navigation) {
    delete next;
    return;
  }
  next->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(next, true);
}

// --- the avatar ---

void PersonCenterViewController::editPortrait() {
  // Button 0 replaces the photo, button 1 shows it big.
  showSheet(PortraitSheet, {localizedText(texts::kReplacePhoto), localizedText(texts::kViewBigPhoto)});
}

void PersonCenterViewController::showSheet(int tag, const QStringList& buttons) {
  auto* sheet = new ui::ActionSheet({}, this, localizedText(texts::kCancle), {}, buttons);
  // The tag tells actionSheetClickedButtonAtIndex which of the two sheets answered.
  sheet->setTag(tag);
  sheet->showInView(window());
}

void PersonCenterViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
  // Cancel closes the sheet with no further step.
  if (buttonIndex == sheet.cancelButtonIndex()) return;
  if (sheet.tag() == PortraitSheet) {
    // View big photo.
    if (buttonIndex == 1) {
      // The big photo is decoded from the avatar's file at the screen's
      // size; the avatar cache keeps it at the size rows draw it.
      if (auto file = data::UsersManager::sharedManager().mAvatarCache().avatarFile(myInfo()->userAccount,
                                                                                   myInfo()->avatarName)) {
        // The browser is given the cached file as a local file URL.
        const QString address = QUrl::fromLocalFile(QString::fromStdString(file->string())).toString();
        (new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), QStringList{address}))->show();
        return;
      }
      // Without a cached file, the browser gets the image the header shows now.
      photos_ = {avaterImageView_->image()};
      (new shell::MP_ImageBrowser(ui::Device::mainScreenBounds(), photos_))->show();
    } else if (buttonIndex == 0) {
      // Replace photo: a second sheet where 0 is the camera and 1 is the photo library.
      showSheet(SourceSheet, {localizedText(texts::kTakePhoto), localizedText(texts::kChooseFromPhoto)});
    }
    return;
  }
  // Only buttons 0 and 1 of the source sheet go on to the picker.
  if (sheet.tag() != SourceSheet || buttonIndex > 1) return;
  const auto source = buttonIndex == 0 ? ui::ImagePicker::SourceType::Camera : ui::ImagePicker::SourceType::PhotoLibrary;
  // An unavailable source does nothing, as on the phone without a camera.
  if (!ui::ImagePicker::isSourceTypeAvailable(source)) return;
  // The picker can answer after the screen is gone; the guarded pointer then makes the callback do
  // nothing.
  QPointer<PersonCenterViewController> self(this);
  ui::ImagePicker::pick(this, source, [self](std::optional<ui::ImagePicker::Picked> picked) {
    if (!self || !picked) return;
    // No usable picture: the tooLarge flag picks which error text is shown.
    if (picked->edited.isNull()) {
      ui::ProgressNotice::showError(localizedText(picked->tooLarge ? texts::kPictureTooLarge : texts::kPictureUnreadable),
                                    1.6, self);
      return;
    }
    self->replaceAvatar(picked->edited);
  });
}

void PersonCenterViewController::replaceAvatar(const QImage& edited) {
  // Encodes the picture in memory as JPEG at quality 100. A null image or a failed encode ends
  // here with an error.
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  if (edited.isNull() || !edited.save(&buffer, "JPEG", 100)) {
    ui::ProgressNotice::showError(localizedText(texts::kPictureUnreadable), 1.6, this);
    return;
  }
  QPointer<PersonCenterViewController> self(this);
  // A refused upload reloads the header from the cache, which puts the previous avatar back, and
  // shows an error.
  const auto started = AvatarReplacement::replace(jpeg.toStdString(), [self](bool accepted) {
    if (!self) return;
    if (!accepted) {
      self->loadHeadElement();
      ui::ProgressNotice::showError(localizedText(texts::kAvatarNotReplaced), 1.6, self);
    }
  });
  // The start result decides the first feedback. Sent shows the new picture at once; Offline and
  // the two failures leave the old avatar and show an error.
  switch (started) {
    case AvatarReplacement::Start::Sent:
      // Shown at once; the avatar cache loads its copy for the other views.
      avaterImageView_->setImage(ui::Image(edited));
      data::UsersManager::sharedManager().avatarWithAccountAndAvaterName(myInfo()->userAccount, myInfo()->avatarName);
      break;
    case AvatarReplacement::Start::Offline:
      ui::ProgressNotice::showError(localizedText(texts::kAvatarNeedsConnection), 1.6, this);
      break;
    case AvatarReplacement::Start::NoAccountFolder:
    case AvatarReplacement::Start::NotWritten:
      ui::ProgressNotice::showError(localizedText(texts::kAvatarNotReplaced), 1.6, this);
      break;
  }
}

// --- logout ---

void PersonCenterViewController::logoutButtonPressed() {
  // Does nothing when no logout callback was injected.
  if (services_.logout) services_.logout();
}

}  // namespace screens
