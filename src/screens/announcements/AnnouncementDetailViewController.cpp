/*
 * Shows one announcement as table rows built by `detailRows`: a header, its text and its
 * attachments. On load the rows come from the announcement the conversation manager holds.
 * Otherwise the screen shows a loading notice, asks the manager for the announcement and waits for
 * notifications. A detail refresh brings the text for the held announcement (`updateContent`). A
 * list refresh lets a screen opened before its announcement was held pick it up
 * (`announcementsChanged`). Observers live only from `viewWillAppear` to `viewWillDisappear`, and
 * every load records the announcement read in memory, in the store and through the manager.
 */
#include "screens/announcements/AnnouncementDetailViewController.h"

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "platform/LocalizedStrings.h"
#include "screens/announcements/AnnouncementMessageCell.h"
#include "screens/announcements/AnnouncementRows.h"
#include "screens/announcements/AttachmentCell.h"
#include "screens/files/FileOpenings.h"
#include "screens/looks/LocalizedText.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "ui/AlertView.h"
#include "ui/ColorWithHexString.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens::announcements {

namespace names = core::notifications;

namespace {

// The loading notice goes after this many seconds even if no reply comes.
constexpr double kLoadingTimeout = 60;

void setGreySelection(ui::TableViewCell* cell) {
  auto* selected = new ui::View;
  selected->setBackgroundColor(QColor(235, 235, 235));
  cell->setSelectedBackgroundView(selected);
}

// Null when the manager holds no announcement under the id, for example before the first fetch.
AnnouncementRef heldAnnouncement(const std::string& id) {
  const auto& held = data::ConversationManager::sharedManager().annDict();
  auto it = held.find(id);
  return it == held.end() ? nullptr : it->second;
}

}  // namespace

AnnouncementDetailViewController::AnnouncementDetailViewController(std::string announcementID,
                                                                   platform::NotificationCenter& notifications,
                                                                   QWidget* parent)
    : ui::Screen(parent), announcementID_(std::move(announcementID)), notifications_(notifications) {
  setObjectName("AnnouncementDetailViewController");
  // May be null here; `announcementsChanged` fills it once the manager holds the announcement.
  ann_ = heldAnnouncement(announcementID_);
}

AnnouncementDetailViewController::~AnnouncementDetailViewController() {
  // Drops this screen's notice and detaches the table so it calls nothing on this object once it
  // is gone.
  dismissLoadingNotice();
  if (table_) {
    table_->setDataSource(nullptr);
    table_->setTableDelegate(nullptr);
  }
}

void AnnouncementDetailViewController::viewDidLoad() {
  setBackgroundColor(QColor(250, 250, 250));
  table_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  table_->setObjectName("AnnouncementDetailTable");
  table_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  table_->setBackgroundColor(Qt::transparent);
  table_->setDataSource(this);
  table_->setTableDelegate(this);
  layoutSubviews();

  // Rows are built now only when text is held and not empty. Otherwise the fetch below runs, and
  // its reply arrives through the observers that `viewWillAppear` registers.
  if (ann_ && ann_->content && !ann_->content->empty()) {
    loadData();
    table_->reloadData();
  } else {
    loadingNotice_ = ui::ProgressNotice::show(localizedText(core::texts::kLoading), true, this);
    ui::after(this, kLoadingTimeout, [this] { dismissLoadingNotice(); });
    data::ConversationManager::sharedManager().getAnnouncementWithID(announcementID_);
  }
  // Runs even when nothing is held: the store and the manager are updated by id alone.
  markRead();
  data::ConversationManager::sharedManager().setAnnouncementReadWithID(announcementID_);
  // Empty until an announcement is held; `announcementsChanged` sets the title then.
  setTitle(ann_ ? announcements::shownSubject(*ann_) : QString());
}

void AnnouncementDetailViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  if (table_) table_->setFrame(rect());
}

void AnnouncementDetailViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  if (table_) table_->reloadData();
  // Each appearance adds a fresh pair of tokens; `viewWillDisappear` clears them, which ends both
  // callbacks.
  observers_.push_back(notifications_.observe(names::kRefreshAnnoucementDetailCtrl,
                                              [this](const platform::Notification& n) { updateContent(n); }));
  observers_.push_back(notifications_.observe(names::kRefreshAnnoucementListCtrl,
                                              [this](const platform::Notification&) { announcementsChanged(); }));
}

void AnnouncementDetailViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  observers_.clear();
  dismissLoadingNotice();
}

// Only the notice this screen showed: another screen's may have replaced it.
void AnnouncementDetailViewController::dismissLoadingNotice() {
  // `loadingNotice_` is a QPointer, so it is null once the notice is destroyed and the test then
  // fails.
  if (loadingNotice_ && ui::ProgressNotice::current() == loadingNotice_) ui::ProgressNotice::dismiss();
  loadingNotice_ = nullptr;
}

void AnnouncementDetailViewController::markRead() {
  if (ann_) ann_->isRead = true;
  data::QZDAO::sharedDAO().updateAnnouncementReaded(announcementID_);
}

void AnnouncementDetailViewController::loadData() { datasource_ = detailRows(ann_.get()); }

void AnnouncementDetailViewController::updateContent(const platform::Notification& notification) {
  dismissLoadingNotice();
  const auto* reply = platform::objectAs<AnnouncementRef>(notification);
  // The reply is ignored when it holds no announcement, when this screen holds none, or when the
  // ids are not both present and equal. Only the text and attachments are copied over.
  if (!reply || !*reply || !ann_ || !data::bothPresentAndEqual((*reply)->annID, ann_->annID)) return;
  ann_->content = (*reply)->content;
  ann_->attachments = (*reply)->attachments;
  loadData();
  if (table_) table_->reloadData();
}

void AnnouncementDetailViewController::announcementsChanged() {
  // Acts only for a screen that had no announcement; a held one is updated by `updateContent`.
  if (ann_) return;
  ann_ = heldAnnouncement(announcementID_);
  if (!ann_) return;
  dismissLoadingNotice();
  // Its row was stored just now, unread: this opening read it.
  markRead();
  setTitle(announcements::shownSubject(*ann_));
  loadData();
  if (table_) table_->reloadData();
}

// ------------------------------------------------------------------ rows

int AnnouncementDetailViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(datasource_.size());
}

double AnnouncementDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // Row 0 is always 30 high whatever its kind, and a row out of range gets 44.
  if (indexPath.row == 0) return 30;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(datasource_.size())) return 44;
  return detailRowHeight(datasource_[static_cast<std::size_t>(indexPath.row)]);
}

ui::TableViewCell* AnnouncementDetailViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
  // at() throws for a row outside the rows.
  const DetailRow& row = datasource_.at(static_cast<std::size_t>(indexPath.row));
  switch (row.kind) {
    case DetailRow::Kind::Header: {
      auto* cell = static_cast<AnnouncementMessageCell*>(
          table.dequeueReusableCellWithIdentifier(AnnouncementMessageCell::kReuseIdentifier));
      if (!cell) cell = new AnnouncementMessageCell(ui::CellStyle::Default, AnnouncementMessageCell::kReuseIdentifier);
      // The header is filled from `ann_`, not from the row, and shows empty text while nothing is
      // held.
      cell->senderNameLable()->setText(QString::fromStdString(ann_ ? ann_->createName.value_or("") : ""));
      cell->sendTimeLable()->setText(ann_ ? headerDateText(ann_->createDate) : QString());
      cell->setAccessibleName(cell->senderNameLable()->text());
      setGreySelection(cell);
      return cell;
    }
    case DetailRow::Kind::Text: return textCell(row);
    case DetailRow::Kind::Attachment: {
      auto* cell = static_cast<AttachmentCell*>(table.dequeueReusableCellWithIdentifier(AttachmentCell::kReuseIdentifier));
      if (!cell) cell = new AttachmentCell(ui::CellStyle::Subtitle, AttachmentCell::kReuseIdentifier);
      const QString name = QString::fromStdString(row.attachment->attachmentName.value_or(""));
      cell->textLabel()->setText(name);
      cell->textLabel()->setTextColor(ui::colorWithHex("#333333", 1));
      cell->setAccessibleName(name);
      cell->imageView()->setImage(ui::Image::named(rowtexts::fileIconName(name, false)));
      // Every attachment row is shown as downloaded.
      cell->setIsDownloaded(true);
      setGreySelection(cell);
      return cell;
    }
  }
  // Reached only for a kind other than the three handled above.
  return nullptr;
}

// Made anew for the text, which no other row shares.
ui::TableViewCell* AnnouncementDetailViewController::textCell(const DetailRow& row) {
  auto* cell = new ui::TableViewCell(ui::CellStyle::Subtitle, QString());
  // The box is 20 shorter than the row, and the label is inset by 10 on each side. For example, a
  // 200 row gives a 180 box and a 160 label.
  const int height = static_cast<int>(detailRowHeight(row)) - 80 + 60;
  auto* box = new ui::View(QRect(20, 10, ui::Device::kScreenWidth - 40, height), cell->contentView());
  box->setBackgroundColor(Qt::transparent);
  box->setUserInteractionEnabled(false);
  auto* label = new ui::Label(QRect(10, 10, box->width() - 20, height - 20), box);
  label->setObjectName("AnnouncementText");
  label->setNumberOfLines(0);
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextColor(ui::colorWithHex("#333333", 1));
  label->setFont(ui::systemFont(16));
  label->setBackgroundColor(Qt::transparent);
  label->setText(row.text);
  cell->setAccessibleName(row.text);
  cell->setSelectionStyle(ui::CellSelectionStyle::None);
  return cell;
}

void AnnouncementDetailViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  // The header row, rows out of range and a screen holding no announcement do nothing.
  if (indexPath.row <= 0 || indexPath.row >= static_cast<int>(datasource_.size()) || !ann_) return;
  const DetailRow& row = datasource_[static_cast<std::size_t>(indexPath.row)];
  if (row.kind != DetailRow::Kind::Attachment) return;
  const AttachmentOpening opening = attachmentOpening(*ann_, *row.attachment);
  // When the attachment cannot be fetched, an alert appears and nothing opens.
  if (!opening.canFetch) {
    auto* alert =
        new ui::AlertView(localizedText(core::texts::kAlert), localizedText(core::texts::kFileDownloadNotSupported),
                          nullptr, localizedText(core::texts::kConfirm));
    alert->show(window());
    return;
  }
  openAttachment(opening);
}

void AnnouncementDetailViewController::openAttachment(const AttachmentOpening& opening) {
  openAttachmentDetail(*this, notifications_, opening.attID, opening.storedName, opening.size);
}

}  // namespace screens::announcements
