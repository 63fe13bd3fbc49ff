#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/QZUser.h"
#include "data/RecordTypes.h"

namespace data {

// Writes the "Text/Vkf" bodies of outgoing chat messages: the rich-text XML
// document that `MessageBodyReader` reads on the other side. Every value put
// into the document is XML-escaped, so names holding quotes, "&" or "<" stay
// readable.
class VkfBodyWriter {
 public:
  // A group member that a mention can name.
  struct Member {
    OptionalText userAccount;
    OptionalText userName;
  };
  static std::vector<Member> members(const std::vector<std::shared_ptr<QZUser>>& users);

  // "&", "<", ">", "'" and the double quote as entities; nothing else changes.
  static std::string escapeText(std::string_view text);

  // One "Text" piece holding the escaped text.
  static std::string plainForm(std::string_view text);

  // The text with every "@" + member name turned into a mention element of
  // that member; the stretches between are "Text" pieces. Members are tried
  // in list order on the parts not yet claimed, so the first of two
  // overlapping names wins. Without any match this is the plain form.
  static std::string mentionForm(std::string_view text, const std::vector<Member>& groupMembers);

  // One "File" piece: the attachment's name, size, file-type code and file ID.
  static std::string fileForm(std::string_view name, std::string_view size, std::uint64_t fileType,
                              std::string_view fileID);
};

}  // namespace data
