#pragma once
#include <optional>
#include <string>

namespace screens {
class ChatDesktop;
}

namespace screens::chat_links {

// The kinds of link a text row reports.
enum class LinkType { Url = 0, Email = 1, Phone = 2 };

// The address a tapped web link opens: the link itself when it holds
// "http://" or "https://", else "http://" in front of it; nothing unless
// that address is an http or https URL (so "file:///x?http://" stays shut).
std::optional<std::string> browserUrl(const std::string& link);

// The mail program's address for an e-mail link ("mailto:" and the address,
// percent-encoded); nothing for an empty address.
std::optional<std::string> mailUrl(const std::string& address);
// Hands the address to the desktop's mail program. False when there is no
// mail program (asked first: a mail link without one would go nowhere,
// silently) or the address makes no link.
bool openMail(ChatDesktop* desktop, const std::string& address);

// Eleven digits; seven or eight digits; a three- or four-digit area code,
// "-" and seven or eight digits, optionally "-" and a one- to four-digit
// extension; or seven or eight digits, "-" and such an extension.
bool isMobileNumber(const std::string& text);

// The e-mail sheet's title: the address, a space and the localized prompt.
std::string emailSheetTitle(const std::string& address);
// The address in a sheet title: up to its first space (all of it without one).
std::string addressFromSheetTitle(const std::string& title);

}  // namespace screens::chat_links
