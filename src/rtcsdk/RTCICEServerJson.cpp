/*
 * Turns the call server's ICE reply body into a list of servers. serversFromReply walks the nested
 * object level by level and stops with an empty list at the first missing or mistyped level. It
 * then pairs each URL that isUri accepts with the single shared username and credential.
 */
#include "rtcsdk/RTCICEServerJson.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace rtcsdk {

using nlohmann::json;

// Checks shape only. The scheme starts with a letter and holds letters, digits, '+', '-' or '.',
// and at least one character follows the first colon. For example, "stun:host:3478" passes (scheme
// "stun", colon at 4), "turn:" fails and "1x:y" fails.
bool RTCICEServerJson::isUri(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (std::size_t i = 1; i < colon; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  for (unsigned char c : text.substr(colon + 1)) {
    if (c <= 0x20 || c >= 0x7f) return false;
    if (std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

IceServersReply RTCICEServerJson::serversFromReply(std::string_view body) {
  IceServersReply reply;
  // With false as the third argument, parse returns a discarded value instead of throwing, so such
  // a body leaves readable true and only adds a note.
  json object = json::parse(body, nullptr, false);
  if (object.is_discarded()) {
    reply.notes.push_back("Error parsing JSON: the ICE server reply is not JSON");
    return reply;
  }
  if (!object.is_object()) {
    reply.readable = false;
    return reply;
  }
  auto servers = object.find("iceServers");
  if (servers == object.end()) return reply;
  if (!servers->is_object()) {
    reply.readable = false;
    return reply;
  }
  auto urls = servers->find("urls");
  if (urls == servers->end()) return reply;
  if (!urls->is_array()) {
    reply.notes.push_back("\"urls\" is not a list");
    return reply;
  }
  auto username = servers->find("username");
  auto credential = servers->find("credential");
  // Credentials are checked once. If either is missing or not text, every valid URL gets its own
  // skip note below and the list stays empty.
  const bool haveCredentials = username != servers->end() && username->is_string() && credential != servers->end() &&
                               credential->is_string();
  for (const json& url : *urls) {
    if (!url.is_string() || !isUri(url.get_ref<const std::string&>())) {
      reply.notes.push_back("entry skipped: " + (url.is_string() ? url.get<std::string>() : std::string("not text")) +
                            " is not a URI");
      continue;
    }
    if (!haveCredentials) {
      reply.notes.push_back("entry skipped: " + url.get<std::string>() + " has no username or credential");
      continue;
    }
    reply.servers.push_back({url.get<std::string>(), username->get<std::string>(), credential->get<std::string>()});
  }
  return reply;
}

}  // namespace rtcsdk
