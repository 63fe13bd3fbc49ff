/*
 * Shows one document's details (icon, name, a four-row table of creator, dates and size) with one
 * button that either previews the local copy or starts a download. refreshView sets the button's
 * title and enabled state from two checks: whether a local copy exists, and whether the document
 * manager is downloading this file's ID. Notices of a finished or failed download are observed
 * only between viewWillAppear and viewWillDisappear. Each notice is matched against the file's
 * ObjID before anything changes. viewDidLoad must run first, since layoutSubviews and refreshView
 * return early until the widgets exist.
 */
#include "screens/documents/DocDetailViewController.h"

#include <QUrl>

#include "core/DocumentManager.h"
#include "core/NotificationNames.h"
#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "screens/documents/DocumentLocalCopy.h"
#include "screens/files/BusinessCardCell.h"
#include "screens/files/FilePreview.h"
#include "screens/files/TextPreviewConversion.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/QZUIFont.h"
#include "ui/RectSize.h"

namespace screens {

namespace texts = core::texts;

namespace {

constexpr int kIconX = 15, kIconY = 15, kIconSize = 60;
constexpr int kNameX = 85, kNameBottom = 75, kNameWidth = 210, kNameMaxHeight = 60;
constexpr int kTableY = 90;
constexpr int kRowCount = 4;
constexpr int kButtonHeight = 44;

}  // namespace

// A null file is replaced by an empty DocumentFile, so file_ is never null and every later
// dereference of it holds.
DocDetailViewController::DocDetailViewController(std::shared_ptr<core::DocumentFile> file,
                                                 platform::NotificationCenter& notifications, QWidget* parent)
    : ui::Screen(parent),
      file_(file ? std::move(file) : std::make_shared<core::DocumentFile>()),
      notifications_(notifications) {
  setObjectName("DocDetailViewController");
  setBackgroundColor(QColor(250, 250, 250));
}

DocDetailViewController::~DocDetailViewController() {
  // Observers are dropped before the table so no notice reaches a screen being destroyed; the
  // table's data source pointed back at this object and is cleared too.
  observers_.clear();
  if (tableView_) tableView_->setDataSource(nullptr);
}

void DocDetailViewController::viewDidLoad() {
  setTitle(localizedText(texts::kDocumentDetails));
  installBackItem(this);

  const QString name = qs(file_->name.value_or(""));
  avaterImageView_ = new ui::ImageView(this);
  avaterImageView_->setObjectName("docIcon");
  avaterImageView_->setImage(ui::Image::named(rowtexts::fileIconName(name, false)));
  avaterImageView_->setFrame(QRect(kIconX, kIconY, kIconSize, kIconSize));
  avaterImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);

  nameLabel_ = new ui::Label(this);
  nameLabel_->setObjectName("docName");
  nameLabel_->setFont(ui::QZFontWithSize(15));
  nameLabel_->setNumberOfLines(0);
  nameLabel_->setText(name);
  // The name is measured at the label's fixed width, its height capped at 60 and its frame placed
  // so its bottom sits at y 75. A 40-high name gets top 35; a 90-high name gets height 60, top 15,
  // and the rest is cut off.
  const QSizeF measured = ui::sizeForAttrString(name, kNameWidth, nameLabel_->font());
  const int height = std::min(kNameMaxHeight, qCeil(measured.height()));
  nameLabel_->setFrame(QRect(kNameX, kNameBottom - height, qCeil(measured.width()), height));

  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("docDetailTable");
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setScrollEnabled(false);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);

  bottomButton_ = new ui::Button(ui::ButtonType::Custom, this);
  bottomButton_->setObjectName("docActionButton");
  bottomButton_->setBackgroundImage(ui::Image::named("QZButton_Custom").stretchableImage(5, 5));
  bottomButton_->setBackgroundImage(ui::Image::named("QZButton_Select").stretchableImage(5, 5),
                                    ui::ControlStateHighlighted);
  bottomButton_->setTitleColor(Qt::white);
  bottomButton_->setTitleColor(Qt::white, ui::ControlStateHighlighted);
  bottomButton_->setTitleColor(Qt::white, ui::ControlStateDisabled);
  bottomButton_->titleLabel()->setFont(ui::boldSystemFont(17));
  bottomButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { actionButtonPress(); });

  layoutSubviews();
  refreshView();
}

void DocDetailViewController::layoutSubviews() {
  if (!tableView_) return;
  // The table never scrolls, so its frame is exactly four rows tall, starting at y 90 below the
  // icon and name.
  tableView_->setFrame(QRect(0, kTableY, width(), kRowCount * BusinessCardCell::kRowHeight));
  // Taller views keep the button a little further down.
  const int buttonY = kTableY + kRowCount * BusinessCardCell::kRowHeight + 30 + (height() > 480 ? 20 : 0);
  // The button sits 30 below the table, plus 20 more when the view is taller than 480: a 568-high
  // view adds 20, a 480-high one does not.
  bottomButton_->setFrame(QRect(10, buttonY, width() - 20, kButtonHeight));
}

QString DocDetailViewController::buttonTitle() const {
  return bottomButton_ ? bottomButton_->currentTitle() : QString();
}

void DocDetailViewController::refreshView() {
  if (!bottomButton_) return;
  // The button is offered as preview whenever a local copy exists, whatever the download state.
  isDocExist_ = documentLocalCopy(*file_).has_value();
  QString title;
  bool enabled = true;
  if (isDocExist_) {
    title = localizedText(texts::kPreviewFile);
  } else if (core::DocumentManager::sharedManager().downloadDocumentFileID() == file_->ObjID.value_or("") &&
             !core::DocumentManager::sharedManager().downloadDocumentFileID().empty()) {
    // Reached only when the manager's current download ID is non-empty and equals ObjID. A file
    // with no ObjID compares as "" and so never shows as downloading while the manager is idle.
    title = localizedText(texts::kDownloading);
    enabled = false;
  } else {
    title = localizedText(texts::kDownloadFile);
  }
  bottomButton_->setTitle(title, enabled ? ui::ControlStateNormal : ui::ControlStateDisabled);
  bottomButton_->setEnabled(enabled);
  bottomButton_->setAccessibleName(title);
}

void DocDetailViewController::actionButtonPress() {
  if (isDocExist_) {
    openPreview();
    return;
  }
  core::DocumentManager& documents = core::DocumentManager::sharedManager();
  // Only one download runs at a time across the manager: while any file is downloading, this or
  // another, a notice is shown and nothing starts.
  if (!documents.downloadDocumentFileID().empty()) {
    ui::ProgressNotice::showSuccess(localizedText(texts::kDocumentBeingDownloaded), kNoticeSeconds, this);
    return;
  }
  const QString downloading = localizedText(texts::kDownloading);
  // The button is disabled before the download starts, so a second press cannot request it again
  // before the finish or error notice arrives.
  bottomButton_->setTitle(downloading, ui::ControlStateDisabled);
  bottomButton_->setEnabled(false);
  bottomButton_->setAccessibleName(downloading);
  documents.downloadDocument(file_);
}

void DocDetailViewController::openPreview() {
  const auto copy = documentLocalCopy(*file_);
  // The local copy may have gone since the last refresh; refreshView then turns the button back
  // into a download offer.
  if (!copy) {
    refreshView();
    return;
  }
  const std::string name = file_->name.value_or("");
  // A text's converted copy goes to the File folder, the download stays as it came.
  std::optional<std::filesystem::path> fileFolder;
  const auto storedName = core::DocumentManager::documentFileName(file_->name);
  // Only a text document that has a stored file name gets the File folder, for its converted copy;
  // otherwise fileFolder stays empty and storedName is passed as "".
  if (isTextForConversion(name) && storedName) fileFolder = data::ArchiveManager::sharedManager().absoluteFilePath();
  previewDownloadedFile(*this, *copy, qs(name), fileFolder, storedName.value_or(""));
}

void DocDetailViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  // Clearing first keeps a repeated viewWillAppear from registering each observer twice.
  observers_.clear();
  observers_.push_back(notifications_.observe(core::notifications::kNotificationFininshDownloadDoc,
                                              [this](const platform::Notification& n) { finishDownloadDoc(n); }));
  observers_.push_back(notifications_.observe(core::notifications::kNotificationErrorDownloadDoc,
                                              [this](const platform::Notification& n) { errorDownloadDoc(n); }));
}

void DocDetailViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  observers_.clear();
}

void DocDetailViewController::finishDownloadDoc(const platform::Notification& notification) {
  const auto* objID = platform::objectAs<std::string>(notification);
  // The notice's object must be a string equal to this file's ObjID; notices for other documents,
  // or without an object, are ignored.
  if (!objID || *objID != file_->ObjID.value_or("")) return;
  refreshView();
  ui::ProgressNotice::showSuccess(localizedText(texts::kDownloadedSuccessfully), kNoticeSeconds, this);
}

void DocDetailViewController::errorDownloadDoc(const platform::Notification& notification) {
  const auto* failure = platform::objectAs<std::map<std::string, std::string>>(notification);
  // The failure arrives as a map from ObjID to reason, and only its first entry is read; an empty
  // map or a missing object is ignored.
  if (!failure || failure->empty()) return;
  const auto& [objID, reason] = *failure->begin();
  if (objID.empty() || objID != file_->ObjID.value_or("")) return;
  const QString offer = localizedText(texts::kDownloadFile);
  bottomButton_->setTitle(offer);
  bottomButton_->setEnabled(true);
  bottomButton_->setAccessibleName(offer);
  // One sentence with the server's code, or the cause, in brackets; it goes to the log too.
  LOG_WARN("the document " << objID << " could not be downloaded: " << reason);
  // A reason made only of digits and minus signs counts as a server code: "-1001" gives the code
  // form, "timeout" or an empty reason gives the cause form.
  const bool code = !reason.empty() && reason.find_first_not_of("-0123456789") == std::string::npos;
  ui::ProgressNotice::showError(qs(code ? platform::localizedWithCode(texts::kDownloadFailedReason, reason, ":")
                                        : platform::localizedWithCause(texts::kDownloadedFailed, reason)),
                                kNoticeSeconds, this);
}

int DocDetailViewController::numberOfRowsInSection(ui::TableView&, int) { return kRowCount; }

double DocDetailViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return BusinessCardCell::kRowHeight;
}

ui::TableViewCell* DocDetailViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
  QString title, value;
  // Rows 0 to 2 are creator, creation and modification dates; the default branch covers row 3, the
  // size. Any missing value shows as empty text.
  switch (indexPath.row) {
    case 0:
      title = localizedText(texts::kCreator);
      value = qs(file_->createName.value_or(""));
      break;
    case 1:
      title = localizedText(texts::kCreatedDate);
      value = qs(data::AppPrefsManager::customStringFromDate(file_->createDate).value_or(""));
      break;
    case 2:
      title = localizedText(texts::kModificationDate);
      value = qs(data::AppPrefsManager::customStringFromDate(file_->modifyDate).value_or(""));
      break;
    default:
      title = localizedText(texts::kSize);
      value = qs(core::convertToFileSize(file_->fileSize.value_or("")));
      break;
  }
  // The cell comes from BusinessCardCell's row helper with both texts already set;
  // prepareForTableViewIndexPath then ties it to this table and row.
  BusinessCardCell* cell = BusinessCardCell::row(table, title, value);
  cell->prepareForTableViewIndexPath(&table, indexPath);
  return cell;
}

}  // namespace screens
