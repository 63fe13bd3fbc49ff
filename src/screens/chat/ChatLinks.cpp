#include "screens/chat/ChatLinks.h"

#include <QUrl>
#include <regex>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/chat/ChatServices.h"

namespace screens::chat_links {

std::optional<std::string> browserUrl(const std::string& link) {
  if (link.empty()) return std::nullopt;
  const bool hasScheme = link.find("http://") != std::string::npos || link.find("https://") != std::string::npos;
  const std::string address = hasScheme ? link : "http://" + link;
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme != "http" && scheme != "https") return std::nullopt;
  return address;
}

std::optional<std::string> mailUrl(const std::string& address) {
  if (address.empty()) return std::nullopt;
  QUrl url;
  url.setScheme("mailto");
  url.setPath(QString::fromStdString(address));
  if (!url.isValid()) return std::nullopt;
  // FullyEncoded percent-encodes the characters a URL cannot hold, so the mail program gets one
  // well-formed address.
  return url.toString(QUrl::FullyEncoded).toStdString();
}

bool openMail(ChatDesktop* desktop, const std::string& address) {
  auto url = mailUrl(address);
  // The checks short-circuit from left to right. A null desktop, or one without a mail program,
  // returns false before openUrl is ever called.
  return url && desktop && desktop->canOpenUrl(*url) && desktop->openUrl(*url);
}

bool isMobileNumber(const std::string& text) {
  // Being static, the pattern is compiled once, on the first call.
  static const std::regex pattern(
      R"(((\d{11})|^((\d{7,8})|(\d{4}|\d{3})-(\d{7,8})|(\d{4}|\d{3})-(\d{7,8})-(\d{4}|\d{3}|\d{2}|\d{1})|(\d{7,8})-(\d{4}|\d{3}|\d{2}|\d{1}))$))");
  // regex_match must cover the whole text, so a number with other text around it does not match.
  return std::regex_match(text, pattern);
}

std::string emailSheetTitle(const std::string& address) {
  return address + " " + platform::localized(core::texts::kMayBeAnEmailAddress);
}

// With no space, find gives npos and substr takes the whole title.
std::string addressFromSheetTitle(const std::string& title) { return title.substr(0, title.find(' ')); }

}  // namespace screens::chat_links
