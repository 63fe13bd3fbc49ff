#include "data/ConversationManager.h"

#include <algorithm>

#include "core/NotificationNames.h"
#include "core/SharedInstance.h"
#include "core/Verbs.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/ReceiveUsers.h"
#include "data/TemporaryGroupKey.h"
#include "platform/Logger.h"

namespace data {

namespace names = core::notifications;

ConversationManager::ConversationManager(platform::RunLoop& loop, platform::GlobalPool& pool,
                                         platform::NotificationCenter& notifications,
                                         core::UnpackParse& dispatcher, core::NetworkHandler& network,
                                         core::AppDelegate& app, QZDAO& store, MyUserManager& myUser,
                                         AppPrefsManager& prefs, ArchiveManager& archive,
                                         ConversationDirectory& directory, MultimediaManager& media)
    : loop_(loop),
      pool_(pool),
      notifications_(notifications),
      dispatcher_(dispatcher),
      network_(network),
      app_(app),
      store_(store),
      myUser_(myUser),
      prefs_(prefs),
      archive_(archive),
      directory_(directory),
      media_(media),
      acks_(
          loop, [this] { return store_.makeDurable(); }, [this](const std::string& ack) { sendMessageAck(ack); }) {
  namespace verbs = core::verbs;
  for (const char* verb : {verbs::kNTE, verbs::kRCM, verbs::kMSG, verbs::kLBD, verbs::kRBD, verbs::kSHU,
                           verbs::kDPU, verbs::kSHO, verbs::kERR})
    dispatcher_.registerResponseDelegate(this, verb);
  auto on = [this](const char* name, void (ConversationManager::*handler)(const platform::Notification&)) {
    observers_.push_back(
        notifications_.observe(name, [this, handler](const platform::Notification& n) { (this->*handler)(n); }));
  };
  on(names::kNoticationFileUploadData, &ConversationManager::finishUpload);
  on(names::kNoticationFileUploadFail, &ConversationManager::failUpload);
  on(names::kNoticationFileGetData, &ConversationManager::finishDownload);
  // A failed download keeps its message waiting: a retry's end is recorded.
  // The end of the connection fails the sends it leaves unconfirmed.
  network_.registerNetworkDelegate(this);
  droppedListener_ =
      network_.addDroppedCommandsListener([this](const std::vector<core::KvxCommand>& d) { commandsDropped(d); });
}

ConversationManager::~ConversationManager() {
  *alive_ = false;
  network_.removeDroppedCommandsListener(droppedListener_);
  network_.unregisterNetworkDelegate(this);
  dispatcher_.unregisterAllResponseDelegate(this);
}

ConversationManager& ConversationManager::sharedManager() {
  return core::SharedInstance<ConversationManager>::require();
}

bool ConversationManager::onMainThread(std::function<void()> task) {
  if (loop_.isMainThread()) return true;
  loop_.post([alive = std::weak_ptr<bool>(alive_), task = std::move(task)] {
    auto flag = alive.lock();
    if (flag && *flag) task();
  });
  return false;
}

void ConversationManager::queue(core::KvxCommand command) { network_.intoSendQueue(std::move(command)); }

void ConversationManager::registerConvDelegate(const std::shared_ptr<ConversationManagerDelegate>& delegate) {
  if (!delegate) return;
  if (!onMainThread([this, weak = std::weak_ptr<ConversationManagerDelegate>(delegate)] {
        if (auto d = weak.lock()) registerConvDelegate(d);
      }))
    return;
  std::erase_if(mConvMgrDelegates_, [](const auto& w) { return w.expired(); });
  for (const auto& w : mConvMgrDelegates_)
    if (w.lock() == delegate) return;
  mConvMgrDelegates_.push_back(delegate);
}

void ConversationManager::unregisterConvDelegate(const ConversationManagerDelegate* delegate) {
  if (!onMainThread([this, delegate] { unregisterConvDelegate(delegate); })) return;
  std::erase_if(mConvMgrDelegates_, [delegate](const auto& w) {
    auto d = w.lock();
    return !d || d.get() == delegate;
  });
}

void ConversationManager::tellDelegates(const std::function<void(ConversationManagerDelegate&)>& call) {
  // A copy: a delegate may register or unregister while it is being told.
  auto delegates = mConvMgrDelegates_;
  for (const auto& weak : delegates)
    if (auto d = weak.lock()) call(*d);
}

void ConversationManager::handleResponse(const core::KvxCommand& command) {
  namespace verbs = core::verbs;
  const std::string& verb = command.cmdName;
  if (verb == verbs::kNTE) handleNTE(command);
  else if (verb == verbs::kRCM) handleRCM(command);
  else if (verb == verbs::kMSG) handleMSG(command);
  else if (verb == verbs::kLBD) handleLBD(command);
  else if (verb == verbs::kRBD) handleRBD(command);
  else if (verb == verbs::kSHU) handleSHU(command);
  else if (verb == verbs::kSHO) handleSHO(command);
  else if (verb == verbs::kDPU) notifications_.post(names::kNotificationLoginOut);
  else if (verb == verbs::kERR) handleERR(command);
}

// ---- Conversations

bool ConversationManager::addMessage(const MessageRef& message, const OptionalText& conversationID,
                                     const OptionalText& conversationName, std::int64_t conversationType) {
  if (!message) return false;
  if (!onMainThread([=, this] { addMessage(message, conversationID, conversationName, conversationType); }))
    return false;
  if (!conversationID || conversationID->empty()) {
    LOG_WARN("message without a conversation ID not filed");
    return false;
  }
  // A temporary group's messages go under its own key, and only they do:
  // no person's or group's message reaches a temporary group, or back.
  const bool temporaryGroup = conversationType == MsgSendTypeTempGroup;
  if (temporaryGroup != TemporaryGroupKey::isKey(*conversationID)) {
    LOG_WARN("message not filed: its conversation's key is not of its kind");
    return false;
  }
  ConversationRef conversation = conversationWithCustomerGID(conversationID);
  const bool held = conversation != nullptr;
  if (!held) conversation = store_.getConversationWithID(conversationID);
  // Nor into a conversation of another kind under that key: a store whose
  // upgrade has not run yet may still hold a temporary group under a
  // person's key (the next opening tries the upgrade again).
  if (conversation && conversation->conversationType != conversationType) {
    LOG_WARN("message not filed: the conversation under its key is of another kind");
    return false;
  }
  if (conversation && !held) {
    // Stored but not held (a load that failed, or a screen filing before
    // it): held from now on, with its newest page, so memory and store agree.
    conversation->messages = store_.getMessagesWithId(conversationID);
    conversationDict_[*conversationID] = conversation;
  }
  bool stored = false;
  if (conversation) {
    // The message, its conversation's last time and unread count: one write.
    bool countAsUnread = conversation->appendMessage(message);
    stored = store_.addMessageWithBookkeeping(*message, conversationID, countAsUnread);
  } else {
    // Without a name the conversation is called by its ID (a temporary group by its talk ID).
    OptionalText name = conversationName && !conversationName->empty()
                            ? conversationName
                            : OptionalText(TemporaryGroupKey::talkIDOf(*conversationID));
    conversation =
        Conversation::make(conversationID, name, message, conversationType, message->talkId, message->receiver);
    conversationDict_[*conversationID] = conversation;
    // The new conversation and its first message: one write, as for later messages.
    stored = store_.addConversationWithMessage(*conversation, *message);
  }
  // Kept in memory all the same (a screen may show it already): marked, so
  // that a later delivery writes this record instead of filing another.
  if (!stored && message->messageID) unstored_[*message->messageID] = {message, *conversationID};
  return stored;
}

ConversationManager::ConversationRef ConversationManager::conversationWithCustomerGID(
    const OptionalText& conversationID) const {
  if (!conversationID) return nullptr;
  auto it = conversationDict_.find(*conversationID);
  return it == conversationDict_.end() ? nullptr : it->second;
}

void ConversationManager::addConversation(const ConversationRef& conversation) {
  if (!conversation || !conversation->conversationID) return;
  conversationDict_[*conversation->conversationID] = conversation;
  store_.addConversation(*conversation);
}

void ConversationManager::loadAllConversation() {
  if (!onMainThread([this] { loadAllConversation(); })) return;
  // Every appearance of the list reloads: the whole rows are read only when
  // the store holds a conversation not held yet.
  const auto stored = store_.getAllConversationIDs();
  if (std::all_of(stored.begin(), stored.end(), [this](const std::string& id) { return conversationDict_.count(id); }))
    return;
  for (const auto& conversation : store_.getAllConversations()) {
    if (!conversation || !conversation->conversationID) continue;
    if (conversationDict_.count(*conversation->conversationID)) continue;
    conversation->messages = store_.getMessagesWithId(conversation->conversationID);
    conversationDict_[*conversation->conversationID] = conversation;
  }
}

void ConversationManager::removeConversationByID(const OptionalText& conversationID) {
  if (!conversationID) return;
  if (!onMainThread([=, this] { removeConversationByID(conversationID); })) return;
  conversationDict_.erase(*conversationID);
  std::erase_if(unstored_, [&](const auto& entry) { return entry.second.conversationID == *conversationID; });
  store_.removeConversationID(conversationID);
  store_.removeAllMessageByConversationID(conversationID);
}

void ConversationManager::updateConversationWithUnreadMsgCount(const OptionalText& conversationID,
                                                                std::int32_t count) {
  if (!onMainThread([=, this] { updateConversationWithUnreadMsgCount(conversationID, count); })) return;
  auto conversation = conversationWithCustomerGID(conversationID);
  if (!conversation) return;
  conversation->unreadMsgCount = count;
  store_.updateConversationWithUnreadMsgCount(conversationID, count);
}

void ConversationManager::updateConversationWithConName(const OptionalText& conversationID,
                                                         const OptionalText& name) {
  if (!onMainThread([=, this] { updateConversationWithConName(conversationID, name); })) return;
  auto conversation = conversationWithCustomerGID(conversationID);
  if (!conversation) return;
  conversation->conversationName = name;
  store_.updateConversationWithConName(conversationID, name);
}

void ConversationManager::clean() {
  if (!onMainThread([this] { clean(); })) return;
  // Their confirmations (and uploads) can no longer finish in this session;
  // the account's store is still open.
  std::vector<MessageRef> pending;
  for (const auto& [id, message] : pendingSends_)
    if (message) pending.push_back(message);
  for (const auto& message : pending) failSend(message);
  msgDict_.clear();
  conversationDict_.clear();
  unstored_.clear();
  annDict_.clear();
  destinationDict_.clear();
  pendingSends_.clear();
  sentMessages_.takeAll();
  seenCallControl_.clear();
  seenCallControlOrder_.clear();
  failedSends_.clear();
  mSearchResultArr_.clear();
  callParty_.reset();
  endedCallParty_.reset();
  callSends_.clear();
  // Messages still being read are not this session's any more: the server
  // delivers them again, not acknowledged.
  receipts_.clear();
  acks_.connectionEnded();
}

std::int32_t ConversationManager::unreadMessageCount() const {
  std::int32_t total = 0;
  for (const auto& [id, conversation] : conversationDict_)
    if (conversation) total += conversation->unreadMsgCount;
  return total;
}

std::string ConversationManager::isFindtheConverasationID(const std::string& receiveUsers) const {
  std::string list = ReceiveUsers::accountListText(receiveUsers);
  auto wanted = ReceiveUsers::accountSet(list);
  if (wanted.empty()) return TemporaryGroupKey::ofTalkID(list);
  // Only temporary groups' keys: a person's chat of the one account named is no match.
  for (const auto& [key, conversation] : conversationDict_)
    if (TemporaryGroupKey::isKey(key) && ReceiveUsers::accountSet(TemporaryGroupKey::talkIDOf(key)) == wanted)
      return key;
  return TemporaryGroupKey::ofTalkID(list);
}

OptionalText ConversationManager::isFindtheConverasationName(const std::string& receiveUsers) const {
  const auto& me = myUser_.myUserInfo();
  return ReceiveUsers::groupName(receiveUsers, me->userAccount.value_or(std::string()),
                                 me->userName.value_or(std::string()));
}

}  // namespace data
