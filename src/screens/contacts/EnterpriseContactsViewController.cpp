// The contacts tab: layout, the pages' tables, taps, going down and back up
// the trees, page switching. Notices and refresh are in
// EnterpriseContactsNotices.cpp, the search in EnterpriseContactsSearch.cpp.
#include "screens/contacts/EnterpriseContactsViewController.h"

#include <QApplication>

#include "core/UserTexts.h"
#include "data/AccountKey.h"
#include "data/DirectoryCodes.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/looks/LocalizedText.h"
#include "ui/Accessibility.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomBarViews.h"
#include "ui/Delays.h"
#include "ui/DetailContactCell.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressNotice.h"
#include "ui/ScrollView.h"

namespace screens {

namespace texts = core::texts;

namespace {

constexpr int W = ui::Device::kScreenWidth;
constexpr int H = ui::Device::kScreenHeight;
constexpr int kSearchBarHeight = 40;
constexpr int kPageBarY = 43;
constexpr int kPageBarHeight = 40;
// The pages start at y 88, five points below the page bar, which runs from y 43 to 83 under the
// 40-point search bar.
constexpr int kPagesY = 88;
// The search bar, the page bar, the gap under it and the bars around the screen.
constexpr int kPagesHeight = H - 200;
// Page numbers are ContactsPageEnterprise + i for i from 0 to 2; the three-slot arrays in the
// header use that i as their index.
constexpr int kPageCount = 3;
// The picker's bar of "Cancle" and "Confirm".
constexpr int kPickBarHeight = 60;
// Title colour of the current page's button; the others are black.
const QColor kCurrentPageColour(0x2b, 0x8c, 0xe0);

}  // namespace

// Only stores the services and builds the page model and the person sources for the rows; every
// view is made later, in viewDidLoad.
EnterpriseContactsViewController::EnterpriseContactsViewController(Services services, QWidget* parent)
    : ui::Screen(parent),
      services_(std::move(services)),
      pages_({data::UsersManager::sharedManager(), data::QZDAO::sharedDAO(), services_.preferences,
              data::MyUserManager::sharedManager()}),
      personSources_{data::UsersManager::sharedManager(), data::MyUserManager::sharedManager(), services_.picture} {
  setObjectName("EnterpriseContactsViewController");
  setBackgroundColor(QColor(250, 250, 250));
}

EnterpriseContactsViewController::~EnterpriseContactsViewController() {
  observers_.clear();
  // The tables ask their data source while they go.
  for (ui::TableView* table : tableViewArray_)
    if (table) table->setDataSource(nullptr);
  if (searchTable_) searchTable_->setDataSource(nullptr);
}

// Order matters: the search table is made after the pages, so it is the later sibling and can be
// raised over them. The picker's bottom bar is built only if setMemberPickRequest ran before this.
// layoutSubviews comes last so the frames allow for that bar.
void EnterpriseContactsViewController::viewDidLoad() {
  mySearchBar_ = new ui::SearchBar(QRect(0, 0, W, kSearchBarHeight), this);
  mySearchBar_->setPlaceholder(localizedText(texts::kSearch));
  mySearchBar_->setDelegate(this);
  buildPageBar();
  buildPages();
  // The search controller's results table, laid over the screen while a search is active.
  searchTable_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  searchTable_->setObjectName("searchResultsTable");
  searchTable_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  searchTable_->setBackgroundColor(ui::colorWithHex("#f1f2f3", 1));
  searchTable_->setTableFooterView(new ui::View(QRect(0, 0, W, 0)));
  searchTable_->setDataSource(this);
  searchTable_->setTableDelegate(this);
  searchTable_->hide();
  if (isGroupChoose_) setupBottomView();
  setupNavigationBar();
  layoutSubviews();
}

// Each button's tag equals its page number, the same tag its table carries, so a tag is used
// directly as a page everywhere.
void EnterpriseContactsViewController::buildPageBar() {
  pageBar_ = new ui::View(QRect(0, kPageBarY, W, kPageBarHeight), this);
  pageBar_->setBackgroundColor(Qt::transparent);
  const char* titles[kPageCount] = {texts::kEnterprise, texts::kPersonal, texts::kGroup};
  for (int i = 0; i < kPageCount; ++i) {
    auto* button = new ui::Button(ui::ButtonType::Custom, pageBar_);
    // Button i starts at x = W/3 * i and is a third of the width wide.
    button->setFrame(ui::makeRect(W / 3.0 * i, 0, W / 3.0, kPageBarHeight));
    button->setTitle(localizedText(titles[i]));
    button->setAccessibleName(localizedText(titles[i]));
    ui::setAccessibleRole(button, QAccessible::PageTab);
    button->titleLabel()->setFont(ui::systemFont(15));
    button->setTag(ContactsPageEnterprise + i);
    // The handler captures the index, not the button, and passes the page number to buttonAction.
    button->addTarget(ui::TouchUpInside, [this, i](ui::Control*) { buttonAction(ContactsPageEnterprise + i); });
    buttonArray_[static_cast<std::size_t>(i)] = button;
  }
  const QColor line(220, 220, 220);
  // One hairline under the bar and two dividers at the thirds, 24 points high from y 8, so they
  // sit centred in the 40-point bar.
  for (QRect r : {ui::makeRect(0, 44, W, 0.5), ui::makeRect(W / 3.0, 8, 1, 24), ui::makeRect(2 * W / 3.0, 8, 1, 24)}) {
    auto* separator = new ui::View(r, pageBar_);
    separator->setBackgroundColor(line);
  }
  // Marks the page the model already holds; selectButtonColor also writes that page back into the
  // model.
  selectButtonColor(pages_.buttonTag());
}

void EnterpriseContactsViewController::buildPages() {
  scrollView_ = new ui::ScrollView(QRect(0, kPagesY, W, kPagesHeight), this);
  scrollView_->setObjectName("contactsPages");
  // Content is three screen widths wide with paging, so each swipe stops on one whole page.
  scrollView_->setContentSize(QSizeF(W * kPageCount, kPagesHeight));
  scrollView_->setPagingEnabled(true);
  scrollView_->setBounces(false);
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setDelegate(this);
  for (int i = 0; i < kPageCount; ++i) {
    // Table i sits at x = W * i inside the scroll view; it has no parent until addSubview.
    auto* table = new ui::TableView(QRect(W * i, 0, W, kPagesHeight), ui::TableViewStyle::Plain, nullptr);
    table->setObjectName(QString("contactsPage%1").arg(ContactsPageEnterprise + i));
    table->setSeparatorStyle(ui::CellSeparatorStyle::None);
    table->setTableFooterView(new ui::View(QRect(0, 0, W, 0)));
    table->setTag(ContactsPageEnterprise + i);
    table->setAlwaysBounceVertical(true);
    table->setDataSource(this);
    table->setTableDelegate(this);
    scrollView_->addSubview(table);
    // The header's delegate is this screen, so a pull on any page lands in
    // refreshViewBeginRefreshing.
    auto* header = new ui::RefreshHeaderView(table);
    header->setDelegate(this);
    tableViewArray_[static_cast<std::size_t>(i)] = table;
    headerArray_[static_cast<std::size_t>(i)] = header;
  }
}

// The search table always fills everything below the search bar. Pages are resized only in picking
// mode; otherwise they keep the height from buildPages.
void EnterpriseContactsViewController::layoutSubviews() {
  if (searchTable_) searchTable_->setFrame(QRect(0, kSearchBarHeight, width(), height() - kSearchBarHeight));
  if (bottomBar_) {
    bottomBar_->setFrame(QRect(0, height() - kPickBarHeight, width(), kPickBarHeight));
    bottomBar_->raise();
    // The pages end above the bar.
    const int pagesHeight = std::max(0, height() - kPagesY - kPickBarHeight);
    scrollView_->setFrame(QRect(0, kPagesY, W, pagesHeight));
    scrollView_->setContentSize(QSizeF(W * kPageCount, pagesHeight));
    // Each table keeps its x, its page's column, and takes only the new height.
    for (ui::TableView* table : tableViewArray_) table->setFrame(QRect(table->x(), 0, W, pagesHeight));
  }
}

// These three lookups map a page number to the array index; anything outside the three pages gives
// nullptr, which callers test.
ui::Button* EnterpriseContactsViewController::pageButton(int page) const {
  const int i = page - ContactsPageEnterprise;
  return i >= 0 && i < kPageCount ? buttonArray_[static_cast<std::size_t>(i)] : nullptr;
}

ui::TableView* EnterpriseContactsViewController::tableOfPage(int page) const {
  const int i = page - ContactsPageEnterprise;
  return i >= 0 && i < kPageCount ? tableViewArray_[static_cast<std::size_t>(i)] : nullptr;
}

ui::RefreshHeaderView* EnterpriseContactsViewController::headerOfPage(int page) const {
  const int i = page - ContactsPageEnterprise;
  return i >= 0 && i < kPageCount ? headerArray_[static_cast<std::size_t>(i)] : nullptr;
}

// ---------------------------------------------------------------- pages

void EnterpriseContactsViewController::selectButtonColor(int page) {
  for (ui::Button* button : buttonArray_) {
    if (!button) continue;
    button->setTitleColor(button->tag() == page ? kCurrentPageColour : QColor(Qt::black));
    button->setSelected(button->tag() == page);
  }
  pages_.setButtonTag(page);
}

// An unknown tag is ignored. The jump has no animation, and the navigation bar is redone
// afterwards because its back button depends on the current page's level.
void EnterpriseContactsViewController::buttonAction(int tag) {
  if (!pageButton(tag)) return;
  pages_.setButtonTag(tag);
  scrollView_->setContentOffset(QPointF(W * (tag - ContactsPageEnterprise), 0), false);
  selectButtonColor(tag);
  setupNavigationBar();
  focusShownPage();
}

void EnterpriseContactsViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Runs for every scroll step of the pages and of their tables; only a
  // sideways position names a page.
  const QPointF offset = scrollView.contentOffset();
  // Each table's vertical scroll reaches here too, and those offsets carry a nonzero y.
  if (offset.y() != 0 || offset.x() == 0) return;
  const int before = pages_.buttonTag();
  // The page is the truncated offset over the width: at x = 1.5 W, midway to the third page, it is
  // still ContactsPageEnterprise + 1 until x reaches 2 W.
  selectButtonColor(ContactsPageEnterprise + static_cast<int>(offset.x() / W));
  setupNavigationBar();
  // Focus moves only on a real page change, not on every scroll step.
  if (pages_.buttonTag() != before) focusShownPage();
}

void EnterpriseContactsViewController::focusShownPage() {
  // A page button takes no focus on a click, nor does a swipe: a focus left
  // on the page gone aside would walk and open rows nobody sees. It goes to
  // the shown page's list, at the row the keys were on there; a focus
  // elsewhere (the search field) stays.
  QWidget* focus = QApplication::focusWidget();
  ui::TableView* shown = tableOfPage(pages_.buttonTag());
  if (!focus || !shown) return;
  // Only a focus on, or inside, a page table other than the shown one is moved.
  for (ui::TableView* table : tableViewArray_)
    if (table && table != shown && (focus == table || table->isAncestorOf(focus))) {
      shown->focusFromTab(Qt::OtherFocusReason);
      return;
    }
}

void EnterpriseContactsViewController::setupNavigationBar() {
  const ContactPages::NavigationBarState bar = pages_.navigationBar();
  // In picking mode a non-empty request title wins over the page model's title.
  setTitle(isGroupChoose_ && !pickRequest_.title.isEmpty() ? pickRequest_.title : qs(bar.title));
  // The picker is pushed: its stack's own back button shows at the top of
  // the trees and gives way to the pages' back button below it.
  if (isGroupChoose_) navigationItem()->setHidesBackButton(bar.backButton);
  if (!bar.backButton) {
    ui::setLeftNavBarItem(this, nullptr);
    return;
  }
  // An existing back item is kept, so repeated calls do not rebuild it on every scroll step.
  if (ui::leftNavBarItem(this)) return;
  ui::BarButtonItem* back = ui::leftBarButtonWithTitleImageName({}, "new_nav_back", [this] { actionBack(); });
  if (ui::Button* button = back->customButton()) {
    button->setObjectName("contactsBackButton");
    button->setAccessibleName(localizedText(texts::kBack));
  }
  ui::setLeftNavBarItem(this, back);
}

// The model goes up one level at once; the table follows a turn later through queueRedraw, and the
// title and back button change now.
void EnterpriseContactsViewController::actionBack() {
  pages_.back();
  queueRedraw(pages_.buttonTag());
  setupNavigationBar();
}

void EnterpriseContactsViewController::queueRedraw(int tag) {
  // A zero delay puts the redraw on the next turn, so several model changes in one turn are drawn
  // from their final state.
  ui::after(this, 0, [this, tag] { refreshTableViewWithTag(tag); });
}

void EnterpriseContactsViewController::loadEnterpriseArray() {
  // The model is reloaded now; its table is redrawn a turn later.
  pages_.loadEnterpriseArray();
  queueRedraw(ContactsPageEnterprise);
}

void EnterpriseContactsViewController::loadContactArray() {
  pages_.loadContactArray();
  queueRedraw(ContactsPagePersonal);
}

void EnterpriseContactsViewController::refreshTableViewWithTag(int tag) {
  // The create row is put in place before the copy, so the group page's row 0 is that row.
  pages_.ensureCreateRow();
  if (ui::TableView* table = tableOfPage(tag)) {
    // The copy in shownPages_ is what rows and taps read until the next redraw.
    shownPages_[static_cast<std::size_t>(tag - ContactsPageEnterprise)] = pages_.listOfPage(tag);
    table->reloadData();
  }
  // Ends every page's indicator, not only this page's.
  removeFresh();
}

// ---------------------------------------------------------------- rows

int EnterpriseContactsViewController::numberOfRowsInSection(ui::TableView& table, int) {
  // Counts come from the shown copies, not the model; a table with an unknown tag has no rows.
  if (&table == searchTable_) return static_cast<int>(shownResults_.size());
  const int i = table.tag() - ContactsPageEnterprise;
  return i >= 0 && i < kPageCount ? static_cast<int>(shownPages_[static_cast<std::size_t>(i)].size()) : 0;
}

std::optional<ContactEntry> EnterpriseContactsViewController::shownEntryAt(int page, int row) const {
  const int i = page - ContactsPageEnterprise;
  if (i < 0 || i >= kPageCount || row < 0) return std::nullopt;
  const ContactList& shown = shownPages_[static_cast<std::size_t>(i)];
  if (row >= static_cast<int>(shown.size())) return std::nullopt;
  return shown[static_cast<std::size_t>(row)];
}

double EnterpriseContactsViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return contact_rows::kRowHeight;
}

std::optional<ContactEntry> EnterpriseContactsViewController::shownEntryOf(ui::TableView& table, int row) const {
  if (&table != searchTable_) return shownEntryAt(table.tag(), row);
  if (row < 0 || row >= static_cast<int>(shownResults_.size())) return std::nullopt;
  return shownResults_[static_cast<std::size_t>(row)];
}

ui::TableViewCell* EnterpriseContactsViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                           const ui::IndexPath& indexPath) {
  const std::optional<ContactEntry> entry = shownEntryOf(table, indexPath.row);
  if (entry) {
    // On the group page, row 0 is drawn as the create row.
    if (const auto* org = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&*entry); org && *org)
      return contact_rows::orgRow(table, **org, table.tag() == ContactsPageGroup && indexPath.row == 0);
    if (const auto* user = std::get_if<std::shared_ptr<data::QZUser>>(&*entry); user && *user) {
      ui::DetailContactCell* cell = contact_rows::personRow(table, **user, personSources_);
      cell->setIndexPath(indexPath);
      // Pick ticks are drawn only on the pages, never on the search results.
      if (&table != searchTable_) preparePickerRow(*cell, **user, table.tag(), indexPath.row);
      return cell;
    }
  }
  // A missing row or an entry holding a null pointer gets an empty cell rather than none.
  return contact_rows::emptyRow(table);
}

QString EnterpriseContactsViewController::identityOfRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
  const std::optional<ContactEntry> entry = shownEntryOf(table, indexPath.row);
  if (!entry) return {};
  if (const auto* user = std::get_if<std::shared_ptr<data::QZUser>>(&*entry); user && *user)
    return "p" + QString::fromStdString((*user)->userAccount.value_or(""));
  if (const auto* org = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&*entry); org && *org)
    return pages_.isCreateRow(*entry) ? QStringLiteral("create") : "o" + QString::fromStdString((*org)->orgID.value_or(""));
  return {};
}

void EnterpriseContactsViewController::didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& indexPath) {
  // Deselecting comes first, whichever branch follows.
  table.deselectRowAtIndexPath(indexPath, true);
  if (&table == searchTable_) {
    // A copy: what the tap opens may redraw the table.
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(shownResults_.size())) return;
    const std::shared_ptr<data::QZUser> found = shownResults_[static_cast<std::size_t>(indexPath.row)];
    loadInfoWithObj(found, 0, true);
  } else if (isGroupChoose_) {
    // Picking: a person's row ticks; units and categories still go down the
    // trees; the group page does nothing.
    auto entry = shownEntryAt(table.tag(), indexPath.row);
    if (!entry || table.tag() == ContactsPageGroup) return;
    if (std::holds_alternative<std::shared_ptr<data::QZUser>>(*entry))
      checkBtnClick(table.tag(), indexPath.row);
    else
      loadInfoWithObj(*entry, table.tag(), false);
  } else if (table.tag() == ContactsPageGroup && indexPath.row == 0) {
    // Outside picking, row 0 of the group page opens group creation only if that opening was
    // supplied.
    if (services_.openings.groupCreation) push(services_.openings.groupCreation());
  } else if (auto entry = shownEntryAt(table.tag(), indexPath.row)) {
    loadInfoWithObj(*entry, table.tag(), false);
  }
  // Redone after every tap, since going down a tree changes the title and the back button.
  setupNavigationBar();
}

void EnterpriseContactsViewController::loadInfoWithObj(const ContactEntry& entry, int tag, bool fromSearch) {
  // A person opens a chat from any page or from the search; a null person does nothing.
  if (const auto* user = std::get_if<std::shared_ptr<data::QZUser>>(&entry)) {
    if (*user) openChatWithPerson(**user);
    return;
  }
  const auto& org = std::get<std::shared_ptr<data::EnterpriseOrg>>(entry);
  // A unit or category found by the search is not opened.
  if (!org || fromSearch) return;
  if (tag == ContactsPageEnterprise) {
    pages_.enterUnit(*org);
    queueRedraw(ContactsPageEnterprise);
    // A unit with nothing cached starts its page's pull-to-refresh, which asks the server for it.
    if (pages_.enterpreseArray().empty()) startRefreshOfPage(ContactsPageEnterprise);
  } else if (tag == ContactsPagePersonal) {
    pages_.enterCategory(*org);
    queueRedraw(ContactsPagePersonal);
    if (pages_.contactArray().empty()) startRefreshOfPage(ContactsPagePersonal);
    else showListingUnderWay();
  } else if (tag == ContactsPageGroup) {
    // A tap on a group opens its chat only if that opening was supplied; any other tag does
    // nothing.
    if (services_.openings.groupChat) push(services_.openings.groupChat(org));
  }
}

void EnterpriseContactsViewController::openChatWithPerson(const data::QZUser& person) {
  // Both accounts pass through the same directory key before they are compared, and with no own
  // user info the own key is an empty string.
  const std::string account = data::directoryKey(person.userAccount.value_or(""));
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  const std::string own = me ? data::directoryKey(me->userAccount.value_or("")) : std::string();
  if (account == own) {
    // The error shows for 1.5 seconds and no chat opens.
    ui::ProgressNotice::showError(localizedText(texts::kCannotChatWithYourself), 1.5);
    return;
  }
  if (services_.openings.singleChat)
    push(services_.openings.singleChat(person.userAccount.value_or(""), person.userName.value_or(""),
                                       isSearchTableview_));
}

void EnterpriseContactsViewController::push(ui::Screen* screen) {
  // With no navigation controller nothing would own the new screen, so it is deleted here.
  if (!screen) return;
  ui::NavigationController* navigation = navigationController();
  if (!navigation) {
    delete screen;
    return;
  }
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

void EnterpriseContactsViewController::startRefreshOfPage(int page) {
  // An unknown page has no header and nothing starts.
  if (ui::RefreshHeaderView* header = headerOfPage(page)) header->beginRefreshing();
}

void EnterpriseContactsViewController::showListingUnderWay() {
  // A change of the category (an added or removed personal contact) asked
  // for its list already: its indicator shows until that list is in.
  if (pages_.contactID() == data::kTopParentID ||
      !data::UsersManager::sharedManager().isListRequested(pages_.contactID()))
    return;
  ui::RefreshHeaderView* header = headerOfPage(ContactsPagePersonal);
  if (!header || header->isRefreshing()) return;
  // refreshViewBeginRefreshing reads this flag, so it takes effect only if beginRefreshing calls
  // back within this call; it is cleared straight after.
  indicatorOnly_ = true;
  header->beginRefreshing();
  indicatorOnly_ = false;
}

void EnterpriseContactsViewController::refreshViewBeginRefreshing(ui::RefreshHeaderView& header) {
  // Indicator only: nothing is sent, and the indicator is ended after the timeout.
  if (indicatorOnly_) {
    ui::after(this, kRefreshTimeout, [this] { removeFresh(); });
    return;
  }
  int page = 0;
  // The page is found by matching the header; a header not in the array leaves page 0.
  for (int i = 0; i < kPageCount; ++i)
    if (headerArray_[static_cast<std::size_t>(i)] == &header) page = ContactsPageEnterprise + i;
  sendListRequests(pages_.refreshRequests(page), data::UsersManager::sharedManager());
  // After kRefreshTimeout, 15 seconds, every indicator ends whether or not replies came.
  ui::after(this, kRefreshTimeout, [this] { removeFresh(); });
}

void EnterpriseContactsViewController::removeFresh() {
  // Ends all three pages' indicators; a slot with no header is skipped.
  for (ui::RefreshHeaderView* header : headerArray_)
    if (header) header->endRefreshing();
}

}  // namespace screens
