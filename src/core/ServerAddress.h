#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// Checks of a server's address and port as they come from outside (a
// hand-off URL, a login reply), before anything connects to them.
namespace serveraddress {

// An IPv4 address in dotted form, an IPv6 address, or a host name (labels of
// letters, digits and "-", not starting or ending with "-", at most 63
// characters each and 253 in all).
bool isValidHost(std::string_view host);

// A port written as 1 to 5 decimal digits with a value from 1 to 65535.
std::optional<std::uint16_t> parsePort(std::string_view text);

// A port number from 1 to 65535; nothing for any other value (never cut to 16 bits).
std::optional<std::uint16_t> portInRange(std::int64_t value);

// Which server an address names, as the client tells servers apart: the
// host in lower case (ASCII letters only). The port is no part of it, so a
// server that moved to another port is the same server.
std::string serverKey(std::string_view host);
// Both name the same server by `serverKey`; an empty host names none.
bool sameServer(std::string_view a, std::string_view b);

}  // namespace serveraddress

}  // namespace core
