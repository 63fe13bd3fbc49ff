#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/Timer.h"
#include "rtcsdk/CallChannelDelegate.h"
#include "rtcsdk/CallViewController.h"
#include "rtcsdk/RtcParameter.h"

namespace rtcsdk {

class CallChannel;
class CallTransport;
class RTCSdk;

// What the call attempt tells the SDK: the end of its call, once, and the
// view requests of its screen.
class RtcCallerDelegate : public CallViewProvider {
 public:
  virtual void stoppedCall(const std::optional<std::string>& reason) = 0;
};

// One call attempt: configures the transport, registers the user at the
// call server, makes and presents the call screen when the registration is
// accepted, and ends the call when the channel or the screen says so. Made
// shared by the SDK so that its posted steps can tell it has gone.
//
//   Configured --call--> Waiting for the connection --open--> Registering
//   Registering --"accepted"--> Presented;  any end path --> Ended
//
// An open event in Configured only notes the connection. Waiting and
// Registering each have `kTimeLimit`: then the call ends with "channel
// closed" or "register failed.". Every end closes the transport, takes the
// screen away if it was shown, and tells the delegate once.
class RtcCaller : public CallChannelDelegate,
                  public CallViewControllerDelegate,
                  public std::enable_shared_from_this<RtcCaller> {
 public:
  enum class State { Configured, WaitingForConnection, Registering, Presented, Ended };
  static constexpr platform::Duration kTimeLimit = platform::Duration(10000);

  // Uses the SDK's loop, transport, channel and screen factory.
  RtcCaller(RTCSdk& sdk, const std::string& url, const RtcParameter& param, CallPresenter* controller,
            RtcCallerDelegate* delegate);
  ~RtcCaller() override;
  RtcCaller(const RtcCaller&) = delete;
  RtcCaller& operator=(const RtcCaller&) = delete;

  // The inviter calls `peer`; registers at once when the transport is open.
  bool callFrom(const std::string& peer, const std::string& own);
  // The invitee `own` joins the call of `inviter`.
  bool callBy(const std::string& own, const std::string& inviter);
  // Ends the call in any state: the screen closes it when there is one
  // (sending "stop"); the transport is closed and the delegate told "should
  // close" unless the call had already ended.
  void stopCall();
  // Passed to the screen; nothing before it exists.
  void remoteAccept();
  void localAccept();
  void switchToAudio();
  void muteAudio(bool mute);
  void loudSpeaker(bool on);
  void switchCamera();
  // The presenting screen went away: the call screen is no longer dismissed through it.
  void forgetController(const CallPresenter* gone);

  State state() const { return state_; }
  bool isCaller() const { return isCaller_; }
  bool connected() const { return connected_; }
  CallViewController* call() const { return call_.get(); }

  // CallChannelDelegate
  void didOpenSuccessed() override;
  void registeredResult(const std::optional<std::string>& response, const std::optional<std::string>& message) override;
  void rejected(const std::optional<std::string>& reason) override;
  void didClosed() override;
  // CallViewControllerDelegate
  void shouldClose(CallViewController& screen) override;
  std::unique_ptr<RTCVideoView> requestRTCVideoView() override;
  std::unique_ptr<CallView> requestRTCAudioView() override;
  std::unique_ptr<CallView> requestRTCCallingView(bool audioOnly) override;
  std::unique_ptr<CallView> requestRTCCalleeView(bool audioOnly) override;

 private:
  void recorded();
  void doCall();
  void present();
  void end(const std::optional<std::string>& reason);
  // Runs `step` on a later turn of the main loop if this attempt still exists.
  void later(std::function<void(RtcCaller&)> step);

  RTCSdk& sdk_;
  CallTransport& network_;
  CallChannel& callChannel_;
  std::string caller_;  // the inviter's account
  std::string callee_;  // the invitee's account
  bool isCaller_ = false;
  bool connected_ = false;
  bool accountsRecorded_ = false;
  CallPresenter* controller_;
  bool presented_ = false;
  std::unique_ptr<CallViewController> call_;
  RtcCallerDelegate* delegate_;
  RtcParameter param_;
  State state_ = State::Configured;
  platform::Timer limit_;
};

}  // namespace rtcsdk
