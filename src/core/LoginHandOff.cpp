/*
 * Parses a login hand-off URL by splitting it at each "&", taking the values of the first four
 * parts by position, and checking them before building the result.
 */
#include "core/LoginHandOff.h"

#include <vector>

#include "core/ServerAddress.h"

namespace core {

namespace {

std::vector<std::string_view> splitAtAmpersands(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t amp = text.find('&', start);
    // The last part runs to the end, so a trailing "&" adds an empty final part and "a&&b" yields
    // an empty middle one.
    if (amp == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, amp - start));
    start = amp + 1;
  }
}

// The text between the part's first and second "=", or nothing without "=".
std::optional<std::string> valueOf(std::string_view part) {
  std::size_t first = part.find('=');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view rest = part.substr(first + 1);
  return std::string(rest.substr(0, rest.find('=')));
}

}  // namespace

std::optional<LoginHandOff> LoginHandOff::parse(std::string_view url) {
  if (url.find('&') == std::string_view::npos) return std::nullopt;
  auto parts = splitAtAmpersands(url);
  // Parts beyond the fourth are ignored, e.g. a URL with an extra "&x=1" still parses.
  if (parts.size() < 4) return std::nullopt;
  auto account = valueOf(parts[0]);
  auto password = valueOf(parts[1]);
  auto host = valueOf(parts[2]);
  auto port = valueOf(parts[3]);
  if (!account || !password || !host || !port) return std::nullopt;
  if (account->empty()) return std::nullopt;
  if (!serveraddress::isValidHost(*host) || !serveraddress::parsePort(*port)) return std::nullopt;
  return LoginHandOff{std::move(*account), std::move(*password), std::move(*host), std::move(*port)};
}

}  // namespace core
