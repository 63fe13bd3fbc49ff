#pragma once
#include "screens/chat/ChatServices.h"

namespace screens {

// The chat screen's calls through the call SDK's process-wide instance
// (`RTCSdk::sdkInstance`); every operation answers NO while there is none.
class RtcSdkChatCalls : public ChatCallService {
 public:
  bool initWithURL(const std::string& address) override;
  bool callFrom(const std::string& peer, const std::string& own, const rtcsdk::RtcParameter& parameters,
                rtcsdk::CallPresenter* presenter, rtcsdk::RTCSdkDelegate* delegate) override;
  bool remoteAccept() override;
  bool stopCall() override;
  void resign(const rtcsdk::CallPresenter* presenter, const rtcsdk::RTCSdkDelegate* delegate) override;
};

}  // namespace screens
