/*
 * Lists a folder message's listing, or a mixed message's pieces, and pushes the next screen when a
 * row is tapped. `viewDidLoad` parses the content into `attachFolderArr_`, which alone drives the
 * row count, the cells and the taps. A file row pushes `AttachmentDetailViewController`, and a
 * folder row pushes a new list built from a fresh `Message`. Taps arrive through each cell's
 * full-row button; table selection is only cleared.
 */
#include "screens/files/AttachmentListlViewController.h"

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "data/MessageCodes.h"
#include "platform/LocalizedStrings.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/AttachmentListCell.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/messages/rows/TextPart.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"

namespace screens {

namespace texts = core::texts;

// A null message is replaced by an empty one, so `message_` is never null. `type_` may read
// `message_->msgType` because `message_` is declared, and so initialized, before it.
AttachmentListlViewController::AttachmentListlViewController(std::shared_ptr<data::Message> message,
                                                             platform::NotificationCenter& notifications,
                                                             QWidget* parent)
    : ui::Screen(parent),
      message_(message ? std::move(message) : std::make_shared<data::Message>()),
      type_(message_->msgType),
      notifications_(notifications) {
  setObjectName("AttachmentListlViewController");
  setBackgroundColor(QColor(250, 250, 250));
}

// `message_` is empty here. If `msgType` is not the mixed type, `viewDidLoad` parses this empty
// content instead of the pieces.
AttachmentListlViewController::AttachmentListlViewController(std::vector<data::MessageFilePiece> pieces,
                                                             std::uint64_t msgType,
                                                             platform::NotificationCenter& notifications,
                                                             QWidget* parent)
    : ui::Screen(parent),
      message_(std::make_shared<data::Message>()),
      folderContentArr_(std::move(pieces)),
      type_(msgType),
      notifications_(notifications) {
  setObjectName("AttachmentListlViewController");
  setBackgroundColor(QColor(250, 250, 250));
}

AttachmentListlViewController::~AttachmentListlViewController() {
  // The table is a child widget that is destroyed after this body runs, so its data source is
  // cleared first to stop it calling into a screen being torn down.
  if (tableView_) tableView_->setDataSource(nullptr);
}

// `setType` can change `type_` after construction, which changes both the parsing in `viewDidLoad`
// and the unnamed-file text.
bool AttachmentListlViewController::isMixed() const { return type_ == data::MsgTypeMixed; }

void AttachmentListlViewController::viewDidLoad() {
  setTitle(localizedText(texts::kFolderList));
  installBackItem(this);

  // The listing gives its files no size of their own: the folder message's
  // size is the whole folder's, so each file's is unknown until the server
  // tells it.
  attachFolderArr_ = isMixed() ? data::FolderListing::ParseFolderFromContent(folderContentArr_)
                               : data::FolderListing::ParseMessageFromContent(message_->content, std::nullopt);
  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("folderListTable");
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setTableFooterView(new ui::View(QRect(0, 0, width(), 0)));
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  layoutSubviews();
}

void AttachmentListlViewController::layoutSubviews() {
  if (tableView_) tableView_->setFrame(QRect(0, 0, width(), height()));
}

int AttachmentListlViewController::numberOfRowsInSection(ui::TableView&, int) {
  // The count is 0 until `viewDidLoad` has parsed the content.
  return static_cast<int>(attachFolderArr_.size());
}

double AttachmentListlViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return kRowHeight;
}

ui::TableViewCell* AttachmentListlViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                        const ui::IndexPath& indexPath) {
  auto* cell = static_cast<AttachmentListCell*>(table.dequeueReusableCellWithIdentifier(AttachmentListCell::kReuseIdentifier));
  if (!cell) cell = new AttachmentListCell(ui::CellStyle::Default, AttachmentListCell::kReuseIdentifier);
  // Cells are reused, so the accessory is reset each time, and folder rows set the disclosure
  // indicator again.
  cell->setAccessoryType(ui::CellAccessoryType::None);
  const int row = indexPath.row;
  // An out-of-range row gets a blank cell instead of indexing past the array.
  if (row < 0 || row >= static_cast<int>(attachFolderArr_.size())) return cell;
  const data::FolderListRow& item = attachFolderArr_[static_cast<std::size_t>(row)];
  if (const auto* file = std::get_if<std::shared_ptr<data::Attachment>>(&item)) {
    std::string name = core::convertToFolderFileName((*file)->attachmentName.value_or(""));
    // An empty file name falls back to a localized text whose key depends on the mode.
    if (name.empty()) name = platform::localized(isMixed() ? texts::kUnnamedFile : texts::kUnnamedFolders);
    cell->setFile(shownNameOf(name), qs((*file)->attachmenttype.value_or("")), false);
  } else if (const auto* folder = std::get_if<std::shared_ptr<data::AttachmentFolder>>(&item)) {
    cell->setFile(shownNameOf((*folder)->attachmentFolderName.value_or("")), {}, true);
    cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
  } else {
    // The remaining variant is a folder known only by its name text.
    cell->setFile(shownNameOf(std::get<std::string>(item)), {}, true);
    cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
  }
  ui::Button* button = cell->tapButt();
  button->setTag(row);
  // Old actions are removed because a reused cell would otherwise also fire its previous rows'
  // handlers. The row is captured by value.
  button->removeAllActions();
  button->addTarget(ui::TouchUpInside, [this, row](ui::Control*) { tapBtnClick(row); });
  return cell;
}

void AttachmentListlViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  // Selection is cleared at once, because the cell's button handles the tap.
  table.deselectRowAtIndexPath(indexPath, true);
}

void AttachmentListlViewController::tapBtnClick(int row) {
  // Guards against a stale row index.
  if (row < 0 || row >= static_cast<int>(attachFolderArr_.size())) return;
  const data::FolderListRow& item = attachFolderArr_[static_cast<std::size_t>(row)];
  if (const auto* file = std::get_if<std::shared_ptr<data::Attachment>>(&item)) {
    // The full stored name is passed, because the detail screen strips the ID itself. An empty
    // name falls back to the unnamed-folders text in every mode.
    std::string stored = (*file)->attachmentName.value_or("");
    if (stored.empty()) stored = platform::localized(texts::kUnnamedFolders);
    push(new AttachmentDetailViewController((*file)->attachmentGuid.value_or(""), stored,
                                            (*file)->attachmentSize.value_or(""), notifications_));
    return;
  }
  // A folder row's list gets that folder's own content. A name-only row gets a listing rebuilt by
  // `FolderListing::Reassemble` from this message's content and that name.
  auto next = std::make_shared<data::Message>();
  if (const auto* folder = std::get_if<std::shared_ptr<data::AttachmentFolder>>(&item)) {
    next->content = (*folder)->attachmentFolderContent;
  } else {
    next->content = data::FolderListing::Reassemble(message_->content.value_or(""), std::get<std::string>(item));
  }
  // The new list reads its content as a listing.
  next->msgType = data::MsgTypeText;
  push(new AttachmentListlViewController(next, notifications_));
}

void AttachmentListlViewController::push(ui::Screen* screen) {
  ui::NavigationController* navigation = navigationController();
  // Without a navigation controller nothing would own the new screen, so it is deleted here.
  // Otherwise it is handed to the navigation controller.
  if (!navigation) {
    delete screen;
    return;
  }
  navigation->pushViewController(screen, true);
}

}  // namespace screens
