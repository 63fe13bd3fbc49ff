#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace core {

// Checks of a messaging server's address and port as they are handed over
// from outside (a hand-off URL), before anything connects to them.
namespace serveraddress {

// An IPv4 address in dotted form, an IPv6 address, or a host name (labels of
// letters, digits and "-", not starting or ending with "-", at most 63
// characters each and 253 in all).
bool isValidHost(std::string_view host);

// A port written as 1 to 5 decimal digits with a value from 1 to 65535.
std::optional<std::uint16_t> parsePort(std::string_view text);

}  // namespace serveraddress

}  // namespace core
