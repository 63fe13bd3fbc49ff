#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A login handed over by another program as a URL, e.g.
// "korvexim://account=A&password=P&ip=HOST&port=PORT": "&"-separated parts,
// the value of each being the text between its first and second "=" (or the
// end), in the order account, password, server address, port; what stands
// before the "=" is not looked at.
struct LoginHandOff {
  std::string account;
  std::string password;
  std::string serverIP;
  std::string serverPort;  // kept as text, as the preferences keep it

  // The hand-off, or nothing when the URL does not carry a usable one: fewer
  // than four parts, one of the four without "=", an empty account, or a
  // server address or port that fails the checks of `serveraddress`.
  static std::optional<LoginHandOff> parse(std::string_view url);
};

}  // namespace core
