// Feeds random contents and addressing to the readers of received group
// control messages. Besides crashes and sanitizer reports it checks what
// the group screens rely on: the kind is the text before the first ":", an
// account is read only from "ADD" and "DEL" and never holds a ":", a "DEL"
// account never holds the ";" before it, a new name only from "REG" with no
// ":" and no "%20" left, and every piece read is part of what came in.
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/GroupControlMessage.h"
#include "data/Message.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using data::GroupControlMessage;
  const std::string content(reinterpret_cast<const char*>(data), size);
  const auto kind = GroupControlMessage::kindOf(content);
  const std::string_view prefix = std::string_view(content).substr(0, content.find(':'));
  check((kind == GroupControlMessage::Kind::Unknown) ==
        (prefix != "ADD" && prefix != "DEL" && prefix != "DEG" && prefix != "TRA" && prefix != "REG"));

  const auto account = GroupControlMessage::affectedAccountOf(content);
  if (account) {
    check(kind == GroupControlMessage::Kind::Add || kind == GroupControlMessage::Kind::Delete);
    check(account->find(':') == std::string::npos);
    check(content.find(*account) != std::string::npos);
    const std::string field = content.substr(4, content.find(':', 4) - 4);
    if (kind == GroupControlMessage::Kind::Delete && field.find(';') != std::string::npos)
      check(*account == field.substr(field.find(';') + 1));
    else
      check(*account == field);
  } else {
    check((kind != GroupControlMessage::Kind::Add && kind != GroupControlMessage::Kind::Delete) ||
          content.find(':') == std::string::npos);
  }

  const auto name = GroupControlMessage::newNameOf(content);
  if (name) {
    check(kind == GroupControlMessage::Kind::Rename);
    check(name->find(':') == std::string::npos);
    check(name->find("%20") == std::string::npos);
    check(name->size() <= content.size());
  } else {
    check(kind != GroupControlMessage::Kind::Rename || content.find(':') == std::string::npos);
  }

  // The same bytes as the addressing of a message: the group read is part of it.
  data::Message message;
  const std::size_t half = size / 2;
  message.talkId = content.substr(0, half);
  message.receiver = content.substr(half);
  message.content = content;
  if (auto group = GroupControlMessage::groupIDOf(message)) check(content.find(*group) != std::string::npos);
  return 0;
}
