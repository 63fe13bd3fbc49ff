#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "rtcsdk/CallChannelDelegate.h"
#include "rtcsdk/RTCSdkDelegate.h"
#include "rtcsdk/RtcParameter.h"

namespace rtcsdk {

class CallChannel;
class CallViewController;
class RTCSdk;

// The screen's roles toward the call server, the app's roles inverted: the
// invited side sends "call" (role "caller"), the inviting side answers the
// server's "incomingCall" (role "callee").
inline constexpr const char* kRoleCaller = "caller";
inline constexpr const char* kRoleCallee = "callee";

// What the call screen asks of the call attempt that made it: the four
// views (passed on to the app), and the end of the call. `shouldClose` may
// come more than once; the attempt ends the call on the first.
class CallViewControllerDelegate : public CallViewProvider {
 public:
  virtual void shouldClose(CallViewController& screen) = 0;
};

// What a call screen is made with.
struct CallScreenSetup {
  RTCSdk& sdk;          // the ICE servers (`getICEServers`) and the session (`makeSession`)
  CallChannel& channel;  // where the screen sends "call", "incomingCallResponse", candidates, "stop"
  CallViewControllerDelegate& delegate;
  std::string role;    // kRoleCaller on the invited side, kRoleCallee on the inviting side
  std::string name;    // invited side: own account; inviting side: the peer's account
  std::string caller;  // inviting side: the peer's account (whose "call" it answers)
  std::string callee;  // invited side: the inviter's account (whom its "call" goes to)
  RtcParameter param;
};

// The SDK's call screen for one call, made by the call attempt once the
// server accepted the registration and shown over the app's screen by the
// `CallPresenter`. Showing it loads it: it asks for its first view (the
// calling view with role "callee", the callee view with role "caller") and,
// with role "caller", starts its media session and sends "call". As the
// signalling channel's `rtcdelegate` it gets the call's messages. It ends
// the call by telling its delegate `shouldClose`. The call attempt owns it
// and destroys it after the call ended, on a later turn of the main loop;
// the screen then stops its session if it still has one.
class CallViewController : public CallChannelDelegate {
 public:
  // Presenting loads the screen: its first view, and on the invited side its media.
  virtual void load() {}
  // The invited user accepted (invited side).
  virtual void localAccept() = 0;
  // The peer accepted (inviting side).
  virtual void remoteAccept() = 0;
  virtual void muteAudio(bool mute) = 0;
  virtual void loudSpeaker(bool on) = 0;
  virtual void switchCamera() = 0;
  // The call goes on as audio only (one way: the peer is not told).
  virtual void swithToAudio() = 0;
  // The app ends the call: "stop" goes out and the delegate hears `shouldClose`.
  virtual void close() = 0;
  // Why the screen asked to close, when it was not the app's or the
  // server's end ("connection lost"); none otherwise.
  virtual std::optional<std::string> endReason() const { return std::nullopt; }
};

// Makes the call screen; the app hands the SDK one.
using CallScreenFactory = std::function<std::unique_ptr<CallViewController>(const CallScreenSetup& setup)>;

// The app's screen over which the call screen is shown (held by the call
// attempt until the call ends, or until it resigns through the SDK).
class CallPresenter {
 public:
  virtual ~CallPresenter() = default;
  // Shows the screen over this one (animated) and so loads it.
  virtual void presentCallScreen(CallViewController& screen) = 0;
  // Takes the shown call screen away.
  virtual void dismissCallScreen() = 0;
};

}  // namespace rtcsdk
