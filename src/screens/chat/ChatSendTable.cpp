/*
 * Fills in the messages the chat screen sends. Text and attachment messages start from outgoing,
 * which stamps a new UUID, the destination, the sender's name, the direction, the send type and
 * the current time. It then calls address to set the talk ID and receiver by conversation type.
 * textMessage trims the typed text and derives a subject from it. attachmentMessage adds file
 * fields and a file-type code. callControlMessage hands off to CallControl without this shared
 * stamp.
 */
#include "screens/chat/ChatSendTable.h"

#include "core/TextExtensions.h"
#include "core/Utf16.h"
#include "data/CallControl.h"
#include "data/GroupControlMessage.h"
#include "data/TemporaryGroupKey.h"

namespace screens::send_table {

namespace {

// UTF-16 high surrogates, the first unit of a pair, lie in D800 to DBFF.
bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// A new outgoing message of the screen's conversation.
std::shared_ptr<data::Message> outgoing(const ChatDestination& destination, const data::Conversation* conversation,
                                        const ChatSender& sender) {
  auto m = std::make_shared<data::Message>();
  m->messageID = core::uuidString();
  m->destinationID = destination.destinationID;
  m->senderName = sender.ownName;
  m->direction = data::MsgDirectionOut;
  // The conversation type's number is used directly as the send type.
  m->msgSendType = static_cast<std::uint64_t>(destination.conversationType);
  m->dateTime = platform::nowUnix();
  address(*m, destination, conversation, sender.domainName);
  return m;
}

}  // namespace

std::string subjectForText(const std::string& trimmedText, const ChatDestination& destination) {
  if (destination.isGroup()) return destination.destinationName;
  std::u16string units = core::utf8ToUtf16(trimmedText);
  if (units.size() <= kSubjectLength) return trimmedText;
  std::size_t cut = kSubjectLength;
  // If the 15th unit opens a surrogate pair, the cut moves back to 14 so the pair stays whole: 14
  // letters followed by an emoji give a 14-unit subject.
  if (isHighSurrogate(units[cut - 1])) --cut;
  return core::utf16ToUtf8(std::u16string_view(units).substr(0, cut));
}

void address(data::Message& message, const ChatDestination& destination, const data::Conversation* conversation,
             const data::OptionalText& domainName) {
  switch (destination.conversationType) {
    case 1: {
      // A stored, non-empty talk ID from the conversation is preferred.
      if (conversation && conversation->talkid && !conversation->talkid->empty()) {
        message.talkId = conversation->talkid;
      } else {
        const std::string id = message.destinationID.value_or("");
        // Otherwise domain, group ID and the message's destinationID are joined by underscores;
        // outgoing sets destinationID to the group ID, so domain "dom" and group "g7" give
        // "dom_g7_g7", and an absent domain leaves a leading "_".
        message.talkId = domainName.value_or("") + "_" + destination.destinationID + "_" + id;
      }
      // The receiver is the group-control prefix followed by the group ID.
      message.receiver = std::string(data::GroupControlMessage::kReceiverPrefix) + destination.destinationID;
      break;
    }
    case 2:
      // The talk ID, never the chat's key: the wire names the group as its members' clients do.
      message.talkId =
          destination.uuID.empty() ? data::TemporaryGroupKey::talkIDOf(destination.destinationID) : destination.uuID;
      // The conversation's non-empty receiver wins over the destination's mReceiver.
      message.receiver = conversation && conversation->receiver && !conversation->receiver->empty()
                             ? *conversation->receiver
                             : destination.mReceiver;
      break;
    default:
      // Any other conversation type gets an empty talk ID and the peer's address as receiver.
      message.talkId = std::string();
      message.receiver = destination.peerAddress();
      break;
  }
}

std::uint64_t fileTypeForKind(std::uint64_t msgType) {
  switch (msgType) {
    case data::MsgTypeImage: return data::FileTypeImage;
    case data::MsgTypeSound: return data::FileTypeVoice;
    // Every other kind, text included, maps to FileTypeOther.
    default: return data::FileTypeOther;
  }
}

std::shared_ptr<data::Message> textMessage(const ChatDestination& destination, const data::Conversation* conversation,
                                           const ChatSender& sender, const std::string& typed) {
  // Line breaks alone say nothing either: no blank bubble reaches the peer.
  if (core::isBlank(typed)) return nullptr;
  std::string text = core::trim(typed);
  auto m = outgoing(destination, conversation, sender);
  m->msgType = data::MsgTypeText;
  // A text typed while offline is created already failed.
  m->status = sender.online ? data::MsgStatusSending : data::MsgStatusFailed;
  // The subject is taken before the text is moved into content.
  m->subject = subjectForText(text, destination);
  m->content = std::move(text);
  return m;
}

std::shared_ptr<data::Message> attachmentMessage(const ChatDestination& destination,
                                                 const data::Conversation* conversation, const ChatSender& sender,
                                                 const std::string& name, const std::string& guid,
                                                 const std::string& size, std::uint64_t msgType, bool isDocFile) {
  auto m = outgoing(destination, conversation, sender);
  // Only attachment messages carry the own account as sendID.
  m->sendID = sender.ownAccount;
  m->msgType = msgType;
  m->msgFileType = fileTypeForKind(msgType);
  m->isDocFile = isDocFile;
  // Attachments start as sending whether or not the sender is online, unlike text.
  m->status = data::MsgStatusSending;
  m->attachmentName = name;
  m->attachmentGuid = guid;
  m->attachmentSize = size;
  return m;
}

std::shared_ptr<data::Message> callControlMessage(const ChatDestination& destination, const ChatSender& sender,
                                                  const std::string& content) {
  // outgoing is bypassed here, so no UUID, date or talk ID from this table is set.
  return data::CallControl::makeMessage(destination.peerAddress(), sender.ownAccount, content);
}

}  // namespace screens::send_table
