#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/Conversation.h"
#include "data/Message.h"
#include "screens/chat/ChatDestination.h"

namespace screens {

// Who sends from the chat screen.
struct ChatSender {
  std::string ownAccount;
  data::OptionalText ownName;
  data::OptionalText domainName;  // the first part of a group's talk ID
  bool online = false;
};

// The fields of every message the chat screen sends: IDs, direction, kinds,
// subjects, names, talk ID and receivers by conversation type. The
// conversation (may be null) supplies a stored group talk ID or temporary
// group receivers.
namespace send_table {

// A text's subject is its first 15 UTF-16 units in single and temporary
// chats (a cut never splits a surrogate pair); the group's name in a group.
inline constexpr std::size_t kSubjectLength = 15;
std::string subjectForText(const std::string& trimmedText, const ChatDestination& destination);

// talkId and receiver by conversation type.
void address(data::Message& message, const ChatDestination& destination, const data::Conversation* conversation,
             const data::OptionalText& domainName);

// The file-type code of an attachment kind.
std::uint64_t fileTypeForKind(std::uint64_t msgType);

// A text message of the typed text without leading and trailing spaces and
// tabs; nullptr when the text holds nothing but spaces, tabs and line breaks.
// Sending while online, failed otherwise.
std::shared_ptr<data::Message> textMessage(const ChatDestination& destination, const data::Conversation* conversation,
                                           const ChatSender& sender, const std::string& typed);

// An attachment message (voice, file or picture), "sending".
std::shared_ptr<data::Message> attachmentMessage(const ChatDestination& destination,
                                                 const data::Conversation* conversation, const ChatSender& sender,
                                                 const std::string& name, const std::string& guid,
                                                 const std::string& size, std::uint64_t msgType, bool isDocFile);

// A call-control message to the conversation's ID: send type 10086, the own
// account as sender name, the content as given.
std::shared_ptr<data::Message> callControlMessage(const ChatDestination& destination, const ChatSender& sender,
                                                  const std::string& content);

}  // namespace send_table

}  // namespace screens
