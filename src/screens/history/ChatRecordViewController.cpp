/*
 * Shows one conversation's stored messages, a page at a time, in a table with a search bar in its
 * header and a page bar below. `ChatRecordPages` holds the page and the search, and
 * `messagesArray_` or `resultArray_` feeds the rows depending on `searchActive_`. Every page
 * change rebuilds the rows and then replaces the page bar. File notifications, send confirmations
 * from the conversation manager and row refreshes update the statuses of the viewer's message
 * copies and reload the rows that show them. Row taps go through `ChatRowActions`, which calls
 * back into this screen to show pictures, files, HTML and whole texts.
 */
#include "screens/history/ChatRecordViewController.h"

#include <QImage>
#include <algorithm>
#include <utility>

#include "core/FileTransferRecord.h"
#include "core/NotificationNames.h"
#include "core/AppDelegate.h"
#include "core/SharedInstance.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "data/ConversationManager.h"
#include "data/MessageCodes.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ChatPictureViewer.h"
#include "screens/chat/ChatLinks.h"
#include "screens/files/FilePreview.h"
#include "screens/looks/LocalizedText.h"
#include "screens/looks/OwnAccount.h"
#include "screens/messages/rows/MixPieces.h"
#include "screens/history/ChatRecordToolView.h"
#include "screens/chat/ChatRowCells.h"
#include "screens/messages/rows/MessageRowKinds.h"
#include "screens/messages/rows/MessageRowMedia.h"
#include "shell/MP_ImageBrowser.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Delays.h"
#include "ui/Device.h"
#include "ui/FocusRing.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/WebViewController.h"

namespace screens {

namespace names = core::notifications;
namespace texts = core::texts;

namespace {

// Without an app delegate instance the viewer counts as offline.
bool isOnline() {
  auto* app = core::SharedInstance<core::AppDelegate>::get();
  return app && app->isOnline();
}

}  // namespace

// Confirmations reach the viewer through a delegate the manager holds weakly.
class ChatRecordViewController::ManagerDelegate : public data::ConversationManagerDelegate {
 public:
  // The viewer owns this delegate through `managerDelegate_`, and unregisters it on disappearing
  // and in its destructor.
  explicit ManagerDelegate(ChatRecordViewController& viewer) : viewer_(viewer) {}
  void didFinishSendMessage(const std::shared_ptr<data::Message>& message) override {
    viewer_.didFinishSendMessage(message);
  }
  void didFailSendMessage(const std::shared_ptr<data::Message>& message) override {
    // A failure only reloads the row, so it shows the status the message object now carries.
    if (message && message->messageID) viewer_._reloadCellForMessage(*message->messageID);
  }

 private:
  ChatRecordViewController& viewer_;
};

// A missing group is kept as nullptr, and the page store is the shared DAO for this destination.
ChatRecordViewController::ChatRecordViewController(ChatServices services, std::string destinationID,
                                                   std::int64_t conversationType, std::string destinationName,
                                                   bool isSearch,
                                                   std::optional<std::shared_ptr<data::EnterpriseOrg>> group,
                                                   QWidget* parent)
    : ui::Screen(parent),
      services_(std::move(services)),
      destinationID_(std::move(destinationID)),
      conversationType_(conversationType),
      destinationName_(std::move(destinationName)),
      issearchChat_(isSearch),
      group_(group.value_or(nullptr)),
      pages_(data::QZDAO::sharedDAO(), destinationID_),
      rowRefreshes_(services_.loop, [this](const ChatRowRefreshes::Arrivals& a) { refreshRows(a); }),
      managerDelegate_(std::make_shared<ManagerDelegate>(*this)),
      rowActions_(std::make_unique<ChatRowActions>(services_, static_cast<ChatRowActionsScreen&>(*this))) {
  // The membership check runs only for a group conversation given a group record. An absent group
  // list counts as no membership, so the alert shows.
  if (group && conversationType_ == data::MsgSendTypeGroup) {
    const auto& groups = data::UsersManager::sharedManager().groupArray();
    const bool member = groups && std::any_of(groups->begin(), groups->end(), [&](const auto& org) {
                          return org && org->orgID == destinationID_;
                        });
    if (!member) {
      auto* alert = new ui::AlertView(localizedText(texts::kAlert), localizedText(texts::kKickedOutOfGroup), nullptr,
                                      localizedText(texts::kConfirm));
      alert->show();
    }
  }
  // Mixed rows show no sender name here, matching `mixedRowsShowName` in `rowSetup`, so heights
  // and cells agree.
  heights_.setMixedRowsShowName(false);
}

// Unregistering here covers a viewer destroyed while still shown.
ChatRecordViewController::~ChatRecordViewController() {
  if (auto* manager = core::SharedInstance<data::ConversationManager>::get())
    manager->unregisterConvDelegate(managerDelegate_.get());
  // The row actions hold this screen as their `ChatRowActionsScreen`, so they go first, while
  // every other member still exists.
  rowActions_.reset();
}

void ChatRecordViewController::viewDidLoad() {
  const int width = ui::Device::kScreenWidth;
  const int height = ui::Device::kScreenHeight;
  setBackgroundColor(QColor(250, 250, 250));
  ui::BarButtonItem* back = ui::leftBarButtonWithTitleImageName({}, "new_nav_back", [this] { navBack(); });
  if (ui::Button* button = back->customButton()) button->setAccessibleName(localizedText(texts::kBack));
  ui::setLeftNavBarItem(this, back);
  setTitle(localizedText(texts::kChatRecord));

  searchBar_ = new ui::SearchBar(QRect(0, 0, width, 44));
  searchBar_->setPlaceholder(localizedText(texts::kSearchPlaceholder));
  searchBar_->setDelegate(this);

  tableView_ = new ui::TableView(QRect(0, 0, width, height - ChatRecordToolView::kHeight), ui::TableViewStyle::Plain,
                                 this);
  tableView_->setTag(kTableTag);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setTableHeaderView(searchBar_);
  tableView_->setTableFooterView(new ui::View(QRect(0, 0, width, 0)));
  tableView_->show();

  // A notification without a file record is ignored, and one without an attachment GUID reaches
  // `fileArrived` as "" and is dropped there.
  fileObservers_.push_back(services_.notifications.observe(names::kNoticationFileGetData,
                                                           [this](const platform::Notification& n) {
    if (const auto* record = std::any_cast<core::FileTransferRecord>(&n.object))
      fileArrived(record->attachmentGuid.value_or(""), false);
  }));
  fileObservers_.push_back(services_.notifications.observe(names::kNoticationFileGetDataFail,
                                                           [this](const platform::Notification& n) {
    if (const auto* record = std::any_cast<core::FileTransferRecord>(&n.object))
      fileArrived(record->attachmentGuid.value_or(""), true);
  }));

  // The pages are opened before the first reload and the bar, so both show the newest page and its
  // label.
  pages_.open();
  _reloadConversation();
  toolbar();
  layoutSubviews();
}

void ChatRecordViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  // Before the screen has a size, the frames set at creation are kept.
  if (height() <= 0) return;
  // For a height of 600 the table takes 0–555 and the bar sits at 555, 45 high.
  if (tableView_) tableView_->setFrame(QRect(0, 0, width(), height() - ChatRecordToolView::kHeight));
  if (chatView_) chatView_->setFrame(QRect(0, height() - ChatRecordToolView::kHeight, width(), ChatRecordToolView::kHeight));
}

void ChatRecordViewController::viewWillAppear(bool) {
  // Registration happens on each appearance because `viewWillDisappear` undoes it.
  if (auto* manager = core::SharedInstance<data::ConversationManager>::get())
    manager->registerConvDelegate(managerDelegate_);
  // Back from a pushed screen the results stay as they were: the search
  // covers the messages stored when the viewer opened, each found once.
}

void ChatRecordViewController::viewWillDisappear(bool) {
  if (auto* manager = core::SharedInstance<data::ConversationManager>::get())
    manager->unregisterConvDelegate(managerDelegate_.get());
  // Leaving the screen, even for a pushed one, stops any voice clip playing.
  rowActions_->stopVoice();
}

// ---- Pages

void ChatRecordViewController::toolbar() {
  // The bar is rebuilt rather than updated. The old one stays until the new one is shown and has
  // taken the keyboard focus.
  ChatRecordToolView* old = chatView_;
  // Before layout the screen's size is used, so the first bar still sits at the bottom.
  const int top = (height() > 0 ? height() : ui::Device::kScreenHeight) - ChatRecordToolView::kHeight;
  const int barWidth = width() > 0 ? width() : ui::Device::kScreenWidth;
  chatView_ = new ChatRecordToolView(QRect(0, top, barWidth, ChatRecordToolView::kHeight), this);
  chatView_->pageLable()->setText(QString::fromStdString(pages_.pageLabel()));
  chatView_->pageLable()->setTextColor(QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
  struct Button {
    ui::Button* button;
    // With 3 pages on page 3, first and previous act while next and last get their "2" picture and
    // stop taking input.
    bool enabled;
  } buttons[] = {{chatView_->firstButton(), pages_.canGoBack()},
                 {chatView_->nextButton(), pages_.canGoBack()},
                 {chatView_->proButton(), pages_.canGoForward()},
                 {chatView_->lastButton(), pages_.canGoForward()}};
  for (const auto& b : buttons) {
    const int tag = b.button->tag();
    // Every button gets its action, but a disabled one cannot be pressed since its interaction is
    // off.
    b.button->addTarget(ui::TouchUpInside, [this, tag](ui::Control*) { buttonClick(tag); });
    if (!b.enabled) {
      b.button->setBackgroundImage(ui::Image::named(ChatRecordToolView::pictureFamily(tag) + "2"));
      b.button->setUserInteractionEnabled(false);
    }
  }
  chatView_->show();
  if (!old) return;
  // A button of the old bar with the keyboard focus hands it to the same
  // button of the new one (or, turned off now, to its nearest that acts)
  // before the old bar hides, so the focus goes nowhere else meanwhile.
  QWidget* focus = window() ? window()->focusWidget() : nullptr;
  if (auto* focused = qobject_cast<ui::Button*>(focus); focused && old->isAncestorOf(focused)) {
    if (ui::Button* button = chatView_->buttonTakingFocusFor(focused->tag()))
      button->setFocus(ui::FocusRing::isAround(focused) ? Qt::OtherFocusReason : Qt::MouseFocusReason);
  }
  // The old bar may be the one whose button is being handled: it goes later.
  old->hide();
  old->deleteLater();
}

// Each page button reads its page, rebuilds the rows and the bar, and scrolls to the top, where
// the page's oldest message is.
void ChatRecordViewController::buttonClick(int tag) {
  switch (tag) {
    case ChatRecordToolView::kFirstTag: pages_.showFirst(); break;
    case ChatRecordToolView::kPreviousTag: pages_.showPrevious(); break;
    case ChatRecordToolView::kNextTag: pages_.showNext(); break;
    case ChatRecordToolView::kLastTag: pages_.showLast(); break;
    // An unknown tag changes nothing, not even the rows.
    default: return;
  }
  _reloadConversation();
  toolbar();
  tableView_->setContentOffset(QPointF(0, 0));
}

void ChatRecordViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // Pulling reaches older pages only on the page list, never among results, and not on the first
  // page.
  if (searchActive_ || !pages_.canGoBack()) return;
  // The content must be pulled at least `kPullDistance` past its top before anything happens.
  if (scrollView.contentOffset().y() > scrollView.minimumOffset().y() - kPullDistance) return;
  // A finger's pull waits for the release; the wheel's acts at once.
  if (scrollView.isDragging() || scrollView.isTracking()) {
    // The pull is remembered and handled by `scrollViewDidEndDragging`.
    pulled_ = true;
    return;
  }
  showOlderPage(false);
}

void ChatRecordViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
  // The exchange clears the flag, so one pull shows one page even if the end of dragging is
  // reported again.
  if (!std::exchange(pulled_, false) || searchActive_ || !pages_.canGoBack()) return;
  // Shown once the content has settled, so the release's own movement does not undo it.
  ui::after(this, 0, [this] { showOlderPage(false); });
}

void ChatRecordViewController::tableViewKeysReachedTop(ui::TableView&, bool pressedThere) {
  // Only a key pressed at the top itself moves on, so arriving at the top by keys does not.
  if (!pressedThere || searchActive_ || !pages_.canGoBack()) return;
  showOlderPage(true);
}

void ChatRecordViewController::showOlderPage(bool focusNewest) {
  // The flag is cleared here too, so a wheel pull does not leave a stale one for a later release.
  pulled_ = false;
  if (!pages_.canGoBack()) return;
  pages_.showPrevious();
  // Scrolling is stopped first so momentum does not carry over onto the new rows.
  tableView_->stopScrolling();
  messagesArray_.rebuild(pages_.pageMessages());
  const int rows = static_cast<int>(messagesArray_.size());
  // The focus goes from the row it was on straight to the older page's
  // newest message: nothing between is read out.
  if (focusNewest && rows > 0)
    tableView_->reloadDataFocusingRow({0, rows - 1}, Qt::OtherFocusReason);
  else
    tableView_->reloadData();
  toolbar();
  // The older page is shown from its bottom, its newest message, next to the page just left.
  tableView_->setContentOffset(tableView_->maximumOffset());
}

// Only the rows are rebuilt here: callers that change the page also rebuild the bar.
void ChatRecordViewController::_reloadConversation() {
  messagesArray_.rebuild(pages_.pageMessages());
  tableView_->reloadData();
}

void ChatRecordViewController::navBack() {
  if (ui::NavigationController* navigation = navigationController()) navigation->popViewController(true);
}

// ---- Search

void ChatRecordViewController::setSearchActive(bool active) {
  searchActive_ = active;
  runSearch();
}

// An empty text while active starts a search that finds nothing, so the list stays empty.
void ChatRecordViewController::runSearch() {
  // The results of the text before go at once; the new ones come a page at
  // a time, read off the main thread (a newer text cancels this search).
  resultArray_.clear();
  if (searchActive_) {
    pages_.search(searchText_.toStdString(), [this] {
      // Each page found replaces the whole list with all results so far.
      resultArray_ = pages_.searchResults();
      tableView_->reloadData();
    });
  } else {
    pages_.cancelSearch();
  }
  // This reload shows the emptied results, or the page's rows once the search is inactive.
  tableView_->reloadData();
}

void ChatRecordViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  // Starting to edit shows the (empty) results list in place of the page.
  if (!searchActive_) setSearchActive(true);
}

void ChatRecordViewController::searchBarTextDidChange(ui::SearchBar&, const QString& text) {
  // The text is stored before the search so that `runSearch` reads the new one.
  searchText_ = text;
  // Typing makes the search active; the text emptied by its cancel does not.
  if (!text.isEmpty()) searchActive_ = true;
  runSearch();
}

void ChatRecordViewController::searchBarCancelButtonClicked(ui::SearchBar&) {
  // Cancel clears the text first, so an inactive search leaves no text behind.
  searchText_.clear();
  setSearchActive(false);
}

// ---- The list

ChatRow ChatRecordViewController::rowAt(int row) const {
  // An index past the list gives an empty message row. `identityOfRowAtIndexPath` relies on that
  // when it asks for the row after the last.
  const auto index = static_cast<std::size_t>(row);
  if (searchActive_) return index < resultArray_.size() ? ChatRow(resultArray_[index]) : ChatRow(MessageObject());
  return index < messagesArray_.size() ? messagesArray_.rows()[index] : ChatRow(MessageObject());
}

int ChatRecordViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(searchActive_ ? resultArray_.size() : messagesArray_.size());
}

// A fresh setup is built for every cell and every height, so it always uses the current media and
// lists.
MessageRowSetup ChatRecordViewController::rowSetup() {
  MessageRowSetup setup;
  setup.conversationType = conversationType_;
  if (services_.media) setup.media = services_.media->rowMedia();
  setup.mixTextSizes = &heights_.mixTextSizes();
  // Every outgoing row shows the own avatar by the own account alone.
  if (auto avatarPicture = services_.avatarPicture) {
    setup.avatarFor = [avatarPicture](const data::Message& message) {
      // Outgoing rows use the own account, and incoming ones the sender. No account, or no
      // picture, gives an empty image.
      const std::string account = isOutgoing(message) ? ownAccount() : message.sendID.value_or("");
      const QImage picture = account.empty() ? QImage() : avatarPicture(account);
      return picture.isNull() ? ui::Image() : ui::Image(picture);
    };
  }
  setup.delegate = this;
  setup.linkDelegate = this;
  setup.textRowsTakeAvatarTap = false;
  setup.mixedRowsShowName = false;
  installRowActionTaps(
      setup, *rowActions_,
      // The pictures browsed are the page's, also while the results show.
      [this] { return pages_.pageMessages(); }, [] { return isOnline(); });
  // A picture tapped among the results opens on itself, with the page's pictures around it.
  setup.bubbleTap = [this, pageTap = std::move(setup.bubbleTap)](const MessageObject& message) {
    // A picture is opened with `pageRowsWith`, so it is found among the pictures browsed even when
    // it is a result from another page.
    if (message && message->msgType == data::MsgTypeImage) {
      rowActions_->tapImage(message, pageRowsWith(message), isOnline());
      return;
    }
    if (pageTap) pageTap(message);
  };
  // The resend tap may come after the viewer is gone, and the guarded pointer then makes it do
  // nothing.
  QPointer<ChatRecordViewController> self(this);
  setup.resendTap = [self](const MessageObject& m) {
    if (self) self->offerResend(m);
  };
  return setup;
}

std::vector<MessageObject> ChatRecordViewController::pageRowsWith(const MessageObject& picture) const {
  std::vector<MessageObject> rows = pages_.pageMessages();
  const auto sameFile = [&](const MessageObject& m) {
    return m && m->msgType == data::MsgTypeImage && m->attachmentGuid == picture->attachmentGuid;
  };
  // A picture already on the page, matched by attachment GUID, browses among the page as it is.
  if (std::any_of(rows.begin(), rows.end(), sameFile)) return rows;
  // A result of another page: in its place by time, before the page's
  // messages when older, after them when newer.
  const auto time = picture->dateTime.value_or(0);
  // A missing time counts as 0. For page times 10, 20 and 30, a result at 25 goes before 30, one
  // at 40 at the end, and one without a time first.
  const auto later = std::find_if(rows.begin(), rows.end(),
                                  [time](const MessageObject& m) { return m && m->dateTime.value_or(0) > time; });
  rows.insert(later, picture);
  return rows;
}

ui::TableViewCell* ChatRecordViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
  const ChatRow row = rowAt(indexPath.row);
  // Only message rows are announced to the row actions.
  if (const auto* message = std::get_if<MessageObject>(&row)) rowActions_->rowWillShow(*message, isOnline());
  // The last result in view asks for the next page of results.
  if (searchActive_ && indexPath.row + 1 >= static_cast<int>(resultArray_.size())) pages_.searchMore();
  // `searchMore` does nothing while a page is being read or after the last one, so repeated calls
  // from the last row are harmless.
  return makeChatRowCell(table, row, rowSetup());
}

QString ChatRecordViewController::identityOfRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // Out-of-range rows get an empty identity.
  const int rows = static_cast<int>(searchActive_ ? resultArray_.size() : messagesArray_.size());
  if (indexPath.row < 0 || indexPath.row >= rows) return {};
  const ChatRow next = rowAt(indexPath.row + 1);
  // The identity depends on the row after it as well, and the last row has none.
  return QString::fromStdString(chatRowIdentity(rowAt(indexPath.row), indexPath.row + 1 < rows ? &next : nullptr));
}

double ChatRecordViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // The heights are given the current media before each height, as cells get it through
  // `rowSetup`.
  if (services_.media) heights_.setMedia(services_.media->rowMedia());
  return chatRowHeight(rowAt(indexPath.row), rowSetup(), heights_);
}

void ChatRecordViewController::_reloadCellForMessage(const std::string& messageID) {
  // The row is looked for in the list actually shown (page or results).
  const int rows = numberOfRowsInSection(*tableView_, 0);
  for (int i = 0; i < rows; ++i) {
    const ChatRow row = rowAt(i);
    const auto* m = std::get_if<MessageObject>(&row);
    if (m && *m && (*m)->messageID == messageID) {
      tableView_->reloadRowsAtIndexPaths({ui::IndexPath{0, i}});
      return;
    }
  }
}

// ---- Downloads

void ChatRecordViewController::fileArrived(const std::string& guid, bool failed) {
  // A file without a GUID cannot be matched to any row.
  if (guid.empty()) return;
  // Rows of the file, on the page and among the results, show it from the next frame on.
  for (const auto& list : {pages_.pageMessages(), resultArray_}) {
    for (const auto& m : list) {
      if (!m || m->attachmentGuid != guid) continue;
      // Only rows still loading or new change status. Done or failed rows keep theirs when a late
      // notice arrives.
      if (m->status == data::MsgStatusLoading || m->status == data::MsgStatusNew)
        m->status = failed ? data::MsgStatusFailed : data::MsgStatusDone;
    }
  }
  // The row reload is left to `rowRefreshes_`, which calls `refreshRows`.
  rowRefreshes_.fileEnded(guid);
}

void ChatRecordViewController::refreshRows(const ChatRowRefreshes::Arrivals& arrivals) {
  if (!tableView_) return;
  // Without media services each arrival is judged with empty media.
  const MessageRowMedia media = services_.media ? services_.media->rowMedia() : MessageRowMedia{};
  const int rows = numberOfRowsInSection(*tableView_, 0);
  std::vector<ui::IndexPath> shown;
  for (int i = 0; i < rows; ++i) {
    const ChatRow row = rowAt(i);
    const auto* m = std::get_if<MessageObject>(&row);
    if (m && *m && arrivals.changeRowOf(**m, media)) shown.push_back({0, i});
  }
  // All changed rows are reloaded in one call, and none when nothing changed.
  if (!shown.empty()) tableView_->reloadRowsAtIndexPaths(shown);
}

// ---- Row actions

void ChatRecordViewController::offerResend(const MessageObject& message) {
  // Offline, the resend is not offered at all.
  if (!message || !isOnline()) return;
  // The message is held until the alert answers, since the alert reports only an index.
  currentResendMessage_ = message;
  auto* alert = new ui::AlertView(localizedText(texts::kAlert), localizedText(texts::kWhetherToResend), nullptr,
                                  localizedText(texts::kConfirm), {localizedText(texts::kCancle)});
  // "Confirm" resends: Escape and Return keep the message as it is.
  alert->setSafeButtonIndex(1);
  QPointer<ChatRecordViewController> self(this);
  // An alert answered after the viewer is gone does nothing.
  alert->onClicked = [self](ui::AlertView&, int index) {
    if (self) self->resendAlertClicked(index);
  };
  alert->setOwner(this);
  alert->show(window());
}

void ChatRecordViewController::resendAlertClicked(int buttonIndex) {
  // Taking the message out means a second answer finds none and resends nothing.
  MessageObject message = std::move(currentResendMessage_);
  currentResendMessage_.reset();
  // Index 0 is "Confirm", and every other index keeps the message as it is.
  if (buttonIndex != 0 || !message) return;
  if (auto* manager = core::SharedInstance<data::ConversationManager>::get()) manager->resendMessage(message);
  // The row is reloaded so the resent message shows its new status.
  if (message->messageID) _reloadCellForMessage(*message->messageID);
}

void ChatRecordViewController::didFinishSendMessage(const MessageObject& confirmed) {
  // Confirmations for other conversations, or without an ID, are ignored.
  if (!confirmed || !confirmed->messageID || confirmed->destinationID != destinationID_) return;
  for (const auto& list : {pages_.pageMessages(), resultArray_}) {
    for (const auto& m : list) {
      // The confirmed object itself is skipped: only the viewer's other copies with that ID take
      // its status and, if given, its time.
      if (!m || m == confirmed || m->messageID != confirmed->messageID) continue;
      m->status = confirmed->status;
      if (confirmed->dateTime) m->dateTime = confirmed->dateTime;
    }
  }
  _reloadCellForMessage(*confirmed->messageID);
}

// The picture's rows are reloaded later, through `refreshRows`.
void ChatRecordViewController::thumbnailReady(const std::string& fileName) { rowRefreshes_.pictureReady(fileName); }

void ChatRecordViewController::voiceLengthKnown(const std::string& attachmentName) {
  rowRefreshes_.clipKnown(attachmentName);
}

void ChatRecordViewController::reloadRowOfMessage(const MessageObject& message) {
  if (message && message->messageID) _reloadCellForMessage(*message->messageID);
}

void ChatRecordViewController::downloadStarted(const MessageObject& message) {
  // The viewer's messages are its own copies: the manager records the
  // download's end in the store for them.
  if (auto* manager = core::SharedInstance<data::ConversationManager>::get()) manager->willDownloadAttachment(message);
}

void ChatRecordViewController::showPictures(const std::vector<ui::Image>& pictures, int index) {
  if (pictures.empty()) return;
  imageBrowser_ = new shell::MP_ImageBrowser(QRect(0, 0, ui::Device::kScreenWidth, ui::Device::kScreenHeight), pictures);
  // The index is clamped into the list, so 7 with 3 pictures selects the last one.
  imageBrowser_->setSelectedIndex(std::clamp(index, 0, static_cast<int>(pictures.size()) - 1));
  imageBrowser_->show();
}

void ChatRecordViewController::showDownloadFailure(const std::string& text) {
  ui::ProgressNotice::showError(QString::fromStdString(text), 1.0, this);
}

void ChatRecordViewController::showPictureFiles(const std::vector<std::filesystem::path>& files, int index) {
  imageBrowser_ = screens::showPictureFiles(QRect(0, 0, ui::Device::kScreenWidth, ui::Device::kScreenHeight), files, index);
}

void ChatRecordViewController::showHtml(const std::string& html) {
  ui::WebViewController::push(*this, QString::fromStdString(html));
}

void ChatRecordViewController::showWholeText(WholeTextMaker text) {
  BasicPreviewItem item;
  item.previewItemTitle = localizedText(core::texts::kTextMessage);
  item.text = std::move(text);
  FilePreview::current().preview(*this, item);
}

// The search flag is always false here.
ChatRecordSubject ChatRecordViewController::shownConversation() const {
  // A sender's details hand on the viewer's own conversation, so their
  // history opens the same one (a temporary group's key is no person's).
  return {destinationID_, conversationType_, destinationName_, false, group_};
}

bool ChatRecordViewController::isCallableNumber(const std::string& text) {
  // Only an 11-character text that `isMobileNumber` accepts can be dialled.
  return text.size() == 11 && chat_links::isMobileNumber(text);
}

void ChatRecordViewController::faceLabelDidSelectLink(FaceLabel&, const QString& link, LinkType type) {
  linkTapped(link.toStdString(), type);
}

void ChatRecordViewController::linkTapped(const std::string& link, LinkType type) {
  // Without desktop services no link does anything.
  if (!services_.desktop) return;
  switch (type) {
    case LinkType::URL:
      // A URL opens only when `browserUrl` makes one of it.
      if (auto url = chat_links::browserUrl(link)) services_.desktop->openUrl(*url);
      break;
    case LinkType::PhoneNumber:
      if (isCallableNumber(link)) services_.desktop->openUrl("tel://" + link);
      break;
    case LinkType::Email: {
      auto* sheet = new ui::ActionSheet(QString::fromStdString(chat_links::emailSheetTitle(link)), nullptr,
                                        localizedText(texts::kCancle), QString(),
                                        {localizedText(texts::kSendEmail), localizedText(texts::kCopy)});
      // The sheet's action keeps its own copy of the desktop services for its lifetime.
      auto desktop = services_.desktop;
      sheet->onClicked = [this, desktop, link](ui::ActionSheet& s, int index) {
        if (index == s.firstOtherButtonIndex()) {
          // When the mail cannot open, an alert asks for an email account to be set up.
          if (chat_links::openMail(desktop.get(), link)) return;
          (new ui::AlertView(localizedText(texts::kNoEmailAccount), localizedText(texts::kSetTheEmailAccount), nullptr,
                             localizedText(texts::kConfirm)))
              ->show(window());
        } else if (index == s.firstOtherButtonIndex() + 1) {
          desktop->copyText(link);
        }
      };
      sheet->setOwner(this);
      sheet->showInView(this);
      break;
    }
    // Other link types are ignored.
    default: break;
  }
}

}  // namespace screens
