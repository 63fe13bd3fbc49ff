#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "rtcsdk/RTCTypes.h"

// The call signalling's wire form: one JSON object per WebSocket text frame,
// named by its "id". Outgoing objects are written pretty-printed; the order
// of their keys carries no meaning.
namespace rtcsdk::signalling {

// Outgoing ids.
inline constexpr const char* kRegister = "register";
inline constexpr const char* kCall = "call";
inline constexpr const char* kIncomingCallResponse = "incomingCallResponse";
inline constexpr const char* kOnIceCandidate = "onIceCandidate";
inline constexpr const char* kStop = "stop";
// Incoming ids.
inline constexpr const char* kRegisterResponse = "registerResponse";
inline constexpr const char* kIncomingCall = "incomingCall";
inline constexpr const char* kStartCommunication = "startCommunication";
inline constexpr const char* kCallResponse = "callResponse";
inline constexpr const char* kIceCandidate = "iceCandidate";
inline constexpr const char* kStopCommunication = "stopCommunication";
// Values.
inline constexpr const char* kAccepted = "accepted";  // a registration or call the server took
inline constexpr const char* kAccept = "accept";      // the one call response this client sends
inline constexpr const char* kNoOffer = "null";       // "sdpOffer" of a response without an offer
inline constexpr const char* kAnswerType = "answer";
inline constexpr const char* kOfferType = "offer";

// {"id": "register", "name": account}
std::string registerMessage(const std::string& account);
// {"id": "call", "from", "to", "sdpOffer", "askQuality" only with a quality}
std::string callMessage(const std::string& from, const std::string& to, const RTCSessionDescription& offer,
                        const std::optional<std::string>& quality);
// {"id": "incomingCallResponse", "from", "callResponse", "sdpOffer" (the text "null" without an offer)}
std::string incomingCallResponseMessage(const std::string& from, const std::string& response,
                                        const std::optional<RTCSessionDescription>& offer);
// {"id": "onIceCandidate", "candidate": {"sdpMLineIndex" (number), "sdpMid", "candidate"}}
std::string onIceCandidateMessage(const RTCICECandidate& candidate);
// {"id": "stop"}
std::string stopMessage();

// One received message, read. Values the message lacks, or holds as
// something other than text, are absent.
struct IncomingSignal {
  enum class Kind { RegisterResponse, IncomingCall, StartCommunication, CallResponse, IceCandidate, StopCommunication, Other };
  Kind kind = Kind::Other;
  // The "id" text; absent when the text is not a JSON object or its "id" is
  // missing or not text.
  std::optional<std::string> id;
  std::optional<std::string> response;  // registerResponse, callResponse
  std::optional<std::string> message;   // registerResponse, callResponse
  std::optional<std::string> from;      // incomingCall
  std::optional<std::string> quality;   // incomingCall
  // startCommunication, callResponse: an "answer" holding "sdpAnswer", absent without one.
  std::optional<RTCSessionDescription> answer;
  // iceCandidate: absent unless "candidate" is an object with text "sdpMid" and
  // "candidate" and an "sdpMLineIndex" that is a whole number from 0 up, as a
  // JSON number or as decimal text.
  std::optional<RTCICECandidate> candidate;
};

IncomingSignal readSignal(std::string_view text);

}  // namespace rtcsdk::signalling
