/*
 * Implements the SDK's entry object. It keeps the call server's address and the fetched ICE list,
 * owns at most one running RtcCaller, and relays the app's commands to it while acting as that
 * caller's delegate. A caller is created in startCall and leaves through stopCall or stoppedCall.
 * Both hand it to bury, so it is destroyed on a later run-loop turn and not while its own code may
 * be on the stack. Posted callbacks hold a weak_ptr to alive_, which dies with the SDK, so they do
 * nothing afterwards.
 */
#include "rtcsdk/RTCSdk.h"

#include "platform/Logger.h"
#include "rtcsdk/ARDCEODTURNClient.h"
#include "rtcsdk/CallChannel.h"

namespace rtcsdk {

RTCSdk::RTCSdk(platform::RunLoop& loop, platform::HttpClient& http, CallTransport& transport, CallChannel& channel)
    : loop_(loop), http_(http), transport_(transport), channel_(channel) {}

RTCSdk::~RTCSdk() {
  caller_.reset();
  ended_.clear();
}

bool RTCSdk::initWithURL(const std::string& address) {
  url_ = address + "/one2one";
  iceurl_ = ARDCEODTURNClient::iceServersAddress(address);
  turnServers_.reset();
  requestICEServers();
  return true;
}

void RTCSdk::requestICEServers() {
  // Each fetch takes a new number. A reply whose number is no longer iceFetch_ was overtaken by a
  // later initWithURL and is ignored. A failed fetch leaves the list unset.
  const unsigned fetch = ++iceFetch_;
  std::weak_ptr<bool> alive = alive_;
  ARDCEODTURNClient client(http_, iceurl_);
  client.requestServersWithCompletionHandler(
      [this, alive, fetch](std::vector<RTCICEServer> servers, std::optional<std::string> error) {
        // The SDK may be gone when the reply arrives, so this runs before any member is touched.
        if (alive.expired()) return;
        if (fetch != iceFetch_) {
          LOG_INFO("ice servers of an older call address dropped");
          return;
        }
        if (error) {
          LOG_WARN("request ice servers error : " << *error);
          return;
        }
        turnServers_ = std::move(servers);
      });
}

// No address, then a running call, are checked in that order. Either leaves delegate_ unchanged,
// and false is returned on every path.
bool RTCSdk::startCall(const RtcParameter& param, CallPresenter* controller, RTCSdkDelegate* delegate,
                       const std::function<void(RtcCaller&)>& recordAccounts) {
  if (!url_) {
    LOG_WARN("a call before the call server's address is known does nothing");
    return false;
  }
  if (caller_) {
    LOG_WARN("a call is running: no second call");
    return false;
  }
  delegate_ = delegate;
  caller_ = std::make_shared<RtcCaller>(*this, *url_, param, controller, this);
  auto caller = caller_;  // alive while it records, whatever the app does meanwhile
  recordAccounts(*caller);
  return false;
}

bool RTCSdk::callFrom(const std::string& peer, const std::string& own, const RtcParameter& param,
                      CallPresenter* controller, RTCSdkDelegate* delegate) {
  // The reference captures stay valid because the lambda runs inside startCall.
  return startCall(param, controller, delegate, [&](RtcCaller& c) { c.callFrom(peer, own); });
}

bool RTCSdk::callBy(const std::string& own, const std::string& inviter, const RtcParameter& param,
                    CallPresenter* controller, RTCSdkDelegate* delegate) {
  return startCall(param, controller, delegate, [&](RtcCaller& c) { c.callBy(own, inviter); });
}

bool RTCSdk::stopCall() {
  if (!caller_) return false;
  // caller->stopCall normally reaches stoppedCall, which already buries it and clears caller_.
  // This check buries it only when caller_ still holds the same caller, for example when it had
  // already ended and end returned early.
  auto caller = caller_;
  caller->stopCall();
  if (caller_ == caller) bury(std::exchange(caller_, nullptr));
  return true;
}

bool RTCSdk::endCall() {
  if (!caller_) return false;
  // The delegate may stop the call itself, so caller_ is checked again.
  if (delegate_) delegate_->endCallForApp();
  if (caller_) stopCall();
  return true;
}

bool RTCSdk::swithToAudioCall() {
  if (!caller_) return false;
  caller_->switchToAudio();
  return true;
}

bool RTCSdk::remoteAccept() {
  if (!caller_) return false;
  caller_->remoteAccept();
  return true;
}

bool RTCSdk::localAccept() {
  if (!caller_) return false;
  caller_->localAccept();
  return true;
}

bool RTCSdk::muteAudio(bool mute) {
  if (!caller_) return false;
  caller_->muteAudio(mute);
  return true;
}

bool RTCSdk::loudSpeaker(bool on) {
  if (!caller_) return false;
  caller_->loudSpeaker(on);
  return true;
}

bool RTCSdk::switchCamera() {
  if (!caller_) return false;
  caller_->switchCamera();
  return true;
}

// Only the current delegate is dropped; a pointer from an earlier call changes nothing.
void RTCSdk::resignDelegate(const RTCSdkDelegate* gone) {
  if (delegate_ == gone) delegate_ = nullptr;
}

void RTCSdk::resignPresenter(const CallPresenter* gone) {
  if (caller_) caller_->forgetController(gone);
}

std::unique_ptr<RTCSession> RTCSdk::makeSession(RTCSignallingChannel& channel, RTCSessionDelegate& delegate,
                                                const SessionParameter& parameter) const {
  if (!sessions_) {
    LOG_ERROR("no media session factory: the call has no media");
    return nullptr;
  }
  return sessions_(channel, delegate, parameter);
}

std::unique_ptr<CallViewController> RTCSdk::makeCallScreen(const CallScreenSetup& setup) const {
  return screens_ ? screens_(setup) : nullptr;
}

// Null is ignored, so stoppedCall without a call posts nothing. Several burials before the posted
// turn are all cleared together.
void RTCSdk::bury(std::shared_ptr<RtcCaller> caller) {
  if (!caller) return;
  ended_.push_back(std::move(caller));
  std::weak_ptr<bool> alive = alive_;
  loop_.post([this, alive] {
    if (!alive.expired()) ended_.clear();
  });
}

// caller_ and delegate_ are cleared before closedCall, so the delegate may start a new call from
// inside it.
void RTCSdk::stoppedCall(const std::optional<std::string>& reason) {
  bury(std::exchange(caller_, nullptr));
  RTCSdkDelegate* delegate = std::exchange(delegate_, nullptr);
  if (delegate) delegate->closedCall(reason);
}

std::unique_ptr<RTCVideoView> RTCSdk::requestRTCVideoView() {
  return delegate_ ? delegate_->requestRTCVideoView() : nullptr;
}
std::unique_ptr<CallView> RTCSdk::requestRTCAudioView() { return delegate_ ? delegate_->requestRTCAudioView() : nullptr; }
std::unique_ptr<CallView> RTCSdk::requestRTCCallingView(bool audioOnly) {
  return delegate_ ? delegate_->requestRTCCallingView(audioOnly) : nullptr;
}
std::unique_ptr<CallView> RTCSdk::requestRTCCalleeView(bool audioOnly) {
  return delegate_ ? delegate_->requestRTCCalleeView(audioOnly) : nullptr;
}

}  // namespace rtcsdk
