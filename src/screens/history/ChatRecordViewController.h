// The chat history: a conversation's stored messages ten a page, with a search over its texts and a photo browser.
#pragma once
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/ConversationManagerDelegate.h"
#include "data/EnterpriseOrg.h"
#include "platform/NotificationCenter.h"
#include "screens/history/ChatRecordPages.h"
#include "screens/history/ChatRecordSubject.h"
#include "screens/chat/ChatRowActions.h"
#include "screens/chat/ChatRowList.h"
#include "screens/chat/ChatRowRefreshes.h"
#include "screens/chat/ChatServices.h"
#include "screens/messages/rows/ConversationCellDelegate.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "screens/messages/rows/MessageRowHeights.h"
#include "shell/MP_ImageBrowser.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

namespace screens {

class ChatRecordToolView;

// The chat history viewer: the stored messages of one conversation ten a
// page, opening on the newest page, with the page bar at the bottom and a
// search over the conversation's texts at the top of the list. Pages live
// in the viewer's own records (ChatRecordPages): the conversation manager's
// records are never changed by it. The rows are the chat's message rows
// with the viewer's differences (no avatar tap on incoming texts, no name on
// mixed rows, the own avatar by account, no row menu); their taps are the
// chat's row actions, opening the screens of the services' openings (a
// person's details with the viewer's conversation, as a single chat).
class ChatRecordViewController : public ui::Screen,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 private ui::SearchBarDelegate,
                                 private ConversationCellDelegate,
                                 private FaceLabelDelegate,
                                 private ChatRowActionsScreen {
  Q_OBJECT
 public:
  static constexpr int kTableTag = 100;

  // `group` set: the initialiser with a group, which checks a group
  // conversation's membership (an alert when the group is gone; the history
  // shows all the same).
  ChatRecordViewController(ChatServices services, std::string destinationID, std::int64_t conversationType,
                           std::string destinationName, bool isSearch,
                           std::optional<std::shared_ptr<data::EnterpriseOrg>> group = std::nullopt,
                           QWidget* parent = nullptr);
  ~ChatRecordViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // The list above the page bar, the bar at the bottom, whatever the height.
  void layoutSubviews() override;

  const ChatRecordPages& pages() const { return pages_; }
  ui::TableView* tableView() const { return tableView_; }
  ui::SearchBar* searchBar() const { return searchBar_; }
  ChatRecordToolView* chatView() const { return chatView_; }
  bool isSearchActive() const { return searchActive_; }
  // The messages the search found so far, a page at a time (shown while
  // the search is active).
  const std::vector<MessageObject>& resultArray() const { return resultArray_; }
  // The page's rows: date rows and messages.
  const ChatRowList& messagesArray() const { return messagesArray_; }
  // The row actions: downloads, pictures, voice, files and folders, avatars.
  ChatRowActions& rowActions() { return *rowActions_; }
  // The image browser the last picture tap opened, while it shows.
  shell::MP_ImageBrowser* imageBrowser() const { return imageBrowser_; }

  // The page bar's buttons (tags 21 to 24).
  void buttonClick(int tag);
  // The back button: the viewer leaves.
  void navBack();

  // The resend offer of a failed outgoing row and its alert's answer.
  void offerResend(const MessageObject& message);
  void resendAlertClicked(int buttonIndex);
  void linkTapped(const std::string& link, LinkType type);
  // Rebuilds the row of the message on the list shown, without scrolling.
  void _reloadCellForMessage(const std::string& messageID);

  // A phone number is called only when it has exactly 11 characters.
  static bool isCallableNumber(const std::string& text);

  // The conversation manager's confirmation (while on screen).
  void didFinishSendMessage(const MessageObject& message);

  // TableViewDataSource / TableViewDelegate
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  // A message by its ID: the focus stays on it as pages load and rows come and go.
  QString identityOfRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForHeaderInSection(ui::TableView&, int) override { return 0; }
  std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return std::nullopt;
  }
  // Pulled past the top (by a drag or the wheel), the list shows the older
  // page, its newest messages at the bottom, right above the ones read.
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool decelerate) override;
  // Up or Page Up pressed on the first row shows the older page as a
  // pull does, the focus on its newest message, right above the one it left.
  void tableViewKeysReachedTop(ui::TableView& table, bool pressedThere) override;
  // How far past the top a pull must go, as in the chat.
  static constexpr double kPullDistance = 15;

 private:
  class ManagerDelegate;

  // SearchBarDelegate
  void searchBarTextDidBeginEditing(ui::SearchBar&) override;
  void searchBarTextDidChange(ui::SearchBar&, const QString& text) override;
  void searchBarCancelButtonClicked(ui::SearchBar&) override;
  // ConversationCellDelegate: the viewer offers no row menu.
  std::optional<bool> canMenuEnabled() override { return false; }
  // FaceLabelDelegate
  void faceLabelDidSelectLink(FaceLabel& label, const QString& link, LinkType type) override;
  // ChatRowActionsScreen
  void reloadRowOfMessage(const MessageObject& message) override;
  void voiceLengthKnown(const std::string& attachmentName) override;
  void thumbnailReady(const std::string& fileName) override;
  void downloadStarted(const MessageObject& message) override;
  void showDownloadFailure(const std::string& text) override;
  void showPictures(const std::vector<ui::Image>& pictures, int index) override;
  void showPictureFiles(const std::vector<std::filesystem::path>& files, int index) override;
  void showHtml(const std::string& html) override;
  void showWholeText(WholeTextMaker text) override;
  ui::Screen* openingScreen() override { return this; }
  ChatRecordSubject shownConversation() const override;

  MessageRowSetup rowSetup();
  // The page's messages, with `picture` among them in its place by time
  // when it is not on the page (a search result of another page).
  std::vector<MessageObject> pageRowsWith(const MessageObject& picture) const;
  void _reloadConversation();
  void toolbar();
  void setSearchActive(bool active);
  void runSearch();
  // The element of the list shown at a row: a date row or a message.
  ChatRow rowAt(int row) const;
  // A file downloaded for rows of the page or the results: they show it.
  void fileArrived(const std::string& guid, bool failed);
  // The rows that show what arrived within a frame, each refreshed once.
  void refreshRows(const ChatRowRefreshes::Arrivals& arrivals);
  // The older page, its newest messages at the bottom; `focusNewest` (the
  // keys turned it) gives the focus to its newest message.
  void showOlderPage(bool focusNewest);

  ChatServices services_;
  std::string destinationID_;
  std::int64_t conversationType_ = 0;
  std::string destinationName_;
  bool issearchChat_ = false;
  std::shared_ptr<data::EnterpriseOrg> group_;
  ChatRecordPages pages_;
  ChatRowList messagesArray_;
  std::vector<MessageObject> resultArray_;
  bool searchActive_ = false;
  // Pulled past the top while dragging: the older page comes when let go.
  bool pulled_ = false;
  QString searchText_;
  MessageObject currentResendMessage_;
  MessageRowHeights heights_;
  ChatRowRefreshes rowRefreshes_;
  ui::TableView* tableView_ = nullptr;
  ui::SearchBar* searchBar_ = nullptr;
  ChatRecordToolView* chatView_ = nullptr;
  QPointer<shell::MP_ImageBrowser> imageBrowser_;
  std::shared_ptr<ManagerDelegate> managerDelegate_;
  std::unique_ptr<ChatRowActions> rowActions_;
  std::vector<platform::ObserverToken> fileObservers_;
};

}  // namespace screens
