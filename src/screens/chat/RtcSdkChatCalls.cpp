#include "screens/chat/RtcSdkChatCalls.h"

#include "rtcsdk/RTCSdk.h"

namespace screens {

using rtcsdk::RTCSdk;

bool RtcSdkChatCalls::initWithURL(const std::string& address) {
  auto* sdk = RTCSdk::sdkInstance();
  return sdk && sdk->initWithURL(address);
}

bool RtcSdkChatCalls::callFrom(const std::string& peer, const std::string& own, const rtcsdk::RtcParameter& parameters,
                               rtcsdk::CallPresenter* presenter, rtcsdk::RTCSdkDelegate* delegate) {
  auto* sdk = RTCSdk::sdkInstance();
  return sdk && sdk->callFrom(peer, own, parameters, presenter, delegate);
}

bool RtcSdkChatCalls::remoteAccept() {
  auto* sdk = RTCSdk::sdkInstance();
  return sdk && sdk->remoteAccept();
}

bool RtcSdkChatCalls::stopCall() {
  auto* sdk = RTCSdk::sdkInstance();
  return sdk && sdk->stopCall();
}

void RtcSdkChatCalls::resign(const rtcsdk::CallPresenter* presenter, const rtcsdk::RTCSdkDelegate* delegate) {
  auto* sdk = RTCSdk::sdkInstance();
  if (!sdk) return;
  sdk->resignPresenter(presenter);
  sdk->resignDelegate(delegate);
}

}  // namespace screens
