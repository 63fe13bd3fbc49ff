#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/VideoFrame.h"

namespace rtcsdk {

// The reasons a call ends with, besides the id of an unexpected message.
inline constexpr const char* kReasonRegisterFailed = "register failed.";
inline constexpr const char* kReasonChannelClosed = "channel closed";
inline constexpr const char* kReasonShouldClose = "should close";
// The media path broke: ICE failed or stayed disconnected, or the far end's
// media stopped coming. The call screen sent "stop" as for a local end.
inline constexpr const char* kReasonConnectionLost = "connection lost";
// The server ended the call ("stopCommunication"): the other side stopped,
// and has said so in its own words, so this side sends none.
inline constexpr const char* kReasonStopCommunication = "stopCommunication";

// A view the app hands the call screen to show (the app's call views are
// widgets that also derive from this). The call screen owns it once given.
class CallView {
 public:
  virtual ~CallView() = default;
  // Once a second: "连接中..." or "请接听..." on a waiting view, the elapsed
  // "mm:ss" on a view of an accepted call.
  virtual void showCallStatus(const std::string& /*text*/) {}
  // A notice about the call (a device missing or lost), until replaced.
  virtual void showCallNotice(const std::string& /*text*/) {}
  // The call screen stopped showing this view; it may be destroyed a turn later.
  virtual void retire() {}
};

// The view of an accepted video call: the call screen shows the remote and
// the local video in it, picture by picture, on the main thread.
class RTCVideoView : public CallView {
 public:
  virtual void showLocalVideo(const platform::VideoFrame& /*frame*/) {}
  virtual void showRemoteVideo(const platform::VideoFrame& /*frame*/) {}
};

// The app's four views of a call, asked for by the call screen through the
// call attempt and the SDK. A view may be absent (none to show).
class CallViewProvider {
 public:
  virtual ~CallViewProvider() = default;
  virtual std::unique_ptr<RTCVideoView> requestRTCVideoView() = 0;
  virtual std::unique_ptr<CallView> requestRTCAudioView() = 0;
  // Shown to the inviter while the call is offered.
  virtual std::unique_ptr<CallView> requestRTCCallingView(bool audioOnly) = 0;
  // Shown to the invitee, with accept and refuse.
  virtual std::unique_ptr<CallView> requestRTCCalleeView(bool audioOnly) = 0;
};

// What the app answers for the SDK: the views, and the end of the call,
// heard once per call with its reason: "register failed.", "channel closed",
// "should close", "connection lost", "stopCommunication", or the id of an
// unexpected signalling message (absent when that message had no usable id).
class RTCSdkDelegate : public CallViewProvider {
 public:
  virtual void closedCall(const std::optional<std::string>& reason) = 0;
  // The program ends the call on the user's behalf (logout, exit): the app
  // tells the peer as its own hang-up would and stops the call. By default
  // only the SDK's call stops.
  virtual void endCallForApp() {}
};

}  // namespace rtcsdk
