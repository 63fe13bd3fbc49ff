#pragma once
#include <cstdint>

#include "data/RecordTypes.h"

namespace data {

// What the incoming-call controller is made with.
struct IncomingCall {
  OptionalText RTCcontent;  // "VideoReq" or "AudioReq"
  OptionalText caller;      // the inviter's account
  OptionalText callerName;  // the inviter's name
  std::int64_t chatType = 0;
};

// Puts the incoming-call controller over the top screen. The screens'
// layer implements it; the data layer only decides when a call is shown.
class IncomingCallPresenter {
 public:
  virtual ~IncomingCallPresenter() = default;
  // False when there is no screen to show it on.
  virtual bool presentIncomingCall(const IncomingCall& call) = 0;
};

}  // namespace data
