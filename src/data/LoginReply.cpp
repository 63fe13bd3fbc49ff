#include "data/LoginReply.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "data/DirectoryCodes.h"

namespace data {

OptionalText LoginReply::property(const std::string& key) const {
  auto it = properties.find(key);
  if (it == properties.end()) return std::nullopt;
  return it->second;
}

QZUser LoginReply::directoryUser() const {
  QZUser u;
  u.userID = typedId(userServerId.value_or(""), ItemTypeUser);
  u.userAccount = account;
  u.userName = name;
  u.signature = property("note");
  u.itemIndex = itemIndex;
  u.userOnlineStatus = 1;
  return u;
}

std::string LoginReply::blanksFromEscapes(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "%20") == 0) {
      out += ' ';
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string LoginReply::ownAccountForm(const std::string& account) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(blanksFromEscapes(account));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

}  // namespace data
