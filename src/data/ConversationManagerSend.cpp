// The sending side: chat and call-control messages, their confirmation,
// acknowledgements, read receipts and the file transfers of attachments.
#include <algorithm>

#include "core/AppDelegate.h"
#include "core/FileTransferRecord.h"
#include "core/FileUploader.h"
#include "core/NotificationNames.h"
#include "core/PropertyKeys.h"
#include "core/RequestFields.h"
#include "core/RequestOUT.h"
#include "core/ResponseERR.h"
#include "core/Verbs.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/CallControl.h"
#include "data/ChatPacker.h"
#include "data/ConversationDirectory.h"
#include "data/ConversationManager.h"
#include "data/GroupControlMessage.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "platform/Logger.h"
#include "core/TextExtensions.h"

namespace data {

namespace names = core::notifications;
namespace props = core::props;

namespace {

// The file ID a file-server notice is about, whatever record it carries.
std::optional<std::string> transferGuid(const platform::Notification& n) {
  if (auto r = platform::objectAs<core::FileTransferRecord>(n)) return r->attachmentGuid;  // the file client's
  if (auto a = platform::objectAs<std::shared_ptr<Attachment>>(n); a && *a) return (*a)->attachmentGuid;
  if (auto a = platform::objectAs<Attachment>(n)) return a->attachmentGuid;
  return std::nullopt;
}

// A message this client sends waits for an upload; any other for a download.
bool awaitsUpload(const Message& m) { return m.direction == MsgDirectionOut && !m.isMoreDevieceMsg; }

// A plain file name: the path made from it stays inside its folder.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

void ConversationManager::sendMessage(const MessageRef& message) {
  if (!message) return;
  if (!onMainThread([this, message] { sendMessage(message); })) return;
  if (!message->messageID || message->messageID->empty()) {
    LOG_WARN("message without an ID not sent");
    return;
  }
  const std::string& id = *message->messageID;
  destinationDict_[id] = message->destinationID.value_or(std::string());
  pendingSends_[id] = message;

  if (message->msgType == MsgTypeText || message->msgType == MsgSendTypeAV) {
    if (message->msgSendType == MsgSendTypeAV) {
      callSends_.push_back(id);
      noteOutgoingCallControl(*message);
    }
    sendChatPacket(*message);
    return;
  }

  const std::string name = message->attachmentName.value_or(std::string());
  auto folder = message->isDocFile ? archive_.absoluteDocPath() : archive_.absoluteFilePath();
  bool accepted = false;
  if (!isPlainFileName(name)) {
    LOG_WARN("attachment name that leaves its folder refused");
  } else if (folder && uploader_) {
    accepted = uploader_->updateFileInfoWithPath((*folder / name).string(), name,
                                                 message->attachmentGuid.value_or(std::string()), message->isDocFile);
  }
  if (!accepted) {
    failSend(message);
    return;
  }
  msgDict_[message->attachmentGuid.value_or(std::string())] = message;
}

void ConversationManager::sendGroupControlMessage(const std::string& groupID, const OptionalText& groupName,
                                                  const std::string& content) {
  sendMessage(GroupControlMessage::make(groupID, groupName, content, app_.isOnline(),
                                        myUser_.myUserInfo()->userName, prefs_.domainName));
}

void ConversationManager::sendChatPacket(const Message& message) {
  std::vector<VkfBodyWriter::Member> members;
  if (message.msgSendType == MsgSendTypeGroup && message.destinationID)
    members = directory_.groupMembers(*message.destinationID);
  const std::string id = message.messageID.value_or(std::string());
  const auto kind =
      message.msgSendType == MsgSendTypeAV ? SentMessageLedger::Kind::CallControl : SentMessageLedger::Kind::Chat;
  queueMessagePacket(ChatPacker::messagePacket(message, members, prefs_.isMessageEncipheringOn()), id, kind);
}

void ConversationManager::queueMessagePacket(core::KvxCommand command, const std::string& messageID,
                                             SentMessageLedger::Kind kind) {
  sentMessages_.sent(messageID, kind);
  queue(std::move(command));
}

void ConversationManager::resendMessage(const MessageRef& message) {
  if (!message || !message->messageID || message->messageID->empty()) return;
  if (!onMainThread([this, message] { resendMessage(message); })) return;
  failedSends_.erase(*message->messageID);
  message->status = app_.isOnline() ? MsgStatusSending : MsgStatusFailed;
  // A message the store did not take when it was filed is written now, as
  // memory holds it; it goes only once it is stored.
  if (auto kept = unstored_.find(*message->messageID); kept != unstored_.end()) {
    auto conversation = conversationWithCustomerGID(kept->second.conversationID);
    if (!conversation || !store_.addMessageWithConversation(*conversation, *message)) {
      LOG_WARN("message " << *message->messageID << " still not stored; not sent");
      failSend(message);
      return;
    }
    unstored_.erase(kept);
  } else {
    store_.updateMessageWithStatus(message->messageID, message->status);
  }
  sendMessage(message);
}

void ConversationManager::sendRTCMessage(const MessageRef& message) {
  if (!message) return;
  if (!onMainThread([this, message] { sendRTCMessage(message); })) return;
  noteOutgoingCallControl(*message);
  queueMessagePacket(ChatPacker::messageRTCPacket(*message), {}, SentMessageLedger::Kind::CallControl);
}

// The call in progress as this side's own call control changes it.
void ConversationManager::noteOutgoingCallControl(const Message& message) {
  const CallControl call = CallControl::read(message.content.value_or(std::string()));
  if (call.isRequest()) {
    callParty_ = message.receiver;
    endedCallParty_.reset();
  }
  // A refusal ends the call only when it goes to the call's party (a busy
  // answer to someone else leaves the running call alone).
  else if (call.kind == CallControl::Kind::End ||
           (call.isAnswer() && call.value != "1" && isCallParty(message.receiver)))
    endCall();
}

void ConversationManager::sendCallControl(const std::string& peer, const std::string& content) {
  sendRTCMessage(CallControl::makeMessage(peer, myUser_.currentAccount(), content));
}

void ConversationManager::callEnded() {
  if (!onMainThread([this] { callEnded(); })) return;
  endCall();
}

void ConversationManager::endCall() {
  if (callParty_) endedCallParty_ = std::move(callParty_);
  callParty_.reset();
  for (const auto& id : callSends_) {
    destinationDict_.erase(id);
    pendingSends_.erase(id);
  }
  callSends_.clear();
}

// The send is over without a confirmation: failed in memory, in the store
// and on screen.
void ConversationManager::failSend(const MessageRef& message) {
  message->status = MsgStatusFailed;
  if (message->messageID) {
    destinationDict_.erase(*message->messageID);
    pendingSends_.erase(*message->messageID);
    std::erase(callSends_, *message->messageID);
    sentMessages_.forget(*message->messageID);
    store_.updateMessageWithStatus(message->messageID, MsgStatusFailed);
  }
  tellDelegates([&](ConversationManagerDelegate& d) { d.didFailSendMessage(message); });
}

void ConversationManager::sendMessageAck(const OptionalText& ack) {
  if (!ack || ack->empty()) return;
  if (!onMainThread([this, ack] { sendMessageAck(ack); })) return;
  core::KvxCommand command = core::makeCommand(core::verbs::kACK, {*ack});
  core::putPlatform(command);
  queue(std::move(command));
}

void ConversationManager::sendMessageReaded(const MessageRef& message) {
  if (!message || !message->messageID || message->messageID->empty()) return;
  if (!onMainThread([this, message] { sendMessageReaded(message); })) return;
  if (!message->sendID || message->sendID->empty()) {
    LOG_WARN("read receipt for a message without sender not sent");
    return;
  }
  core::KvxCommand command = core::makeCommand(core::verbs::kSMR, {*message->messageID});
  command.dicProperty[props::kReceiptSubject] = message->subject.value_or(std::string());
  command.dicProperty[props::kReceiptSender] = *message->sendID;
  core::putPlatform(command);
  queue(std::move(command));
}

void ConversationManager::loginOut() { queue(core::RequestOUT().kvxCmd); }

// ---- Confirmation "MSG"

ConversationManager::MessageRef ConversationManager::findSentMessage(const std::string& messageID,
                                                                     const std::string& destination) const {
  if (auto conversation = conversationWithCustomerGID(destination)) {
    auto it = std::find_if(conversation->messages.begin(), conversation->messages.end(),
                           [&](const MessageRef& m) { return m && m->messageID == messageID; });
    if (it != conversation->messages.end()) return *it;
  }
  return nullptr;
}

void ConversationManager::handleMSG(const core::KvxCommand& command) {
  auto id = command.GetArg(1);
  const bool callControl = command.GetProp(props::kMsgType) == std::to_string(MsgSendTypeAV);
  // Call control sent without an ID is confirmed without one (or with one
  // this client never gave): it settles the oldest call-control send, so
  // the next refusal is about the message it answers.
  if (!id || id->empty() || (callControl && !sentMessages_.holds(*id))) {
    sentMessages_.callControlConfirmed();
    if (!id || id->empty()) return;
  } else {
    sentMessages_.confirmed(*id);
  }
  auto entry = destinationDict_.find(*id);
  if (entry == destinationDict_.end() || entry->second.empty()) {
    // Failed here while the server had it after all.
    auto late = failedSends_.find(*id);
    if (late == failedSends_.end()) return;
    MessageRef message = late->second;
    failedSends_.erase(late);
    message->status = MsgStatusDone;
    store_.updateMessageWithStatus(*id, MsgStatusDone);
    tellDelegates([&](ConversationManagerDelegate& d) { d.didFinishSendMessage(message); });
    return;
  }
  const std::string destination = entry->second;

  if (callControl) {
    auto agreed = std::make_shared<Message>();
    agreed->messageID = *id;
    agreed->destinationID = destination;
    notifications_.post(names::kAgreeChatFromOthers, std::any(agreed));
    return;
  }

  destinationDict_.erase(entry);
  MessageRef held;
  if (auto it = pendingSends_.find(*id); it != pendingSends_.end()) {
    held = it->second;
    pendingSends_.erase(it);
  }
  // The server has the message, whatever the client's status is now.
  store_.updateMessageWithStatus(*id, MsgStatusDone);
  OptionalDate serverTime;
  if (auto time = command.GetArg(4)) {
    serverTime = AppPrefsManager::parseServerTimeToLocal(core::blanksFromEscapes(*time));
  }
  auto found = findSentMessage(*id, destination);
  for (const auto& m : {held, found}) {
    if (!m) continue;
    m->status = MsgStatusDone;
    if (serverTime) m->dateTime = serverTime;
  }
  // A chat message sent from a screen that holds it outside the
  // conversation's loaded page (the history viewer's resend) is told about
  // all the same; group control has no row to tell.
  MessageRef told = found;
  if (!told && held && held->msgSendType != MsgSendTypeGroupControl) told = held;
  if (told) tellDelegates([&](ConversationManagerDelegate& d) { d.didFinishSendMessage(told); });
}

// ---- Sends whose confirmation will not come

void ConversationManager::handleERR(const core::KvxCommand& command) {
  core::ResponseERR err;
  err.unpackResolve(command);
  if (err.methodName == core::verbs::kSHO) {
    // A refused search: its reply will not come.
    if (!searchesAwaited_.empty()) searchesAwaited_.pop_front();
    return;
  }
  if (err.methodName == core::verbs::kRCM) {
    // The server has nothing to give for the oldest message asked for (the
    // replies come in order): that request's notice is acknowledged, so it
    // does not come back at every login.
    if (auto refused = acks_.oldestRequestAnsweredEmpty())
      LOG_WARN("message " << *refused << " refused by the server (" << err.errCode.value_or("")
                          << "); its notice is acknowledged");
    return;
  }
  if (err.methodName != core::verbs::kMSG) return;
  // The reply names no message: the server answers in order, so it is about
  // the oldest "MSG" this connection sent and has not seen answered.
  auto refused = sentMessages_.refused();
  if (!refused) {
    LOG_WARN("refusal of a message while none awaits an answer ignored");
    return;
  }
  if (refused->kind == SentMessageLedger::Kind::CallControl) {
    // The call's own signalling tells the call what became of it.
    LOG_INFO("call-control message " << refused->messageID << " refused by the server ("
                                     << err.errCode.value_or("") << ")");
    return;
  }
  auto it = pendingSends_.find(refused->messageID);
  if (it == pendingSends_.end() || !it->second) return;
  MessageRef message = it->second;
  LOG_INFO("message " << refused->messageID << " refused by the server (" << err.errCode.value_or("")
                      << "); marked failed");
  failSend(message);
  failedSends_[refused->messageID] = message;
}

void ConversationManager::failUnconfirmedSends() {
  std::vector<MessageRef> lost;
  for (const auto& entry : sentMessages_.takeAll()) {
    if (entry.kind != SentMessageLedger::Kind::Chat) continue;
    if (auto it = pendingSends_.find(entry.messageID); it != pendingSends_.end() && it->second)
      lost.push_back(it->second);
  }
  for (const auto& message : lost) {
    LOG_INFO("message " << message->messageID.value_or("") << " unconfirmed when the connection ended; marked failed");
    failSend(message);
    failedSends_[*message->messageID] = message;
  }
}

void ConversationManager::connectionEnded() {
  failUnconfirmedSends();
  acks_.connectionEnded();
  searchesAwaited_.clear();
}

// A new connection: nothing sent on an earlier one will be confirmed (its
// end has failed them already; this only makes sure).
void ConversationManager::connectionEstablished() {
  failUnconfirmedSends();
  acks_.connectionEnded();
  searchesAwaited_.clear();
}

void ConversationManager::willDownloadAttachment(const MessageRef& message) {
  if (!message || !message->attachmentGuid || message->attachmentGuid->empty()) return;
  if (!onMainThread([this, message] { willDownloadAttachment(message); })) return;
  msgDict_[*message->attachmentGuid] = message;
}

// ---- Commands the send queue dropped while the client was not online

void ConversationManager::commandsDropped(const std::vector<core::KvxCommand>& dropped) {
  // No reply comes for a request that never left.
  for (auto command = dropped.rbegin(); command != dropped.rend(); ++command) {
    if (command->cmdName == core::verbs::kRCM) acks_.requestDropped(command->GetArg(1).value_or(std::string()));
    // The newest searches are the ones that never left.
    if (command->cmdName == core::verbs::kSHO && !searchesAwaited_.empty()) searchesAwaited_.pop_back();
  }
  // The newest sends first: theirs are the newest entries awaiting an answer.
  for (auto command = dropped.rbegin(); command != dropped.rend(); ++command) {
    if (command->cmdName != core::verbs::kMSG) continue;
    auto idProp = command->dicProperty.find(props::kMsgID);
    const std::string id = idProp == command->dicProperty.end() ? std::string() : idProp->second;
    const bool callControl = command->GetProp(props::kMsgType) == std::to_string(MsgSendTypeAV);
    sentMessages_.dropped(id, callControl ? SentMessageLedger::Kind::CallControl : SentMessageLedger::Kind::Chat);
  }
  for (const auto& command : dropped) {
    if (command.cmdName != core::verbs::kMSG) continue;
    auto idProp = command.dicProperty.find(props::kMsgID);
    if (idProp == command.dicProperty.end()) continue;
    auto it = pendingSends_.find(idProp->second);
    if (it == pendingSends_.end()) continue;
    MessageRef message = it->second;
    LOG_INFO("message " << idProp->second << " dropped before it left; marked failed");
    failSend(message);
  }
}

// ---- File transfers

ConversationManager::MessageRef ConversationManager::takeTransfer(const platform::Notification& notification,
                                                                 bool upload) {
  auto guid = transferGuid(notification);
  if (!guid) return nullptr;
  auto it = msgDict_.find(*guid);
  if (it == msgDict_.end() || awaitsUpload(*it->second) != upload) return nullptr;
  MessageRef message = it->second;
  msgDict_.erase(it);
  return message;
}

void ConversationManager::finishUpload(const platform::Notification& notification) {
  if (MessageRef message = takeTransfer(notification, true)) sendChatPacket(*message);
}

void ConversationManager::failUpload(const platform::Notification& notification) {
  if (MessageRef message = takeTransfer(notification, true)) failSend(message);
}

void ConversationManager::finishDownload(const platform::Notification& notification) {
  MessageRef message = takeTransfer(notification, false);
  if (!message) return;
  store_.updateMessageWithStatus(message->messageID, MsgStatusDone);
  message->status = MsgStatusDone;
}

}  // namespace data
