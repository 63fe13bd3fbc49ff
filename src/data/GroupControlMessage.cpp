/*
 * Builds the contents of group-control messages and reads received ones back. `kindOf` sorts a
 * content by its exact text before the first ":". `affectedAccountOf` and `newNameOf` check that
 * kind first, so fields are never taken from a content of another kind. `make` fills an outgoing
 * message record, and `groupIDOf` finds a received message's group from its talk ID, else from its
 * receiver.
 */
#include "data/GroupControlMessage.h"

#include "core/TextExtensions.h"
#include "data/ReceiveUsers.h"

namespace data {

GroupControlMessage::Kind GroupControlMessage::kindOf(std::string_view content) {
  // Without any ":" the whole content is the prefix, so a bare "DEG" is still Dissolve. The
  // comparison is exact, so "ADDX:a" is Unknown.
  std::string_view prefix = content.substr(0, content.find(':'));
  if (prefix == "ADD") return Kind::Add;
  if (prefix == "DEL") return Kind::Delete;
  if (prefix == "DEG") return Kind::Dissolve;
  if (prefix == "TRA") return Kind::Transfer;
  if (prefix == "REG") return Kind::Rename;
  return Kind::Unknown;
}

std::string GroupControlMessage::addContent(const std::string& account, const std::string& userName) {
  return "ADD:" + account + ":" + userName;
}

std::string GroupControlMessage::deleteContent(const std::string& idPart, const std::string& account,
                                               const std::string& userName) {
  return "DEL:" + idPart + ";" + account + ":" + userName;
}

std::string GroupControlMessage::transferContent(const std::string& idPart, const std::string& account,
                                                 const std::string& userName) {
  // The trailing ":" keeps ID part, account and name inside one ":" field: ("7", "bob", "Bob")
  // gives "TRA:7;bob;Bob:".
  return "TRA:" + idPart + ";" + account + ";" + userName + ":";
}

std::string GroupControlMessage::dissolveContent() { return "DEG:Group"; }

std::string GroupControlMessage::renameContent(const std::string& newName) { return "REG:" + newName; }

namespace {

// The second ":" field (up to the next ":" or the end), if there is one.
std::optional<std::string_view> secondField(std::string_view content) {
  // With no ":" there is no second field. For "ADD:bob" the field runs to the end and gives "bob";
  // for "ADD:bob:Bob" it also gives "bob".
  std::size_t first = content.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view rest = content.substr(first + 1);
  return rest.substr(0, rest.find(':'));
}

}  // namespace

std::optional<std::string> GroupControlMessage::affectedAccountOf(std::string_view content) {
  const Kind kind = kindOf(content);
  if (kind != Kind::Add && kind != Kind::Delete) return std::nullopt;
  auto field = secondField(content);
  if (!field) return std::nullopt;
  // For "DEL:7;bob:Bob" the field is "7;bob" and the account is "bob"; a field "bob" with no ";"
  // is returned whole.
  if (kind == Kind::Delete) {
    std::size_t semicolon = field->find(';');
    if (semicolon != std::string_view::npos) return std::string(field->substr(semicolon + 1));
  }
  return std::string(*field);
}

std::optional<std::string> GroupControlMessage::newNameOf(std::string_view content) {
  if (kindOf(content) != Kind::Rename) return std::nullopt;
  // A bare "REG" passes the kind check but has no ":", so it gives nothing. "REG:Team%20A" gives
  // "Team A".
  std::size_t last = content.rfind(':');
  if (last == std::string_view::npos) return std::nullopt;
  return core::blanksFromEscapes(content.substr(last + 1));
}

std::optional<std::string> GroupControlMessage::groupIDOf(const Message& message) {
  // An empty talk ID is skipped, and so is one `GroupTalkID::read` cannot read; both fall through
  // to the receiver.
  if (message.talkId && !message.talkId->empty()) {
    if (auto talk = GroupTalkID::read(*message.talkId)) return talk->groupID;
  }
  const std::string prefix = kReceiverPrefix;
  // The receiver must be longer than the prefix, so one holding only "Kvx_GroupDis:" gives nothing
  // rather than an empty ID.
  if (message.receiver && message.receiver->size() > prefix.size() && message.receiver->starts_with(prefix))
    return message.receiver->substr(prefix.size());
  return std::nullopt;
}

std::shared_ptr<Message> GroupControlMessage::make(const std::string& groupID, const OptionalText& groupName,
                                                   const std::string& content, bool online,
                                                   const OptionalText& ownName, const OptionalText& domainName) {
  auto m = std::make_shared<Message>();
  m->messageID = core::uuidString();
  m->destinationID = groupID;
  m->direction = MsgDirectionOut;
  m->msgSendType = MsgSendTypeGroupControl;
  m->msgType = MsgTypeText;
  m->dateTime = platform::nowUnix();
  m->status = online ? MsgStatusSending : MsgStatusFailed;
  m->senderName = ownName;
  // An absent domain reads as empty: group "g" gives "_g_g".
  m->talkId = domainName.value_or(std::string()) + "_" + groupID + "_" + groupID;
  m->receiver = kReceiverPrefix + groupID;
  m->content = content;
  m->subject = groupName;
  return m;
}

}  // namespace data
