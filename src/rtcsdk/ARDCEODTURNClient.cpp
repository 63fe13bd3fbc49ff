/*
 * Fetches the ICE server list with one HTTP GET and reports either the servers or an error to the
 * caller. The reply body is capped at kMaxReplyBytes. The body is parsed by RTCICEServerJson, and
 * any notes from the parse are logged as warnings. A static helper turns a call server address
 * into its ICE address.
 */
#include "rtcsdk/ARDCEODTURNClient.h"

#include <cassert>
#include <cctype>

#include "platform/Logger.h"
#include "rtcsdk/RTCICEServerJson.h"

namespace rtcsdk {

namespace {

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only the text is lowered, so the prefix must be given in lowercase.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

ARDCEODTURNClient::ARDCEODTURNClient(platform::HttpClient& http, std::string url) : http_(http), url_(std::move(url)) {
  assert(!url_.empty() && "the ICE address is never empty");
}

const platform::HttpHeaders& ARDCEODTURNClient::requestHeaders() {
  static const platform::HttpHeaders headers{{"user-agent", "Mozilla/5.0"}, {"origin", "call app"}};
  return headers;
}

std::string ARDCEODTURNClient::iceServersAddress(const std::string& callAddress) {
  std::string address = callAddress;
  if (startsWithNoCase(address, "wss://")) address = "https://" + address.substr(6);
  else if (startsWithNoCase(address, "ws://")) address = "http://" + address.substr(5);
  return address + "/iceservers";
}

void ARDCEODTURNClient::requestServersWithCompletionHandler(Completion done) {
  http_.get(url_, requestHeaders(), kMaxReplyBytes, [done = std::move(done)](platform::HttpResult result, std::string body) {
    // A transport error wins, and the body is then not read at all.
    if (!result.error.empty()) {
      done({}, result.error);
      return;
    }
    IceServersReply reply = RTCICEServerJson::serversFromReply(body);
    for (const auto& note : reply.notes) LOG_WARN("ice servers: " << note);
    // Notes are logged even for a reply that turns out unreadable, and such a reply gives no
    // servers and kBadResponse.
    if (!reply.readable) {
      done({}, std::string(kBadResponse));
      return;
    }
    done(std::move(reply.servers), std::nullopt);
  });
}

}  // namespace rtcsdk
