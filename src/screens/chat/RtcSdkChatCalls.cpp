/*
 * Forwards each chat call operation to the call SDK, chosen afresh at every call: the instance
 * given at construction, else the process-wide one. With neither, every operation answers false
 * and resign does nothing, so callers never check for the SDK themselves.
 */
#include "screens/chat/RtcSdkChatCalls.h"

#include "rtcsdk/RTCSdk.h"

namespace screens {

using rtcsdk::RTCSdk;

// The process-wide instance is looked up each time, never stored here.
RTCSdk* RtcSdkChatCalls::sdk() const { return given_ ? given_ : RTCSdk::sdkInstance(); }

bool RtcSdkChatCalls::initWithURL(const std::string& address) {
  auto* sdk = this->sdk();
  return sdk && sdk->initWithURL(address);
}

bool RtcSdkChatCalls::callFrom(const std::string& peer, const std::string& own, const rtcsdk::RtcParameter& parameters,
                               rtcsdk::CallPresenter* presenter, rtcsdk::RTCSdkDelegate* delegate) {
  auto* sdk = this->sdk();
  return sdk && sdk->callFrom(peer, own, parameters, presenter, delegate);
}

bool RtcSdkChatCalls::remoteAccept() {
  auto* sdk = this->sdk();
  return sdk && sdk->remoteAccept();
}

bool RtcSdkChatCalls::stopCall() {
  auto* sdk = this->sdk();
  return sdk && sdk->stopCall();
}

bool RtcSdkChatCalls::hasCall() const {
  auto* sdk = this->sdk();
  return sdk && sdk->hasCall();
}

void RtcSdkChatCalls::resign(const rtcsdk::CallPresenter* presenter, const rtcsdk::RTCSdkDelegate* delegate) {
  auto* sdk = this->sdk();
  if (!sdk) return;
  // The presenter is handed back first, then the delegate.
  sdk->resignPresenter(presenter);
  sdk->resignDelegate(delegate);
}

}  // namespace screens
