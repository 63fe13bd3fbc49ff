#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/Message.h"

namespace data {

// The group-control messages that tell a group's members of changes (wire
// type "14", send type 3): their contents and how a received one is read.
// Contents are fields separated by ":" and, inside a field, by ";".
class GroupControlMessage {
 public:
  enum class Kind { Add, Delete, Dissolve, Transfer, Rename, Unknown };

  static constexpr const char* kReceiverPrefix = "Kvx_GroupDis:";

  // The kind named by the prefix before the first ":" (exactly "ADD",
  // "DEL", "DEG", "TRA" or "REG"); anything else is Unknown.
  static Kind kindOf(std::string_view content);

  // "ADD:<account>:<user name>": the member was added.
  static std::string addContent(const std::string& account, const std::string& userName);
  // "DEL:<ID part>;<account>:<user name>": the member was removed.
  static std::string deleteContent(const std::string& idPart, const std::string& account, const std::string& userName);
  // "TRA:<ID part>;<account>;<user name>:": ownership passed to the member.
  static std::string transferContent(const std::string& idPart, const std::string& account,
                                     const std::string& userName);
  // "DEG:Group": the group was dissolved.
  static std::string dissolveContent();
  // "REG:<new name>": the group got a new name.
  static std::string renameContent(const std::string& newName);

  // Readers of a received content; every observer reads it by these rules.
  // The account an "ADD" or "DEL" names: for "ADD" the second ":" field,
  // for "DEL" what follows the ";" in that field (the whole field when it
  // holds none, as other clients may write it). Nothing for other kinds or
  // when the content has no second field.
  static std::optional<std::string> affectedAccountOf(std::string_view content);
  // The new name of a "REG": its last ":" field with every "%20" a blank;
  // nothing for other kinds.
  static std::optional<std::string> newNameOf(std::string_view content);

  // The group a received control message is about: the last "_" part of its
  // talk ID, else what follows "Kvx_GroupDis:" in its receiver; nothing when
  // neither names one.
  static std::optional<std::string> groupIDOf(const Message& message);

  // The message the group screens send: a new ID, the group as destination,
  // sent direction, send type 3, text kind, the time now, sending (failed when
  // offline), the own name as sender, the talk ID domain "_" group "_" group,
  // the receiver "Kvx_GroupDis:" + group, the content and the group's name as subject.
  static std::shared_ptr<Message> make(const std::string& groupID, const OptionalText& groupName,
                                       const std::string& content, bool online, const OptionalText& ownName,
                                       const OptionalText& domainName);
};

}  // namespace data
