#include "screens/conversations/ChatHistoryViewController.h"

#include "core/AppDelegate.h"
#include "core/UserTexts.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/announcements/AnnouncementListViewController.h"
#include "screens/conversations/ChatHistoryCell.h"
#include "screens/looks/LocalizedText.h"
#include "screens/looks/PersonAvatar.h"
#include "screens/messages/labels/FaceLabel.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

#include <QKeyEvent>

namespace screens {

namespace {

constexpr int kHistorySearchBarHeight = 40;
constexpr const char* kSearchResultCellID = "EnterpriseUserTableCellID";

// What every row shares: the pressed background and the name's colour.
void styleRow(ui::DetailContactCell* cell) {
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
  setTitle(localizedText(core::texts::kRecentContacts));
  setBackgroundColor(Qt::white);
}

ChatHistoryViewController::~ChatHistoryViewController() {
  for (ui::TableView* table : {table_, results_}) {
    if (!table) continue;
    table->setDataSource(nullptr);
    table->setTableDelegate(nullptr);
  }
  if (searchBar_) searchBar_->setDelegate(nullptr);
}

void ChatHistoryViewController::viewDidLoad() {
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

  searchBar_ = new ui::SearchBar(QRect(0, 0, width(), kHistorySearchBarHeight));
  searchBar_->setDelegate(this);
  searchBar_->setPlaceholder(localizedText(core::texts::kSearchPlaceholder));
  table_->setTableHeaderView(searchBar_);

  results_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  results_->setObjectName("SearchResultsTable");
  results_->setRowHeight(60);
  results_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  results_->setBackgroundColor(ui::colorWithHex("#f1f2f3", 1));
  results_->setDataSource(this);
  results_->setTableDelegate(this);
  results_->hide();

  model_->viewDidLoad();
  layoutSubviews();
}

void ChatHistoryViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  if (!table_) return;
  table_->setFrame(QRect(0, 0, width(), height()));
  searchBar_->setFrame(QRect(0, 0, width(), kHistorySearchBarHeight));
  results_->setFrame(QRect(0, kHistorySearchBarHeight, width(), height() - kHistorySearchBarHeight));
}

void ChatHistoryViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  model_->viewWillAppear();
}

void ChatHistoryViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  // Another tab taken (the list still tops its stack): the search ends, so
  // the list shows as it was on coming back. A chat opened from a result
  // covers the list and leaves the search on.
  if (searchBar_ && navigationController() && navigationController()->topViewController() == this)
    searchBar_->cancelSearch();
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
    lines << QString("%1  (%2)  %3").arg(content.name).arg(content.unread).arg(content.summary) +
                 (content.date.isEmpty() ? QString() : "  @ " + content.date);
  }
  return lines;
}

// ------------------------------------------------------------------ rows

int ChatHistoryViewController::numberOfRowsInSection(ui::TableView& table, int) {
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
  return personAvatar(data::UsersManager::sharedManager(), content.account, content.avatarName, services_.picture);
}

ui::TableViewCell* ChatHistoryViewController::conversationCell(ui::TableView& table, int row) {
  const ConversationRowContent content = model_->contentOfRow(row);
  if (ConversationListModel::isAnnouncementsRow(row)) {
    auto* cell = static_cast<ChatHistoryAnnounceCell*>(
        table.dequeueReusableCellWithIdentifier(ChatHistoryAnnounceCell::kReuseIdentifier));
    if (!cell) {
      cell = new ChatHistoryAnnounceCell(ui::CellStyle::Subtitle, ChatHistoryAnnounceCell::kReuseIdentifier);
      styleRow(cell);
    }
    cell->textLabel()->setFont(ui::systemFont(16));
    cell->textLabel()->setText(content.name);
    cell->setAccessibleName(content.name);
    cell->imageView()->setImage(avatarOf(content));
    cell->avatarMaskView()->hide();
    showUnreadCount(cell->unReadImageV(), cell->textLable(), content.unread);
    return cell;
  }
  auto* cell = static_cast<ChatHistoryCell*>(table.dequeueReusableCellWithIdentifier(ChatHistoryCell::kReuseIdentifier));
  if (!cell) {
    cell = new ChatHistoryCell(ui::CellStyle::Subtitle, ChatHistoryCell::kReuseIdentifier);
    styleRow(cell);
  }
  cell->setMessageContant({});
  cell->textLabel()->setFont(ui::systemFont(15));
  cell->textLabel()->setText(content.name);
  cell->setAccessibleName(content.name);
  cell->dateLabel()->setText(content.date);
  showUnreadCount(cell->unReadImageV(), cell->textLable(), content.unread);
  cell->avatarMaskView()->setVisible(content.maskShown);
  cell->imageView()->setImage(avatarOf(content));
  cell->setMessageContant(content.summary, content.presence);
  return cell;
}

ui::TableViewCell* ChatHistoryViewController::searchResultCell(ui::TableView& table, int row) {
  const ConversationRowContent content = model_->contentOfSearchResult(row);
  auto* cell = static_cast<ui::DetailContactCell*>(table.dequeueReusableCellWithIdentifier(kSearchResultCellID));
  if (!cell) {
    cell = new ui::DetailContactCell(ui::CellStyle::Subtitle, kSearchResultCellID);
    styleRow(cell);
  }
  cell->textLabel()->setFont(ui::systemFont(15));
  cell->textLabel()->setText(content.name);
  cell->setAccessibleName(content.name);
  cell->detailTextLabel()->setText(content.summary);
  cell->imageView()->setImage(avatarOf(content));
  cell->avatarMaskView()->setVisible(content.maskShown);
  return cell;
}

QString ChatHistoryViewController::identityOfRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  if (&table == results_) {
    const auto& results = model_->searchResults();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(results.size())) return {};
    return QString::fromStdString(results[static_cast<std::size_t>(indexPath.row)]->userAccount.value_or(""));
  }
  if (ConversationListModel::isAnnouncementsRow(indexPath.row)) return QStringLiteral("announcements");
  const auto conversation = model_->conversationAt(indexPath.row);
  // Keys differ from the announcements row's by their mark.
  return conversation ? "c:" + QString::fromStdString(conversation->conversationID.value_or("")) : QString();
}

// ------------------------------------------------------------------ deleting and opening

bool ChatHistoryViewController::canEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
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
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(results.size()) || !services_.openSearchResult) return;
    const auto& r = results[static_cast<std::size_t>(indexPath.row)];
    openFoundPerson(r->userAccount.value_or(""), r->userName.value_or(""));
    return;
  }
  if (ConversationListModel::isAnnouncementsRow(indexPath.row)) {
    push(new announcements::AnnouncementListViewController(services_.notifications));
    return;
  }
  auto conversation = model_->conversationAt(indexPath.row);
  if (conversation && services_.openChat) push(services_.openChat(*conversation));
}

void ChatHistoryViewController::openFoundPerson(const std::string& account, const std::string& name) {
  if (services_.openSearchResult) push(services_.openSearchResult(account, name));
}

void ChatHistoryViewController::push(ui::Screen* screen) {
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
  if (table_ && row >= 0 && row < table_->numberOfRowsInSection(0)) table_->reloadRowsAtIndexPaths({{0, row}});
}

void ChatHistoryViewController::conversationRowMoved(int from, int to) {
  if (table_) table_->moveRowAtIndexPath({0, from}, {0, to});
}

void ChatHistoryViewController::conversationRowDeleted(int row) {
  if (table_) table_->deleteRowsAtIndexPaths({{0, row}});
}

void ChatHistoryViewController::showFoundNothingLine() {
  // The newest text's reply found nobody: the table says so.
  results_->setEmptyListText(model_->foundNothing() ? localizedText(core::texts::kNoResults) : QString());
}

void ChatHistoryViewController::reloadSearchResults() {
  if (!results_) return;
  showFoundNothingLine();
  shownResults_ = model_->searchResults();
  results_->reloadData();
}

void ChatHistoryViewController::reloadSearchResultRow(int row) {
  if (results_ && row >= 0 && row < results_->numberOfRowsInSection(0)) results_->reloadRowsAtIndexPaths({{0, row}});
}

// ------------------------------------------------------------------ search bar

void ChatHistoryViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  model_->searchBarTextDidBeginEditing();
  showSearchResults(true);
}

void ChatHistoryViewController::searchBarTextDidEndEditing(ui::SearchBar&) { model_->searchBarTextDidEndEditing(); }

void ChatHistoryViewController::searchBarTextDidChange(ui::SearchBar&, const QString& typed) {
  model_->searchBarTextDidChange(typed.toStdString());
  // A key redraws the results only when it changed them (an emptied text ends the search).
  if (model_->searchResults() != shownResults_) reloadSearchResults();
  else showFoundNothingLine();
  showSearchResults(searchBar_->isSearching());
}

void ChatHistoryViewController::searchBarCancelButtonClicked(ui::SearchBar&) {
  model_->searchEnded();
  reloadSearchResults();
  showSearchResults(false);
}

void ChatHistoryViewController::keyPressEvent(QKeyEvent* event) {
  // Escape from the results (the field has it while it has the focus).
  if (event->key() == Qt::Key_Escape && searchBar_ && searchBar_->isSearching()) {
    event->accept();
    searchBar_->cancelSearch();
    return;
  }
  ui::Screen::keyPressEvent(event);
}

// The results cover the list while a search is on and has a text; an
// emptied text shows the list again.
void ChatHistoryViewController::showSearchResults(bool searching) {
  const bool shown = searching && !searchBar_->text().isEmpty();
  if (shown && !results_->isVisible()) {
    table_->setContentOffset(QPointF(0, 0));
    results_->show();
    results_->raise();
  } else if (!shown) {
    results_->hide();
  }
  layoutSubviews();
}

}  // namespace screens
