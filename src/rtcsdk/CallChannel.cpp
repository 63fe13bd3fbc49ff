/*
 * Routes signalling between a transport and two delegate pointers. Each outgoing operation builds
 * one message with the signalling helpers and goes through send, which drops the message while no
 * transport is set. Incoming text is parsed once by readSignal and dispatched by kind to one
 * receiver. Transport codes reach delegate_ only.
 */
#include "rtcsdk/CallChannel.h"

#include "platform/Logger.h"
#include "rtcsdk/SignallingMessages.h"

namespace rtcsdk {

using signalling::IncomingSignal;

void CallChannel::initWithTransport(TransportChannel* transport, CallChannelDelegate* delegate) {
  transport_ = transport;
  delegate_ = delegate;
}

void CallChannel::forget(const CallChannelDelegate* gone) {
  // Both pointers are checked on their own, since one object may be registered as both receivers.
  if (delegate_ == gone) delegate_ = nullptr;
  if (rtcdelegate_ == gone) rtcdelegate_ = nullptr;
}

void CallChannel::forgetTransport(const TransportChannel* gone) {
  if (transport_ == gone) transport_ = nullptr;
}

void CallChannel::send(const std::string& text) {
  if (transport_) transport_->sendMessage(text);
}

void CallChannel::registerAccount(const std::string& account) { send(signalling::registerMessage(account)); }

void CallChannel::callFrom(const std::string& from, const std::string& to, const RTCSessionDescription& offer,
                           const std::optional<std::string>& quality) {
  send(signalling::callMessage(from, to, offer, quality));
}

void CallChannel::response(const std::string& response, const std::string& to,
                           const std::optional<RTCSessionDescription>& offer) {
  send(signalling::incomingCallResponseMessage(to, response, offer));
}

void CallChannel::iceCandidate(const RTCICECandidate& candidate) {
  send(signalling::onIceCandidateMessage(candidate));
}

void CallChannel::stop() { send(signalling::stopMessage()); }

void CallChannel::onTransportMessage(const std::string& text) {
  IncomingSignal signal = signalling::readSignal(text);
  switch (signal.kind) {
    case IncomingSignal::Kind::RegisterResponse:
      if (delegate_) delegate_->registeredResult(signal.response, signal.message);
      break;
    case IncomingSignal::Kind::IncomingCall:
      if (rtcdelegate_) rtcdelegate_->callBy(signal.from, signal.quality);
      break;
    case IncomingSignal::Kind::StartCommunication:
      // A startCommunication message carries no response field, so it is always reported as
      // accepted.
      if (rtcdelegate_) rtcdelegate_->calleeResult(signalling::kAccepted, signal.answer);
      break;
    case IncomingSignal::Kind::CallResponse:
      if (rtcdelegate_) rtcdelegate_->callerResult(signal.response, signal.answer, signal.message);
      break;
    case IncomingSignal::Kind::IceCandidate:
      // A candidate that could not be read is dropped with a warning and never reaches the call
      // screen.
      if (!signal.candidate) {
        LOG_WARN("ice candidate without a usable candidate dropped");
        break;
      }
      if (rtcdelegate_) rtcdelegate_->iceCandidate(*signal.candidate);
      break;
    case IncomingSignal::Kind::StopCommunication:
      if (rtcdelegate_) rtcdelegate_->stopCommunacation();
      break;
    case IncomingSignal::Kind::Other:
      // Any message kind not handled above goes to the call attempt as a rejection, together with
      // whatever id it had.
      if (delegate_) delegate_->rejected(signal.id);
      break;
  }
}

void CallChannel::onTransportCode(int code) {
  LOG_INFO("did transport code : " << code);
  if (!delegate_) return;
  // Any code other than kTransportOpened counts as a close.
  if (code == kTransportOpened) delegate_->didOpenSuccessed();
  else delegate_->didClosed();
}

}  // namespace rtcsdk
