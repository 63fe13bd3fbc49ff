/*
 * Shows the recent conversations with a search band above them, acting as the view of
 * ConversationListModel. Two tables share this class as data source and delegate, and each
 * callback tells them apart by comparing the table's address with results_ or table_. viewDidLoad
 * builds the model and the views, and the model then redraws through reloadConversations and its
 * sibling methods. The results table stays hidden until the search field begins editing. It then
 * covers the list below the band until Cancel is pressed. rowTexts and isExistenceUnreadMessage
 * load the view first, because the model exists only after viewDidLoad.
 */
#include "screens/chat/ChatHistoryViewController.h"

#include "core/AppDelegate.h"
#include "core/UserTexts.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ChatHistoryCell.h"
#include "screens/messages/FaceLabel.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace screens {

namespace {

// The band's height: the results table starts this far down, and the field is 12 shorter, with 6
// above it.
constexpr int kSearchBandHeight = 40;
constexpr const char* kSearchResultCellID = "EnterpriseUserTableCellID";

// Looks up the localized text for a key.
QString text(const char* key) { return QString::fromStdString(platform::localized(key)); }

// What every row shares: the pressed background and the name's colour.
void styleRow(ui::DetailContactCell* cell) {
  // A new pressed background is made each time a row is styled, reused rows included.
  auto* selected = new ui::View;
  selected->setBackgroundColor(QColor(235, 235, 235));
  cell->setSelectedBackgroundView(selected);
  cell->textLabel()->setTextColor(ui::colorWithHex("#333333", 1));
  cell->textLabel()->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

ChatHistoryViewController::ChatHistoryViewController(Services services, QWidget* parent)
    : ui::Screen(parent), services_(std::move(services)) {
  setObjectName("ChatHistoryViewController");
  setTitle(text(core::texts::kRecentContacts));
  setBackgroundColor(Qt::white);
}

ChatHistoryViewController::~ChatHistoryViewController() {
  // Both tables and the search field point back at this screen; unhooking them here stops
  // callbacks while the child widgets are torn down after this body.
  for (ui::TableView* table : {table_, results_}) {
    if (!table) continue;
    table->setDataSource(nullptr);
    table->setTableDelegate(nullptr);
  }
  if (searchField_) searchField_->setDelegate(nullptr);
}

void ChatHistoryViewController::viewDidLoad() {
  // The model is made here, not in the constructor, so model_ is null until the view loads.
  model_ = std::make_unique<ConversationListModel>(data::ConversationManager::sharedManager(),
                                                   data::UsersManager::sharedManager(), data::QZDAO::sharedDAO(),
                                                   core::AppDelegate::shared(), services_.notifications);
  model_->setView(this);

  table_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  table_->setObjectName("ConversationTable");
  table_->setRowHeight(60);
  table_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  table_->setDataSource(this);
  table_->setTableDelegate(this);

  // The search field above the rows, with its cancel button while it edits.
  searchBand_ = new ui::View(QRect(0, 0, width(), kSearchBandHeight));
  searchBand_->setBackgroundColor(ui::colorWithHex("#e6e7ea", 1));
  searchField_ = new ui::TextField(searchBand_);
  searchField_->setObjectName("SearchField");
  searchField_->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
  searchField_->setPlaceholder(text(core::texts::kSearch));
  searchField_->setAccessibilityLabel(text(core::texts::kSearch));
  searchField_->setClearButtonShown(true);
  searchField_->setDelegate(this);
  connect(searchField_, &ui::TextField::textChanged, this,
          [this](const QString& typed) { model_->searchBarTextDidChange(typed.toStdString()); });
  cancel_ = new ui::Button(ui::ButtonType::Custom, searchBand_);
  cancel_->setTitle(text(core::texts::kCancel));
  cancel_->setTitleColor(ui::colorWithHex("#2B8CE0", 1));
  cancel_->setAccessibleName(text(core::texts::kCancel));
  cancel_->hide();
  cancel_->addTarget(ui::TouchUpInside, [this](ui::Control*) {
    // Cancel empties the field, ends editing and hides the results.
    searchField_->setText({});
    searchField_->resignFirstResponder();
    showSearchResults(false);
  });
  table_->setTableHeaderView(searchBand_);

  results_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  results_->setObjectName("SearchResultsTable");
  results_->setRowHeight(60);
  results_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  results_->setBackgroundColor(ui::colorWithHex("#f1f2f3", 1));
  results_->setDataSource(this);
  results_->setTableDelegate(this);
  // Hidden until the search field begins editing.
  results_->hide();

  // Called once both tables exist, so the redraws the model asks for reach them.
  model_->viewDidLoad();
  layoutSubviews();
}

void ChatHistoryViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  // Layout can run before viewDidLoad, while the views are still null.
  if (!table_) return;
  table_->setFrame(QRect(0, 0, width(), height()));
  // Searching is read from Cancel's visibility, so showSearchResults sets it before laying out
  // again.
  const bool searching = cancel_->isVisible();
  searchBand_->setFrame(QRect(0, 0, width(), kSearchBandHeight));
  // The field keeps 8 on each side, or leaves 76 while Cancel shows: at width 320 it is 244 wide,
  // ending at 252, and Cancel spans 256 to 316.
  searchField_->setFrame(QRect(8, 6, width() - (searching ? 76 : 16), kSearchBandHeight - 12));
  cancel_->setFrame(QRect(width() - 64, 0, 60, kSearchBandHeight));
  results_->setFrame(QRect(0, kSearchBandHeight, width(), height() - kSearchBandHeight));
}

void ChatHistoryViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  model_->viewWillAppear();
}

void ChatHistoryViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  model_->viewWillDisappear();
}

std::int32_t ChatHistoryViewController::isExistenceUnreadMessage() {
  loadViewIfNeeded();
  return model_->isExistenceUnreadMessage();
}

QStringList ChatHistoryViewController::rowTexts() {
  loadViewIfNeeded();
  QStringList lines;
  for (int row = 0; row < model_->rowCount(); ++row) {
    const ConversationRowContent content = model_->contentOfRow(row);
    // A row reads like "Ann  (2)  hello": name, unread count, summary.
    lines << QString("%1  (%2)  %3").arg(content.name).arg(content.unread).arg(content.summary);
  }
  return lines;
}

// ------------------------------------------------------------------ rows

int ChatHistoryViewController::numberOfRowsInSection(ui::TableView& table, int) {
  // Only the results table counts search results; any other table counts conversations.
  if (&table == results_) return static_cast<int>(model_->searchResults().size());
  return model_->rowCount();
}

ui::TableViewCell* ChatHistoryViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& indexPath) {
  if (&table == results_) return searchResultCell(table, indexPath.row);
  return conversationCell(table, indexPath.row);
}

ui::Image ChatHistoryViewController::avatarOf(const ConversationRowContent& content) const {
  switch (content.avatar) {
    case ConversationRowContent::Avatar::Announcements: return ui::Image::named("notify_avatar");
    case ConversationRowContent::Avatar::Group: return ui::Image::named("fix_team");
    case ConversationRowContent::Avatar::Person: break;
  }
  // Announcement and group rows use fixed images; a person's avatar falls back to "avatar_default"
  // when no picture service is given, no picture is found, the directory's default avatar comes
  // back, or the conversion yields a null image.
  auto& directory = data::UsersManager::sharedManager();
  const data::ImageRef picture = directory.avatarWithAccountAndAvaterName(content.account, content.avatarName);
  ui::Image avatar =
      services_.picture && picture && picture != directory.mDefaultAvatar() ? services_.picture(picture) : ui::Image();
  return avatar.isNull() ? ui::Image::named("avatar_default") : avatar;
}

ui::TableViewCell* ChatHistoryViewController::conversationCell(ui::TableView& table, int row) {
  const ConversationRowContent content = model_->contentOfRow(row);
  // The announcements row is recognised by its index alone.
  if (ConversationListModel::isAnnouncementsRow(row)) {
    auto* cell = static_cast<ChatHistoryAnnounceCell*>(
        table.dequeueReusableCellWithIdentifier(ChatHistoryAnnounceCell::kReuseIdentifier));
    if (!cell) cell = new ChatHistoryAnnounceCell(ui::CellStyle::Subtitle, ChatHistoryAnnounceCell::kReuseIdentifier);
    styleRow(cell);
    cell->textLabel()->setFont(ui::systemFont(16));
    cell->textLabel()->setText(content.name);
    cell->setAccessibleName(content.name);
    cell->imageView()->setImage(avatarOf(content));
    // Announcement rows never show the avatar mask; conversation rows follow content.maskShown.
    cell->avatarMaskView()->hide();
    showUnreadCount(cell->unReadImageV(), cell->textLable(), content.unread);
    return cell;
  }
  auto* cell = static_cast<ChatHistoryCell*>(table.dequeueReusableCellWithIdentifier(ChatHistoryCell::kReuseIdentifier));
  if (!cell) cell = new ChatHistoryCell(ui::CellStyle::Subtitle, ChatHistoryCell::kReuseIdentifier);
  styleRow(cell);
  // A reused cell's previous summary is cleared before the new row's fields are set.
  cell->setMessageContant({});
  cell->textLabel()->setFont(ui::systemFont(15));
  cell->textLabel()->setText(content.name);
  cell->setAccessibleName(content.name);
  cell->dateLabel()->setText(content.date);
  showUnreadCount(cell->unReadImageV(), cell->textLable(), content.unread);
  cell->avatarMaskView()->setVisible(content.maskShown);
  cell->imageView()->setImage(avatarOf(content));
  cell->setMessageContant(content.summary);
  return cell;
}

ui::TableViewCell* ChatHistoryViewController::searchResultCell(ui::TableView&, int row) {
  const ConversationRowContent content = model_->contentOfSearchResult(row);
  // Made anew for every result row.
  auto* cell = new ui::DetailContactCell(ui::CellStyle::Subtitle, kSearchResultCellID);
  styleRow(cell);
  cell->textLabel()->setFont(ui::systemFont(15));
  cell->textLabel()->setText(content.name);
  cell->setAccessibleName(content.name);
  cell->detailTextLabel()->setText(content.summary);
  cell->imageView()->setImage(avatarOf(content));
  cell->avatarMaskView()->setVisible(content.maskShown);
  return cell;
}

// ------------------------------------------------------------------ deleting and opening

bool ChatHistoryViewController::canEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  // Only rows of the conversation list can be deleted, and only those the model allows.
  return &table == table_ && model_->canEditRow(indexPath.row);
}

void ChatHistoryViewController::commitEditingStyle(ui::TableView& table, ui::CellEditingStyle style,
                                                   const ui::IndexPath& indexPath) {
  if (&table == table_ && style == ui::CellEditingStyle::Delete) model_->deleteRow(indexPath.row);
}

void ChatHistoryViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  table_->deselectRowAtIndexPath(indexPath, true);
  if (&table == results_) {
    const auto& results = model_->searchResults();
    // A row outside the current results, or a missing opener, does nothing.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(results.size()) || !services_.openSearchResult) return;
    const auto& r = results[static_cast<std::size_t>(indexPath.row)];
    // A missing account or name is passed as empty.
    push(services_.openSearchResult(r->userAccount.value_or(""), r->userName.value_or("")));
    return;
  }
  // The announcement list is not built yet: its row opens nothing.
  auto conversation = model_->conversationAt(indexPath.row);
  if (conversation && services_.openChat) push(services_.openChat(*conversation));
}

void ChatHistoryViewController::push(ui::Screen* screen) {
  // A null screen is ignored, and without a navigation controller the new screen is deleted
  // because nothing would take it.
  if (!screen) return;
  if (!navigationController()) {
    delete screen;
    return;
  }
  screen->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(screen, true);
}

// ------------------------------------------------------------------ what the model redraws

void ChatHistoryViewController::reloadConversations() {
  if (table_) table_->reloadData();
}

void ChatHistoryViewController::reloadConversationRow(int row) {
  // The row is checked against the table's current count before reloading.
  if (table_ && row >= 0 && row < table_->numberOfRowsInSection(0)) table_->reloadRowsAtIndexPaths({{0, row}});
}

void ChatHistoryViewController::conversationRowDeleted(int row) {
  if (table_) table_->deleteRowsAtIndexPaths({{0, row}});
}

void ChatHistoryViewController::reloadSearchResults() {
  if (results_) results_->reloadData();
}

void ChatHistoryViewController::reloadSearchResultRow(int row) {
  if (results_ && row >= 0 && row < results_->numberOfRowsInSection(0)) results_->reloadRowsAtIndexPaths({{0, row}});
}

// ------------------------------------------------------------------ search field

void ChatHistoryViewController::textFieldDidBeginEditing(ui::TextField&) {
  model_->searchBarTextDidBeginEditing();
  showSearchResults(true);
}

void ChatHistoryViewController::textFieldDidEndEditing(ui::TextField&) { model_->searchBarTextDidEndEditing(); }

bool ChatHistoryViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void ChatHistoryViewController::showSearchResults(bool shown) {
  cancel_->setVisible(shown);
  results_->setVisible(shown);
  if (shown) {
    // The list scrolls back to its top so the band shows, and the results table is raised over it.
    table_->setContentOffset(QPointF(0, 0));
    results_->raise();
  }
  // Lays out again so the field narrows or widens around Cancel.
  layoutSubviews();
}

}  // namespace screens
