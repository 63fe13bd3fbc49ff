#pragma once
#include <optional>
#include <string>

#include "rtcsdk/RTCTypes.h"

namespace rtcsdk {

// What the signalling channel tells its two receivers: the call attempt
// (registration, rejection, the transport's open and close) and the call
// screen (the call's messages). Every operation is optional. Texts a message
// lacks arrive absent.
class CallChannelDelegate {
 public:
  virtual ~CallChannelDelegate() = default;
  // "registerResponse": "response" ("accepted" means registered) and "message".
  virtual void registeredResult(const std::optional<std::string>& /*response*/,
                                const std::optional<std::string>& /*message*/) {}
  // "incomingCall": the peer that called and the quality it asked for.
  virtual void callBy(const std::optional<std::string>& /*from*/, const std::optional<std::string>& /*quality*/) {}
  // "callResponse": the server's answer to this side's "call".
  virtual void callerResult(const std::optional<std::string>& /*response*/,
                            const std::optional<RTCSessionDescription>& /*answer*/,
                            const std::optional<std::string>& /*message*/) {}
  // "startCommunication": the answer to this side's "incomingCallResponse";
  // the response is always "accepted".
  virtual void calleeResult(const std::string& /*response*/, const std::optional<RTCSessionDescription>& /*answer*/) {}
  // "iceCandidate": a remote candidate.
  virtual void iceCandidate(const RTCICECandidate& /*candidate*/) {}
  // "stopCommunication": the server ended the call.
  virtual void stopCommunacation() {}
  // A message this system does not know: its "id", absent when it had none
  // usable (not a JSON object, no text "id").
  virtual void rejected(const std::optional<std::string>& /*reason*/) {}
  // The transport opened (code 0), or failed or closed (codes 1 and 2).
  virtual void didOpenSuccessed() {}
  virtual void didClosed() {}
};

}  // namespace rtcsdk
