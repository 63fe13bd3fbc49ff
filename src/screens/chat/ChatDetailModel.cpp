#include "screens/chat/ChatDetailModel.h"

#include <algorithm>
#include <cmath>

#include "core/AppDelegate.h"
#include "core/CallTexts.h"
#include "core/FileTransferRecord.h"
#include "core/FileTransfers.h"
#include "core/NotificationNames.h"
#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "data/AccountKey.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/CallControl.h"
#include "data/ConversationManager.h"
#include "data/ConversationManagerDelegate.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "data/VideoCaptureManager.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "platform/Text.h"
#include "screens/calls/CallServerAddress.h"
#include "screens/chat/ChatHandOver.h"
#include "screens/chat/ChatLinks.h"
#include "screens/chat/ChatPreparedSends.h"

namespace screens {

namespace names = core::notifications;
using data::ConversationManager;
using data::QZDAO;

// The conversation manager holds its delegates weakly; this forwards to the
// model while the model registers it.
class ChatDetailModel::Listener : public data::ConversationManagerDelegate {
 public:
  explicit Listener(ChatDetailModel& model) : model_(model) {}
  void receiveMessage(const std::shared_ptr<data::Message>& m) override { model_.receiveMessage(m); }
  void didFinishSendMessage(const std::shared_ptr<data::Message>& m) override { model_.didFinishSendMessage(m); }
  void didFailSendMessage(const std::shared_ptr<data::Message>& m) override { model_.didFailSendMessage(m); }
  // Registered only while the chat is on top of its stack.
  bool showsConversation(const std::string& id) const override { return id == model_.destination().destinationID; }

 private:
  ChatDetailModel& model_;
};

// The chat as its prepared sends reach it: their rows and pending entries.
class ChatDetailModel::Shown : public PreparedSendsChat {
 public:
  explicit Shown(ChatDetailModel& model) : model_(model) {}
  const std::string& preparedSendsConversation() const override { return model_.destination().destinationID; }
  void takePreparedSend(const MessageRef& message, bool showsRow) override { model_.takePreparedSend(message, showsRow); }
  void showPreparedSendNotice(const std::string& text) override {
    if (model_.view_) model_.view_->showErrorNotice(text);
  }

 private:
  ChatDetailModel& model_;
};

namespace {

bool sameIDIgnoringCase(const data::OptionalText& a, const std::string& b) {
  return a && platform::toLowerAscii(*a) == platform::toLowerAscii(b);
}

// The file a transfer notice is about.
std::optional<std::string> transferGuidOf(const platform::Notification& n) {
  if (const auto* record = platform::objectAs<core::FileTransferRecord>(n)) return record->attachmentGuid;
  return std::nullopt;
}

}  // namespace

ChatDetailModel::ChatDetailModel(ChatServices services, ChatDestination destination)
    : services_(std::move(services)),
      destination_(std::move(destination)),
      noAnswer_(services_.loop),
      lateRefusal_(services_.loop),
      paging_(services_.loop) {
  listener_ = std::make_shared<Listener>(*this);
  if (!services_.groupDepartures) services_.groupDepartures = std::make_shared<GroupDepartures>(services_.notifications);
  // Given none, the chat's own sends end with it.
  if (!services_.sends)
    services_.sends = std::make_shared<ChatPreparedSends>(services_.pool, nullptr, services_.media, nullptr,
                                                          services_.groupDepartures);
  shown_ = std::make_unique<Shown>(*this);
  services_.sends->attach(*shown_);
  mConversation_ = ConversationManager::sharedManager().conversationWithCustomerGID(destination_.destinationID);
  if (destination_.checksMembership()) checkMembership();
}

ChatDetailModel::~ChatDetailModel() {
  services_.sends->detach(*shown_);
  if (registered_) ConversationManager::sharedManager().unregisterConvDelegate(listener_.get());
}

std::shared_ptr<data::Conversation> ChatDetailModel::conversation() const {
  if (mConversation_) return mConversation_;
  return ConversationManager::sharedManager().conversationWithCustomerGID(destination_.destinationID);
}

std::string ChatDetailModel::conversationTitle() const {
  if (mConversation_) return mConversation_->conversationName.value_or("");
  return destination_.destinationName;
}

ChatSender ChatDetailModel::sender() const { return chatSenderNow(); }

bool ChatDetailModel::isOnline() const {
  const auto* app = core::AppDelegate::shared();
  return app && app->isOnline();
}

// ---- Membership

void ChatDetailModel::checkMembership() {
  if (destination_.isCreateGroup) return membershipDecided(Membership::Member);
  auto& users = data::UsersManager::sharedManager();
  if (const auto& groups = users.groupArray(); groups && !groups->empty()) {
    const bool member = std::any_of(groups->begin(), groups->end(), [&](const auto& group) {
      return group && group->orgID == destination_.destinationID;
    });
    return membershipDecided(member ? Membership::Member : Membership::NotMember);
  }
  // No group list yet: the stored (or fetched) member links decide.
  const std::string key = destination_.memberListKey();
  // A member list that came decides, an empty one too (a dissolved group's).
  data::RecordList<data::QZUser> members;
  const auto held = users.groupUsersDict().find(key);
  if (held != users.groupUsersDict().end()) members = held->second;
  if (members.empty() && QZDAO::sharedDAO().isOpen()) members = QZDAO::sharedDAO().userWithParentID(key);
  if (held != users.groupUsersDict().end() || !members.empty()) {
    const std::string own = data::accountKey(sender().ownAccount);
    const bool member = std::any_of(members.begin(), members.end(), [&](const auto& user) {
      return user && user->userAccount && data::accountKey(*user->userAccount) == own;
    });
    return membershipDecided(member ? Membership::Member : Membership::NotMember);
  }
  // Wait for the group list or the member list.
  membership_ = Membership::Unknown;
  if (!membershipObservers_.empty()) return;
  auto again = [this](const platform::Notification&) {
    if (membership_ != Membership::Unknown) return;
    checkMembership();
    if (membership_ == Membership::NotMember && view_) view_->membershipLost();
  };
  membershipObservers_.push_back(services_.notifications.observe(names::kGroupContactList, again));
  membershipObservers_.push_back(services_.notifications.observe(names::kLIMFinishNotification, again));
}

// Decided at creation, the screen reads the outcome and alerts before it
// shows; decided later, the waiting observer tells the view (and its
// observers stay, idle, for the screen's life).
void ChatDetailModel::membershipDecided(Membership membership) {
  membership_ = membership;
  if (membership != Membership::NotMember) return;
  ishiddenToolBar_ = true;
  services_.groupDepartures->foundOutside(destination_.destinationID);
}

// ---- Life cycle

void ChatDetailModel::viewDidLoad() {
  failUntrackedSends();
  auto on = [this](const char* name, std::vector<MessageRef> ChatDetailModel::*list) {
    loadObservers_.push_back(services_.notifications.observe(
        name, [this, list](const platform::Notification&) { refreshFailedSends(this->*list); }));
  };
  on(names::kServerStopConnecteNotification, &ChatDetailModel::allSendMessageArray_);
  on(names::kNetworkDisconnectedNotification, &ChatDetailModel::allSendMessageArray_);
  on(names::kServerStopConnecteNotification, &ChatDetailModel::allSendFileMessageArray_);
  on(names::kNetworkDisconnectedNotification, &ChatDetailModel::allSendFileMessageArray_);
  // Once per screen (not per appearance): a finished download (also one that
  // ends while another screen covers the chat, so its rows are right when it
  // shows again), a failed upload, the peer's answer and the call's end.
  loadObservers_.push_back(
      services_.notifications.observe(names::kNoticationFileGetData, [this](const platform::Notification& n) {
        auto guid = transferGuidOf(n);
        if (!guid) return;
        storeAttachmentStatus(*guid, data::MsgStatusDone);
        if (view_) view_->fileEnded(*guid);
      }));
  loadObservers_.push_back(services_.notifications.observe(names::kNoticationFileUploadFail, [this](const auto& n) {
    if (auto guid = transferGuidOf(n)) setAttachmentStatus(*guid, data::MsgStatusFailed);
  }));
  loadObservers_.push_back(
      services_.notifications.observe(names::kRecieviCallingFromOthers, [this](const platform::Notification& n) {
        if (const auto* answer = platform::objectAs<std::string>(n)) peerAnswered(*answer);
      }));
  // The window became active with this chat shown: what waited is read now.
  loadObservers_.push_back(
      services_.notifications.observe(names::kApplicationDidBecomeActiveNotification, [this](const auto&) {
        if (!registered_ || !readPending_) return;
        markShownMessagesRead();
        // The counts shown elsewhere (the tab's badge) follow.
        services_.notifications.post(names::kGetAllUnreadMessageCount);
      }));
  loadObservers_.push_back(
      services_.notifications.observe(names::kAVEnd, [this](const platform::Notification&) { peerEnded(); }));

  if (destination_.isGroup()) {
    auto& users = data::UsersManager::sharedManager();
    auto it = users.groupUsersDict().find(destination_.memberListKey());
    if (it == users.groupUsersDict().end() || it->second.empty())
      users.prepareToGetUserListAndType(destination_.destinationID, "4");
  }
}

// A send still marked "sending" whose confirmation the conversation manager
// no longer awaits can never finish; one it still tracks (an upload under
// way, a "MSG" not yet confirmed) stays.
void ChatDetailModel::failUntrackedSends() {
  if (!mConversation_) return;
  const auto& tracked = ConversationManager::sharedManager().destinationDict();
  for (const auto& message : mConversation_->messages) {
    if (!message || message->status != data::MsgStatusSending) continue;
    if (message->messageID && tracked.count(*message->messageID)) continue;
    message->status = data::MsgStatusFailed;
    QZDAO::sharedDAO().updateMessageWithStatus(message->messageID, data::MsgStatusFailed);
  }
}

void ChatDetailModel::viewWillAppear() {
  auto& manager = ConversationManager::sharedManager();
  manager.registerConvDelegate(listener_);
  registered_ = true;
  applyConfirmationsWhileHidden();
  if (view_) view_->setTitle(conversationTitle());
  reloadConversation();
  if (view_) view_->scrollToLastRow(true);
  // Read only when a person can see it: an inactive window waits.
  if (isWindowActive()) markShownMessagesRead();
  else readPending_ = true;
}

bool ChatDetailModel::isWindowActive() const {
  const auto* app = core::AppDelegate::shared();
  return !app || app->isApplicationActive();
}

void ChatDetailModel::markShownMessagesRead() {
  readPending_ = false;
  if (destination_.isSingle()) {
    auto c = conversation();
    if (!c || c->conversationType == data::MsgSendTypeSingle) sendMessageReadedAck();
  }
  ConversationManager::sharedManager().updateConversationWithUnreadMsgCount(destination_.destinationID, 0);
}

void ChatDetailModel::viewWillDisappear() {
  auto& manager = ConversationManager::sharedManager();
  // What nobody saw stays unread (the window was inactive all along).
  if (isWindowActive()) manager.updateConversationWithUnreadMsgCount(destination_.destinationID, 0);
  readPending_ = false;
  if (services_.media) services_.media->playSoundStop();
  manager.unregisterConvDelegate(listener_.get());
  registered_ = false;
}

// Confirmations (and failures) that reached the conversation manager while
// the screen was hidden: the pending entries that are no longer sending leave.
void ChatDetailModel::applyConfirmationsWhileHidden() {
  auto c = conversation();
  std::erase_if(lastUnSyncTimeMessage_, [&](const MessageRef& pending) {
    if (c && pending->messageID) {
      for (const auto& held : c->messages) {
        if (held && held != pending && held->messageID == pending->messageID &&
            held->status != data::MsgStatusSending) {
          pending->status = held->status;
          pending->dateTime = held->dateTime;
          break;
        }
      }
    }
    return pending->status != data::MsgStatusSending;
  });
}

// ---- Rows

void ChatDetailModel::reloadConversation() {
  auto c = conversation();
  rows_.rebuild(c ? c->messages : std::vector<MessageRef>{});
  if (view_) view_->reloadAllRows();
}

bool ChatDetailModel::isShowMessageTime(const MessageRef& message) { return rows_.appendSent(message); }

void ChatDetailModel::reloadRowOfMessage(const std::string& messageID) {
  if (auto index = rows_.indexOfMessageID(messageID)) reloadRowKeepingEnd(*index);
}

// A status comes whenever the server or the file client answers, seconds
// after the send: only the person's own send takes them to the end.
void ChatDetailModel::reloadRowKeepingEnd(std::size_t index) {
  if (!view_) return;
  const bool atEnd = view_->restsAtEnd();
  view_->reloadRow(index);
  if (atEnd) view_->scrollToLastRow(true);
}

// ---- Paging

void ChatDetailModel::scrollViewDidScroll(double contentOffsetY) {
  if (contentOffsetY <= -kPullDistance) pullOlderMessages();
}

void ChatDetailModel::pullOlderMessages() {
  if (spinnerShown_) return;
  spinnerShown_ = true;
  if (view_) view_->setPagingSpinnerShown(true);
  paging_.after(kPagingDelay, [this] { loadOldMessage(); });
}

void ChatDetailModel::loadOldMessage() {
  auto hideSpinner = [this] {
    spinnerShown_ = false;
    if (view_) view_->setPagingSpinnerShown(false);
  };
  // One page before the oldest loaded message, through the store's keyset
  // paging. An empty page means everything is shown: the spinner goes and
  // nothing else changes. (Counting the stored messages to learn that costs
  // more than the page itself on a long history.)
  if (!mConversation_) return hideSpinner();
  const std::size_t held = mConversation_->messages.size();
  data::OptionalText anchor = mConversation_->getMessageFormLastMessage();
  if (mConversation_->messages.size() == held) return hideSpinner();
  reloadConversation();
  hideSpinner();
  if (!anchor || anchor->empty()) return;
  if (auto index = rows_.indexOfMessageID(*anchor); index && view_) view_->scrollRowToTop(*index);
}

// ---- Receiving

void ChatDetailModel::receiveMessage(const MessageRef& message) {
  if (!message || message->destinationID != destination_.destinationID) return;
  if (message->direction != data::MsgDirectionIn && message->direction != data::MsgDirectionOut) return;
  auto& manager = ConversationManager::sharedManager();
  const bool incoming = message->direction == data::MsgDirectionIn;
  const std::size_t first = rows_.size();
  rows_.appendReceived(message);
  if (view_) {
    view_->insertRows(first, rows_.size() - first);
    view_->scrollToLastRow(false);
  }
  // Behind another window or minimised, nobody reads it yet: its receipt and
  // the unread reset wait for the window to become active.
  if (!isWindowActive()) {
    readPending_ = true;
    return;
  }
  // Received messages all keep send type 0, so the chat's own type tells a
  // group's or a temporary group's message, which gets no receipt.
  if (incoming && message->msgSendType == data::MsgSendTypeSingle && destination_.isSingle())
    manager.sendMessageReaded(message);
  manager.updateConversationWithUnreadMsgCount(message->destinationID, 0);
}

std::optional<std::size_t> ChatDetailModel::pendingIndex(const std::string& messageID) const {
  for (std::size_t i = 0; i < lastUnSyncTimeMessage_.size(); ++i)
    if (sameIDIgnoringCase(lastUnSyncTimeMessage_[i]->messageID, messageID)) return i;
  return std::nullopt;
}

void ChatDetailModel::didFinishSendMessage(const MessageRef& confirmed) {
  if (!confirmed || !confirmed->messageID) return;
  std::string rowID = *confirmed->messageID;
  if (auto i = pendingIndex(*confirmed->messageID)) {
    MessageRef pending = lastUnSyncTimeMessage_[*i];
    if (pending != confirmed) {
      pending->dateTime = confirmed->dateTime;
      pending->status = confirmed->status;
    }
    rowID = pending->messageID.value_or(rowID);
    lastUnSyncTimeMessage_.erase(lastUnSyncTimeMessage_.begin() + static_cast<std::ptrdiff_t>(*i));
  }
  reloadRowOfMessage(rowID);
}

void ChatDetailModel::didFailSendMessage(const MessageRef& failed) {
  if (!failed || !failed->messageID || failed->destinationID != destination_.destinationID) return;
  if (auto i = pendingIndex(*failed->messageID))
    lastUnSyncTimeMessage_.erase(lastUnSyncTimeMessage_.begin() + static_cast<std::ptrdiff_t>(*i));
  reloadRowOfMessage(*failed->messageID);
}

void ChatDetailModel::downloadFailed(const std::string& guid) {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    MessageRef message = rows_.messageAt(i);
    if (!message || message->attachmentGuid != guid) continue;
    if (message->msgType != data::MsgTypeImage && message->msgType != data::MsgTypeSound) continue;
    if (message->status != data::MsgStatusLoading && message->status != data::MsgStatusNew) continue;
    // In memory only: the next login fetches it again by itself.
    message->status = data::MsgStatusFailed;
    if (view_) view_->reloadRow(i);
  }
}

// The conversation manager fails the sends a lost connection leaves
// unconfirmed (and tells its delegates); here the rows of this screen's
// failed sends are brought up to date.
void ChatDetailModel::refreshFailedSends(const std::vector<MessageRef>& sends) {
  for (const auto& message : sends)
    if (message && message->status == data::MsgStatusFailed && message->messageID)
      reloadRowOfMessage(*message->messageID);
}

std::optional<std::size_t> ChatDetailModel::storeAttachmentStatus(const std::string& guid, std::uint64_t status) {
  auto index = rows_.indexOfAttachmentGuid(guid);
  if (!index) return std::nullopt;
  MessageRef message = rows_.messageAt(*index);
  // What the conversation manager already set and stored is not stored again.
  if (message->status != status) {
    message->status = status;
    QZDAO::sharedDAO().updateMessageWithStatus(message->messageID, status);
  }
  return index;
}

void ChatDetailModel::setAttachmentStatus(const std::string& guid, std::uint64_t status) {
  if (auto index = storeAttachmentStatus(guid, status)) reloadRowKeepingEnd(*index);
}

// ---- Read receipts

// The newest `unreadMsgCount` incoming messages of the conversation, oldest
// first: the loaded ones, then older ones from the store a page at a time.
std::vector<ChatDetailModel::MessageRef> ChatDetailModel::newestUnreadIncoming(
    const data::Conversation& conversation) const {
  const auto wanted = static_cast<std::size_t>(std::max(0, conversation.unreadMsgCount));
  std::vector<MessageRef> found;  // newest first
  if (wanted == 0) return found;
  auto take = [&](const std::vector<MessageRef>& messages) {
    for (auto it = messages.rbegin(); it != messages.rend() && found.size() < wanted; ++it)
      if (*it && (*it)->direction == data::MsgDirectionIn) found.push_back(*it);
  };
  take(conversation.messages);
  auto& store = QZDAO::sharedDAO();
  data::OptionalText anchor;
  if (!conversation.messages.empty() && conversation.messages.front())
    anchor = conversation.messages.front()->messageID;
  bool first = conversation.messages.empty();
  while (found.size() < wanted && store.isOpen()) {
    std::vector<MessageRef> page;
    if (first) {
      page = store.getMessagesWithId(destination_.destinationID);
      first = false;
    } else if (anchor) {
      const auto limit = static_cast<std::int64_t>(std::max<std::size_t>(wanted - found.size(), 10));
      page = store.getMessagesWithIdWithLastMessageID(destination_.destinationID, anchor, limit);
    }
    if (page.empty() || !page.front()) break;
    take(page);
    anchor = page.front()->messageID;
  }
  std::reverse(found.begin(), found.end());
  return found;
}

void ChatDetailModel::sendMessageReadedAck() {
  auto c = conversation();
  if (!c) return;
  auto& manager = ConversationManager::sharedManager();
  for (const auto& message : newestUnreadIncoming(*c)) manager.sendMessageReaded(message);
}

// ---- Sending

void ChatDetailModel::showNewRow(const MessageRef& message) {
  const std::size_t first = rows_.size();
  const bool dateRow = isShowMessageTime(message);
  if (!view_) return;
  if (dateRow) view_->reloadAllRows();
  else view_->insertRows(first, 1);
  view_->scrollToLastRow(true);
}

bool ChatDetailModel::maySend() {
  if (maySendTo(services_, destination_)) return true;
  LOG_INFO("a send to a group the person left refused");
  if (view_) view_->showErrorNotice(platform::localized(core::texts::kNotSentNoLongerAMember));
  return false;
}

void ChatDetailModel::discardPrepared(const std::filesystem::path& file) {
  services_.pool.run([file] {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
  });
}

void ChatDetailModel::joinPending(const MessageRef& message) {
  currentResendMessage_ = message;
  if (!pendingIndex(message->messageID.value_or(""))) lastUnSyncTimeMessage_.push_back(message);
}

void ChatDetailModel::handOver(const MessageRef& message) {
  // One the store did not take shows failed, and its resend writes it first.
  if (!handOverMessage(destination_, message)) didFailSendMessage(message);
}

void ChatDetailModel::sendText(const std::string& typed) {
  auto c = conversation();
  MessageRef message = send_table::textMessage(destination_, c.get(), sender(), typed);
  if (!message || !maySend()) return;
  showNewRow(message);
  joinPending(message);
  handOver(message);
  allSendMessageArray_.push_back(message);
}

ChatDetailModel::MessageRef ChatDetailModel::makeAttachment(const std::string& name, const std::string& guid,
                                                            const std::string& size, std::uint64_t msgType,
                                                            bool isDocFile) {
  auto c = conversation();
  MessageRef message =
      send_table::attachmentMessage(destination_, c.get(), sender(), name, guid, size, msgType, isDocFile);
  allSendFileMessageArray_.push_back(message);
  return message;
}

// Each is checked again by the chat's services once prepared: the person
// may leave the group meanwhile.
void ChatDetailModel::sendPicture(const std::filesystem::path& picture) {
  if (!maySend()) return;
  services_.sends->sendPicture(destination_, picture);
}

void ChatDetailModel::sendCameraPicture(const QImage& picture) {
  if (!maySend()) return;
  services_.sends->sendCameraPicture(destination_, picture);
}

void ChatDetailModel::sendVoice(const std::string& fileName, const std::string& guid) {
  if (!maySend()) {
    if (auto folder = data::ArchiveManager::sharedManager().absoluteFilePath())
      discardPrepared(*folder / (guid + "_" + fileName));
    return;
  }
  services_.sends->sendVoice(destination_, fileName, guid);
}

// A picture or a clip prepared by the chat's services became its message
// while this chat lives (the one it was chosen in, or a later one).
void ChatDetailModel::takePreparedSend(const MessageRef& message, bool showsRow) {
  allSendFileMessageArray_.push_back(message);
  if (showsRow) {
    joinPending(message);
    showNewRow(message);
    handOver(message);
    return;
  }
  // A filmed clip: no row is added here; the rows are rebuilt from the
  // conversation, now when the chat is on screen, else at its next appearance.
  handOver(message);
  if (registered_) {
    reloadConversation();
    if (view_) view_->scrollToLastRow(true);
  }
}

void ChatDetailModel::didGetDownLoadFile(const data::Attachment& attachment) {
  if (!maySend()) return;
  // The picked record keeps its own name: the message names the stored
  // file, where the file client's one rule for downloaded files finds it.
  const auto folder = data::ArchiveManager::sharedManager().absoluteFilePath();
  const std::string name =
      attachment.isDocFile
          ? attachment.attachmentName.value_or("")
          : (folder ? core::FileTransfers::downloadFilePath(*folder, attachment.attachmentGuid, attachment.attachmentName)
                          .filename()
                          .string()
                    : core::FileTransfers::downloadFileName(attachment.attachmentGuid, attachment.attachmentName));
  MessageRef message = makeAttachment(name, attachment.attachmentGuid.value_or(""),
                                      attachment.attachmentSize.value_or(""), data::MsgTypeFile, attachment.isDocFile);
  message->status = isOnline() ? data::MsgStatusSending : data::MsgStatusFailed;
  joinPending(message);
  isShowMessageTime(message);
  if (view_) {
    view_->reloadAllRows();
    view_->scrollToLastRow(true);
  }
  handOver(message);
}

void ChatDetailModel::sendShortVideo(const std::string& path, const std::string& name) {
  if (path.empty()) return;
  if (!maySend()) return discardPrepared(path);
  services_.sends->sendShortVideo(destination_, path, name);
}

// The camera's screens read the device list when they open: a camera plugged
// in since the start is found there, and one unplugged is not offered.
bool ChatDetailModel::hasCamera() const { return services_.capture != nullptr; }

ChatDetailModel::AttachmentAction ChatDetailModel::actionForAttachmentItem(int index) const {
  switch (index) {
    case 0: return hasCamera() ? AttachmentAction::TakePicture : AttachmentAction::NoCameraNotice;
    case 1: return services_.desktop ? AttachmentAction::PickPicture : AttachmentAction::Nothing;
    case 2: {
      auto& store = QZDAO::sharedDAO();
      const bool any = store.isOpen() && !store.getAllDownLoadFile().empty();
      return any ? AttachmentAction::PickDownloadedFile : AttachmentAction::NoFileNotice;
    }
    case 3: return callsOffered() ? AttachmentAction::VideoCall : AttachmentAction::Nothing;
    case 4: return callsOffered() ? AttachmentAction::AudioCall : AttachmentAction::Nothing;
    case 5: return hasCamera() ? AttachmentAction::ShortVideo : AttachmentAction::NoCameraNotice;
    default: return AttachmentAction::Nothing;
  }
}

void ChatDetailModel::offerResend(const MessageRef& message) {
  if (!message || !isOnline() || !maySend()) return;
  currentResendMessage_ = message;
  resendTarget_ = message;
  if (view_) view_->showResendAlert();
}

void ChatDetailModel::resendAlertClicked(int buttonIndex) {
  MessageRef message = std::exchange(resendTarget_, nullptr);
  if (buttonIndex != 0 || !message || !maySend()) return;
  // The same ID, time and file; it awaits its confirmation here again. One
  // whose first store write failed is written first (not sent while it
  // still cannot be: the manager fails it again).
  joinPending(message);
  ConversationManager::sharedManager().resendMessage(message);
  if (message->messageID) reloadRowOfMessage(*message->messageID);
}

// ---- Calls

bool ChatDetailModel::callsOffered() const { return destination_.isSingle() && services_.calls != nullptr; }

void ChatDetailModel::startCall(bool video, rtcsdk::CallPresenter* presenter, rtcsdk::RTCSdkDelegate* views) {
  if (!callsOffered()) return;
  if (!isOnline()) {
    if (view_) view_->showErrorNotice(platform::localized(core::texts::kPleaseCheckTheNetwork));
    return;
  }
  // One call at a time: placed, ringing here, connecting or running.
  if (callRunning_ || services_.calls->hasCall() || ConversationManager::sharedManager().callParty()) {
    if (view_) view_->showErrorNotice(platform::localized(core::texts::kCallInProgress));
    return;
  }
  // No fallback address on this side: without one the call is not placed.
  const auto address = callServerAddress(data::AppPrefsManager::sharedManager().AVAddress, false, "");
  if (!address) {
    if (view_) view_->showErrorNotice(platform::localized(core::texts::kNoCallServer));
    return;
  }
  if (services_.media) services_.media->videoCallingPlay();
  services_.calls->initWithURL(*address);
  const ChatSender me = sender();
  MessageRef request =
      send_table::callControlMessage(destination_, me, data::CallControl::requestContent(video, core::uuidString()));
  ConversationManager::sharedManager().sendRTCMessage(request);
  rtcsdk::RtcParameter parameters;
  parameters.audioOnly = !video;
  parameters.frameRate = 15;
  parameters.quality = rtcsdk::kQualityBase;
  // The SDK answers NO whatever happens: whether it holds the call is what counts.
  services_.calls->callFrom(request->destinationID.value_or(""), request->senderName.value_or(""), parameters,
                            presenter, views);
  callRunning_ = true;
  peerAccepted_ = false;
  lateRefusal_.stop();
  noAnswer_.start(kNoAnswerLimit, false, [this] {
    LOG_INFO("the call was not answered in time");
    hangUp();
    if (view_) view_->showErrorNotice(platform::localized(core::texts::kCallNoAnswer));
  });
  // The SDK may have ended it at once (no call screen, no session...).
  if (!services_.calls->hasCall()) callClosed();
}

void ChatDetailModel::endCall(bool tellPeer) {
  const bool running = std::exchange(callRunning_, false);
  noAnswer_.stop();
  if (running && tellPeer) {
    MessageRef end =
        send_table::callControlMessage(destination_, sender(), data::CallControl::endContent(core::uuidString()));
    ConversationManager::sharedManager().sendRTCMessage(end);
  }
  if (services_.media) services_.media->videoCallingStop();
  if (services_.calls) services_.calls->stopCall();
  if (running) ConversationManager::sharedManager().callEnded();
}

void ChatDetailModel::hangUp() { endCall(true); }

void ChatDetailModel::peerAnswered(const std::string& answer) {
  if (!callRunning_) {
    // The peer's stop came before its refusal: the caller still hears why.
    if (answer == "0" && lateRefusal_.isValid()) {
      lateRefusal_.stop();
      if (view_) view_->showErrorNotice(platform::localized(core::texts::kCallDeclined));
    }
    return;  // any other answer after the end changes nothing
  }
  if (!services_.calls) return;
  if (answer == "1") {
    peerAccepted_ = true;
    noAnswer_.stop();
    if (services_.media) services_.media->videoCallingStop();
    services_.calls->remoteAccept();
  } else if (answer == "0") {
    endCall(false);
    if (view_) view_->showErrorNotice(platform::localized(core::texts::kCallDeclined));
  }
}

void ChatDetailModel::peerEnded() {
  if (!callRunning_) return;
  endCall(false);
}

void ChatDetailModel::callClosed(const std::optional<std::string>& reason) {
  // Ended by the SDK (refused registration, transport or connection lost)
  // with nobody's decision: the peer's screen would ring on, so it hears the end.
  if (!callRunning_) return;
  if (reason == rtcsdk::kReasonStopCommunication) {
    // The peer stopped: its own refusal or "AVEnd" tells this side, and an
    // "AVEnd" from here could end its next call.
    endCall(false);
    if (!peerAccepted_) lateRefusal_.start(kLateRefusal, false, [] {});
    return;
  }
  endCall(true);
  if (reason == rtcsdk::kReasonConnectionLost && view_)
    view_->showErrorNotice(platform::localized(core::texts::kCallConnectionLost));
}

// ---- Links and copy

void ChatDetailModel::linkTapped(const std::string& link, int linkType) {
  switch (static_cast<chat_links::LinkType>(linkType)) {
    case chat_links::LinkType::Url:
      if (auto url = chat_links::browserUrl(link); url && services_.desktop) services_.desktop->openUrl(*url);
      break;
    case chat_links::LinkType::Email:
      if (view_) view_->showEmailSheet(chat_links::emailSheetTitle(link));
      break;
    case chat_links::LinkType::Phone:
      // The desktop cannot dial: a number is copied.
      if (chat_links::isMobileNumber(link) && services_.desktop) services_.desktop->copyText(link);
      break;
  }
}

void ChatDetailModel::emailSheetClicked(const std::string& title, int buttonIndex) {
  const std::string address = chat_links::addressFromSheetTitle(title);
  if (buttonIndex == 1) {
    if (services_.desktop) services_.desktop->copyText(address);
  } else if (buttonIndex == 0) {
    if (!chat_links::openMail(services_.desktop.get(), address) && view_)
      view_->showAlert(platform::localized(core::texts::kNoEmailAccount),
                       platform::localized(core::texts::kSetTheEmailAccount),
                       platform::localized(core::texts::kConfirm));
  }
}

void ChatDetailModel::mailComposeFinished(bool sent) {
  if (sent && view_)
    view_->showAlert(platform::localized(core::texts::kEmailHasBeenSent), "", platform::localized(core::texts::kConfirm));
}

void ChatDetailModel::copyItemMessage(const data::Message& message) {
  if (message.msgType != data::MsgTypeText || !services_.desktop) return;
  services_.desktop->copyText(message.content.value_or(""));
}

}  // namespace screens
