/*
 * Shows one browser level as a table, with DocumentBrowserLevel holding the rows and deciding what
 * a tap does. viewDidLoad fills the top level at once. Other levels call requestListing, which
 * shows a loading notice, starts a timeout and asks the shared DocumentManager. Root replies come
 * through a response block. Folder listings and failures come through notification observers,
 * which exist only between viewWillAppear and viewWillDisappear. Tapped folders and files push a
 * new level or a DocDetailViewController.
 */
#include "screens/documents/DocumentsViewController.h"

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/MyUserManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/documents/DocDetailViewController.h"
#include "screens/looks/BackBarItem.h"
#include "screens/looks/LocalizedText.h"
#include "screens/looks/SelectedRowBackground.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomBarViews.h"
#include "ui/CustomTableViewCell.h"
#include "ui/Delays.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace texts = core::texts;

namespace {

constexpr char kFolderCellID[] = "DocumentFolderTableCellID";
constexpr char kFileCellID[] = "DocumentFileTableCellID";

// Reuses a row by identifier, or builds and styles a new one. Folder and file rows use separate
// identifiers, and callers reset the texts and image on every use.
ui::CustomTableViewCell* documentRow(ui::TableView& table, const char* identifier) {
  auto* cell = static_cast<ui::CustomTableViewCell*>(table.dequeueReusableCellWithIdentifier(identifier));
  if (cell) return cell;
  cell = new ui::CustomTableViewCell(ui::CellStyle::Subtitle, identifier);
  cell->textLabel()->setTextColor(ui::colorWithHex("#333333", 1));
  cell->textLabel()->setFont(ui::systemFont(16));
  cell->setSelectedBackgroundView(selectedBackground());
  cell->avatarMaskView()->hide();
  return cell;
}

// The progress notice over this level, if the one shown is.
ui::ProgressNotice* noticeOver(QWidget* level) {
  // Checking the notice's parent keeps one level from dismissing or replacing a notice shown over
  // another level.
  ui::ProgressNotice* notice = ui::ProgressNotice::current();
  return notice && notice->parentWidget() == level ? notice : nullptr;
}

void dismissNoticeOver(QWidget* level) {
  if (noticeOver(level)) ui::ProgressNotice::dismiss();
}

}  // namespace

DocumentsViewController::DocumentsViewController(std::string dodID, std::string name, std::string clsID,
                                                 std::string parentAce, bool isPersonDoc,
                                                 platform::NotificationCenter& notifications, QWidget* parent)
    : ui::Screen(parent),
      level_(std::move(dodID), std::move(name), std::move(clsID), std::move(parentAce), isPersonDoc),
      notifications_(notifications) {
  setObjectName("DocumentsViewController");
  setBackgroundColor(QColor(250, 250, 250));
}

// Observers are dropped first so no notification reaches this object while it is being destroyed.
// The table then stops asking it for rows.
DocumentsViewController::~DocumentsViewController() {
  listingObserver_ = {};
  failureObserver_ = {};
  rootFailureObserver_ = {};
  if (tableView_) tableView_->setDataSource(nullptr);
}

void DocumentsViewController::viewDidLoad() {
  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("documentsTable");
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setTableFooterView(new ui::View(QRect(0, 0, width(), 0)));
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);

  // The top level gets a fixed title and no back item. Deeper levels take their folder's name as
  // the title and get a back item.
  if (level_.isTopLevel()) {
    setTitle(localizedText(texts::kDocument));
  } else {
    setTitle(qs(level_.documentObjName()));
    installBackItem(this);
  }
  layoutSubviews();

  // The top level's two rows are built locally, so it needs no request, notice or timeout.
  if (level_.isTopLevel()) {
    level_.loadTopLevel(platform::localized(texts::kPublicDocument), platform::localized(texts::kPersonalDocuments));
    tableView_->reloadData();
    return;
  }
  requestListing();
}

void DocumentsViewController::requestListing() {
  // The notice is parented to this level, which is what noticeOver checks later.
  ui::ProgressNotice::show(localizedText(texts::kLoading), false, this);
  // Only a notice still waiting turns into the failure; a reply does not stop the timer.
  ui::after(this, kRequestTimeout, [this] { showRequestFailed(); });
  core::DocumentManager& documents = core::DocumentManager::sharedManager();
  if (level_.isRootLevel()) {
    const auto& me = data::MyUserManager::sharedManager().myUserInfo();
    // Root levels ask with the own user's ID (empty when unknown) and "0". Both sides make this
    // same request, and applyRoots keeps only this side's type.
    documents.getDocumentsListWithAccount(me ? me->userID.value_or("") : std::string(), "0");
    // The returned token is kept in rootsCallback_. The reply fills the rows and dismisses the
    // notice. The timer stays armed, but when it fires it finds no notice of this level.
    rootsCallback_ = documents.setResponseBlock([this](const core::DocumentFolderList& roots) {
      level_.applyRoots(roots);
      showListed();
      dismissNoticeOver(this);
    });
  } else {
    // Folder levels receive their reply through the listing notification, which is handled in
    // test.
    documents.getChildDocumentsListWithObjID(level_.documentObjID(), level_.documentClassID());
  }
}

void DocumentsViewController::test(const core::DocumentItemList& items) {
  // A listing of another folder (asked for by a level left since) is not this level's.
  if (!level_.applyListing(core::DocumentManager::sharedManager().listedFolderObjID(), items)) return;
  dismissNoticeOver(this);
  showListed();
}

void DocumentsViewController::showListed() {
  if (!tableView_) return;
  // A folder listed without anything says so.
  tableView_->setEmptyListText(localizedText(texts::kEmptyFolder));
  tableView_->reloadData();
}

void DocumentsViewController::listingFailed(const std::string& objID) {
  // The top level never makes a request. A failure for another folder's listing is ignored.
  if (level_.isTopLevel() || objID != level_.documentObjID()) return;
  showRequestFailed();
}

void DocumentsViewController::rootListingFailed() {
  // Root failures carry no folder ID, so any root level that is observing reacts.
  if (level_.isRootLevel()) showRequestFailed();
}

void DocumentsViewController::showRequestFailed() {
  ui::ProgressNotice* notice = noticeOver(this);
  // Nothing happens unless this level's notice is still the loading one. If a reply already
  // dismissed it, or an error notice has replaced it, a later timeout or failure does nothing.
  if (!notice || notice->kind() != ui::ProgressNotice::Kind::Progress) return;
  // A refused login names the server's code; anything else failed as a request.
  const std::optional<std::string>& refusal = core::DocumentManager::sharedManager().loginRefusal();
  const QString failure = refusal ? qs(platform::localizedWithCode(texts::kDocumentLoginRefused, *refusal))
                                  : localizedText(texts::kRequestFailed);
  // The error is shown over this level in place of the progress notice. The timeout and a failure
  // notification for the same request therefore produce only one error.
  ui::ProgressNotice::showError(failure, kFailureNoticeSeconds, this);
  // The level keeps saying it once the notice has gone.
  if (tableView_) tableView_->setEmptyListText(failure);
}

void DocumentsViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  // Observers are set up on each appearance and cleared on disappearance, so only the visible
  // level handles listings. A reply that arrives while a deeper level is on top is ignored.
  // Assigning a new token drops the earlier one.
  listingObserver_ = notifications_.observe(core::notifications::kNotificationChildDocumentsListDoc,
                                            [this](const platform::Notification& notification) {
                                              // A notification whose object is not an item list is
                                              // ignored.
                                              if (const auto* items = platform::objectAs<core::DocumentItemList>(notification))
                                                test(*items);
                                            });
  failureObserver_ = notifications_.observe(core::notifications::kNotificationChildDocumentsListFailed,
                                            [this](const platform::Notification& notification) {
                                              if (const auto* objID = platform::objectAs<std::string>(notification))
                                                listingFailed(*objID);
                                            });
  rootFailureObserver_ = notifications_.observe(core::notifications::kNotificationRootDocumentsListFailed,
                                                [this](const platform::Notification&) { rootListingFailed(); });
}

void DocumentsViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  // Leaving takes down this level's notice, so the pending timeout later finds nothing to turn
  // into a failure.
  dismissNoticeOver(this);
  listingObserver_ = {};
  failureObserver_ = {};
  rootFailureObserver_ = {};
}

void DocumentsViewController::viewDidDisappear(bool animated) {
  ui::Screen::viewDidDisappear(animated);
  // Checked again once the level is gone, which catches a notice shown over it after
  // viewWillDisappear.
  dismissNoticeOver(this);
}

void DocumentsViewController::layoutSubviews() {
  // The table fills the whole screen.
  if (tableView_) tableView_->setFrame(QRect(0, 0, width(), height()));
}

int DocumentsViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(level_.datasource().size());
}

double DocumentsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return kRowHeight; }

ui::TableViewCell* DocumentsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
  const auto& rows = level_.datasource();
  // An out-of-range row still gets a file cell, because the table needs one to display.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return documentRow(table, kFileCellID);
  const core::DocumentItem& item = rows[static_cast<std::size_t>(indexPath.row)];
  // The folder icon follows readability, matching the FolderLocked action that a tap on a locked
  // folder gives.
  if (const auto* folder = std::get_if<std::shared_ptr<core::DocumentFolder>>(&item)) {
    ui::CustomTableViewCell* cell = documentRow(table, kFolderCellID);
    cell->setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
    const QString name = qs((*folder)->name.value_or(""));
    cell->textLabel()->setText(name);
    cell->detailTextLabel()->setText(QString());
    cell->imageView()->setImage(ui::Image::named((*folder)->isRead ? "document" : "document_locked"));
    cell->setAccessibleName(name);
    return cell;
  }
  const auto& file = std::get<std::shared_ptr<core::DocumentFile>>(item);
  ui::CustomTableViewCell* cell = documentRow(table, kFileCellID);
  // Rights are settled when the row is built, so a file's download flag is already resolved before
  // any tap. select's second settling changes nothing.
  level_.settleFileRights(*file);
  const QString name = qs(file->name.value_or(""));
  cell->textLabel()->setText(name);
  cell->detailTextLabel()->setText(QString());
  cell->imageView()->setBackgroundColor(Qt::transparent);
  // The icon is chosen from the file name.
  cell->imageView()->setImage(ui::Image::named(rowtexts::fileIconName(name, false)));
  cell->setAccessibleName(name);
  return cell;
}

void DocumentsViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  // The own user's display name (empty when unknown) lets select grant the user's own files on the
  // personal side.
  const DocumentBrowserLevel::Selection selection =
      level_.select(indexPath.row, me ? me->userName.value_or("") : std::string());
  switch (selection.action) {
    case DocumentBrowserLevel::Action::OpenFolder: {
      // The child level is used only to work out the constructor arguments. The pushed controller
      // builds its own level from them.
      DocumentBrowserLevel next = level_.childLevel(*selection.folder);
      push(new DocumentsViewController(next.documentObjID(), next.documentObjName(), next.documentClassID(),
                                       next.documentParentAce(), next.isPersonDoc(), notifications_));
      break;
    }
    case DocumentBrowserLevel::Action::OpenFile: {
      // The details screen gets the same shared file object, with its rights already settled.
      auto* details = new DocDetailViewController(selection.file, notifications_);
      details->setHidesBottomBarWhenPushed(true);
      push(details);
      break;
    }
    case DocumentBrowserLevel::Action::FolderLocked:
      ui::ProgressNotice::showError(localizedText(texts::kNoPermissionToOpenFolder), kFailureNoticeSeconds, this);
      break;
    case DocumentBrowserLevel::Action::NoPermission:
      ui::ProgressNotice::showError(localizedText(texts::kNoPermissionToDownload), kFailureNoticeSeconds, this);
      break;
    // Out-of-range rows and null items do nothing.
    case DocumentBrowserLevel::Action::Nothing: break;
  }
}

void DocumentsViewController::push(ui::Screen* screen) {
  ui::NavigationController* navigation = navigationController();
  // Without a navigation controller the new screen has no owner, so it is deleted here.
  if (!navigation) {
    delete screen;
    return;
  }
  navigation->pushViewController(screen, true);
}

}  // namespace screens
