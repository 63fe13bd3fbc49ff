/*
 * Checks hosts and ports that come from outside before anything connects, and gives a case-folded
 * key for telling servers apart. isValidHost picks a parser by the text's shape: a ":" means IPv6
 * through inet_pton, digits and dots alone mean IPv4, and anything else goes through isHostName,
 * which splits on "." and checks each label. Ports are parsed or range-checked into a uint16 only
 * when they fall in 1..65535.
 */
#include "core/ServerAddress.h"

#include <arpa/inet.h>

#include <string>

namespace core::serveraddress {

namespace {

bool isHostNameLabel(std::string_view label) {
  if (label.empty() || label.size() > 63) return false;
  if (label.front() == '-' || label.back() == '-') return false;
  for (char c : label) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// A leading, trailing or doubled dot yields an empty label, which isHostNameLabel rejects:
// "example.com." fails on its last, empty label.
bool isHostName(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = host.find('.', start);
    std::string_view label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!isHostNameLabel(label)) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

bool allDigitsAndDots(std::string_view host) {
  for (char c : host) {
    if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

bool isValidHost(std::string_view host) {
  // inet_pton reads a C string, so an embedded NUL would hide the rest of the text; it is refused
  // before the copy.
  if (host.empty() || host.find('\0') != std::string_view::npos) return false;
  std::string text(host);
  unsigned char buffer[16];
  if (text.find(':') != std::string::npos) return ::inet_pton(AF_INET6, text.c_str(), buffer) == 1;
  // Digits and dots alone must be a whole IPv4 address: "10.0.1" is no host.
  if (allDigitsAndDots(host)) return ::inet_pton(AF_INET, text.c_str(), buffer) == 1;
  return isHostName(host);
}

std::optional<std::uint16_t> parsePort(std::string_view text) {
  // Five digits at most keeps the value below 100000, so the uint32 cannot overflow; "65536"
  // passes this check and fails the range check, and "00080" gives 80.
  if (text.empty() || text.size() > 5) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value == 0 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> portInRange(std::int64_t value) {
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::string serverKey(std::string_view host) {
  std::string key(host);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// The empty check on `a` stops two empty hosts from matching; an empty `b` never equals the key of
// a non-empty `a`.
bool sameServer(std::string_view a, std::string_view b) { return !a.empty() && serverKey(a) == serverKey(b); }

}  // namespace core::serveraddress
