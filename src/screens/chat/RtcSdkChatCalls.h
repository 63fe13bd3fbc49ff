#pragma once
#include "screens/chat/ChatServices.h"

namespace rtcsdk {
class RTCSdk;
}

namespace screens {

// The chat screen's calls through the call SDK's process-wide instance
// (`RTCSdk::sdkInstance`), or through the one given (a process holding two
// SDKs, as a test with the peer's beside the program's); every operation
// answers NO while there is none.
class RtcSdkChatCalls : public ChatCallService {
 public:
  explicit RtcSdkChatCalls(rtcsdk::RTCSdk* sdk = nullptr) : given_(sdk) {}
  bool initWithURL(const std::string& address) override;
  bool callFrom(const std::string& peer, const std::string& own, const rtcsdk::RtcParameter& parameters,
                rtcsdk::CallPresenter* presenter, rtcsdk::RTCSdkDelegate* delegate) override;
  bool remoteAccept() override;
  bool stopCall() override;
  bool hasCall() const override;
  void resign(const rtcsdk::CallPresenter* presenter, const rtcsdk::RTCSdkDelegate* delegate) override;

 private:
  rtcsdk::RTCSdk* sdk() const;
  rtcsdk::RTCSdk* given_;
};

}  // namespace screens
