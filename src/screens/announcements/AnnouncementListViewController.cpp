/*
 * Lists the stored announcements and opens one on selection. Each appearance reloads them from the
 * store through `listedAnnouncements` and, while the screen is visible, reloads again on the list
 * refresh notification. Rows are `AnnouncementCell`s styled once when made and filled with the
 * announcement's subject, sender, time and read state each time they are shown. Selecting a row
 * pushes a detail screen made from the announcement's id alone.
 */
#include "screens/announcements/AnnouncementListViewController.h"

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "platform/LocalizedStrings.h"
#include "screens/announcements/AnnouncementCell.h"
#include "screens/announcements/AnnouncementRows.h"
#include "screens/announcements/AnnouncementDetailViewController.h"
#include "ui/CellBgImage.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens::announcements {

namespace names = core::notifications;

AnnouncementListViewController::AnnouncementListViewController(platform::NotificationCenter& notifications,
                                                               QWidget* parent)
    : ui::Screen(parent), notifications_(notifications) {
  setObjectName("AnnouncementListViewController");
  setTitle(QString::fromStdString(platform::localized(core::texts::kNotices)));
}

AnnouncementListViewController::~AnnouncementListViewController() {
  // Detached so the table calls nothing on this screen once it is gone.
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setTableDelegate(nullptr);
  }
}

void AnnouncementListViewController::viewDidLoad() {
  setBackgroundColor(QColor(250, 250, 250));
  table_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  table_->setObjectName("AnnouncementTable");
  table_->setSeparatorStyle(ui::CellSeparatorStyle::SingleLine);
  table_->setBackgroundColor(Qt::transparent);
  table_->setDataSource(this);
  table_->setTableDelegate(this);
  // Shown in place of rows when the store has no announcements.
  table_->setEmptyListText(QString::fromStdString(platform::localized(core::texts::kNoAnnouncements)));
  layoutSubviews();
}

void AnnouncementListViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  if (table_) table_->setFrame(rect());
}

void AnnouncementListViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  refreshTableView();
  refreshObserver_ =
      notifications_.observe(names::kRefreshAnnoucementListCtrl, [this](const platform::Notification&) { refreshTableView(); });
}

void AnnouncementListViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  // Only a notice over this screen: the announcement being pushed shows its
  // own before the list goes.
  if (ui::ProgressNotice* notice = ui::ProgressNotice::current(); notice && notice->parentWidget() == this)
    ui::ProgressNotice::dismiss();
  // Ends refreshes while the list is hidden; the next appearance observes again.
  refreshObserver_.reset();
}

void AnnouncementListViewController::loadAnnouncements() {
  auto& manager = data::ConversationManager::sharedManager();
  // The manager loads announcements only when it holds none, so a detail screen opened from here
  // finds them. The rows themselves always come from the store.
  if (manager.annDict().empty()) manager.loadAllAnnouncement();
  annArray_ = listedAnnouncements(data::QZDAO::sharedDAO().loadAllAnnouncement());
  if (table_) table_->reloadData();
}

void AnnouncementListViewController::refreshTableView() {
  loadAnnouncements();
  if (!annArray_.empty() && table_) table_->reloadData();
}

// ------------------------------------------------------------------ rows

int AnnouncementListViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(annArray_.size());
}

ui::TableViewCell* AnnouncementListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                         const ui::IndexPath& indexPath) {
  auto* cell = static_cast<AnnouncementCell*>(table.dequeueReusableCellWithIdentifier(AnnouncementCell::kReuseIdentifier));
  if (!cell) {
    // Colours and fonts are set only on creation; reused cells keep them.
    cell = new AnnouncementCell(ui::CellStyle::Subtitle, AnnouncementCell::kReuseIdentifier);
    cell->themeLable()->setTextColor(ui::colorWithHex("#333333", 1));
    cell->themeLable()->setFont(ui::systemFont(16));
    cell->senderNameLable()->setTextColor(ui::colorWithHex("#aaaaaa", 1));
    cell->senderNameLable()->setFont(ui::boldSystemFont(12));
    cell->sendTimeLable()->setTextColor(ui::colorWithHex("#aaaaaa", 1));
    cell->sendTimeLable()->setFont(ui::systemFont(11));
  }
  // Gives the row its background image at a 60 height, without an arrow.
  ui::addBgImageForCellOfIndexWithImageHeightWithTableViewHasArrow(cell, indexPath, 60, &table, false);
  // A row out of range keeps its background but not fresh values.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(annArray_.size())) return cell;
  const data::Announcement& ann = *annArray_[static_cast<std::size_t>(indexPath.row)];
  const QString subject = announcements::shownSubject(ann);
  cell->themeLable()->setText(subject);
  cell->setAccessibleName(subject);
  // A reused row shows only this announcement's values: a board
  // announcement names no sender in the list.
  cell->senderNameLable()->setText(ann.annType == data::AnnTypeConsole ? QString::fromStdString(ann.createName.value_or(""))
                                                                       : QString());
  cell->sendTimeLable()->setText(listDateText(ann.createDate));
  // Reflects the stored read flag, which a detail screen writes on opening, so the next refresh
  // hides the dot.
  cell->setIsRead(ann.isRead);
  auto* selected = new ui::View;
  selected->setBackgroundColor(QColor(235, 235, 235));
  cell->setSelectedBackgroundView(selected);
  return cell;
}

void AnnouncementListViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(annArray_.size())) return;
  const auto& ann = annArray_[static_cast<std::size_t>(indexPath.row)];
  // An announcement without an id, or a list outside a navigation controller, opens nothing.
  if (!ann->annID || !navigationController()) return;
  // The detail screen gets only the id and looks the announcement up itself.
  auto* detail = new AnnouncementDetailViewController(*ann->annID, notifications_);
  // The list hides the tab bar; the announcement over it keeps it hidden.
  detail->setHidesBottomBarWhenPushed(hidesBottomBarWhenPushed());
  navigationController()->pushViewController(detail, true);
}

QString AnnouncementListViewController::identityOfRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // The announcement id identifies a row; rows out of range or without an id give empty text.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(annArray_.size())) return {};
  return QString::fromStdString(annArray_[static_cast<std::size_t>(indexPath.row)]->annID.value_or(""));
}

}  // namespace screens::announcements
