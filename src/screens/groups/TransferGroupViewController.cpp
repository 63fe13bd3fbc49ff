/*
 * Widget layer of the transfer screen, built from three parts: a table whose rows come from
 * GroupTransfer, a bottom bar whose Confirm button is enabled only while a member is chosen, and a
 * pull-to-refresh header. The rows are rebuilt from the store's list under membersListID, merged
 * with the UsersManager directory, when the view loads and on every member-list notice. Observers
 * are registered in viewWillAppear and cleared in viewWillDisappear, so updates arrive only while
 * the screen shows. Each change goes through redraw, which reloads the table and sets Confirm's
 * state.
 */
#include "screens/groups/TransferGroupViewController.h"

#include <map>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "screens/contacts/ContactRows.h"
#include "screens/groups/GroupLooks.h"
#include "screens/looks/BackBarItem.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Delays.h"
#include "ui/DetailContactCell.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace texts = core::texts;
namespace notes = core::notifications;
using namespace group_looks;

namespace {

// The account a details or avatar notice is about: the first key of its dictionary.
std::optional<std::string> firstAccount(const platform::Notification& n) {
  // Details replies carry a map of users and avatar notices a map of images. std::map begins at
  // its smallest key, so the account returned is the lowest in key order. An empty map or any
  // other object gives nullopt.
  if (const auto* users = platform::objectAs<std::map<std::string, std::shared_ptr<data::QZUser>>>(n))
    return users->empty() ? std::nullopt : std::optional<std::string>(users->begin()->first);
  if (const auto* images = platform::objectAs<std::map<std::string, data::ImageRef>>(n))
    return images->empty() ? std::nullopt : std::optional<std::string>(images->begin()->first);
  return std::nullopt;
}

}  // namespace

TransferGroupViewController::TransferGroupViewController(GroupScreenServices services, std::string groupID,
                                                         data::OptionalText groupName, QWidget* parent)
    : ui::Screen(parent),
      services_(std::move(services)),
      transfer_(std::make_unique<GroupTransfer>(data::GroupOperations::shared(), std::move(groupID),
                                                std::move(groupName),
                                                data::MyUserManager::sharedManager().myUserInfo())) {
  setObjectName("TransferGroupViewController");
  setTitle(localizedText(texts::kGroupMembers));
  setBackgroundColor(kBackground);
}

void TransferGroupViewController::viewDidLoad() {
  installBackItem(this);
  // Views are created here, not in the constructor; layoutSubviews and redraw check for them until
  // then.
  tableView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tableView_->setObjectName("transferTable");
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setBackgroundColor(kBackground);
  ui::EdgeInsets insets = tableView_->contentInset();
  // The bottom inset grows by the bar's 66 points, so the last row can scroll clear of the bar.
  insets.bottom += kBarHeight;
  tableView_->setContentInset(insets);
  header_ = new ui::RefreshHeaderView(tableView_);
  header_->setDelegate(this);

  bottomBar_ = new ui::ImageView(this);
  bottomBar_->setImage(ui::Image::named("bg_white_shadow").stretchableImage(15, 15));
  bottomBar_->setUserInteractionEnabled(true);
  finishPickButton_ = new ui::Button(ui::ButtonType::Custom, bottomBar_);
  finishPickButton_->setObjectName("confirmButton");
  styleBlueButton(finishPickButton_, localizedText(texts::kConfirm));
  finishPickButton_->setTitleColor(ui::colorWithHex("#191919", 1), ui::ControlStateHighlighted);
  finishPickButton_->setTitleShadowColor(Qt::darkGray);
  finishPickButton_->titleLabel()->setFont(ui::boldSystemFont(17));
  // Confirm stays disabled until redraw finds a chosen member.
  finishPickButton_->setEnabled(false);
  finishPickButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { finishPick(); });

  // The first fill comes from the store before any reply arrives.
  reloadFromStore();
}

void TransferGroupViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  if (!tableView_) return;
  tableView_->setFrame(rect());
  // The bar is 66 points tall and pinned to the bottom. The button sits 20 points in from each
  // side, 18 below the bar's top, and is 41 tall: 335 wide on a 375-point screen.
  bottomBar_->setFrame(QRect(0, height() - kBarHeight, width(), kBarHeight));
  finishPickButton_->setFrame(QRect(20, 18, width() - 40, 41));
}

void TransferGroupViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  auto& n = services_.notifications;
  // Clearing first keeps a repeated appearance from registering each observer twice.
  observers_.clear();
  observers_.push_back(n.observe(notes::kDownloadAvatarNotification, [this](const platform::Notification& note) {
    if (auto account = firstAccount(note); account && !account->empty()) reloadRowOfAccount(*account);
  }));
  observers_.push_back(n.observe(notes::kUserInfoFinishNotification, [this](const platform::Notification& note) {
    // The rows are the directory's records, which the details reply has updated.
    if (auto account = firstAccount(note); account && !account->empty()) reloadRowOfAccount(*account);
  }));
  observers_.push_back(n.observe(notes::kUserStatusNotification, [this](const platform::Notification& note) {
    // Presence re-sorts the rows, so the whole table is reloaded, not one row.
    const auto* user = platform::objectAs<std::shared_ptr<data::QZUser>>(note);
    if (!user || !*user) return;
    transfer_->presenceChanged(**user);
    redraw();
  }));
  observers_.push_back(n.observe(notes::kLIMFinishNotification, [this](const platform::Notification& note) {
    // Every member-list reply reloads from the store, but only this group's list ends a running
    // pull.
    reloadFromStore();
    // This group's list ends a pull.
    const auto* list = platform::objectAs<std::string>(note);
    if (list && *list == transfer_->membersListID()) endRefresh();
  }));
  // The member list is requested on each appearance; the reply arrives as kLIMFinishNotification.
  data::GroupOperations::shared().listMembers(transfer_->groupID());
}

void TransferGroupViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  observers_.clear();
  // Clears any loading notice a pull left showing.
  ui::ProgressNotice::dismiss();
}

void TransferGroupViewController::reloadFromStore() {
  auto& store = data::QZDAO::sharedDAO();
  data::RecordList<data::QZUser> stored;
  // A closed store yields no members, which empties the rows and clears the choice.
  if (store.isOpen()) stored = store.userWithParentID(transfer_->membersListID());
  transfer_->rebuild({stored.begin(), stored.end()}, data::UsersManager::sharedManager().usersDict());
  redraw();
}

void TransferGroupViewController::redraw() {
  if (tableView_) tableView_->reloadData();
  if (finishPickButton_) finishPickButton_->setEnabled(transfer_->canConfirm());
}

void TransferGroupViewController::reloadRowOfAccount(const std::string& account) {
  const auto& rows = transfer_->rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Only the first row with that account is reloaded, in section 0; an account with no row
    // changes nothing.
    if (rows[i]->userAccount != account) continue;
    tableView_->reloadRowsAtIndexPaths({{0, static_cast<int>(i)}});
    return;
  }
}

int TransferGroupViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(transfer_->rows().size());
}

ui::TableViewCell* TransferGroupViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
  const auto row = static_cast<std::size_t>(indexPath.row);
  const contact_rows::PersonSources sources{data::UsersManager::sharedManager(), data::MyUserManager::sharedManager(),
                                            services_.picture};
  ui::DetailContactCell* cell = contact_rows::personRow(table, *transfer_->rows()[row], sources);
  cell->textLabel()->setFont(ui::systemFont(16));
  cell->textLabel()->setTextColor(ui::colorWithHex("#333333", 1));
  cell->setIndexPath(indexPath);
  ui::Button* whole = cell->bgBtn();
  // The own row is read as the person, unavailable; its button loses its
  // action, so the cell is hooked again when it shows another member.
  if (transfer_->isOwnRow(row)) {
    cell->setUnpickable(localizedText(core::texts::kThisIsYou));
    whole->setProperty("transferHooked", false);
    whole->setTag(indexPath.row);
    return cell;
  }
  // Hooked once per cell; the row comes from the cell when tapped.
  if (!whole->property("transferHooked").toBool()) {
    whole->setProperty("transferHooked", true);
    // The QPointer turns a tap on a destroyed cell into nothing. The row is read from the cell's
    // index path at tap time, so a reused cell acts for the row it now shows.
    QPointer<ui::DetailContactCell> hooked(cell);
    whole->addTarget(ui::TouchUpInside, [this, hooked](ui::Control*) {
      if (hooked && hooked->indexPath()) chooseRow(hooked->indexPath()->row);
    });
  }
  // The check box is checked only on the row chosenRow reports.
  cell->setPicking(true, transfer_->chosenRow() == row);
  whole->setTag(indexPath.row);
  return cell;
}

QString TransferGroupViewController::identityOfRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto& rows = transfer_->rows();
  // A row out of range has an empty identity.
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(rows.size())) return {};
  const auto& person = rows[static_cast<std::size_t>(indexPath.row)];
  return person ? QString::fromStdString(person->userAccount.value_or("")) : QString();
}

void TransferGroupViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  // Selecting a row only deselects it; choosing goes through the full-row button.
  table.deselectRowAtIndexPath(indexPath, true);
}

void TransferGroupViewController::chooseRow(int row) {
  if (row < 0) return;
  // tapRow ignores the own row and rows out of range, but the table and button are redrawn either
  // way.
  transfer_->tapRow(static_cast<std::size_t>(row));
  redraw();
}

void TransferGroupViewController::finishPick() {
  // With no choice, nothing happens. Otherwise the screen pops at once, without waiting for the
  // outcome.
  if (!transfer_->confirm()) return;
  if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
}

void TransferGroupViewController::refreshViewBeginRefreshing(ui::RefreshHeaderView&) {
  data::GroupOperations::shared().listMembers(transfer_->groupID());
  // The screen stays usable meanwhile.
  ui::ProgressNotice::show(localizedText(texts::kLoading), false);
  // Cancelling the previous timer leaves only the newest one to end the refresh.
  ui::cancelDelayed(refreshTimer_);
  // Without this group's list within kRefreshTimeout (15 seconds), the refresh ends anyway.
  refreshTimer_ = ui::after(this, kRefreshTimeout, [this] { endRefresh(); });
}

void TransferGroupViewController::endRefresh() {
  ui::cancelDelayed(refreshTimer_);
  refreshTimer_ = 0;
  // The loading notice is dismissed only while a pull is running, so a list that arrives with no
  // pull leaves the notice alone.
  if (header_ && header_->isRefreshing()) {
    header_->endRefreshing();
    ui::ProgressNotice::dismiss();
  }
}

}  // namespace screens
