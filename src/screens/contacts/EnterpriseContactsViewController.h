#pragma once
#include <QPointer>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/ImageDecoder.h"
#include "data/QZDAO.h"
#include "platform/NotificationCenter.h"
#include "screens/contacts/ContactPages.h"
#include "screens/contacts/ContactRows.h"
#include "screens/contacts/ContactSearchResults.h"
#include "screens/contacts/ContactsOpenings.h"
#include "screens/contacts/MemberPickState.h"
#include "screens/contacts/MemberPicking.h"
#include "screens/contacts/SearchContactsResultViewController.h"
#include "ui/RefreshHeaderView.h"
#include "ui/Screen.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

namespace platform {
class Preferences;
}

namespace ui {
class Button;
class DetailContactCell;
class ScrollView;
}  // namespace ui

namespace screens {

class ChatDesktop;

// The contacts tab: three pages side by side under a search bar and a bar of
// page buttons: the organisation tree (units and the people in them), the
// personal contact categories and their people, and the chat groups with a
// row that creates one. Units and categories open in place with a back
// button; people and groups open their chats. Each page refreshes from the
// server by pull-to-refresh; while the screen shows it follows the
// directory's notices; the search bar searches the server's directory.
// What it decides sits in ContactPages and ContactSearchResults.
class EnterpriseContactsViewController : public ui::Screen,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::SearchBarDelegate,
                                         public ui::RefreshHeaderDelegate,
                                         public SearchResultDelegate {
  Q_OBJECT
 public:
  struct Services {
    platform::NotificationCenter& notifications;
    // "orgSetting" lives in the preferences.
    platform::Preferences& preferences;
    // What the unread total is counted from (data::UnreadRecount's rule).
    std::function<data::RecordList<data::Conversation>()> conversations;
    std::function<data::RecordList<data::Announcement>()> announcements;
    // The screens' picture of an avatar the directory hands out.
    std::function<ui::Image(const data::ImageRef&)> picture;
    // The chats and group creation a tap opens.
    ContactsOpenings openings = {};
    // The mail program and the clipboard of the screens opened from here.
    std::shared_ptr<ChatDesktop> desktop = {};
  };

  // Delays of the Part's life, in seconds.
  static constexpr double kListingDelay = 0.2;
  static constexpr double kRefreshTimeout = 15;
  static constexpr double kSearchDelay = 0.5;
  static constexpr double kSearchRedrawDelay = 0.15;
  static constexpr double kNoUsersNotice = 1.5;

  explicit EnterpriseContactsViewController(Services services, QWidget* parent = nullptr);
  ~EnterpriseContactsViewController() override;

  // ---- What tests and the program read
  ContactPages& pages() { return pages_; }
  const ContactSearchResults& searchResults() const { return searchResults_; }
  bool isSearchTableview() const { return isSearchTableview_; }
  ui::SearchBar* searchBar() const { return mySearchBar_; }
  ui::Button* pageButton(int page) const;
  ui::TableView* tableOfPage(int page) const;
  ui::RefreshHeaderView* headerOfPage(int page) const;
  ui::TableView* searchResultsTable() const { return searchTable_; }
  ui::ScrollView* pagingView() const { return scrollView_; }
  bool isObserving() const { return !observers_.empty(); }
  void setOpenings(ContactsOpenings openings) { services_.openings = std::move(openings); }
  const Services& services() const { return services_; }

  // ---- Picking mode (MemberPicking.h); set before the view loads.
  // `opener` is the screen "Cancle" returns to.
  void setMemberPickRequest(MemberPickRequest request, ui::Screen* opener = nullptr);
  bool isGroupChoose() const { return isGroupChoose_; }
  const MemberPickRequest& pickRequest() const { return pickRequest_; }
  MemberPickState* pickState() const { return pickState_.get(); }
  ui::Button* finishPickButton() const { return finishPickButton_; }
  ui::Button* canclePickButton() const { return canclePickButton_; }
  // A tick on the person at that row of the page's list.
  void checkBtnClick(int page, int row);
  void actionSureClick();
  void actionCancleClick();
  // The search overlay's "Confirm": the overlay ticks in the picker's own
  // set, so this is the bar's "Confirm" for every pick, listed or found
  // (people handed that the set lacks join it first, by the same rule).
  void searchResultConfirmed(const MemberPickState::People& people);
  // The search overlay the picker's search bar opens (while it shows).
  SearchContactsResultViewController* searchOverlay() const { return searchOverlay_; }
  void searchResultSureButtonclicked(SearchContactsResultViewController&,
                                     const SearchContactsResultModel::People& ticked) override {
    searchResultConfirmed(ticked);
  }
  // The overlay's bottom "Cancle": adding to a group ends there too, back at
  // the group's settings; group creation stays in the picker.
  void searchResult(SearchContactsResultViewController&) override;
  // The overlay left by either "Cancle" or Escape: what was ticked in it
  // stays picked, and the pages show it.
  void cancelButtonAction() override;

  // ---- Pages and taps
  void buttonAction(int tag);
  void loadEnterpriseArray();
  void loadContactArray();
  // Puts the create row first, reloads that page's table and ends every
  // page's refresh indicator.
  void refreshTableViewWithTag(int tag);
  void actionBack();

  // ---- Refresh and notices
  void removeFresh();
  void isExistenceUnreadMessage();

  // Life cycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // TableViewDataSource / TableViewDelegate
  int numberOfRowsInSection(ui::TableView& table, int section) override;
  ui::TableViewCell* cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  // A person by account, a unit, category or group by its ID, on the pages
  // and in the search results: the focus stays on them as presence reorders
  // a list and rows come and go.
  QString identityOfRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;

  // SearchBarDelegate
  bool searchBarShouldBeginEditing(ui::SearchBar& bar) override;
  void searchBarTextDidBeginEditing(ui::SearchBar& bar) override;
  void searchBarTextDidEndEditing(ui::SearchBar& bar) override;
  void searchBarTextDidChange(ui::SearchBar& bar, const QString& text) override;
  void searchBarCancelButtonClicked(ui::SearchBar& bar) override;

  // RefreshHeaderDelegate
  void refreshViewBeginRefreshing(ui::RefreshHeaderView& header) override;

 protected:
  void layoutSubviews() override;

 private:
  void buildPageBar();
  void buildPages();
  void selectButtonColor(int page);
  // A page switched by a click or a swipe: a focus on a page now aside moves
  // to the shown page's list.
  void focusShownPage();
  void setupNavigationBar();
  void queueRedraw(int tag);
  void startRefreshOfPage(int page);
  // The personal page's indicator while its category's list, asked for
  // already, is under way.
  void showListingUnderWay();
  void loadInfoWithObj(const ContactEntry& entry, int tag, bool fromSearch);
  void openChatWithPerson(const data::QZUser& person);
  void openSearchOverlay();
  void push(ui::Screen* screen);

  // Picking mode (EnterpriseContactsPicking.cpp).
  void setupBottomView();
  void preparePickerRow(ui::DetailContactCell& cell, const data::QZUser& person, int page, int row);
  // Every pick as it goes on: the group's members dropped, a person found
  // by the search as the directory holds them.
  MemberPickState::People confirmedPicks();
  void finishPick(const MemberPickState::People& people);
  void openMembersAfterPick(const MemberPickState::People& people);
  void returnToOpener();

  // Notices (EnterpriseContactsNotices.cpp).
  void observeNotices();
  void updateAvatar(const platform::Notification& notification);
  void rebuildPagesOnce();
  void updateInfo(const platform::Notification& notification);
  void loadLIMUser(const platform::Notification& notification);
  void loadDataWith(const std::string& listID);
  void refreshUserCell(const platform::Notification& notification);
  void addGroupMember(const platform::Notification& notification);
  void loadGroupList(const platform::Notification& notification);
  void deleteGroupSuccess(const platform::Notification& notification);
  void groupRename(const platform::Notification& notification);
  void informationChange(const platform::Notification& notification);
  void groupNameChange(const platform::Notification& notification);
  void searchUsersFinished(const platform::Notification& notification);

  // Search (EnterpriseContactsSearch.cpp).
  void beginSearchUsers();
  void refreshSearchResult();
  void showSearchResults(bool shown);
  // The entry a page's table shows at that row; none beyond it.
  std::optional<ContactEntry> shownEntryAt(int page, int row) const;
  // The entry a table shows at `row`: a page's, or the search results'.
  std::optional<ContactEntry> shownEntryOf(ui::TableView& table, int row) const;

  Services services_;
  ContactPages pages_;
  contact_rows::PersonSources personSources_;
  ui::SearchBar* mySearchBar_ = nullptr;
  ui::View* pageBar_ = nullptr;
  std::array<ui::Button*, 3> buttonArray_{};
  ui::ScrollView* scrollView_ = nullptr;
  std::array<ui::TableView*, 3> tableViewArray_{};
  std::array<ui::RefreshHeaderView*, 3> headerArray_{};
  ui::TableView* searchTable_ = nullptr;

  ContactSearchResults searchResults_;
  // What each table shows: the lists change at once, their tables are
  // redrawn a turn (or a burst's delay) later, and a row a person taps in
  // between is the row they saw.
  std::array<ContactList, 3> shownPages_{};
  ContactSearchResults::UserList shownResults_;
  std::string searchText_;
  bool isSearchTableview_ = false;
  bool pagesRebuildPending_ = false;  // a rebuild is queued for this turn
  quint64 pendingSearch_ = 0;
  // The ticket of the newest search sent for the text shown (0: none); only
  // its reply is shown, not an earlier text's nor another screen's.
  std::uint64_t searchTicket_ = 0;
  quint64 pendingSearchRedraw_ = 0;
  // The next refresh shows the indicator without asking anything.
  bool indicatorOnly_ = false;

  std::vector<platform::ObserverToken> observers_;

  bool isGroupChoose_ = false;
  MemberPickRequest pickRequest_;
  QPointer<ui::Screen> opener_;
  QPointer<SearchContactsResultViewController> searchOverlay_;
  std::unique_ptr<MemberPickState> pickState_;
  ui::View* bottomBar_ = nullptr;
  ui::Button* finishPickButton_ = nullptr;
  ui::Button* canclePickButton_ = nullptr;
  int lastTickPage_ = ContactsPageEnterprise;
};

}  // namespace screens
