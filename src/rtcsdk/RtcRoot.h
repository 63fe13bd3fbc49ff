#pragma once
#include "core/SharedInstance.h"
#include "platform/HttpClient.h"
#include "platform/RunLoop.h"
#include "platform/WebSocket.h"
#include "rtcsdk/CallChannel.h"
#include "rtcsdk/Network.h"
#include "rtcsdk/RTCSdk.h"

namespace rtcsdk {

// Owns the call SDK's process-wide objects (the transport, the channel and
// the facade) and registers their class accessors while it lives. The
// objects inside are wired to each other, not through the accessors, so a
// test can run two roots (two clients) at once; the accessors then give the
// newest root's objects.
class RtcRoot {
 public:
  RtcRoot(platform::RunLoop& loop, platform::HttpClient& http, platform::WebSocketFactory& sockets)
      : network_(loop, sockets), sdk_(loop, http, network_, channel_) {}
  RtcRoot(const RtcRoot&) = delete;
  RtcRoot& operator=(const RtcRoot&) = delete;

  Network& network() { return network_; }
  CallChannel& channel() { return channel_; }
  RTCSdk& sdk() { return sdk_; }

 private:
  Network network_;
  core::SharedInstance<Network>::Registration networkRegistration_{&network_};
  CallChannel channel_;
  core::SharedInstance<CallChannel>::Registration channelRegistration_{&channel_};
  RTCSdk sdk_;
  core::SharedInstance<RTCSdk>::Registration sdkRegistration_{&sdk_};
};

}  // namespace rtcsdk
