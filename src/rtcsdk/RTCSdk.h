#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SharedInstance.h"
#include "platform/HttpClient.h"
#include "platform/RunLoop.h"
#include "rtcsdk/CallAudioRoute.h"
#include "rtcsdk/CallViewController.h"
#include "rtcsdk/RTCSdkDelegate.h"
#include "rtcsdk/RTCSession.h"
#include "rtcsdk/RTCTypes.h"
#include "rtcsdk/RtcCaller.h"
#include "rtcsdk/RtcParameter.h"

namespace rtcsdk {

class CallChannel;
class CallTransport;

// The call SDK's entry object: one call at a time, placed (`callFrom`) or
// joined (`callBy`) after `initWithURL` gave the call server's address; the
// app's operations on the running call; the ICE server list for the media
// session. The app's delegate and presenting screen are held weakly: one
// that goes away resigns (`resignDelegate`, `resignPresenter`).
class RTCSdk : public RtcCallerDelegate {
 public:
  RTCSdk(platform::RunLoop& loop, platform::HttpClient& http, CallTransport& transport, CallChannel& channel);
  ~RTCSdk() override;
  RTCSdk(const RTCSdk&) = delete;
  RTCSdk& operator=(const RTCSdk&) = delete;

  static RTCSdk* sdkInstance() { return core::SharedInstance<RTCSdk>::get(); }

  // The call server's address ("ws://host:port"): the signalling address is
  // it followed by "/one2one"; the ICE list is cleared and fetched anew.
  bool initWithURL(const std::string& address);
  // None until a fetch has completed since the last address.
  const std::optional<std::vector<RTCICEServer>>& getICEServers() const { return turnServers_; }
  // Fetches the list from `iceurl`; only the newest fetch may change it.
  void requestICEServers();

  // Both return NO. Nothing happens before `initWithURL` or while a call runs
  // (the running call keeps its delegate); otherwise `delegate` becomes the
  // SDK's delegate and the call starts.
  bool callFrom(const std::string& peer, const std::string& own, const RtcParameter& param, CallPresenter* controller,
                RTCSdkDelegate* delegate);
  bool callBy(const std::string& own, const std::string& inviter, const RtcParameter& param,
              CallPresenter* controller, RTCSdkDelegate* delegate);

  // NO without a call. Otherwise the call ends ("should close", heard by
  // the delegate while this runs) and YES.
  bool stopCall();
  // The program ends the running call on the user's behalf (logout, exit):
  // the app's delegate tells the peer and stops it (`endCallForApp`); a call
  // still running after that is stopped. NO without a call.
  bool endCall();
  // NO without a call; otherwise passed to the call screen (nothing before
  // it exists) and YES.
  bool swithToAudioCall();
  bool remoteAccept();
  bool localAccept();
  bool muteAudio(bool mute);
  bool loudSpeaker(bool on);
  bool switchCamera();

  void resignDelegate(const RTCSdkDelegate* gone);
  void resignPresenter(const CallPresenter* gone);

  // The seams the app fills: the call screen and the media session.
  void setCallScreenFactory(CallScreenFactory factory) { screens_ = std::move(factory); }
  void setSessionFactory(SessionFactory factory) { sessions_ = std::move(factory); }
  // A call screen's session; none when no factory was given.
  std::unique_ptr<RTCSession> makeSession(RTCSignallingChannel& channel, RTCSessionDelegate& delegate,
                                          const SessionParameter& parameter) const;
  // The call attempt's screen; none when no factory was given.
  std::unique_ptr<CallViewController> makeCallScreen(const CallScreenSetup& setup) const;

  // The running call's loudspeaker and mute state, for the views.
  CallAudioRoute& audioRoute() { return audioRoute_; }

  const std::optional<std::string>& url() const { return url_; }
  const std::string& iceurl() const { return iceurl_; }
  bool hasCall() const { return caller_ != nullptr; }
  RtcCaller* caller() const { return caller_.get(); }
  RTCSdkDelegate* delegate() const { return delegate_; }
  platform::RunLoop& loop() { return loop_; }
  CallTransport& transport() { return transport_; }
  CallChannel& channel() { return channel_; }

  // RtcCallerDelegate
  void stoppedCall(const std::optional<std::string>& reason) override;
  std::unique_ptr<RTCVideoView> requestRTCVideoView() override;
  std::unique_ptr<CallView> requestRTCAudioView() override;
  std::unique_ptr<CallView> requestRTCCallingView(bool audioOnly) override;
  std::unique_ptr<CallView> requestRTCCalleeView(bool audioOnly) override;

 private:
  // Makes the call attempt unless there is no address or a call runs.
  bool startCall(const RtcParameter& param, CallPresenter* controller, RTCSdkDelegate* delegate,
                 const std::function<void(RtcCaller&)>& recordAccounts);
  // A dropped call attempt may be on the stack (its screen's close): it is
  // destroyed on a later turn, or with the SDK.
  void bury(std::shared_ptr<RtcCaller> caller);

  platform::RunLoop& loop_;
  platform::HttpClient& http_;
  CallTransport& transport_;
  CallChannel& channel_;
  std::optional<std::string> url_;
  std::string iceurl_;
  std::optional<std::vector<RTCICEServer>> turnServers_;
  unsigned iceFetch_ = 0;  // the newest fetch
  std::shared_ptr<RtcCaller> caller_;
  std::vector<std::shared_ptr<RtcCaller>> ended_;
  RTCSdkDelegate* delegate_ = nullptr;
  CallScreenFactory screens_;
  SessionFactory sessions_;
  CallAudioRoute audioRoute_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rtcsdk
