// Feeds random text to the call signalling's message reader and to the ICE
// server reply reader, and random text through the message writer. Besides
// crashes and sanitizer reports it checks what callers rely on: a known
// message always has its id, a usable candidate's index is never negative,
// every server read is a URI with the shared credentials, an unreadable
// reply yields no server, and whatever text goes into a message comes out
// as a JSON object again.
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "rtcsdk/RTCICEServerJson.h"
#include "rtcsdk/SignallingMessages.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto signal = rtcsdk::signalling::readSignal(text);
  check(signal.kind == rtcsdk::signalling::IncomingSignal::Kind::Other || signal.id.has_value());
  if (signal.candidate) check(signal.candidate->sdpMLineIndex >= 0);
  if (signal.answer) check(signal.answer->type == rtcsdk::signalling::kAnswerType);

  auto reply = rtcsdk::RTCICEServerJson::serversFromReply(text);
  check(reply.readable || reply.servers.empty());
  for (const auto& server : reply.servers) {
    check(rtcsdk::RTCICEServerJson::isUri(server.uri));
    check(server.username == reply.servers.front().username && server.password == reply.servers.front().password);
  }

  const std::string value(text);
  for (const std::string& message :
       {rtcsdk::signalling::registerMessage(value),
        rtcsdk::signalling::callMessage(value, value, {"offer", value}, value),
        rtcsdk::signalling::onIceCandidateMessage({value, static_cast<int>(size), value})}) {
    auto parsed = nlohmann::json::parse(message, nullptr, false);
    check(parsed.is_object() && parsed["id"].is_string());
  }
  return 0;
}
