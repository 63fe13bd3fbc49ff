/*
 * Runs the member picker's search overlay: viewDidLoad builds the bars, field and table, notices
 * are followed only between appear and disappear, and searches go out through ConversationManager.
 * A typed change is delayed, and its reply is shown only when its ticket matches; a Return-key
 * search drops that ticket and waits under a timed notice. Replies and presence notices update the
 * model, while the table draws `shown_`, the order copied at each redraw. Leaving sets `leaving_`,
 * dismisses the overlay, then tells the delegate.
 */
#include "screens/contacts/SearchContactsResultViewController.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ContactOrderRules.h"
#include "data/ConversationManager.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/contacts/ContactRows.h"
#include "screens/contacts/DirectoryNotices.h"
#include "screens/login/LoginLooks.h"
#include "screens/looks/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Delays.h"
#include "ui/DetailContactCell.h"
#include "ui/EdgeInsets.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressNotice.h"

namespace screens {

namespace names = core::notifications;
namespace texts = core::texts;

namespace {

constexpr int kTopBarHeight = 66;
constexpr int kBottomBarHeight = 60;

// This runs after the loginlooks styling in viewDidLoad, so the font and disabled background set
// here are the ones that stay; the image keeps 5 px at each edge unstretched.
void styleBarButton(ui::Button* button, const char* objectName) {
  button->setObjectName(objectName);
  button->titleLabel()->setFont(ui::boldSystemFont(15));
  button->setBackgroundImage(ui::Image::named("QZButton_Disable").resizableImage(ui::EdgeInsets{5, 5, 5, 5}),
                             ui::ControlStateDisabled);
}

}  // namespace

// Only the model is set up here; the widgets wait for viewDidLoad, and layoutSubviews returns
// until they exist.
SearchContactsResultViewController::SearchContactsResultViewController(
    Services services, std::string groupID, std::function<bool(const data::QZUser&)> unpickable,
    std::shared_ptr<PickedPeople> picks, QWidget* parent)
    : ui::Screen(parent),
      services_(std::move(services)),
      groupIDStr_(std::move(groupID)),
      model_(std::move(unpickable), std::move(picks)) {
  setObjectName("SearchContactsResultViewController");
  setBackgroundColor(QColor(250, 250, 250));
}

SearchContactsResultViewController::~SearchContactsResultViewController() {
  // Notice tokens go first so no notice reaches an object half torn down; the delayed calls
  // capture `this` and are cancelled for the same reason.
  observers_.clear();
  for (quint64 id : {pendingSearch_, pendingRedraw_, returnTimeout_})
    if (id) ui::cancelDelayed(id);
  // The table and field are children that Qt deletes only later, in QObject's destructor, so their
  // callbacks into this object are cut now.
  if (tabView_) {
    tabView_->setDataSource(nullptr);
    tabView_->setTableDelegate(nullptr);
  }
  if (testTf_) testTf_->setDelegate(nullptr);
}

void SearchContactsResultViewController::viewDidLoad() {
  topBar_ = new ui::View(this);
  topBar_->setObjectName("searchTopBar");
  topBar_->setBackgroundColor(QColor(189, 189, 195));

  testTf_ = new ui::TextField(topBar_);
  testTf_->setObjectName("searchField");
  testTf_->setBorderStyle(ui::TextField::BorderStyle::RoundedRect);
  testTf_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  testTf_->setPlaceholder(localizedText(texts::kSearch));
  testTf_->setAccessibilityLabel(localizedText(texts::kSearch));
  testTf_->setFont(ui::systemFont(13));
  testTf_->setClearButtonMode(ui::ClearButtonMode::WhileEditing);
  testTf_->setDelegate(this);
  // The magnifier sits in the field, before the text.
  auto* icon = new ui::ImageView(testTf_);
  icon->setObjectName("searchIcon");
  icon->setImage(ui::Image::named("search_magnifier"));
  icon->setContentMode(ui::ContentMode::Center);
  icon->setFrame(QRect(4, 0, 18, 27));
  icon->setUserInteractionEnabled(false);
  // The magnifier is a child view, not part of the line edit, so an 18 px left margin (its width)
  // keeps typed text from starting under it.
  testTf_->lineEdit()->setTextMargins(18, 0, 0, 0);
  // Every change goes to textChanged, which ignores those made while `settingText_` is set.
  connect(testTf_, &ui::TextField::textChanged, this, [this](const QString& text) { textChanged(text); });

  cancleBtn_ = new ui::Button(ui::ButtonType::Custom, topBar_);
  cancleBtn_->setObjectName("searchTopCancelButton");
  cancleBtn_->setTitle(localizedText(texts::kCancle));
  cancleBtn_->setTitleColor(QColor(0, 106, 203));
  cancleBtn_->titleLabel()->setFont(ui::systemFont(14));
  cancleBtn_->setAccessibleName(localizedText(texts::kCancle));
  cancleBtn_->addTarget(ui::TouchUpInside, [this](ui::Control*) { topCancel(); });

  tabView_ = new ui::TableView(ui::TableViewStyle::Plain, this);
  tabView_->setObjectName("searchResultTable");
  tabView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tabView_->setShowsVerticalScrollIndicator(false);
  // The 166 px bottom inset lets the last rows scroll clear of the bottom bar, which overlaps the
  // table.
  tabView_->setContentInset(ui::EdgeInsets{0, 0, 166, 0});
  tabView_->setDataSource(this);
  tabView_->setTableDelegate(this);

  bottomBar_ = new ui::View(this);
  bottomBar_->setObjectName("searchPickBar");
  bottomBar_->setBackgroundColor(Qt::white);
  finishPickButton_ = new ui::Button(ui::ButtonType::Custom, bottomBar_);
  loginlooks::styleMainButton(finishPickButton_, localizedText(texts::kConfirm));
  styleBarButton(finishPickButton_, "searchConfirmButton");
  finishPickButton_->setTitleColor(Qt::white, ui::ControlStateDisabled);
  finishPickButton_->setTitleShadowColor(Qt::darkGray);
  // People ticked in the picker's list before the search count too.
  finishPickButton_->setEnabled(model_.isConfirmEnabled());
  finishPickButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { confirm(); });
  canclePickButton_ = new ui::Button(ui::ButtonType::Custom, bottomBar_);
  loginlooks::styleSecondButton(canclePickButton_, localizedText(texts::kCancle));
  styleBarButton(canclePickButton_, "searchBottomCancelButton");
  canclePickButton_->setTitleColor(Qt::white, ui::ControlStateDisabled);
  canclePickButton_->addTarget(ui::TouchUpInside, [this](ui::Control*) { bottomCancel(); });
  bottomBar_->raise();

  layoutSubviews();
}

void SearchContactsResultViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  if (!topBar_) return;
  const int w = width(), h = height();
  topBar_->setFrame(QRect(0, 0, w, kTopBarHeight));
  // The field ends at w − 60 and the cancel button starts at w − 50; for w 375 the field spans 5
  // to 315 and the button 325 to 373.
  testTf_->setFrame(QRect(5, 27, w - 65, 27));
  cancleBtn_->setFrame(QRect(w - 50, 20, 48, 48));
  // The table starts under the 66 px top bar and is h − 60 tall, so the raised bottom bar covers
  // its lower end.
  tabView_->setFrame(QRect(0, kTopBarHeight, w, h - kBottomBarHeight));
  bottomBar_->setFrame(QRect(0, h - kBottomBarHeight, w, kBottomBarHeight));
  finishPickButton_->setFrame(QRect(w - 115, 18, 100, 30));
  canclePickButton_->setFrame(QRect(15, 18, 100, 30));
}

// ---- Life cycle: the notices are followed while the overlay shows.

void SearchContactsResultViewController::viewWillAppear(bool animated) {
  ui::Screen::viewWillAppear(animated);
  // A second appear without a disappear replaces the tokens instead of observing each notice
  // twice.
  observers_.clear();
  auto& center = services_.notifications;
  // Binds a notice name to a member handler; the closure keeps `this`, so the tokens must be
  // dropped before the overlay goes.
  auto watch = [&](const char* name, void (SearchContactsResultViewController::*handler)(const platform::Notification&)) {
    observers_.push_back(center.observe(name, [this, handler](const platform::Notification& n) { (this->*handler)(n); }));
  };
  watch(names::kSearchFinishedeNotification, &SearchContactsResultViewController::searchFinished);
  // The Return-key search's reply: its people are shown as well.
  watch(names::kSearchContactChatDetailCtrl, &SearchContactsResultViewController::returnSearchFinished);
  watch(names::kUserStatusNotification, &SearchContactsResultViewController::presenceChanged);
  watch(names::kUserInfoFinishNotification, &SearchContactsResultViewController::detailsArrived);
  watch(names::kDownloadAvatarNotification, &SearchContactsResultViewController::avatarArrived);
}

void SearchContactsResultViewController::viewDidAppear(bool animated) {
  ui::Screen::viewDidAppear(animated);
  // A key pressed with the focus nowhere goes to the window.
  if (QWidget* host = window(); host && host != this) host->installEventFilter(this);
  // A button or Escape during the appear sets `leaving_`, and then the field is not focused.
  if (testTf_ && !leaving_) testTf_->becomeFirstResponder();
}

void SearchContactsResultViewController::viewWillDisappear(bool animated) {
  ui::Screen::viewWillDisappear(animated);
  // Once the overlay is hidden, the window stops sending keys here, and notices stop with it.
  if (QWidget* host = window(); host && host != this) host->removeEventFilter(this);
  observers_.clear();
  // A Return-key search still waiting loses its timeout and notice, so no error appears after the
  // overlay is gone.
  if (returnTimeout_) {
    ui::cancelDelayed(returnTimeout_);
    returnTimeout_ = 0;
    ui::ProgressNotice::dismiss();
  }
}

// ---- Escape

namespace {
// Only Escape with no modifier but the keypad one counts, and repeats of a held key are ignored:
// Shift+Escape does nothing, and holding Escape leaves once.
bool isPlainEscape(const QKeyEvent& key) {
  return key.key() == Qt::Key_Escape && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
         !key.isAutoRepeat();
}
}  // namespace

void SearchContactsResultViewController::keyPressEvent(QKeyEvent* event) {
  if (isPlainEscape(*event) && !leaving_) {
    event->accept();
    topCancel();
    return;
  }
  ui::Screen::keyPressEvent(event);
}

bool SearchContactsResultViewController::eventFilter(QObject* watched, QEvent* event) {
  // Only a key the window itself receives: one pressed in a view of the
  // overlay comes up to keyPressEvent, one in an alert over it is the alert's.
  if (watched == window() && event->type() == QEvent::KeyPress && !leaving_ && isOnScreen() &&
      isPlainEscape(*static_cast<QKeyEvent*>(event))) {
    topCancel();
    return true;
  }
  return ui::Screen::eventFilter(watched, event);
}

// ---- Searching

void SearchContactsResultViewController::textChanged(const QString& text) {
  // This is set only while textFieldDidBeginEditing restores the last text, so putting it back
  // starts no search.
  if (settingText_) return;
  if (model_.textChanged(text.toStdString())) {
    // The ticket is cleared at once, so while the new search waits no reply to an earlier typed
    // one is shown; searchFinished drops every reply while the ticket is 0.
    searchTicket_ = 0;
    // Each change restarts the 0.5 s wait: typing "a", "ab", "abc" quickly sends only "abc", the
    // text the model holds when the wait ends.
    if (pendingSearch_) ui::cancelDelayed(pendingSearch_);
    pendingSearch_ = ui::after(this, kSearchDelay, [this] {
      pendingSearch_ = 0;
      searchTicket_ = data::ConversationManager::sharedManager().searchUSersFromServerWithSearchText(model_.currentText());
    });
  }
  // The ticks stay, and "Confirm" with them.
  finishPickButton_->setEnabled(model_.isConfirmEnabled());
}

void SearchContactsResultViewController::textFieldDidBeginEditing(ui::TextField& field) {
  // The field starts again from the text of the last search.
  settingText_ = true;
  // The field gets the text of the last search, since the model keeps only non-empty text.
  field.setText(QString::fromStdString(model_.currentText()));
  settingText_ = false;
}

bool SearchContactsResultViewController::textFieldShouldReturn(ui::TextField& field) {
  const std::string text = field.text().toStdString();
  if (!text.empty()) {
    // This search replaces the typed one, waiting or sent: that one's reply
    // (names only) would otherwise replace these results after them.
    searchTicket_ = 0;
    if (pendingSearch_) {
      ui::cancelDelayed(pendingSearch_);
      pendingSearch_ = 0;
    }
    ui::ProgressNotice::show(localizedText(texts::kLoading), true);
    if (returnTimeout_) ui::cancelDelayed(returnTimeout_);
    // If no reply has dismissed the notice after 12 s, it turns into a failure message for 1.5 s;
    // a notice already gone shows nothing.
    returnTimeout_ = ui::after(this, kReturnSearchTimeout, [this] {
      returnTimeout_ = 0;
      if (ui::ProgressNotice::current())
        ui::ProgressNotice::showError(localizedText(texts::kRequestFailed), 1.5);
    });
    // The class comes from the first character; for example, "138" is sent as "NSNumber" and
    // searches the phone columns.
    data::ConversationManager::sharedManager().searchContacterWithNameAndStringType(text, searchTextClass(text));
  }
  field.resignFirstResponder();
  return true;
}

void SearchContactsResultViewController::searchFinished(const platform::Notification& n) {
  const auto* found = platform::objectAs<SearchContactsResultModel::People>(n);
  // Only the reply to the newest typed search is shown: with "ab" then "abc" sent, the manager's
  // answered search must equal the "abc" ticket, and a zeroed ticket drops every reply.
  if (!found || searchTicket_ == 0 || data::ConversationManager::sharedManager().answeredSearch() != searchTicket_)
    return;
  auto& directory = data::UsersManager::sharedManager();
  for (const auto& person : *found)
    if (person) directory.prepareToGetContactStatus(std::vector<std::string>{person->userAccount.value_or("")});
  model_.setResults(*found);
  redrawResults();
}

void SearchContactsResultViewController::returnSearchFinished(const platform::Notification& n) {
  const auto* found = platform::objectAs<SearchContactsResultModel::People>(n);
  if (!found) return;
  // The reply ends the waiting notice and its timeout; it carries no ticket, so any Return-key
  // reply that arrives is shown.
  if (returnTimeout_) {
    ui::cancelDelayed(returnTimeout_);
    returnTimeout_ = 0;
    ui::ProgressNotice::dismiss();
  }
  // The reply's manager already asked for the presence of the people found.
  model_.setResults(*found);
  redrawResults();
}

// ---- Presence, details and avatars

void SearchContactsResultViewController::presenceChanged(const platform::Notification& n) {
  const auto* changed = platform::objectAs<std::shared_ptr<data::QZUser>>(n);
  // Nothing is drawn for a notice without a person, or for one that moved no result.
  if (!changed || !*changed || !model_.applyPresence(**changed)) return;
  // Changes that arrive together are drawn once.
  if (pendingRedraw_) ui::cancelDelayed(pendingRedraw_);
  pendingRedraw_ = ui::after(this, kRedrawDelay, [this] {
    pendingRedraw_ = 0;
    redrawResults();
  });
}

void SearchContactsResultViewController::detailsArrived(const platform::Notification& n) {
  const auto account = firstAccountOf(n);
  if (!account || account->empty()) return;
  const auto* users = platform::objectAs<DirectoryUserMap>(n);
  if (!model_.indexOfAccount(*account)) return;
  auto& dict = data::UsersManager::sharedManager().usersDict();
  // The directory's cached record takes the arrived avatar name when both records exist.
  if (auto known = dict.find(*account); known != dict.end() && known->second && users) {
    const auto& arrived = users->begin()->second;
    if (arrived) known->second->avatarName = arrived->avatarName;
  }
  reloadRowOfAccount(*account);
}

void SearchContactsResultViewController::avatarArrived(const platform::Notification& n) {
  const auto account = firstAccountOf(n);
  if (account && !account->empty()) reloadRowOfAccount(*account);
}

void SearchContactsResultViewController::reloadRowOfAccount(const std::string& account) {
  // The search runs over the drawn rows, so a person the model has moved but the table has not yet
  // redrawn is reloaded where they are shown; with no match, nothing reloads.
  for (std::size_t row = 0; row < shown_.size(); ++row)
    if (shown_[row] && shown_[row]->userAccount.value_or("") == account) {
      tabView_->reloadRowsAtIndexPaths({ui::IndexPath{0, static_cast<int>(row)}});
      return;
    }
}

void SearchContactsResultViewController::redrawResults() {
  // `shown_` takes the model's current order; taps and row reloads address it until the next
  // redraw.
  shown_ = model_.results();
  tabView_->reloadData();
}

// ---- The table

int SearchContactsResultViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(shown_.size());
}

ui::TableViewCell* SearchContactsResultViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& indexPath) {
  const auto& result = *shown_.at(static_cast<std::size_t>(indexPath.row));
  contact_rows::PersonSources sources{data::UsersManager::sharedManager(), data::MyUserManager::sharedManager(),
                                      services_.picture};
  ui::DetailContactCell* cell = contact_rows::personRow(table, result, sources);
  // The overlay shows the found record's own presence and department.
  const bool online = data::UserOnlineRule::isOnline(result);
  // The mask covers the avatar of anyone offline by UserOnlineRule.
  cell->avatarMaskView()->setVisible(!online);
  cell->detailTextLabel()->setText(QString::fromStdString(
      platform::localizedFollowedBy(online ? texts::kOnline : texts::kOffline, result.deptInfo.value_or(""))));
  ui::Button* rowButton = cell->bgBtn();
  // Old targets are removed first, so a tap runs only the target added for this row.
  rowButton->removeAllActions();
  // Someone the picker cannot take shows no box and reads as the person,
  // already in the group; a tap changes nothing.
  if (!model_.isTickable(result)) {
    cell->setUnpickable(localizedText(texts::kAlreadyInGroup));
    return cell;
  }
  // The box state comes from the shared set, so a person ticked in the picker's list shows ticked.
  cell->setPicking(true, model_.isTicked(result));
  rowButton->setTag(indexPath.row);
  // The closure keeps the row number, not the person; checkBtnClick reads `shown_` at tap time.
  const int row = indexPath.row;
  rowButton->addTarget(ui::TouchUpInside, [this, row](ui::Control*) { checkBtnClick(row); });
  return cell;
}

void SearchContactsResultViewController::didSelectRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  const int row = indexPath.row;
  // An out-of-range, empty or unpickable row does nothing, as a tap on such a row does.
  if (row >= 0 && row < static_cast<int>(shown_.size()) && shown_[static_cast<std::size_t>(row)] &&
      model_.isTickable(*shown_[static_cast<std::size_t>(row)]))
    checkBtnClick(row);
}

QString SearchContactsResultViewController::identityOfRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(shown_.size()) || !shown_[static_cast<std::size_t>(indexPath.row)])
    return {};
  return QString::fromStdString(shown_[static_cast<std::size_t>(indexPath.row)]->userAccount.value_or(""));
}

void SearchContactsResultViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
  if (testTf_) testTf_->resignFirstResponder();
}

void SearchContactsResultViewController::checkBtnClick(int row) {
  // A tick takes the focus from the field, the case the window's Escape filter exists for.
  if (testTf_) testTf_->resignFirstResponder();
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  // Unticks anyone held; ticks only people who are pickable.
  model_.toggle(shown_[static_cast<std::size_t>(row)]);
  // Only the tapped row is redrawn, and Confirm follows whether the set holds anyone.
  tabView_->reloadRowsAtIndexPaths({ui::IndexPath{0, row}});
  finishPickButton_->setEnabled(model_.isConfirmEnabled());
}

// ---- Leaving

void SearchContactsResultViewController::topCancel() {
  // Guards against a second leave from a double tap, or from Escape after a button.
  if (leaving_) return;
  // The delegate is read before leave(); it is null when the picker is gone.
  SearchResultDelegate* delegate = delegate_;
  leave();
  if (delegate) delegate->cancelButtonAction();
}

void SearchContactsResultViewController::bottomCancel() {
  if (leaving_) return;
  SearchResultDelegate* delegate = delegate_;
  leave();
  if (delegate) {
    // The bottom button tells the delegate both, in this order.
    delegate->cancelButtonAction();
    delegate->searchResult(*this);
  }
}

void SearchContactsResultViewController::confirm() {
  if (leaving_ || model_.ticks().empty()) return;
  SearchResultDelegate* delegate = delegate_;
  // A copy taken before leave() is what the delegate receives.
  const SearchContactsResultModel::People ticked = model_.ticks();
  leave();
  if (delegate) delegate->searchResultSureButtonclicked(*this, ticked);
}

// The overlay goes first (its notice with it); what the picker does next
// happens under it.
void SearchContactsResultViewController::leave() {
  // This is set first: Escape, every button and the field's focus on appear all check it.
  leaving_ = true;
  if (testTf_) testTf_->resignFirstResponder();
  // A typed search still waiting is not sent once the overlay goes.
  if (pendingSearch_) {
    ui::cancelDelayed(pendingSearch_);
    pendingSearch_ = 0;
  }
  ui::ProgressNotice::dismiss();
  if (presentingViewController()) dismissViewController(false);
}

}  // namespace screens
