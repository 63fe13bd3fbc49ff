/*
 * Turns a message record into a "MSG" command addressed to its receiver. messagePacket chooses the
 * body form from the message and send types, fills the chat properties, then writes the subject
 * and body either plainly or enciphered. messageRTCPacket fills the call-control properties and
 * carries the content unchanged; both add the platform through putPlatform.
 */
#include "data/ChatPacker.h"

#include "core/MessageEncryption.h"
#include "core/PropertyKeys.h"
#include "core/RequestFields.h"
#include "core/Verbs.h"
#include "data/MessageCodes.h"

namespace data {

namespace props = core::props;

namespace {
// The message flag is "530" for a group-control wire type and "0" otherwise. Calls carry "531" and
// the "KvxAv" extension type, and "37" marks an enciphered message.
constexpr const char* kChatFlag = "0";
constexpr const char* kGroupControlFlag = "530";
constexpr const char* kCallFlag = "531";
constexpr const char* kCallExtType = "KvxAv";
constexpr const char* kEncipheredFlag = "37";

// An absent text becomes the empty string, so each property below is written even when the record
// lacks it.
std::string textOf(const OptionalText& t) { return t.value_or(std::string()); }
}  // namespace

std::string ChatPacker::chatWireType(std::uint64_t msgSendType) {
  switch (msgSendType) {
    case MsgSendTypeSingle: return MsgWireTypeSingle;
    case MsgSendTypeGroup: return MsgWireTypeGroup;
    case MsgSendTypeTempGroup: return MsgWireTypeTempGroup;
    case MsgSendTypeGroupControl: return MsgWireTypeGroupControl;
    default: return std::string();
  }
}

core::KvxCommand ChatPacker::messagePacket(const Message& message,
                                           const std::vector<VkfBodyWriter::Member>& groupMembers,
                                           bool encipherMessages) {
  const std::string wireType = chatWireType(message.msgSendType);
  const bool isText = message.msgType == MsgTypeText;
  const bool isGroupControl = message.msgSendType == MsgSendTypeGroupControl;

  std::string body;
  if (!isText) {
    body = VkfBodyWriter::fileForm(textOf(message.attachmentName), textOf(message.attachmentSize),
                                   message.msgFileType, textOf(message.attachmentGuid));
  } else {
    const std::string text = textOf(message.content);
    // Group-control texts are only escaped. A group text uses the mention form only when it
    // contains '@'; every other text, single or temporary-group, uses the plain form.
    if (isGroupControl)
      body = VkfBodyWriter::escapeText(text);
    else if (message.msgSendType == MsgSendTypeGroup && text.find('@') != std::string::npos)
      body = VkfBodyWriter::mentionForm(text, groupMembers);
    else
      body = VkfBodyWriter::plainForm(text);
  }

  const std::string receiver = textOf(message.receiver);
  const std::string subject = textOf(message.subject);

  core::KvxCommand cmd = core::makeCommand(core::verbs::kMSG, {receiver});
  cmd.dicProperty[props::kMsgFlag] = wireType == MsgWireTypeGroupControl ? kGroupControlFlag : kChatFlag;
  // The text content type is used only for group-control texts; a group-control file and every
  // other message are marked as Vkf bodies.
  cmd.dicProperty[props::kContentType] = isText && isGroupControl ? kContentTypeText : kContentTypeVkf;
  cmd.dicProperty[props::kMsgType] = wireType;
  cmd.dicProperty[props::kMsgID] = textOf(message.messageID);
  cmd.dicProperty[props::kTalkID] = textOf(message.talkId);
  cmd.dicProperty[props::kReceiveUsers] = receiver;
  cmd.dicProperty[props::kSenderName] = textOf(message.senderName);
  core::putPlatform(cmd);

  // When enciphered, an empty subject or body is not written at all, and content stays as
  // makeCommand built it. The plain branch always writes the subject, even an empty one.
  if (encipherMessages) {
    cmd.dicProperty[props::kAenflag] = kEncipheredFlag;
    cmd.dicProperty[props::kAenmap] = core::MessageEncryption::GetEnmap();
    if (!subject.empty()) cmd.dicProperty[props::kEncSubject] = core::MessageEncryption::EncodeSubject(subject);
    if (!body.empty()) cmd.content = core::MessageEncryption::EncodeContent(body);
  } else {
    cmd.dicProperty[props::kSubject] = subject;
    cmd.content = std::move(body);
  }
  return cmd;
}

core::KvxCommand ChatPacker::messageRTCPacket(const Message& message) {
  core::KvxCommand cmd = core::makeCommand(core::verbs::kMSG, {textOf(message.receiver)});
  cmd.dicProperty[props::kMsgFlagCall] = kCallFlag;
  cmd.dicProperty[props::kMsgExtType] = kCallExtType;
  // The send type goes out as its decimal text (10086 becomes "10086"), not through chatWireType.
  cmd.dicProperty[props::kMsgType] = std::to_string(message.msgSendType);
  cmd.dicProperty[props::kContentType] = kContentTypeText;
  cmd.dicProperty[props::kSenderName] = textOf(message.senderName);
  core::putPlatform(cmd);
  cmd.content = textOf(message.content);
  return cmd;
}

}  // namespace data
