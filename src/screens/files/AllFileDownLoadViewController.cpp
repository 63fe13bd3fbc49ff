/*
 * Lists the files downloaded so far, read from the store on every appearance, leaving out names
 * with the image and audio extensions below. Opened from a chat, the screen is a single-choice
 * picker. Each row's whole-row button toggles the choice by attachment ID. A confirm bar hands the
 * chosen file to the delegate when it is under kSendLimit. Otherwise a tap on a row opens document
 * details for document files and attachment details for the rest. Back, and confirm when it
 * accepts or has no choice, both leave through close.
 */
#include "screens/files/AllFileDownLoadViewController.h"

#include <system_error>

#include "core/DocumentManager.h"
#include "core/FileTransfers.h"
#include "core/UserTexts.h"
#include "data/ArchiveManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/documents/DocDetailViewController.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/AttachmentDownloadState.h"
#include "screens/files/DownLoadFileCell.h"
#include "screens/files/FileOpenings.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/looks/SelectedRowBackground.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "screens/messages/rows/TextPart.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"

namespace screens {

namespace texts = core::texts;

namespace {

// The same height shortens the table and sizes the bottom bar.
constexpr int kDownloadBarHeight = 66;
// Extensions are matched anywhere in the name and case-sensitively. "photo.PNG" is listed, while
// "a.jpg.txt" is left out.
const char* const kLeftOut[] = {".png", ".jpg", ".bmp", ".jpeg", ".aac", ".m4a", ".mp3"};

}  // namespace

AllFileDownLoadViewController::AllFileDownLoadViewController(bool isChatVC, platform::NotificationCenter& notifications,
                                                             QWidget* parent)
    : ui::Screen(parent), isChatVC_(isChatVC), notifications_(notifications) {
  setObjectName("AllFileDownLoadViewController");
  setBackgroundColor(QColor(250, 250, 250));
}

AllFileDownLoadViewController::~AllFileDownLoadViewController() {
  if (tableView_) tableView_->setDataSource(nullptr);
}

data::RecordList<data::Attachment> AllFileDownLoadViewController::listedFiles(
    const data::RecordList<data::Attachment>& stored) {
  data::RecordList<data::Attachment> listed;
  for (const auto& file : stored) {
    // Null records are dropped, so the rest of the screen dereferences every entry without
    // checking.
    if (!file) continue;
    const std::string name = file->attachmentName.value_or("");
    bool leftOut = false;
    for (const char* ext : kLeftOut) leftOut = leftOut || name.find(ext) != std::string::npos;
    if (!leftOut) listed.push_back(file);
  }
  return listed;
}

std::optional<std::string> AllFileDownLoadViewController::chosenFileID() const {
  // The ID is kept after the choice is cleared, so tapping the same row again restores it. Only
  // the flag decides whether the ID counts.
  return isSelected_ ? chosenID_ : std::nullopt;
}

void AllFileDownLoadViewController::viewDidLoad() {
  setTitle(localizedText(texts::kDownloadedFilesRow));
  // Back leaves through close, popping this screen.
  installBackItem(this, [this] { close(); });

  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("downloadedFilesTable");
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setTableFooterView(new ui::View(QRect(0, 0, width(), 0)));
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  // The store is read at once: an empty list has nothing to wait for.
  tableView_->setEmptyListText(localizedText(texts::kNoDownloadedFiles));
  // Only the picker gets the confirm bar. When bottomBar_ is null, layoutSubviews gives the table
  // the full height.
  if (isChatVC_) {
    bottomBar_ = new ui::View(this);
    bottomBar_->setBackgroundColor(Qt::white);
    finishPickButton_ = new ui::Button(ui::ButtonType::Custom, bottomBar_);
    finishPickButton_->setObjectName("finishPickButton");
    finishPickButton_->setBackgroundImage(ui::Image::named("QZButton_Custom").stretchableImage(5, 5));
    finishPickButton_->setBackgroundImage(ui::Image::named("QZButton_Select").stretchableImage(5, 5),
                                          ui::ControlStateHighlighted);
    const QString confirm = localizedText(texts::kConfirm);
    // The same title and colour are set for every state, so the button reads alike when pressed or
    // disabled.
    for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateDisabled}) {
      finishPickButton_->setTitle(confirm, state);
      finishPickButton_->setTitleColor(Qt::white, state);
    }
    finishPickButton_->titleLabel()->setFont(ui::boldSystemFont(17));
    finishPickButton_->setAccessibleName(confirm);
    finishPickButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { actionFinishPick(); });
  }
  layoutSubviews();
}

void AllFileDownLoadViewController::layoutSubviews() {
  if (!tableView_) return;
  // Example: with a picker 600 high, the table takes 534, and the bar sits at y 534 with height
  // 66. The button is inset 20 from the sides and 18 from the bar's top.
  const int tableHeight = height() - (bottomBar_ ? kDownloadBarHeight : 0);
  tableView_->setFrame(QRect(0, 0, width(), tableHeight));
  if (bottomBar_) {
    bottomBar_->setFrame(QRect(0, tableHeight, width(), kDownloadBarHeight));
    finishPickButton_->setFrame(QRect(20, 18, width() - 40, 41));
  }
}

void AllFileDownLoadViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  // The list is re-read on each appearance, so files downloaded or removed meanwhile show up. The
  // choice is held by ID and survives reordering.
  allDocArray_ = listedFiles(data::QZDAO::sharedDAO().getAllDownLoadFile());
  if (tableView_) tableView_->reloadData();
}

int AllFileDownLoadViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(allDocArray_.size());
}

double AllFileDownLoadViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

ui::TableViewCell* AllFileDownLoadViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
  auto* cell = static_cast<DownLoadFileCell*>(table.dequeueReusableCellWithIdentifier(DownLoadFileCell::kReuseIdentifier));
  if (!cell) {
    cell = new DownLoadFileCell(ui::CellStyle::Subtitle, DownLoadFileCell::kReuseIdentifier);
    cell->setSelectedBackgroundView(selectedBackground());
  }
  const int row = indexPath.row;
  // An out-of-range row gets the cell as it was dequeued.
  if (row < 0 || row >= static_cast<int>(allDocArray_.size())) return cell;
  const data::Attachment& file = *allDocArray_[static_cast<std::size_t>(row)];
  const QString name = shownNameOf(file.attachmentName.value_or(""));
  cell->fileNameLab()->setText(name);
  cell->fileTypeImageV()->setImage(ui::Image::named(rowtexts::fileIconName(name, false)));
  cell->setAccessibleName(name);
  // The tick follows the ID, not the row, so a chosen file stays ticked wherever it moves after a
  // reload.
  cell->setChecked(isSelected_ && chosenID_ && file.attachmentGuid == chosenID_);
  cell->checkBtn()->setVisible(isChatVC_);
  ui::Button* whole = cell->bgBtn();
  // A reused cell still carries the action of its previous row. Clearing first leaves the button
  // with only this row's action.
  whole->removeAllActions();
  // Outside picking, the whole-row button ignores touches, so the table's own row selection opens
  // the file.
  whole->setUserInteractionEnabled(isChatVC_);
  if (isChatVC_) {
    whole->setTag(row);
    whole->setAccessibleName(name);
    // The row index is captured here. reloadData rebinds each visible row, keeping the index in
    // step with allDocArray_.
    whole->addTarget(ui::TouchUpInside, [this, row](ui::Control*) { checkBtnClick(row); });
  }
  return cell;
}

void AllFileDownLoadViewController::checkBtnClick(int row) {
  if (!isChatVC_ || row < 0 || row >= static_cast<int>(allDocArray_.size())) return;
  // A file without an ID can be chosen, but it is never ticked or returned, because both need
  // chosenID_ to be present.
  const std::optional<std::string> id = allDocArray_[static_cast<std::size_t>(row)]->attachmentGuid;
  // Example: tapping A chooses and ticks A. Tapping A again unticks it but keeps its ID. Tapping B
  // then makes B the ticked choice.
  if (chosenID_ && id == chosenID_) {
    isSelected_ = !isSelected_;  // the chosen row again toggles the choice
  } else {
    chosenID_ = id;
    isSelected_ = true;
  }
  if (tableView_) tableView_->reloadData();
}

std::int64_t AllFileDownLoadViewController::sizeForSending(const data::Attachment& file) const {
  // A stored size is parsed by AttachmentDownloadState::sizeValue.
  if (file.attachmentSize && !file.attachmentSize->empty()) return AttachmentDownloadState::sizeValue(file.attachmentSize);
  // No stored size: the file on disk tells.
  std::optional<std::filesystem::path> path;
  // Document files sit in the Document folder under the client's file name. Other files sit in the
  // file folder, at the path FileTransfers builds from their ID and name.
  if (file.isDocFile) {
    const auto folder = data::ArchiveManager::sharedManager().absoluteDocPath();
    const auto name = core::DocumentManager::documentFileName(file.attachmentName);
    if (folder && name) path = *folder / *name;
  } else if (const auto folder = data::ArchiveManager::sharedManager().absoluteFilePath()) {
    path = core::FileTransfers::downloadFilePath(*folder, file.attachmentGuid, file.attachmentName);
  }
  std::error_code error;
  // A missing path, something other than a regular file, or a failed size read gives 0, which is
  // compared against kSendLimit like any other size.
  if (!path || !std::filesystem::is_regular_file(*path, error)) return 0;
  const auto size = std::filesystem::file_size(*path, error);
  return error ? 0 : static_cast<std::int64_t>(size);
}

void AllFileDownLoadViewController::actionFinishPick() {
  std::shared_ptr<data::Attachment> chosen;
  // When several files match the ID, the last one wins.
  if (isSelected_ && chosenID_)
    for (const auto& file : allDocArray_)
      if (file->attachmentGuid == chosenID_) chosen = file;
  // With nothing chosen, confirm just leaves.
  if (!chosen) {
    close();
    return;
  }
  // The file is handed over only when its size is strictly below the limit; an equal size counts
  // as too large.
  if (sizeForSending(*chosen) < kSendLimit) {
    if (delegate_) delegate_->didGetDownLoadFile(*chosen);
    close();
    return;
  }
  // Too large: the alert is shown and the screen stays open, so another file can be chosen.
  auto* alert = new ui::AlertView(localizedText(texts::kAlert), localizedText(texts::kFileTooLargeToSend), nullptr,
                                  localizedText(texts::kConfirm), {localizedText(texts::kCancle)});
  alert->show();
}

void AllFileDownLoadViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  // Picking, the row's own button takes the clicks; Space or Return on the
  // row (and assistive technology) tick it as a click does.
  if (isChatVC_) return checkBtnClick(indexPath.row);
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(allDocArray_.size())) return;
  const data::Attachment& file = *allDocArray_[static_cast<std::size_t>(indexPath.row)];
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  // Document files open their details with a DocumentFile built from the row. Other files pass
  // their ID, then the ID joined to the name by an underscore (for example "g1" and "a.pdf" give
  // "g1_a.pdf"), then the stored size.
  if (file.isDocFile) {
    navigation->pushViewController(new DocDetailViewController(documentFileOf(file), notifications_), true);
  } else {
    navigation->pushViewController(
        new AttachmentDetailViewController(file.attachmentGuid.value_or(""),
                                           file.attachmentGuid.value_or("") + "_" + file.attachmentName.value_or(""),
                                           file.attachmentSize.value_or(""), notifications_),
        true);
  }
}

void AllFileDownLoadViewController::close() {
  // Without a navigation controller, close does nothing.
  if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
}

}  // namespace screens
