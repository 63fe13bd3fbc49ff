/*
 * Shows a conversation's stored history one page at a time, with a bottom toolbar to move between
 * pages and a search bar whose results replace the page in the list. Cells come from a row setup
 * whose tap handlers hold a QPointer to the screen, so a tap that arrives after the screen is gone
 * does nothing. Attachments of the rows being shown are fetched in two steps, file information and
 * then data, keyed by GUID in mDownloadFileArray_; the file notifications then set the matching
 * rows' status and reload them. Send confirmations and failures arrive through ManagerDelegate,
 * which is registered before the screen appears and unregistered when it disappears and when it is
 * destroyed. viewDidLoad creates the table, so it must run before any list method.
 */
#include "screens/chat/ChatRecordViewController.h"

#include <QImage>
#include <algorithm>

#include "core/FileManager.h"
#include "core/FileTransferRecord.h"
#include "core/NotificationNames.h"
#include "core/AppDelegate.h"
#include "core/SharedInstance.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/ConversationManager.h"
#include "data/MessageCodes.h"
#include "data/MyUserManager.h"
#include "data/StoredAttachmentFile.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ChatLinks.h"
#include "screens/chat/ChatRecordToolView.h"
#include "screens/chat/ChatRowCells.h"
#include "screens/messages/MessageRowKinds.h"
#include "screens/messages/MixPieces.h"
#include "shell/MP_ImageBrowser.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Device.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/WebViewController.h"

namespace screens {

namespace names = core::notifications;
namespace texts = core::texts;

namespace {

QString localizedText(const char* key) { return QString::fromStdString(platform::localized(key)); }

// Gives an empty account when there is no user info or it holds no account, and the avatar lookup
// below then shows no picture.
std::string ownAccount() {
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  return me ? me->userAccount.value_or("") : std::string();
}

// Counts as offline when no app delegate instance exists.
bool isOnline() {
  auto* app = core::SharedInstance<core::AppDelegate>::get();
  return app && app->isOnline();
}

std::optional<std::filesystem::path> fileFolder() {
  return data::ArchiveManager::sharedManager().absoluteFilePath();
}

// The parts of a piece's "name;GUID" information.
std::vector<std::string> splitAtSemicolons(const std::string& text) {
  // Splits at every semicolon. "a.doc;G1" gives ["a.doc", "G1"], "x" gives ["x"], and a trailing
  // semicolon adds an empty last part.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(';', start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

// Confirmations reach the viewer through a delegate the manager holds weakly.
class ChatRecordViewController::ManagerDelegate : public data::ConversationManagerDelegate {
 public:
  explicit ManagerDelegate(ChatRecordViewController& viewer) : viewer_(viewer) {}
  // Forwards the confirmation so that the copies of the message on the page and among the results
  // take its status.
  void didFinishSendMessage(const std::shared_ptr<data::Message>& message) override {
    viewer_.didFinishSendMessage(message);
  }
  void didFailSendMessage(const std::shared_ptr<data::Message>& message) override {
    // A failure only redraws the row; a message without an ID changes nothing.
    if (message && message->messageID) viewer_._reloadCellForMessage(*message->messageID);
  }

 private:
  ChatRecordViewController& viewer_;
};

// The group record is optional. A group chat opened without one skips the membership check.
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
      managerDelegate_(std::make_shared<ManagerDelegate>(*this)) {
  // Membership is looked up by orgID in the user manager's group list. A missing list counts as
  // not a member, so the alert shows.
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
  // This matches mixedRowsShowName in rowSetup, so measured heights agree with the cells that are
  // built.
  heights_.setMixedRowsShowName(false);
}

ChatRecordViewController::~ChatRecordViewController() {
  // Also unregistered here, for a screen destroyed without disappearing first.
  if (auto* manager = core::SharedInstance<data::ConversationManager>::get())
    manager->unregisterConvDelegate(managerDelegate_.get());
}

void ChatRecordViewController::viewDidLoad() {
  const int width = ui::Device::kScreenWidth;
  const int height = ui::Device::kScreenHeight;
  setBackgroundColor(QColor(250, 250, 250));
  // The back button pops this screen from its navigation stack.
  ui::BarButtonItem* back = ui::leftBarButtonWithTitleImageName({}, "new_nav_back", [this] { navBack(); });
  if (ui::Button* button = back->customButton()) button->setAccessibleName(localizedText(texts::kBack));
  ui::setLeftNavBarItem(this, back);
  setTitle(localizedText(texts::kChatRecord));

  // As the table's header view, the search bar scrolls with the rows.
  searchBar_ = new ui::SearchBar(QRect(0, 0, width, 44));
  searchBar_->setPlaceholder(localizedText(texts::kSearchPlaceholder));
  searchBar_->setDelegate(this);

  // The table stops above the toolbar's height, which layoutSubviews keeps true after resizes.
  tableView_ = new ui::TableView(QRect(0, 0, width, height - ChatRecordToolView::kHeight), ui::TableViewStyle::Plain,
                                 this);
  tableView_->setTag(kTableTag);
  tableView_->setDataSource(this);
  tableView_->setTableDelegate(this);
  tableView_->setSeparatorStyle(ui::CellSeparatorStyle::None);
  tableView_->setTableHeaderView(searchBar_);
  tableView_->setTableFooterView(new ui::View(QRect(0, 0, width, 0)));
  tableView_->show();

  fileObservers_.push_back(services_.notifications.observe(names::kNoticationFileInfoGetData,
                                                           [this](const platform::Notification& n) {
    // Posted on the file client's queue: handled on the main thread.
    const auto* guid = std::any_cast<std::string>(&n.object);
    // A notification whose object is not a string is ignored.
    if (!guid) return;
    QPointer<ChatRecordViewController> self(this);
    // The GUID is copied into the task, and the QPointer drops the task when the screen is deleted
    // before it runs.
    services_.loop.post([self, guid = *guid] {
      if (self) self->fileInfoArrived(guid);
    });
  }));
  fileObservers_.push_back(services_.notifications.observe(names::kNoticationFileGetData,
                                                           [this](const platform::Notification& n) {
    // A record without a GUID passes an empty one, which fileArrived ignores.
    if (const auto* record = std::any_cast<core::FileTransferRecord>(&n.object))
      fileArrived(record->attachmentGuid.value_or(""), false);
  }));
  fileObservers_.push_back(services_.notifications.observe(names::kNoticationFileGetDataFail,
                                                           [this](const platform::Notification& n) {
    if (const auto* record = std::any_cast<core::FileTransferRecord>(&n.object))
      fileArrived(record->attachmentGuid.value_or(""), true);
  }));

  // The pages open before the first reload and before toolbar, which reads the page label and
  // whether the pages can move.
  pages_.open();
  _reloadConversation();
  toolbar();
  layoutSubviews();
}

void ChatRecordViewController::layoutSubviews() {
  ui::Screen::layoutSubviews();
  // Before the first layout the height is 0, and frames are left alone so none gets a negative
  // height.
  if (height() <= 0) return;
  if (tableView_) tableView_->setFrame(QRect(0, 0, width(), height() - ChatRecordToolView::kHeight));
  if (chatView_) chatView_->setFrame(QRect(0, height() - ChatRecordToolView::kHeight, width(), ChatRecordToolView::kHeight));
}

void ChatRecordViewController::viewWillAppear(bool) {
  // Registered on each appearance, since disappearing unregisters it.
  if (auto* manager = core::SharedInstance<data::ConversationManager>::get())
    manager->registerConvDelegate(managerDelegate_);
  // Back from a pushed screen the results are found again, never added to.
  if (searchActive_) runSearch();
}

void ChatRecordViewController::viewWillDisappear(bool) {
  if (auto* manager = core::SharedInstance<data::ConversationManager>::get())
    manager->unregisterConvDelegate(managerDelegate_.get());
  // Stops any voice clip started from a row of this screen.
  if (services_.media) services_.media->playSoundStop();
}

// ---- Pages

void ChatRecordViewController::toolbar() {
  // The old bar may be the one whose button is being handled: it goes later.
  if (chatView_) {
    chatView_->hide();
    chatView_->deleteLater();
  }
  // Before layout the screen's own size is 0, so the device size is used.
  const int top = (height() > 0 ? height() : ui::Device::kScreenHeight) - ChatRecordToolView::kHeight;
  const int barWidth = width() > 0 ? width() : ui::Device::kScreenWidth;
  chatView_ = new ChatRecordToolView(QRect(0, top, barWidth, ChatRecordToolView::kHeight), this);
  chatView_->pageLable()->setText(QString::fromStdString(pages_.pageLabel()));
  chatView_->pageLable()->setTextColor(QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
  struct Button {
    ui::Button* button;
    bool enabled;
  } buttons[] = {{chatView_->firstButton(), pages_.canGoBack()},
                 {chatView_->nextButton(), pages_.canGoBack()},
                 {chatView_->proButton(), pages_.canGoForward()},
                 {chatView_->lastButton(), pages_.canGoForward()}};
  for (const auto& b : buttons) {
    const int tag = b.button->tag();
    // Only the tag is captured; buttonClick maps it to a page move.
    b.button->addTarget(ui::TouchUpInside, [this, tag](ui::Control*) { buttonClick(tag); });
    if (!b.enabled) {
      // A disabled button takes its family's picture with "2" added and ignores touches.
      b.button->setBackgroundImage(ui::Image::named(ChatRecordToolView::pictureFamily(tag) + "2"));
      b.button->setUserInteractionEnabled(false);
    }
  }
  chatView_->show();
}

void ChatRecordViewController::buttonClick(int tag) {
  switch (tag) {
    case ChatRecordToolView::kFirstTag: pages_.showFirst(); break;
    case ChatRecordToolView::kPreviousTag: pages_.showPrevious(); break;
    case ChatRecordToolView::kNextTag: pages_.showNext(); break;
    case ChatRecordToolView::kLastTag: pages_.showLast(); break;
    // An unknown tag returns before anything is reloaded.
    default: return;
  }
  _reloadConversation();
  // The bar is rebuilt because the page label and the enabled buttons change with the page.
  toolbar();
  // Each page opens at its top.
  tableView_->setContentOffset(QPointF(0, 0));
}

void ChatRecordViewController::_reloadConversation() {
  // The rows come from the page's messages, and they may include rows that are not messages (rowAt
  // and messagesShown tell them apart).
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

void ChatRecordViewController::runSearch() {
  // An inactive search clears the results, so the page shows again.
  resultArray_ = searchActive_ ? pages_.search(searchText_.toStdString()) : std::vector<MessageObject>{};
  tableView_->reloadData();
}

void ChatRecordViewController::searchBarTextDidBeginEditing(ui::SearchBar&) {
  // Only the first edit starts the search; later edits come through the text change.
  if (!searchActive_) setSearchActive(true);
}

void ChatRecordViewController::searchBarTextDidChange(ui::SearchBar&, const QString& text) {
  searchText_ = text;
  // Typing makes the search active; the text emptied by its cancel does not.
  if (!text.isEmpty()) searchActive_ = true;
  runSearch();
}

void ChatRecordViewController::searchBarCancelButtonClicked(ui::SearchBar&) {
  // The text is cleared first, so searching again starts empty.
  searchText_.clear();
  setSearchActive(false);
}

// ---- The list

ChatRow ChatRecordViewController::rowAt(int row) const {
  const auto index = static_cast<std::size_t>(row);
  // A row out of range becomes an empty message row instead of an out-of-bounds read.
  if (searchActive_) return index < resultArray_.size() ? ChatRow(resultArray_[index]) : ChatRow(MessageObject());
  return index < messagesArray_.size() ? messagesArray_.rows()[index] : ChatRow(MessageObject());
}

std::vector<MessageObject> ChatRecordViewController::messagesShown() const {
  // While searching, the results are shown as they are; otherwise only the page's message rows
  // count.
  if (searchActive_) return resultArray_;
  std::vector<MessageObject> shown;
  for (const ChatRow& row : messagesArray_.rows())
    if (const auto* m = std::get_if<MessageObject>(&row)) shown.push_back(*m);
  return shown;
}

int ChatRecordViewController::numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(searchActive_ ? resultArray_.size() : messagesArray_.size());
}

// Built again for each cell and each height, so it reflects the current media and services.
MessageRowSetup ChatRecordViewController::rowSetup() {
  MessageRowSetup setup;
  setup.conversationType = conversationType_;
  if (services_.media) setup.media = services_.media->rowMedia();
  // Every outgoing row shows the own avatar by the own account alone.
  if (auto avatarPicture = services_.avatarPicture) {
    // Outgoing rows use the own account and incoming ones the sender's ID. An empty account gives
    // an empty image without calling avatarPicture.
    setup.avatarFor = [avatarPicture](const data::Message& message) {
      const std::string account = isOutgoing(message) ? ownAccount() : message.sendID.value_or("");
      const QImage picture = account.empty() ? QImage() : avatarPicture(account);
      return picture.isNull() ? ui::Image() : ui::Image(picture);
    };
  }
  setup.delegate = this;
  setup.linkDelegate = this;
  setup.textRowsTakeAvatarTap = false;
  setup.mixedRowsShowName = false;
  QPointer<ChatRecordViewController> self(this);
  // Wraps a member function so that it runs only while the screen lives.
  auto guarded = [self](void (ChatRecordViewController::*action)(const MessageObject&)) {
    return [self, action](const MessageObject& m) {
      if (self) (self.data()->*action)(m);
    };
  };
  // Image bubbles open the viewer, file and folder bubbles open their details, and any other type
  // does nothing.
  setup.bubbleTap = [self](const MessageObject& m) {
    if (!self || !m) return;
    if (m->msgType == data::MsgTypeImage) self->tapImageWtihObject(m);
    else if (m->msgType == data::MsgTypeFile || m->msgType == data::MsgTypeFolder) self->tapAttachmentCellWtihObject(m);
  };
  setup.voiceTap = [self](const MessageObject& m, SoundMessageCell&) {
    if (self) self->tapSoundCellWtihObject(m);
  };
  setup.avatarTap = guarded(&ChatRecordViewController::avatarClick);
  setup.resendTap = guarded(&ChatRecordViewController::offerResend);
  // The message's content is used as the page address.
  setup.htmlTap = [self](const MessageObject& m) {
    if (!self || !m) return;
    auto* web = new ui::WebViewController();
    web->setUrlStr(QString::fromStdString(m->content.value_or("")));
    self->push(web);
  };
  setup.mixPicturesTap = [self](const std::vector<ui::Image>& pictures) {
    if (self) self->amplifyImage(pictures);
  };
  setup.mixFileTap = [self](const MessageObject& m, int index) {
    if (self) self->tapAction(m, index);
  };
  return setup;
}

ui::TableViewCell* ChatRecordViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                  const ui::IndexPath& indexPath) {
  const ChatRow row = rowAt(indexPath.row);
  // Downloads start when a cell is requested, so only rows brought into view fetch their files.
  if (const auto* message = std::get_if<MessageObject>(&row)) startRowDownloads(*message);
  return makeChatRowCell(table, row, rowSetup());
}

double ChatRecordViewController::heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  // The heights object takes the current media before each measure.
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
      // Only the first row with that ID is redrawn.
      tableView_->reloadRowsAtIndexPaths({ui::IndexPath{0, i}});
      return;
    }
  }
}

// ---- Downloads

void ChatRecordViewController::startDownload(const std::string& guid) {
  // An empty GUID, or one already pending, starts nothing. The GUID is recorded only once a file
  // manager exists, so a later call can try again.
  if (guid.empty() || mDownloadFileArray_.count(guid)) return;
  auto* files = core::FileManager::sharedManager();
  if (!files) return;
  mDownloadFileArray_.insert(guid);
  // This is the first step; the data is requested in fileInfoArrived.
  files->getFileInfoWithId(guid);
}

void ChatRecordViewController::startRowDownloads(const MessageObject& message) {
  if (!message) return;
  data::Message& m = *message;
  // A picture sent from this device is already here. One of the own messages sent from another
  // device still has to be fetched.
  const bool fromHere = isOutgoing(m) && !m.isMoreDevieceMsg;
  auto track = [&] {
    if (auto* manager = core::SharedInstance<data::ConversationManager>::get()) manager->willDownloadAttachment(message);
  };
  // A new incoming picture is marked loading while online. Offline it is marked failed, and
  // tapImageWtihObject retries it on a tap.
  if (m.msgType == data::MsgTypeImage && !fromHere && m.status == data::MsgStatusNew) {
    if (isOnline()) {
      track();
      startDownload(m.attachmentGuid.value_or(""));
      m.status = data::MsgStatusLoading;
    } else {
      m.status = data::MsgStatusFailed;
    }
  } else if (m.msgType == data::MsgTypeSound && !isOutgoing(m) && m.status == data::MsgStatusNew) {
    track();
    startDownload(m.attachmentGuid.value_or(""));
    m.status = data::MsgStatusLoading;
  } else if (m.msgType == data::MsgTypeMixed && isOnline()) {
    const MessageRowMedia media = services_.media ? services_.media->rowMedia() : MessageRowMedia{};
    for (const data::MixModel& piece : m.mixArray) {
      if (piece.fileType != kMixPicturePiece) continue;
      const auto parts = splitAtSemicolons(piece.fileInfo.value_or(""));
      if (parts.size() < 2 || parts[1].empty()) continue;
      if (media.thumbnailOf(parts[1] + "_" + parts[0]).isNull()) startDownload(parts[1]);
    }
  }
}

void ChatRecordViewController::fileInfoArrived(const std::string& guid) {
  // Information for a GUID this screen did not ask for is left alone.
  if (guid.empty() || !mDownloadFileArray_.count(guid)) return;
  if (auto* files = core::FileManager::sharedManager()) files->getFileDataWithId(guid, 0);
}

void ChatRecordViewController::fileArrived(const std::string& guid, bool failed) {
  if (guid.empty()) return;
  // The GUID is dropped even on failure, so a later tap can start it again.
  mDownloadFileArray_.erase(guid);
  // Rows of the file, on the page and among the results, show it now.
  std::vector<MessageObject> touched;
  // Both lists are scanned because the results are separate from the page's rows.
  for (const auto& list : {pages_.pageMessages(), resultArray_})
    for (const auto& m : list)
      if (m && m->attachmentGuid == guid) touched.push_back(m);
  for (const auto& m : touched) {
    // Only rows still new or loading change; a row already done or failed keeps its status.
    if (m->status == data::MsgStatusLoading || m->status == data::MsgStatusNew)
      m->status = failed ? data::MsgStatusFailed : data::MsgStatusDone;
  }
  // The whole table reloads, since the file's rows may be anywhere in it.
  if (!touched.empty()) tableView_->reloadData();
}

// ---- Row actions

void ChatRecordViewController::offerResend(const MessageObject& message) {
  // Offline, no resend is offered.
  if (!message || !isOnline()) return;
  // The message is kept here until the alert is answered.
  currentResendMessage_ = message;
  auto* alert = new ui::AlertView(localizedText(texts::kAlert), localizedText(texts::kWhetherToResend), nullptr,
                                  localizedText(texts::kConfirm), {localizedText(texts::kCancle)});
  QPointer<ChatRecordViewController> self(this);
  alert->onClicked = [self](ui::AlertView&, int index) {
    if (self) self->resendAlertClicked(index);
  };
  alert->show(window());
}

void ChatRecordViewController::resendAlertClicked(int buttonIndex) {
  // Moved out and cleared first, so a second answer finds nothing to resend.
  MessageObject message = std::move(currentResendMessage_);
  currentResendMessage_.reset();
  // Only button 0 resends; any other answer just drops the kept message.
  if (buttonIndex != 0 || !message) return;
  if (auto* manager = core::SharedInstance<data::ConversationManager>::get()) manager->resendMessage(message);
  if (message->messageID) _reloadCellForMessage(*message->messageID);
}

void ChatRecordViewController::didFinishSendMessage(const MessageObject& confirmed) {
  // Ignores confirmations without an ID or for another conversation.
  if (!confirmed || !confirmed->messageID || confirmed->destinationID != destinationID_) return;
  for (const auto& list : {pages_.pageMessages(), resultArray_}) {
    for (const auto& m : list) {
      // Matches copies by message ID, skips the confirmed object itself, and copies its status
      // and, when present, its time.
      if (!m || m == confirmed || m->messageID != confirmed->messageID) continue;
      m->status = confirmed->status;
      if (confirmed->dateTime) m->dateTime = confirmed->dateTime;
    }
  }
  _reloadCellForMessage(*confirmed->messageID);
}

void ChatRecordViewController::tapImageWtihObject(const MessageObject& message) {
  if (!message || message->msgType != data::MsgTypeImage) return;
  data::Message& m = *message;
  const bool fromHere = isOutgoing(m) && !m.isMoreDevieceMsg;
  // Tapping a new or failed incoming picture retries its download rather than opening the viewer.
  if (!fromHere && (m.status == data::MsgStatusNew || m.status == data::MsgStatusFailed)) {
    if (isOnline()) {
      if (auto* manager = core::SharedInstance<data::ConversationManager>::get()) manager->willDownloadAttachment(message);
      // Removed from the pending set first; otherwise startDownload would skip a GUID that is
      // still recorded.
      mDownloadFileArray_.erase(m.attachmentGuid.value_or(""));
      startDownload(m.attachmentGuid.value_or(""));
      m.status = data::MsgStatusLoading;
    } else {
      m.status = data::MsgStatusFailed;
    }
    if (m.messageID) _reloadCellForMessage(*m.messageID);
    return;
  }
  // A tap on a picture still loading does nothing.
  if (!fromHere && m.status == data::MsgStatusLoading) return;

  // The pictures of the page (also while the results show), in row order.
  const auto folder = fileFolder();
  std::vector<ui::Image> photos;
  std::optional<int> index;
  for (const auto& row : pages_.pageMessages()) {
    if (!row || row->msgType != data::MsgTypeImage || !folder) continue;
    // The index is the count of pictures collected before this row, so it is set before this row's
    // own file is checked.
    if (row->attachmentGuid == m.attachmentGuid) index = static_cast<int>(photos.size());
    const auto file = data::storedAttachmentFile(*folder, *row);
    if (!file) continue;
    const QImage picture(QString::fromStdString(file->string()));
    if (!picture.isNull()) photos.emplace_back(picture);
  }
  if (photos.empty()) return;
  // Clamping covers an index past the last loaded picture. With 3 photos and an index of 3, the
  // third picture (index 2) is selected.
  const int selected = std::clamp(index.value_or(0), 0, static_cast<int>(photos.size()) - 1);
  imageBrowser_ = new shell::MP_ImageBrowser(QRect(0, 0, ui::Device::kScreenWidth, ui::Device::kScreenHeight), photos);
  imageBrowser_->setSelectedIndex(selected);
  imageBrowser_->show();
}

void ChatRecordViewController::amplifyImage(const std::vector<ui::Image>& pictures) {
  // The mixed message's pictures open at the first.
  if (pictures.empty()) return;
  imageBrowser_ = new shell::MP_ImageBrowser(QRect(0, 0, ui::Device::kScreenWidth, ui::Device::kScreenHeight), pictures);
  imageBrowser_->setSelectedIndex(0);
  imageBrowser_->show();
}

void ChatRecordViewController::tapSoundCellWtihObject(const MessageObject& message) {
  if (!message || message->msgType != data::MsgTypeSound) return;
  const std::string guid = message->attachmentGuid.value_or("");
  // A failed clip is fetched again through the two-step download, and the tap plays nothing yet.
  if (message->status == data::MsgStatusFailed) {
    mDownloadFileArray_.erase(guid);
    startDownload(guid);
    if (message->messageID) _reloadCellForMessage(*message->messageID);
    return;
  }
  const auto folder = fileFolder();
  const auto file = folder ? data::storedAttachmentFile(*folder, *message) : std::nullopt;
  if (file) {
    if (services_.media) services_.media->playVoice(*file, message, this);
    return;
  }
  // Missing: downloaded whole (the info step is the file client's).
  if (auto* files = core::FileManager::sharedManager(); files && !guid.empty()) {
    if (auto* manager = core::SharedInstance<data::ConversationManager>::get()) manager->willDownloadAttachment(message);
    files->getFileWithId(guid);
  }
  if (message->messageID) _reloadCellForMessage(*message->messageID);
}

void ChatRecordViewController::tapAttachmentCellWtihObject(const MessageObject& message) {
  if (!message || (message->msgType != data::MsgTypeFile && message->msgType != data::MsgTypeFolder)) return;
  // The viewer records nothing, so nothing blocks opening a file here.
  if (message->attachmentType == "2") {
    if (openings_.folderList) push(openings_.folderList(*message, std::nullopt));
  } else if (message->isDocFile) {
    if (openings_.documentDetail) push(openings_.documentDetail(*message));
  } else if (openings_.attachmentDetail) {
    push(openings_.attachmentDetail(message->attachmentGuid.value_or(""), message->attachmentName.value_or(""),
                                    message->attachmentSize.value_or("")));
  }
}

void ChatRecordViewController::tapAction(const MessageObject& message, int pieceIndex) {
  if (!message || pieceIndex < 0 || static_cast<std::size_t>(pieceIndex) >= message->mixArray.size()) return;
  const data::MixModel& piece = message->mixArray[static_cast<std::size_t>(pieceIndex)];
  // For a file piece, fileInfo is "name;GUID" and the stored name is "GUID_name". With piece name
  // "r.pdf" and GUID G2, the details get G2 and "G2_r.pdf".
  if (piece.type == "1") {
    const auto parts = splitAtSemicolons(piece.fileInfo.value_or(""));
    if (parts.size() < 2 || parts[1].empty() || !openings_.attachmentDetail) return;
    push(openings_.attachmentDetail(parts[1], parts[1] + "_" + piece.name.value_or(""), piece.size.value_or("")));
  } else if (piece.type == "2") {
    // The folder is looked up in mMessageFileArr at the same index as the piece.
    if (static_cast<std::size_t>(pieceIndex) >= message->mMessageFileArr.size() || !openings_.folderList) return;
    // The message's own host and content are overwritten with the piece's before the listing opens
    // with type 6.
    message->attachmentHost = piece.fshost;
    const auto* folder =
        std::get_if<std::shared_ptr<data::AttachmentFolder>>(&message->mMessageFileArr[static_cast<std::size_t>(pieceIndex)]);
    message->content = folder && *folder ? (*folder)->attachmentFolderContent : std::nullopt;
    push(openings_.folderList(*message, 6));
  }
}

void ChatRecordViewController::avatarClick(const MessageObject& message) {
  if (!message || !openings_.userDetails) return;
  // Opens the details of the row's sender.
  push(openings_.userDetails(message->sendID.value_or(""), message->senderName.value_or("")));
}

bool ChatRecordViewController::isCallableNumber(const std::string& text) {
  // Calls are offered only for exactly eleven characters that also match the phone pattern.
  return text.size() == 11 && chat_links::isMobileNumber(text);
}

void ChatRecordViewController::faceLabelDidSelectLink(FaceLabel&, const QString& link, LinkType type) {
  linkTapped(link.toStdString(), type);
}

void ChatRecordViewController::linkTapped(const std::string& link, LinkType type) {
  // Without a desktop, no link opens.
  if (!services_.desktop) return;
  switch (type) {
    case LinkType::URL:
      if (auto url = chat_links::browserUrl(link)) services_.desktop->openUrl(*url);
      break;
    case LinkType::PhoneNumber:
      // A number that fails the check opens nothing.
      if (isCallableNumber(link)) services_.desktop->openUrl("tel://" + link);
      break;
    case LinkType::Email: {
      auto* sheet = new ui::ActionSheet(QString::fromStdString(chat_links::emailSheetTitle(link)), nullptr,
                                        localizedText(texts::kCancle), QString(),
                                        {localizedText(texts::kSendEmail), localizedText(texts::kCopy)});
      // The desktop handle and the link are captured by value, since the sheet answers after this
      // call has returned.
      auto desktop = services_.desktop;
      sheet->onClicked = [desktop, link](ui::ActionSheet& s, int index) {
        // The first button after cancel sends mail, and the next one copies the address.
        if (index == s.firstOtherButtonIndex()) {
          if (auto url = chat_links::mailUrl(link)) desktop->openUrl(*url);
        } else if (index == s.firstOtherButtonIndex() + 1) {
          desktop->copyText(link);
        }
      };
      sheet->showInView(this);
      break;
    }
    default: break;
  }
}

void ChatRecordViewController::push(ui::Screen* screen) {
  if (!screen) return;
  // Without a navigation controller the screen cannot be shown, so it is deleted.
  if (ui::NavigationController* navigation = navigationController()) navigation->pushViewController(screen, true);
  else delete screen;
}

}  // namespace screens
