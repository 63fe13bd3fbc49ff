// The receiving side: new-message notices, received messages of every wire
// type, group control and call control.

#include <set>

#include "core/AppDelegate.h"
#include "core/Md5.h"
#include "core/NotificationNames.h"
#include "core/PropertyKeys.h"
#include "core/RequestFields.h"
#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "data/AccountKey.h"
#include "data/AnnouncementAttachInfo.h"
#include "data/AppPrefsManager.h"
#include "data/CallControl.h"
#include "data/ChatPacker.h"
#include "data/ConversationDirectory.h"
#include "data/ConversationManager.h"
#include "data/GroupControlMessage.h"
#include "data/IncomingCallPresenter.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/ReceiveUsers.h"
#include "data/TemporaryGroupKey.h"
#include "platform/Dates.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "platform/Text.h"

namespace data {

namespace names = core::notifications;
namespace props = core::props;

namespace {

constexpr const char* kFileClientReturn = "<FileClient> <RETURN CmdName";
constexpr const char* kBoardNoticeType = "7";

// The account part of an address (before "@").
OptionalText accountPart(const OptionalText& address) {
  if (!address) return std::nullopt;
  return address->substr(0, address->find('@'));
}

bool sameAccountPart(const OptionalText& a, const OptionalText& b) { return sameAccount(accountPart(a), accountPart(b)); }

}  // namespace

// ---- "NTE"

void ConversationManager::handleNTE(const core::KvxCommand& command) {
  if (command.GetArg(1) != "NMSG" || command.GetParamCount() < 5) return;
  std::string messageID = command.GetArg(2).value_or(std::string());
  OptionalText ack = command.GetProp("ack");
  if (command.GetProp(props::kMsgType) == kBoardNoticeType) {
    // Acknowledged once the announcement is stored.
    acks_.awaitAnnouncement(messageID, ack);
    getAnnouncementWithID(messageID);
    return;
  }
  readMsgContent(messageID, command.GetArg(3), command.GetArg(4), command.GetProp("datapath"),
                 command.GetProp("sourcemsgid"), command.GetProp(props::kTalkID), ack);
}

void ConversationManager::readMsgContent(const std::string& messageID, const OptionalText& /*senderAccount*/,
                                         const OptionalText& /*senderName*/, const OptionalText& dataPath,
                                         const OptionalText& /*sourceMsgID*/, const OptionalText& /*talkid*/,
                                         const OptionalText& ack) {
  core::KvxCommand rcm = core::makeCommand(core::verbs::kRCM, {messageID});
  core::putProp(rcm, "datapath", dataPath);
  core::putPlatform(rcm);
  acks_.awaitReply(messageID, ack);
  queue(std::move(rcm));
}

// ---- "RCM"

struct ConversationManager::PendingReceipt {
  std::string messageID;
  MessageRef message;  // placed in its conversation; its body read (on the pool) until `read`
  OptionalText conversationName;
  std::int64_t conversationType = 0;
  std::int64_t wireType = 0;
  std::string receiveUsers;
  OptionalText senderAddress;  // the reply's parameter 3, for the alert
  std::size_t parameterCount = 0;
  // An own message to several people: `message` is what each receiver's
  // record is made from, once read.
  bool ownCopies = false;
  std::vector<OwnCopy> copies;
  bool othersStored = true;  // the records held before it came are stored
  // One for each delivery of the message.
  std::vector<NoticeAcknowledgements::Deferred> acks;
  bool read = false;
  ReadBodyCache::Copy copy;  // of the read, for the pages that show the message
};


void ConversationManager::handleRCM(const core::KvxCommand& command) {
  const std::string messageID = command.GetArg(1).value_or(std::string());
  if (messageID.empty()) {
    LOG_WARN("MSG ID is nil");
    // It answers the oldest request, and nothing better will come for it:
    // that notice must not come back at every login.
    acks_.oldestRequestAnsweredEmpty();
    return;
  }
  acks_.replyArrived(messageID);
  if (receiveReply(command, messageID) == Handled::Acknowledge) acks_.held(messageID);
}

ConversationManager::Handled ConversationManager::receiveReply(const core::KvxCommand& command,
                                                               const std::string& messageID) {
  auto message = std::make_shared<Message>();
  message->messageID = messageID;
  if (auto sender = command.GetProp("sender")) message->sendID = accountKey(*sender);
  message->senderName = command.GetProp(props::kSenderName);
  if (!message->senderName || message->senderName->empty()) {
    if (auto userName = command.GetProp("user-name")) message->senderName = userName;
  }
  const std::int64_t wireType = command.GetPropInt(props::kMsgType);
  message->msgType = static_cast<std::uint64_t>(wireType);
  message->contextType = command.GetProp(props::kContentType);
  message->subject = command.GetProp(props::kSubject);
  message->content = platform::sanitizeUtf8(command.content);
  message->talkId = command.GetProp(props::kTalkID);
  message->receiver = command.GetProp(props::kReceiveUsers);

  if (wireType == MsgSendTypeAV) {
    // A call request delivered again (after a reconnect) rings no second time.
    if (!firstSightOfControl(messageID)) {
      LOG_INFO("call control " << messageID << " delivered again; dropped");
      return Handled::Acknowledge;
    }
    handleAudioChatResponseWithMessage(*message);
  }

  message->dateTime = AppPrefsManager::parseServerTimeToLocal(command.GetProp("senddate"));
  // Without a valid server time the message is dated when it arrived, so it
  // sorts and pages among the others.
  if (!message->dateTime) message->dateTime = platform::nowUnix();
  message->status = MsgStatusDone;

  if (wireType == 3) return receiveConsoleAnnouncement(command, *message);
  // Call control and unknown kinds leave nothing to file.
  if (wireType != 0 && wireType != 1 && wireType != 8 && wireType != 11 && wireType != 14) return Handled::Acknowledge;
  if (wireType == 14) return receiveGroupControl(message);
  if (command.content.starts_with(kFileClientReturn)) return Handled::Acknowledge;

  OptionalText conversationName = message->senderName;
  std::int64_t conversationType = MsgSendTypeSingle;
  // Malformed addressing can never be filed: acknowledged, so it does not
  // come back at every login.
  if (!placeReceivedMessage(command, wireType, message, conversationName, conversationType))
    return Handled::Acknowledge;
  const bool ownCopies = wireType == 1 && isOwnAccount(message->sendID);
  std::vector<OwnCopy> copies;
  if (ownCopies) {
    auto named = ownCopiesOf(command, messageID);
    if (!named) return Handled::Acknowledge;
    copies = std::move(*named);
  }
  // Delivered again while its body is being read: held with it.
  if (auto receipt = pendingReceipt(messageID)) {
    receipt->acks.push_back(acks_.defer(messageID));
    return Handled::Deferred;
  }
  // A server that did not see the acknowledgement delivers the message
  // again (same ID, new ack value): it is the message already held.
  bool othersStored = true;
  if (ownCopies) {
    othersStored = takeOutHeldCopies(copies);
    if (copies.empty()) return othersStored ? Handled::Acknowledge : Handled::NotStored;
    // What every receiver's record is made from: a sent message as its
    // peer's chat shows it, read as one (the reply's receivers are no
    // input of the records' reads).
    message->msgType = MsgTypeText;
    message->receiver.reset();
    message->direction = MsgDirectionOut;
    message->isMoreDevieceMsg = true;
  } else {
    switch (holding(messageID, message->destinationID)) {
      case Holding::Stored:
        LOG_INFO("message " << messageID << " delivered again; dropped");
        return Handled::Acknowledge;
      case Holding::Unstored:
        return Handled::NotStored;
      case Holding::None:
        break;
    }
  }

  const OptionalText senderAddress = command.GetArg(3);
  const std::size_t parameterCount = command.GetParamCount();
  const bool large = message->content && message->content->size() >= kBodyReadOnPool;
  if (!large && receipts_.empty()) {
    message->parseMessageContent();
    if (ownCopies) return fileOwnCopies(*message, QZDAO::copyOfReadBody(*message), copies, othersStored);
    return fileReceived(message, QZDAO::copyOfReadBody(*message), conversationName, conversationType, senderAddress,
                        parameterCount);
  }
  auto receipt = std::make_shared<PendingReceipt>();
  receipt->messageID = messageID;
  receipt->message = message;
  receipt->conversationName = conversationName;
  receipt->conversationType = conversationType;
  receipt->wireType = wireType;
  receipt->receiveUsers = command.GetProp(props::kReceiveUsers).value_or(std::string());
  receipt->senderAddress = senderAddress;
  receipt->parameterCount = parameterCount;
  receipt->ownCopies = ownCopies;
  receipt->copies = std::move(copies);
  receipt->othersStored = othersStored;
  receipt->acks.push_back(acks_.defer(messageID));
  receipts_.push_back(receipt);
  if (!large) {
    // Read now; filed after the one being read.
    message->parseMessageContent();
    receipt->copy = QZDAO::copyOfReadBody(*message);
    receipt->read = true;
    return Handled::Deferred;
  }
  // Nothing else sees the record, nor the copy of its read, until it is filed.
  pool_.run(
      [receipt] {
        receipt->message->parseMessageContent();
        receipt->copy = QZDAO::copyOfReadBody(*receipt->message);
      },
      [this, alive = std::weak_ptr<bool>(alive_), receipt] {
        auto flag = alive.lock();
        if (!flag || !*flag) return;
        receipt->read = true;
        fileReadReceipts();
      });
  return Handled::Deferred;
}

std::shared_ptr<ConversationManager::PendingReceipt> ConversationManager::pendingReceipt(
    const std::string& messageID) const {
  for (const auto& receipt : receipts_)
    if (receipt->messageID == messageID) return receipt;
  return nullptr;
}

void ConversationManager::fileReadReceipts() {
  while (!receipts_.empty() && receipts_.front()->read) {
    std::shared_ptr<PendingReceipt> receipt = std::move(receipts_.front());
    receipts_.pop_front();
    if (fileReceipt(*receipt) != Handled::Acknowledge) continue;
    for (auto& ack : receipt->acks) ack.release();
  }
}

ConversationManager::Handled ConversationManager::fileReceipt(PendingReceipt& receipt) {
  const MessageRef& message = receipt.message;
  if (receipt.ownCopies) return fileOwnCopies(*message, std::move(receipt.copy), receipt.copies, receipt.othersStored);
  // Keyed by its members: a temporary group whose first message, filed
  // meanwhile, started its conversation has it under that key.
  if (receipt.wireType == 8 && (!message->talkId || message->talkId->empty()))
    message->destinationID = isFindtheConverasationID(receipt.receiveUsers);
  return fileReceived(message, std::move(receipt.copy), receipt.conversationName, receipt.conversationType,
                      receipt.senderAddress, receipt.parameterCount);
}

ConversationManager::Handled ConversationManager::fileReceived(const MessageRef& message, ReadBodyCache::Copy read,
                                                               const OptionalText& conversationName,
                                                               std::int64_t conversationType,
                                                               const OptionalText& senderAddress,
                                                               std::size_t parameterCount) {
  // Its chat's pages show it from what this read made of it, not by reading a large body again.
  if (message->messageID) store_.rememberReadBody(*message->messageID, std::move(read));
  if (message->attachmentGuid && !message->attachmentGuid->empty()) msgDict_[*message->attachmentGuid] = message;
  const bool stored = handleRecvMessage(message, conversationName, conversationType);
  tellDelegates([&](ConversationManagerDelegate& d) { d.receiveMessage(message); });
  alertNewMessage(senderAddress, parameterCount, message->destinationID.value_or(std::string()));
  return stored ? Handled::Acknowledge : Handled::NotStored;
}

// Sets the message's conversation (key, name, type) by its wire type and
// marks own messages sent from another device. False (logged) when the
// addressing is malformed: the message is dropped.
bool ConversationManager::placeReceivedMessage(const core::KvxCommand& command, std::int64_t wireType,
                                               const MessageRef& message, OptionalText& conversationName,
                                               std::int64_t& conversationType) {
  const std::string receiveUsers = command.GetProp(props::kReceiveUsers).value_or(std::string());
  if (wireType == 11) {
    auto talk = GroupTalkID::read(message->talkId.value_or(std::string()));
    if (!talk) return false;
    message->destinationID = talk->groupID;
    conversationName = talk->name;
    conversationType = MsgSendTypeGroup;
  } else if (wireType == 8) {
    // The group as its members' clients name it: its talk ID, else its members.
    const std::string members = ReceiveUsers::accountListText(receiveUsers);
    const bool hasTalkID = message->talkId && !message->talkId->empty();
    const std::string talkID = hasTalkID ? *message->talkId : members;
    if (talkID.empty()) {
      LOG_WARN("temporary-group message without talk ID or receivers dropped");
      return false;
    }
    if (namesAnotherKindOfConversation(talkID)) {
      LOG_WARN("temporary-group message under the key of a person, a group or another kind of chat dropped");
      return false;
    }
    // Filed under a key of its own; replies go to its members.
    message->receiver = members;
    message->destinationID =
        hasTalkID ? TemporaryGroupKey::ofTalkID(talkID) : isFindtheConverasationID(receiveUsers);
    conversationName = isFindtheConverasationName(receiveUsers);
    conversationType = MsgSendTypeTempGroup;
  } else {
    // A person's chat is keyed by the bare account, whatever spelling
    // ("Bob", "bob@corp.example") the server gives the sender.
    message->destinationID = directoryKey(message->sendID.value_or(std::string()));
    conversationType = MsgSendTypeSingle;
  }

  if (!isOwnAccount(message->sendID) || wireType == 1) return true;
  if (wireType == 0) {
    // The own message to a peer: the peer is the first receive-users field.
    std::string_view users = receiveUsers;
    std::size_t semicolon = users.find(';');
    std::string peer = std::string(users.substr(0, semicolon));
    if (peer.empty()) {
      LOG_WARN("own message from another device without its receiver dropped");
      return false;
    }
    OptionalText peerName;
    if (semicolon != std::string_view::npos) {
      std::string_view rest = users.substr(semicolon + 1);
      peerName = std::string(rest.substr(0, rest.find(';')));
    }
    message->sendID = accountKey(peer);
    message->senderName = peerName;
    conversationName = peerName;
    message->destinationID = directoryKey(peer);
  }
  message->isMoreDevieceMsg = true;
  message->direction = MsgDirectionOut;
  return true;
}

bool ConversationManager::namesAnotherKindOfConversation(const std::string& key) {
  // A temporary group's talk ID is a UUID, or without one its members'
  // accounts joined by ";": never a person's account or a group's ID. (Its
  // chat is apart whatever the talk ID; one naming a person or a group the
  // account knows is a stranger's trap all the same.)
  if (directory_.knowsPerson(key) || directory_.knowsGroup(key)) return true;
  auto kindOf = [this](const std::string& id) -> std::optional<std::int64_t> {
    if (id.empty()) return std::nullopt;
    ConversationRef held = conversationWithCustomerGID(id);
    if (!held) held = store_.getConversationWithID(id);
    if (!held) return std::nullopt;
    return held->conversationType;
  };
  if (auto kind = kindOf(key); kind && *kind != MsgSendTypeTempGroup) return true;
  // A person's chat is keyed by the bare account.
  const std::string person = directoryKey(key);
  if (person != key)
    if (auto kind = kindOf(person); kind && *kind == MsgSendTypeSingle) return true;
  return false;
}

bool ConversationManager::isOwnAccount(const OptionalText& account) const {
  // A sender may be named with its "@domain".
  return sameDirectoryAccount(account, myUser_.myUserInfo()->userAccount);
}

ConversationManager::Holding ConversationManager::holding(const std::string& messageID,
                                                          const OptionalText& conversationID) {
  if (auto kept = unstored_.find(messageID); kept != unstored_.end()) {
    const UnstoredMessage entry = kept->second;
    auto conversation = conversationWithCustomerGID(entry.conversationID);
    if (!conversation || !entry.message) {
      unstored_.erase(kept);
      return Holding::None;
    }
    // The record as memory holds it, with its conversation's row, last time
    // and unread count as memory has them: it was counted and shown when it
    // first came.
    if (!store_.addMessageWithConversation(*conversation, *entry.message)) {
      LOG_WARN("message " << messageID << " delivered again and still not stored");
      return Holding::Unstored;
    }
    LOG_INFO("message " << messageID << " delivered again; the record kept in memory is stored now");
    unstored_.erase(messageID);
    return Holding::Stored;
  }
  if (conversationID && findSentMessage(messageID, *conversationID)) return Holding::Stored;
  // Also one whose chat was deleted: a delivery again brings no chat back.
  return store_.hadMessage(messageID) ? Holding::Stored : Holding::None;
}

bool ConversationManager::hasSeenControl(const std::string& messageID) {
  return seenCallControl_.count(messageID) || store_.hasCallControl(messageID);
}

bool ConversationManager::firstSightOfControl(const std::string& messageID) {
  if (seenCallControl_.count(messageID)) return false;
  // Seen in an earlier session over this store: a restart is no new call
  // and no new change of a group.
  if (store_.noteCallControl(messageID) == false) return false;
  seenCallControl_.insert(messageID);
  seenCallControlOrder_.push_back(messageID);
  // Redelivery follows soon after the first delivery; older IDs are let go.
  if (seenCallControlOrder_.size() > kSeenCallControlLimit) {
    seenCallControl_.erase(seenCallControlOrder_.front());
    seenCallControlOrder_.pop_front();
  }
  return true;
}

// The ID of one receiver's record of an own message to several people: the
// same for every delivery of that message, so a second delivery finds it.
std::string ConversationManager::ownCopyID(const std::string& replyID, const std::string& receiver) {
  return platform::toUpperAscii(core::MD5(replyID + "\n" + accountKey(receiver)));
}

std::optional<std::vector<ConversationManager::OwnCopy>> ConversationManager::ownCopiesOf(
    const core::KvxCommand& command, const std::string& replyID) {
  const std::size_t each = command.content.size() + kOwnCopyRecordBytes;
  std::vector<OwnCopy> copies;
  std::set<std::string> chats;
  for (const auto& entry : ReceiveUsers::entries(command.GetProp(props::kReceiveUsers).value_or(std::string()))) {
    std::string chat = directoryKey(entry.account);
    // One record for each receiver's conversation, however often it is named.
    if (chat.empty() || !chats.insert(chat).second) continue;
    if (each > kOwnCopiesMaxBytes / (copies.size() + 1)) {
      LOG_WARN("own message " << replyID << " of " << command.content.size()
                              << " bytes to more receivers than its records may take dropped");
      return std::nullopt;
    }
    std::string receiver = accountKey(entry.account);
    copies.push_back({ownCopyID(replyID, receiver), std::move(receiver), std::move(chat), entry.name});
  }
  return copies;
}

bool ConversationManager::takeOutHeldCopies(std::vector<OwnCopy>& copies) {
  bool allStored = true;
  std::erase_if(copies, [&](const OwnCopy& copy) {
    const Holding held = holding(copy.id, copy.chat);
    if (held == Holding::Unstored) allStored = false;
    else if (held == Holding::Stored) LOG_INFO("own copy " << copy.id << " delivered again; dropped");
    return held != Holding::None;
  });
  return allStored;
}

ConversationManager::Handled ConversationManager::fileOwnCopies(const Message& read, ReadBodyCache::Copy readCopy,
                                                                const std::vector<OwnCopy>& copies,
                                                                bool othersStored) {
  // Each record's chat shows it from this one read, not by reading a large body again.
  if (!readCopy.empty()) {
    std::vector<std::string> ids;
    ids.reserve(copies.size());
    for (const auto& copy : copies) ids.push_back(copy.id);
    store_.rememberReadBody(std::move(ids), std::move(readCopy));
  }
  bool allStored = othersStored;
  for (const auto& target : copies) {
    auto copy = std::make_shared<Message>(read);
    copy->messageID = target.id;
    copy->sendID = target.receiver;
    copy->senderName = target.name;
    copy->destinationID = target.chat;
    for (auto& piece : copy->mMessageFileArr) piece = ownFilePiece(piece);
    if (copy->attachmentGuid && !copy->attachmentGuid->empty()) msgDict_[*copy->attachmentGuid] = copy;
    if (!handleRecvMessage(copy, target.name, MsgSendTypeSingle)) allStored = false;
    tellDelegates([&](ConversationManagerDelegate& d) { d.receiveMessage(copy); });
  }
  return allStored ? Handled::Acknowledge : Handled::NotStored;
}

bool ConversationManager::handleRecvMessage(const MessageRef& message, const OptionalText& conversationName,
                                            std::int64_t type) {
  if (!message) return false;
  const bool stored = addMessage(message, message->destinationID, conversationName, type);
  notifications_.post(names::kNewIMNotification, message->destinationID.value_or(std::string()));
  return stored;
}

bool ConversationManager::isShownOnTop(const std::string& conversationID) const {
  for (const auto& weak : mConvMgrDelegates_)
    if (auto delegate = weak.lock(); delegate && delegate->showsConversation(conversationID)) return true;
  return false;
}

void ConversationManager::alertNewMessage(const OptionalText& address, std::size_t parameterCount,
                                          const std::string& conversationID) {
  if (parameterCount >= 4 && address && address->find('@') != std::string::npos &&
      sameAccountPart(address->substr(0, address->find('@')), app_.userAccount()))
    return;
  // The active window with this chat on top shows the message itself.
  if (app_.isApplicationActive() && isShownOnTop(conversationID)) return;
  if (localNotifier_) localNotifier_(platform::localized(core::texts::kReceivedANewMessage));
  media_.messageNotifyBySound();
  media_.messageNotifyByVibrate();
}

// ---- Console announcements (wire type "3")

ConversationManager::Handled ConversationManager::receiveConsoleAnnouncement(const core::KvxCommand& command,
                                                                             const Message& message) {
  // Delivered again: the stored one stays as it is, read or not.
  if (store_.hasAnnouncement(*message.messageID)) {
    LOG_INFO("announcement " << *message.messageID << " delivered again; dropped");
    return Handled::Acknowledge;
  }
  // Kept in memory after its write failed: held once this delivery has
  // written it (it was listed when it first came).
  if (auto kept = annDict_.find(*message.messageID); kept != annDict_.end() && kept->second) {
    if (!store_.addAnnouncement({kept->second})) return Handled::NotStored;
    LOG_INFO("announcement " << *message.messageID << " delivered again; the one kept in memory is stored now");
    return Handled::Acknowledge;
  }
  auto ann = std::make_shared<Announcement>();
  OptionalText attachInfo = command.GetProp("attachment");
  if (attachInfo) ann->attachments = attachmentsOfAttachInfo(*attachInfo);
  ann->annID = message.messageID;
  ann->subject = std::string(core::texts::kConsoleAnnouncementSubject);
  ann->createName = command.GetArg(4);
  ann->createAccount = message.sendID;
  ann->annType = AnnTypeConsole;
  ann->content = message.content;
  ann->createDate = message.dateTime;
  ann->attachInfo = attachInfo;
  annDict_[*ann->annID] = ann;
  const bool stored = store_.addAnnouncement({ann});
  notifications_.post(names::kRefreshAnnoucementListCtrl);
  return stored ? Handled::Acknowledge : Handled::NotStored;
}

// ---- Group control (wire type "14")

ConversationManager::Handled ConversationManager::receiveGroupControl(const MessageRef& message) {
  const std::string content = message->content.value_or(std::string());
  if (content.empty()) return Handled::Acknowledge;
  auto kind = GroupControlMessage::kindOf(content);
  if (kind != GroupControlMessage::Kind::Add && kind != GroupControlMessage::Kind::Delete &&
      kind != GroupControlMessage::Kind::Rename && kind != GroupControlMessage::Kind::Dissolve)
    return Handled::Acknowledge;
  auto groupID = GroupControlMessage::groupIDOf(*message);
  if (!groupID) {
    LOG_WARN("group-control message without its group ignored");
    return Handled::Acknowledge;
  }
  if (!message->sendID || message->sendID->empty()) {
    LOG_WARN("group-control message without sender ignored");
    return Handled::Acknowledge;
  }
  // Delivered again after it was decided (its acknowledgement was not
  // seen): the group's screens heard it already.
  if (hasSeenControl(*message->messageID)) {
    LOG_INFO("group control " << *message->messageID << " delivered again; dropped");
    return Handled::Acknowledge;
  }
  // Acted on once the server confirms it (the directory may first have to
  // ask for the member list or the group list, and ask again). Its ID is
  // remembered, and its notice acknowledged, only once it is decided: a
  // program that stops while asking hears the message again and asks again.
  ConversationDirectory::GroupControlClaim claim;
  claim.groupID = *groupID;
  claim.sender = *message->sendID;
  claim.kind = kind;
  claim.affectedAccount = GroupControlMessage::affectedAccountOf(content);
  claim.newName = GroupControlMessage::newNameOf(content);
  claim.messageID = *message->messageID;
  NoticeAcknowledgements::Deferred ack = acks_.defer(*message->messageID);
  directory_.confirmGroupControl(claim, [this, alive = std::weak_ptr<bool>(alive_), message, kind,
                                         ack](bool confirmed) mutable {
    auto flag = alive.lock();
    if (!flag || !*flag) return;
    // Each delivery is decided (a delivery again while asking joins that
    // asking): the first decided is heard, every one is acknowledged.
    const bool first = firstSightOfControl(*message->messageID);
    ack.release();  // acknowledged once decided, either way
    if (first && confirmed) postGroupControl(kind, message);
  });
  return Handled::Deferred;
}

void ConversationManager::postGroupControl(GroupControlMessage::Kind kind, const MessageRef& message) {
  std::any object = message;
  switch (kind) {
    case GroupControlMessage::Kind::Rename:
      notifications_.post(names::kNotificationGroupReName, object);
      break;
    case GroupControlMessage::Kind::Add:
      notifications_.post(names::kGroupInformationChange, object);
      break;
    case GroupControlMessage::Kind::Delete:
      notifications_.post(names::kDeleteGroupMember, object);
      notifications_.post(names::kGroupInformationChange, object);
      break;
    // The group's chat and settings end their member's part in it.
    case GroupControlMessage::Kind::Dissolve:
      notifications_.post(names::kGroupInformationChange, object);
      break;
    default:
      break;
  }
}

// ---- Call control (wire type "10086")

// A call may only come from a one-to-one peer: another account, writing to
// the own account alone, outside any group.
bool ConversationManager::isOneToOneFromPeer(const Message& message) const {
  if (!message.sendID || message.sendID->empty() || isOwnAccount(message.sendID)) return false;
  if (message.talkId && !message.talkId->empty()) return false;
  if (message.receiver && !message.receiver->empty()) {
    std::string_view users = *message.receiver;
    if (users.find('|') != std::string_view::npos) return false;
    if (!isOwnAccount(std::string(users.substr(0, users.find(';'))))) return false;
  }
  return true;
}

bool ConversationManager::isCallParty(const OptionalText& account) const {
  return callParty_ && sameAccountPart(account, callParty_);
}

void ConversationManager::handleAudioChatResponseWithMessage(const Message& message) {
  const CallControl call = CallControl::read(message.content.value_or(std::string()));
  if (call.kind == CallControl::Kind::Unknown) return;
  if (!isOneToOneFromPeer(message)) {
    LOG_WARN("call control from outside a one-to-one conversation ignored");
    return;
  }
  if (call.isRequest()) {
    // Busy: a call is ringing or running. Nothing rings or shows; the
    // inviter hears a refusal and the running call keeps its party.
    if (callParty_) {
      LOG_INFO("call request while a call is in progress answered busy");
      // Straight to the queue: this refusal is no end of the running call,
      // even when its party asked again.
      const std::string busy =
          CallControl::answerContent(call.kind == CallControl::Kind::VideoRequest, false, core::uuidString());
      queueMessagePacket(
          ChatPacker::messageRTCPacket(*CallControl::makeMessage(*message.sendID, myUser_.currentAccount(), busy)), {},
          SentMessageLedger::Kind::CallControl);
      return;
    }
    callParty_ = message.sendID;
    endedCallParty_.reset();
    media_.videoCallingPlay();
    IncomingCall incoming;
    incoming.RTCcontent = call.kindText;
    incoming.caller = message.sendID;
    incoming.callerName = message.senderName;
    if (!callPresenter_ || !callPresenter_->presentIncomingCall(incoming))
      LOG_INFO("no screen to show the incoming call on");
    return;
  }
  if (!isCallParty(message.sendID)) {
    // The refusal of the call that just ended, slower than the call
    // server's stop: the caller's screen still says the call was declined.
    if (call.isAnswer() && call.value && *call.value != "1" && endedCallParty_ &&
        sameAccountPart(message.sendID, endedCallParty_)) {
      notifications_.post(names::kRecieviCallingFromOthers, std::any(*call.value));
      return;
    }
    LOG_WARN("call control from someone outside the call in progress ignored");
    return;
  }
  if (call.isAnswer()) {
    if (!call.value) {
      LOG_WARN("call answer without its value ignored");
      return;
    }
    notifications_.post(names::kRecieviCallingFromOthers, std::any(*call.value));
    if (*call.value != "1") endCall();
    return;
  }
  notifications_.post(names::kAVEnd, std::any(std::string(CallControl::kAVEnd)));
  endCall();
}

}  // namespace data
