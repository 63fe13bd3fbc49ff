#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace screens {

// An alert the login screen shows instead of logging in: keys of the
// string table, shown with the one button "Confirm".
struct LoginAlert {
  const char* title;
  const char* message;
  bool operator==(const LoginAlert&) const = default;
};

namespace loginchecks {

// The most UTF-16 units the password field holds.
inline constexpr int kMaxPasswordLength = 17;

// The checks of the login button, in order; the first that fails names its
// alert. The server address must be an IPv4 address (no leading zeros), an
// IPv6 address or a host name; the port a whole number (blanks around it
// and a sign allowed) from 1 to 65535.
std::optional<LoginAlert> checkLogin(const std::string& account, const std::string& serverIP,
                                     const std::string& serverPort, bool networkReachable);

// The port as the login screen reads it: blanks around a signed whole
// number; nothing when the text is anything else or the number is out of
// 1 to 65535.
std::optional<std::uint16_t> readPort(std::string_view text);

// Whether the password field takes an edit that replaces `replaced` of its
// `current` units with `inserted` units: deleting always, inserting only
// while the result stays within the limit (a paste is taken whole or not).
bool passwordEditAllowed(int current, int replaced, int inserted);

}  // namespace loginchecks

}  // namespace screens
