#pragma once
#include <optional>
#include <string>

#include "core/SharedInstance.h"
#include "rtcsdk/CallChannelDelegate.h"
#include "rtcsdk/RTCTypes.h"
#include "rtcsdk/TransportChannel.h"

namespace rtcsdk {

// The call signalling channel: turns each outgoing operation into one JSON
// message on the transport and routes each received message to one of its
// two receivers: `delegate` (the call attempt) gets "registerResponse",
// unknown ids and the transport's codes; `rtcdelegate` (the call screen)
// gets the call's messages. A message whose receiver is not set is dropped.
// Both receivers are held weakly: one that goes away calls `forget`.
class CallChannel : public TransportDelegate {
 public:
  CallChannel() = default;
  CallChannel(const CallChannel&) = delete;
  CallChannel& operator=(const CallChannel&) = delete;

  static CallChannel* shareChannel() { return core::SharedInstance<CallChannel>::get(); }

  // Records both; leaves `rtcdelegate` as it is.
  void initWithTransport(TransportChannel* transport, CallChannelDelegate* delegate);
  void setRTCObserver(CallChannelDelegate* observer) { rtcdelegate_ = observer; }
  // Whichever receiver is `gone` is forgotten.
  void forget(const CallChannelDelegate* gone);
  void forgetTransport(const TransportChannel* gone);

  CallChannelDelegate* delegate() const { return delegate_; }
  CallChannelDelegate* rtcdelegate() const { return rtcdelegate_; }

  // Outgoing ("register", "call", "incomingCallResponse", "onIceCandidate", "stop").
  void registerAccount(const std::string& account);
  void callFrom(const std::string& from, const std::string& to, const RTCSessionDescription& offer,
                const std::optional<std::string>& quality);
  void response(const std::string& response, const std::string& to, const std::optional<RTCSessionDescription>& offer);
  void iceCandidate(const RTCICECandidate& candidate);
  void stop();

  void onTransportMessage(const std::string& text) override;
  void onTransportCode(int code) override;

 private:
  void send(const std::string& text);

  TransportChannel* transport_ = nullptr;
  CallChannelDelegate* delegate_ = nullptr;
  CallChannelDelegate* rtcdelegate_ = nullptr;
};

}  // namespace rtcsdk
