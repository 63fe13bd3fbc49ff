/*
 * Builds the outgoing signalling texts and reads the incoming ones with nlohmann::json. Each
 * builder puts its "id" and fields in one object and writes it through `write`. `readSignal`
 * parses a received text without exceptions, picks the kind by "id", and fills only the fields
 * that kind carries. It relies on `textAt`, `answerFrom` and `candidateFrom`, so a missing or
 * mistyped value leaves that field absent instead of failing the whole message. The functions
 * share no state.
 */
#include "rtcsdk/SignallingMessages.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace rtcsdk::signalling {

using nlohmann::json;

namespace {

// Pretty-printed as the phone's JSON writer does; text that is not UTF-8
// is written with replacement characters rather than failing.
std::string write(const json& object) { return object.dump(2, ' ', false, json::error_handler_t::replace); }

// Absent both when the key is missing and when its value is not a JSON string, so a number 5 under
// the key gives absent, not "5".
std::optional<std::string> textAt(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Accepts a whole number from 0 to INT_MAX, held as any JSON number kind or as decimal text. For
// example, 2 and 2.0 give 2, "3" gives 3, and 2.5, -1, "3a" and "" give absent.
std::optional<int> indexFrom(const json& value) {
  // Unsigned is tested first because is_number_integer is also true for unsigned values, and
  // reading a value above the int64 range as int64 would wrap.
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(v);
    return std::nullopt;
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v >= 0 && v <= INT_MAX) return static_cast<int>(v);
    return std::nullopt;
  }
  if (value.is_number_float()) {
    double v = value.get<double>();
    // NaN and infinities are rejected before the range tests. 1e10 exceeds INT_MAX and gives
    // absent.
    if (std::isfinite(v) && v >= 0 && v <= INT_MAX && std::floor(v) == v) return static_cast<int>(v);
    return std::nullopt;
  }
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    int v = 0;
    // from_chars reads no leading '+' or space. It reports out of range for "99999999999". The end
    // test rejects "12abc", and the '-' test rejects "-0", which from_chars would read as 0.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty() && text[0] != '-') return v;
  }
  return std::nullopt;
}

std::optional<RTCICECandidate> candidateFrom(const json& message) {
  auto it = message.find("candidate");
  if (it == message.end() || !it->is_object()) return std::nullopt;
  auto mid = textAt(*it, "sdpMid");
  auto line = textAt(*it, "candidate");
  auto index = it->find("sdpMLineIndex");
  // All three values are needed. An "sdpMLineIndex" that is present but unreadable also drops the
  // whole candidate.
  if (!mid || !line || index == it->end()) return std::nullopt;
  auto number = indexFrom(*index);
  if (!number) return std::nullopt;
  return RTCICECandidate{*mid, *number, *line};
}

std::optional<RTCSessionDescription> answerFrom(const json& message) {
  // "sdpAnswer" is read from the top level of the message, and the type is always "answer".
  auto sdp = textAt(message, "sdpAnswer");
  if (!sdp) return std::nullopt;
  return RTCSessionDescription{kAnswerType, *sdp};
}

}  // namespace

std::string registerMessage(const std::string& account) { return write({{"id", kRegister}, {"name", account}}); }

std::string callMessage(const std::string& from, const std::string& to, const RTCSessionDescription& offer,
                        const std::optional<std::string>& quality) {
  json message = {{"id", kCall}, {"from", from}, {"to", to}, {"sdpOffer", offer.sdp}};
  // Without a quality the key is left out entirely, not written as JSON null.
  if (quality) message["askQuality"] = *quality;
  return write(message);
}

std::string incomingCallResponseMessage(const std::string& from, const std::string& response,
                                        const std::optional<RTCSessionDescription>& offer) {
  return write({{"id", kIncomingCallResponse},
                {"from", from},
                {"callResponse", response},
                {"sdpOffer", offer ? offer->sdp : std::string(kNoOffer)}});
}

std::string onIceCandidateMessage(const RTCICECandidate& candidate) {
  return write({{"id", kOnIceCandidate},
                {"candidate",
                 {{"sdpMLineIndex", candidate.sdpMLineIndex}, {"sdpMid", candidate.sdpMid}, {"candidate", candidate.sdp}}}});
}

std::string stopMessage() { return write({{"id", kStop}}); }

IncomingSignal readSignal(std::string_view text) {
  IncomingSignal signal;
  // With exceptions off, bad text gives a discarded value. That value, or valid JSON that is not
  // an object, returns the default signal: kind Other, every field absent.
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded() || !message.is_object()) return signal;
  signal.id = textAt(message, "id");
  // An object without a text "id" also stays kind Other.
  if (!signal.id) return signal;
  const std::string& id = *signal.id;
  if (id == kRegisterResponse) {
    signal.kind = IncomingSignal::Kind::RegisterResponse;
    signal.response = textAt(message, "response");
    signal.message = textAt(message, "message");
  } else if (id == kIncomingCall) {
    signal.kind = IncomingSignal::Kind::IncomingCall;
    signal.from = textAt(message, "from");
    signal.quality = textAt(message, "quality");
  } else if (id == kStartCommunication) {
    signal.kind = IncomingSignal::Kind::StartCommunication;
    signal.answer = answerFrom(message);
  } else if (id == kCallResponse) {
    signal.kind = IncomingSignal::Kind::CallResponse;
    signal.response = textAt(message, "response");
    signal.answer = answerFrom(message);
    signal.message = textAt(message, "message");
  } else if (id == kIceCandidate) {
    signal.kind = IncomingSignal::Kind::IceCandidate;
    signal.candidate = candidateFrom(message);
  } else if (id == kStopCommunication) {
    // An unknown id keeps kind Other but keeps its id text, so a caller can still see what
    // arrived.
    signal.kind = IncomingSignal::Kind::StopCommunication;
  }
  return signal;
}

}  // namespace rtcsdk::signalling
