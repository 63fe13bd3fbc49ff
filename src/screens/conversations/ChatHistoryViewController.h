// The messages tab: every conversation, newest first, with the announcements on top.
#pragma once
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

#include "data/ImageDecoder.h"
#include "platform/NotificationCenter.h"
#include "screens/conversations/ConversationListModel.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/SearchBar.h"

namespace screens {

// The messages tab: the conversation list. Row 0 is the announcements, then
// the conversations newest first with their summaries, times and unread
// counts; a row is deleted from its context menu or with the Delete key; a
// tap opens the chat screen. The search bar above the list searches users on
// the server and shows them, with their presence, in a results table laid
// over the list while the search has a text; Cancel, Escape or taking
// another tab ends the search, and a reply that finds nobody says so. Its
// decisions are the model's.
class ChatHistoryViewController : public ui::Screen,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  private ui::SearchBarDelegate,
                                  private ConversationListView {
  Q_OBJECT
 public:
  struct Services {
    platform::NotificationCenter& notifications;
    // The chat screen of a conversation; none: rows open nothing.
    std::function<ui::Screen*(const data::Conversation&)> openChat = {};
    // The chat screen of a search result (account, name); none: results open nothing.
    std::function<ui::Screen*(const std::string& account, const std::string& name)> openSearchResult = {};
    // The data layer's pictures as the kit draws them; none: the default avatar.
    std::function<ui::Image(const data::ImageRef&)> picture = {};
  };
  explicit ChatHistoryViewController(Services services, QWidget* parent = nullptr);
  ~ChatHistoryViewController() override;

  // Recounts the unread total (messages plus announcements), posted as "UNREADMESSAGE".
  std::int32_t isExistenceUnreadMessage();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  ConversationListModel* model() const { return model_.get(); }
  // What tapping a person found by the search does: that person's chat, pushed.
  void openFoundPerson(const std::string& account, const std::string& name);
  ui::TableView* tableView() const { return table_; }
  ui::TableView* searchResultsTableView() const { return results_; }
  ui::SearchBar* searchBar() const { return searchBar_; }
  // One line per row as shown: name, count, summary and date (for the program's checks).
  QStringList rowTexts();

  // TableViewDataSource / TableViewDelegate, for both tables.
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  bool canEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void commitEditingStyle(ui::TableView& table, ui::CellEditingStyle style, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 60; }
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  // A conversation's key, a found person's account: the focus follows them as rows come and go.
  QString identityOfRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;

 protected:
  void layoutSubviews() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // ConversationListView
  void reloadConversations() override;
  void reloadConversationRow(int row) override;
  void conversationRowMoved(int from, int to) override;
  void conversationRowDeleted(int row) override;
  void reloadSearchResults() override;
  void reloadSearchResultRow(int row) override;
  // SearchBarDelegate
  void searchBarTextDidBeginEditing(ui::SearchBar&) override;
  void searchBarTextDidEndEditing(ui::SearchBar&) override;
  void searchBarTextDidChange(ui::SearchBar&, const QString& text) override;
  void searchBarCancelButtonClicked(ui::SearchBar&) override;

  ui::TableViewCell* conversationCell(ui::TableView& table, int row);
  ui::TableViewCell* searchResultCell(ui::TableView& table, int row);
  ui::Image avatarOf(const ConversationRowContent& content) const;
  void showSearchResults(bool searching);
  void showFoundNothingLine();
  void push(ui::Screen* screen);

  Services services_;
  std::unique_ptr<ConversationListModel> model_;
  ui::TableView* table_ = nullptr;
  ui::TableView* results_ = nullptr;
  ui::SearchBar* searchBar_ = nullptr;
  // The results the table shows, as of its last reload.
  std::vector<ConversationListModel::UserRef> shownResults_;
};

}  // namespace screens
