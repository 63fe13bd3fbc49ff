/*
 * Reads the login screen's port text and runs the login button's checks in order, each failing
 * check giving a pair of string-table keys for the alert. It also decides whether an edit of the
 * password field fits the length limit.
 */
#include "screens/login/LoginChecks.h"

#include "core/ServerAddress.h"
#include "core/UserTexts.h"

namespace screens::loginchecks {

namespace texts = core::texts;

// Trims blanks, takes one optional sign, then adds up decimal digits: " +443 " gives 443, while
// "65536" fails at its fifth digit.
std::optional<std::uint16_t> readPort(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    if (value > 65535) return std::nullopt;  // also keeps long texts from overflowing
  }
  // A minus sign parses but always rejects the value, so "-5" yields nothing, and so does "0".
  if (negative || value == 0) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<LoginAlert> checkLogin(const std::string& account, const std::string& serverIP,
                                     const std::string& serverPort, bool networkReachable) {
  if (account.empty()) return LoginAlert{texts::kAccountIsEmpty, texts::kPleaseEnterTheAccount};
  if (!core::serveraddress::isValidHost(serverIP))
    return LoginAlert{texts::kWrongServerAddress, texts::kPleaseInputACorrectServerAddress};
  // Only whether the port parses matters here; the text itself stays in the fields.
  if (!readPort(serverPort)) return LoginAlert{texts::kWrongServerPort, texts::kPleaseEnterACorrectServerPort};
  if (!networkReachable) return LoginAlert{texts::kNoInternetConnection, texts::kPleaseCheckTheNetwork};
  return std::nullopt;
}

bool passwordEditAllowed(int current, int replaced, int inserted) {
  // A pure deletion passes even over the limit; with current 17, replaced 2 and inserted 1 the
  // result is 16, which is allowed.
  if (inserted == 0) return true;
  return current - replaced + inserted <= kMaxPasswordLength;
}

}  // namespace screens::loginchecks
