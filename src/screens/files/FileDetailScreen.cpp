/*
 * Drives a details screen for one server file: an icon, a wrapped name, a table of labelled rows
 * supplied by the subclass, and a bottom button that moves through download, resume and preview.
 * Each refresh gathers inputs and hands them to AttachmentDownloadState, which picks the button
 * title, whether it is enabled and what the progress ring shows. The inputs are the transfer
 * record from the shared file manager, the server's size, the caller's declared size, and the
 * whole or partial copy on disk. A press either opens the preview or asks the file manager for the
 * file's information. The answer comes as a notification, which then requests data from the right
 * offset. Transfer notices are observed only between viewWillAppear and viewWillDisappear, and the
 * handlers drop notices that name another file.
 */
#include "screens/files/FileDetailScreen.h"

#include <QThread>
#include <QUrl>
#include <system_error>

#include "core/FileManager.h"
#include "core/FileTransfers.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "data/StoredAttachmentFile.h"
#include "platform/LocalizedStrings.h"
#include "screens/files/BusinessCardCell.h"
#include "screens/files/FilePreview.h"
#include "screens/files/RadialProgressView.h"
#include "screens/files/TextPreviewConversion.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "screens/messages/rows/TextPart.h"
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

namespace screens {

namespace texts = core::texts;
using State = AttachmentDownloadState;

namespace {

constexpr int kFileIconX = 15, kFileIconY = 15, kFileIconSize = 60;
constexpr int kFileNameX = 85, kFileNameWidth = 210;
constexpr int kDownloadButtonHeight = 44;

// Maps each button state to its text key; the return after the switch covers any value outside the
// listed cases.
const char* buttonText(State::Button button) {
  switch (button) {
    case State::Button::TooLarge: return texts::kFileTooLarge;
    case State::Button::Download: return texts::kDownloadFile;
    case State::Button::Wait: return texts::kWaitAMomentPlease;
    case State::Button::Downloading: return texts::kDownloading;
    case State::Button::Continue: return texts::kContinueDownload;
    case State::Button::Preview: return texts::kPreviewFile;
  }
  return texts::kDownloadFile;
}

// The guid a transfer notice is about, when it names one.
std::optional<std::string> noticeGuid(const platform::Notification& notification) {
  // Only a notice whose object is a transfer record yields a guid; any other object yields
  // nothing.
  if (const auto* record = platform::objectAs<core::FileTransferRecord>(notification)) return record->attachmentGuid;
  return std::nullopt;
}

}  // namespace

// The notification centre is kept by reference, so it must outlive the screen.
FileDetailScreen::FileDetailScreen(Flavour flavour, std::string fileID, std::string fileName, std::string fileSize,
                                   std::string shownName, platform::NotificationCenter& notifications,
                                   QWidget* parent)
    : ui::Screen(parent),
      flavour_(flavour),
      fileID_(std::move(fileID)),
      fileName_(std::move(fileName)),
      fileSize_(std::move(fileSize)),
      shownName_(std::move(shownName)),
      notifications_(notifications) {
  setBackgroundColor(QColor(250, 250, 250));
}

// Observers are dropped first, and the table is then detached from this data source.
FileDetailScreen::~FileDetailScreen() {
  observers_.clear();
  if (tableView_) tableView_->setDataSource(nullptr);
}

void FileDetailScreen::viewDidLoad() {
  setTitle(localizedText(texts::kFileDetails));
  installBackItem(this);

  // However long the name a colleague gave the file, its label gets a few lines' worth.
  const QString name = shownNameOf(shownName_);
  avaterImageView_ = new ui::ImageView(this);
  avaterImageView_->setObjectName("fileIcon");
  avaterImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  // The icon is picked from the shown name.
  avaterImageView_->setImage(ui::Image::named(rowtexts::fileIconName(name, false)));
  avaterImageView_->setFrame(QRect(kFileIconX, kFileIconY, kFileIconSize, kFileIconSize));

  nameLabel_ = new ui::Label(this);
  nameLabel_->setObjectName("fileName");
  nameLabel_->setBackgroundColor(Qt::transparent);
  nameLabel_->setFont(ui::QZFontWithSize(15));
  nameLabel_->setNumberOfLines(0);
  nameLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  nameLabel_->setText(name);
  // Measured against the 210-point column; a wider result means some word did not fit.
  QSize measured = nameLabel_->sizeThatFits(QSize(kFileNameWidth, 0));
  // A name with a word too long for the width (many have no blank at all)
  // wraps anywhere instead, so it stays beside the icon.
  if (measured.width() > kFileNameWidth) {
    nameLabel_->setLineBreakMode(ui::LineBreakMode::CharWrap);
    measured = nameLabel_->sizeThatFits(QSize(kFileNameWidth, 0));
  }
  const int height = measured.height();
  // Centred against the icon while it fits beside it.
  const int y = height <= kFileIconSize ? kFileIconY + (kFileIconSize - height) / 2 : kFileIconY;
  // The frame is never wider than the column, even if the measurement still reports more.
  nameLabel_->setFrame(QRect(kFileNameX, y, std::min(measured.width(), kFileNameWidth), height));

  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("fileDetailTable");
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  // Scrolling is off because layoutSubviews makes the table exactly as tall as its rows.
  tableView_->setScrollEnabled(false);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);

  bottomButton_ = new ui::Button(ui::ButtonType::Custom, this);
  bottomButton_->setObjectName("fileActionButton");
  bottomButton_->setBackgroundImage(ui::Image::named("QZButton_Custom").stretchableImage(5, 5));
  bottomButton_->setBackgroundImage(ui::Image::named("QZButton_Select").stretchableImage(5, 5),
                                    ui::ControlStateHighlighted);
  for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateDisabled})
    bottomButton_->setTitleColor(Qt::white, state);
  bottomButton_->titleLabel()->setFont(ui::boldSystemFont(15));
  // The size-limit title is long: it shrinks to the button's width rather than being cut.
  bottomButton_->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  bottomButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { actionButtonPress(); });
  // The ring is a child of the button, at the flavour's frame, and stays hidden until a transfer
  // shows.
  radialView_ = new RadialProgressView(flavour_.ringFrame, bottomButton_);
  radialView_->setObjectName("downloadRing");
  radialView_->hide();

  // Only now do the views exist, so the first layout (which returns early before this) and the
  // first refresh run here.
  layoutSubviews();
  refreshView();
}

// rows() is rebuilt on every call; the row count, the cells and the table height all come from it.
int FileDetailScreen::numberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(rows().size()); }

double FileDetailScreen::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return BusinessCardCell::kRowHeight;
}

ui::TableViewCell* FileDetailScreen::cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  const std::vector<Row> all = rows();
  // An index outside the rows gets an empty title and value.
  const Row row = indexPath.row >= 0 && indexPath.row < static_cast<int>(all.size())
                      ? all[static_cast<std::size_t>(indexPath.row)]
                      : Row{};
  BusinessCardCell* cell = BusinessCardCell::row(table, row.title, row.value);
  cell->prepareForTableViewIndexPath(&table, indexPath);
  return cell;
}

void FileDetailScreen::layoutSubviews() {
  if (!tableView_) return;
  // The table starts 20 below whichever is lower, the icon's bottom (75) or the name's; a name at
  // y 27 and 36 high ends at 62 (QRect bottom is y + height − 1), giving 95.
  const int tableY = std::max(kFileIconY + kFileIconSize, nameLabel_->frame().bottom()) + 20;
  const int tableHeight = static_cast<int>(rows().size()) * BusinessCardCell::kRowHeight;
  tableView_->setFrame(QRect(0, tableY, width(), tableHeight));
  // Taller views keep the button a little further down.
  const int buttonY = tableY + tableHeight + 30 + (height() > 480 ? 20 : 0);
  bottomButton_->setFrame(QRect(10, buttonY, width() - 20, kDownloadButtonHeight));
}

QString FileDetailScreen::buttonTitle() const { return bottomButton_ ? bottomButton_->currentTitle() : QString(); }

std::optional<core::FileTransferRecord> FileDetailScreen::record() const {
  core::FileManager* files = core::FileManager::sharedManager();
  if (!files) return std::nullopt;
  return files->record(fileID_);
}

std::optional<std::filesystem::path> FileDetailScreen::localCopyPath() const {
  // Without an account folder there is no path, so localCopy and openPreview find nothing.
  const auto folder = data::ArchiveManager::sharedManager().absoluteFilePath();
  if (!folder) return std::nullopt;
  // The name the client writes: the file's name as the server gave it once known.
  const auto known = record();
  const std::optional<std::string> name =
      known && known->attachmentName && !known->attachmentName->empty() ? known->attachmentName : shownName_;
  return core::FileTransfers::downloadFilePath(*folder, fileID_, name);
}

namespace {

std::optional<std::uint64_t> sizeOfFile(const std::optional<std::filesystem::path>& path) {
  std::error_code error;
  // A missing path, a non-regular file or a filesystem error gives nothing; the error_code
  // overloads report instead of throwing.
  if (!path || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
  const auto size = std::filesystem::file_size(*path, error);
  if (error) return std::nullopt;
  return size;
}

}  // namespace

std::optional<FileDetailScreen::LocalCopy> FileDetailScreen::localCopy(std::optional<std::uint64_t> wholeSize) const {
  const auto whole = sizeOfFile(localCopyPath());
  const auto folder = data::ArchiveManager::sharedManager().absoluteFilePath();
  const auto part = folder ? sizeOfFile(core::FileTransfers::partFilePath(*folder, fileID_)) : std::nullopt;
  // For example, a whole file of 1000 with a part of 200 and an expected 1000 gives the whole
  // file; a whole file of 500 with the same part gives the part (200, true); a whole file with no
  // part wins at any size.
  if (whole && (!part || (wholeSize && *whole == *wholeSize))) return LocalCopy{*whole, false};
  if (part) return LocalCopy{*part, true};
  return std::nullopt;
}

State::Inputs FileDetailScreen::inputs() {
  State::Inputs in;
  const auto known = record();
  // Once the server's size is known, the caller's (a message's, which may
  // say more) is no reason to fetch the file again.
  const auto serverSize = data::fileServerSize(known, fileID_);
  std::optional<std::uint64_t> wholeSize = serverSize;
  // The caller's size counts only when the server's is unknown and its value is above 0.
  if (const std::int32_t declared = State::sizeValue(fileSize_); !wholeSize && declared > 0) wholeSize = declared;
  const auto local = localCopy(wholeSize);
  if (local) {
    in.localSize = local->size;
    in.localIsPart = local->isPart;
  }
  // With a local copy the client's size (from the server) replaces the caller's.
  if (in.localSize && known && known->attachmentSize) fileSize_ = *known->attachmentSize;
  else if (in.localSize && serverSize) fileSize_ = std::to_string(*serverSize);
  // Read after the replacement above, so with a local copy this is the server's size, and later
  // refreshes and the ring's total use it too.
  in.declaredSize = State::sizeValue(fileSize_);
  in.serverSize = serverSize;
  // Without a record the download state stays unset.
  if (known) in.downloadState = known->downloadState();
  return in;
}

void FileDetailScreen::setButton(State::Button button, bool enabled) {
  const QString title = localizedText(buttonText(button));
  // The title goes to the state that matches the enabled flag, and doubles as the accessible name.
  bottomButton_->setTitle(title, enabled ? ui::ControlStateNormal : ui::ControlStateDisabled);
  bottomButton_->setEnabled(enabled);
  bottomButton_->setAccessibleName(title);
}

void FileDetailScreen::showRing(bool shown) {
  if (radialView_) radialView_->setVisible(shown);
}

void FileDetailScreen::refreshView() {
  if (!bottomButton_) return;
  const State::View view = State::refresh(inputs());
  setButton(view.button, view.enabled);
  // A ring value other than Shown or Hidden leaves the ring as it is.
  if (view.ring == State::Ring::Shown) {
    radialView_->setProgress(view.ringCounter, view.ringTotal);
    showRing(true);
  } else if (view.ring == State::Ring::Hidden) {
    showRing(false);
  }
}

void FileDetailScreen::actionButtonPress() {
  const State::Inputs in = inputs();
  // Decided from inputs read again at press time, not those the button was drawn from.
  if (State::pressOpensPreview(in)) {
    openPreview();
    return;
  }
  // Only the file's information is requested here; the data request follows in downloadAttachinfo
  // once that notice arrives.
  if (core::FileManager* files = core::FileManager::sharedManager()) files->getFileInfoWithId(fileID_);
  // Without this flavour, the button stays as it is until the first progress notice.
  if (flavour_.showsRingOnPress) {
    setButton(State::Button::Downloading, false);
    showRing(true);
  }
}

void FileDetailScreen::openPreview() {
  const auto path = localCopyPath();
  if (!path) return;
  // A text is converted first (its beginning, off the main thread) into the same folder.
  std::optional<std::filesystem::path> convertInto;
  // Whether to convert is judged from fileName_; the converted text goes into the folder that
  // holds the copy.
  if (isTextForConversion(fileName_)) convertInto = path->parent_path();
  previewDownloadedFile(*this, *path, shownNameOf(shownName_), convertInto, path->filename().string());
}

void FileDetailScreen::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  // Observing runs from here until viewWillDisappear, so a screen covered by another gets no
  // transfer notices.
  observeTransfers();
}

void FileDetailScreen::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  observers_.clear();
  if (flavour_.dismissesNoticeOnLeaving) {
    ui::ProgressNotice* notice = ui::ProgressNotice::current();
    // Only a notice shown on this screen is dismissed; a notice on any other parent stays.
    if (notice && notice->parentWidget() == this) ui::ProgressNotice::dismiss();
  }
}

void FileDetailScreen::observeTransfers() {
  namespace n = core::notifications;
  // Cleared first, so appearing twice never registers each observer twice.
  observers_.clear();
  // The information notice comes on the file client's own queue: its work is done on this screen's thread.
  observers_.push_back(notifications_.observe(n::kNoticationFileInfoGetData, [this](const platform::Notification& note) {
    const auto* guid = platform::objectAs<std::string>(note);
    // Both an empty guid and another file's guid are dropped.
    if (!guid || guid->empty() || *guid != fileID_) return;
    // On this thread the handler runs at once; from any other thread it is queued to this object's
    // thread, with the guid copied into the call.
    if (QThread::currentThread() == thread()) {
      downloadAttachinfo(*guid);
    } else {
      QMetaObject::invokeMethod(this, [this, id = *guid] { downloadAttachinfo(id); }, Qt::QueuedConnection);
    }
  }));
  observers_.push_back(notifications_.observe(n::kNoticationFileGettingData,
                                              [this](const platform::Notification& note) { downloadingAttach(note); }));
  observers_.push_back(notifications_.observe(n::kNoticationFileGetData,
                                              [this](const platform::Notification& note) { finishDownload(note); }));
  observers_.push_back(notifications_.observe(n::kNoticationFileGetDataFail,
                                              [this](const platform::Notification& note) { downloadAttachFail(note); }));
  observers_.push_back(notifications_.observe(n::kNoticationFileUploadFail, [this](const platform::Notification& note) {
    const auto guid = noticeGuid(note);
    // A notice without a record still counts as this file's cancellation.
    if (guid && *guid != fileID_) return;
    transferCancelled();
  }));
}

void FileDetailScreen::downloadAttachinfo(const std::string& guid) {
  const auto known = record();
  if (!known) return;
  // Any code but "0", including no code at all, is passed to the subclass as a refusal.
  if (known->attachmentError.value_or("") != "0") {
    informationRefused(known->attachmentError.value_or(""));
    return;
  }
  // The server's size, never the caller's text.
  const auto serverSize = data::fileServerSize(known, fileID_);
  const auto local = localCopy(serverSize);
  // afterInfo gets the on-disk size, the server's size and whether the copy is a part; it returns
  // the next step, an offset and whether to discard the copy.
  const State::AfterInfo next = State::afterInfo(local ? std::optional<std::uint64_t>(local->size) : std::nullopt,
                                                 serverSize, local && local->isPart);
  core::FileManager* files = core::FileManager::sharedManager();
  if (next.next == State::Next::Preview) {
    // The press showed "Downloading": the button tells the copy's state again.
    refreshView();
    openPreview();
    return;
  }
  if (next.next == State::Next::TooLarge) {
    tooLarge();
    return;
  }
  // Any other step, or no file manager, ends here.
  if (next.next != State::Next::RequestData || !files) return;
  if (next.discardLocalCopy) {
    if (const auto path = localCopyPath()) {
      std::error_code error;
      // The whole-named file is removed; a failed removal is ignored through the error code.
      std::filesystem::remove(*path, error);
    }
  }
  // Data is requested from next.offset, where 0 means from the start.
  files->getFileDataWithId(guid, static_cast<std::int64_t>(next.offset));
  // A resume shows the ring straight away; a fresh download waits for the first progress notice.
  if (next.offset > 0) {
    setButton(State::Button::Downloading, false);
    showRing(true);
  }
}

void FileDetailScreen::downloadingAttach(const platform::Notification& notification) {
  // The progress notice carries a map from guid to bytes received, and only its first entry is
  // read.
  const auto* progress = platform::objectAs<std::map<std::string, std::uint64_t>>(notification);
  if (!progress || progress->empty()) return;
  const auto& [guid, bytes] = *progress->begin();
  if (guid.empty() || guid != fileID_) return;
  const std::int32_t total = State::sizeValue(fileSize_);
  // A size of 0 or less is passed to the ring as a total of 0.
  radialView_->setProgress(bytes, total > 0 ? static_cast<std::uint64_t>(total) : 0);
  showRing(true);
  setButton(State::Button::Downloading, false);
}

void FileDetailScreen::finishDownload(const platform::Notification& notification) {
  const auto guid = noticeGuid(notification);
  if (!guid || *guid != fileID_) return;
  refreshView();
  // With no expected size, the whole file counts only when no part file remains beside it;
  // otherwise refreshView alone has set the button and ring.
  if (const auto local = localCopy(std::nullopt); local && !local->isPart) {
    ui::ProgressNotice::showSuccess(localizedText(texts::kDownloadedSuccessfully), 1, this);
    showRing(false);
  }
}

void FileDetailScreen::tooLarge() {
  // Shown for 1.5 seconds; the button is disabled with the size-limit title.
  ui::ProgressNotice::showError(localizedText(texts::kFileTooLarge), 1.5, this);
  setButton(State::Button::TooLarge, false);
  showRing(false);
}

void FileDetailScreen::downloadAttachFail(const platform::Notification& notification) {
  // Every file being fetched is told; another file's loss is not this one's.
  const auto guid = noticeGuid(notification);
  // A notice with no guid is taken as this file's.
  if (guid && *guid != fileID_) return;
  // Past the limit the download stopped and its partial file went.
  if (const auto* record = platform::objectAs<core::FileTransferRecord>(notification);
      record && record->downloadState() == core::transfer::kIsDownloadingTooLarge) {
    tooLarge();
    return;
  }
  ui::ProgressNotice::showError(localizedText(texts::kDownloadedFailed), 1.5, this);
  // Left enabled, so a press asks for the information again and can resume from the part.
  setButton(State::Button::Continue, true);
}

}  // namespace screens
