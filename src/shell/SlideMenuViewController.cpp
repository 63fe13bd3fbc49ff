#include "shell/SlideMenuViewController.h"

#include <map>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ImageDecoder.h"
#include "data/QZUser.h"
#include "platform/LocalizedStrings.h"
#include "shell/SliderTableCell.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/SlidingContainer.h"

namespace shell {

namespace {
constexpr const char* kRows[] = {core::texts::kEnterprise, core::texts::kGroup, core::texts::kPersonal};
constexpr int kAvatarTag = 301;
constexpr int kNameTag = 302;
}  // namespace

SlideMenuViewController::SlideMenuViewController(Services services, QWidget* parent)
    : ui::Screen(parent), services_(std::move(services)) {
  setObjectName("SlideMenuViewController");
  table_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  table_->setObjectName("slideMenuTable");
  table_->setDataSource(this);
  table_->setTableDelegate(this);
}

void SlideMenuViewController::viewDidLoad() {
  if (ui::SlidingContainer* sliding = slidingViewController()) {
    sliding->setAnchorRightRevealAmount(kRevealAmount);
    sliding->setUnderLeftWidthLayout(ui::SlidingContainer::UnderLeftWidthLayout::FullWidth);
  }
  for (const char* row : kRows) mCellArray_.push_back(QString::fromStdString(platform::localized(row)));
  table_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  table_->setSeparatorColor(Qt::transparent);
  table_->setBackgroundColor(Qt::transparent);
  auto* background = new ui::ImageView(ui::Image::named("slide_menu_bg.jpg"));
  background->setContentMode(ui::ContentMode::ScaleAspectFill);
  background->setClipsToBounds(true);
  table_->setBackgroundView(background);
  table_->setContentInset(ui::EdgeInsets{30, 0, 0, 0});
  mSelectIndexPath_ = ui::IndexPath{0, 0};
  reloadTableView();
}

void SlideMenuViewController::layoutSubviews() { table_->setFrame(rect()); }

void SlideMenuViewController::reloadTableView() {
  table_->reloadData();
  table_->selectRowAtIndexPath(mSelectIndexPath_, false, ui::TableViewScrollPosition::None);
}

QString SlideMenuViewController::rowTitle(int row) const {
  return row >= 0 && row < rowCount() ? mCellArray_[static_cast<std::size_t>(row)] : QString();
}

int SlideMenuViewController::numberOfRowsInSection(ui::TableView&, int) { return rowCount(); }

double SlideMenuViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

double SlideMenuViewController::heightForFooterInSection(ui::TableView&, int) { return kFooterHeight; }

ui::TableViewCell* SlideMenuViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                   const ui::IndexPath& indexPath) {
  auto* cell = static_cast<SliderTableCell*>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = new SliderTableCell(ui::CellStyle::Default, kCellIdentifier);
    cell->setSepartorColorType(3);
    cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
    cell->setHightEabled(true);
    cell->setHideImageView(true);
  }
  cell->hvTextLabel()->setText(rowTitle(indexPath.row));
  cell->hvTextLabel()->setTextColor(Qt::white);
  cell->setAccessibleName(rowTitle(indexPath.row));
  cell->setBackgroundColor(Qt::transparent);
  return cell;
}

QWidget* SlideMenuViewController::viewForFooterInSection(ui::TableView&, int) {
  auto* footer = new ui::View(QRect(0, 0, 160, kFooterHeight));
  footer->setBackgroundColor(Qt::transparent);
  auto* avatar = new ui::ImageView(QRect(54, 10, 60, 60), footer);
  avatar->setClipsToBounds(true);
  avatar->setCornerRadius(avatar->width() / 2.0);
  avatar->setContentMode(ui::ContentMode::ScaleAspectFill);
  ui::Image picture = services_.avatar ? services_.avatar() : ui::Image();
  avatar->setImage(picture.isNull() ? ui::Image::named("avatar_default") : picture);
  avatar->setTag(kAvatarTag);
  auto* name = new ui::Label(QRect(4, 75, 160, 25), footer);
  name->setBackgroundColor(Qt::transparent);
  name->setTextColor(Qt::white);
  name->setText(QString::fromStdString(services_.userName ? services_.userName() : std::string()));
  name->setFont(ui::systemFont(17));
  name->setTextAlignment(Qt::AlignHCenter);
  name->setTag(kNameTag);
  return footer;
}

ui::ImageView* SlideMenuViewController::avatarView() const {
  QWidget* footer = table_->numberOfSections() > 0 ? table_->footerViewForSection(0) : nullptr;
  return footer ? qobject_cast<ui::ImageView*>(ui::viewWithTag(footer, kAvatarTag)) : nullptr;
}

ui::Label* SlideMenuViewController::nameLabel() const {
  QWidget* footer = table_->numberOfSections() > 0 ? table_->footerViewForSection(0) : nullptr;
  return footer ? qobject_cast<ui::Label*>(ui::viewWithTag(footer, kNameTag)) : nullptr;
}

void SlideMenuViewController::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  didSelectRow(indexPath.row);
}

void SlideMenuViewController::didSelectRow(int) {
  // The contacts tab is always the three-page screen: a row only closes the menu.
  if (ui::SlidingContainer* sliding = slidingViewController()) sliding->resetTopView(true);
}

void SlideMenuViewController::updateUserAvatar(const platform::Notification& notification) {
  // Details replies carry the user records, the avatar cache the pictures.
  auto firstAccount = [&]() -> std::string {
    if (const auto* users = platform::objectAs<std::map<std::string, std::shared_ptr<data::QZUser>>>(notification))
      return users->empty() ? std::string() : users->begin()->first;
    if (const auto* pictures = platform::objectAs<std::map<std::string, data::ImageRef>>(notification))
      return pictures->empty() ? std::string() : pictures->begin()->first;
    return {};
  };
  if (firstAccount().empty()) return;
  table_->reloadData();
}

void SlideMenuViewController::viewWillAppear(bool) {
  if (services_.requestOwnDetails) services_.requestOwnDetails();
  setBackgroundColor(QColor(250, 250, 250));
  avatarObserver_ = services_.notifications.observe(
      core::notifications::kDownloadAvatarNotification,
      [this](const platform::Notification& notification) { updateUserAvatar(notification); });
}

void SlideMenuViewController::viewWillDisappear(bool) { avatarObserver_.reset(); }

}  // namespace shell
