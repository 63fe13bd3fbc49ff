/*
 * Runs one call attempt. It records the two accounts, waits for the transport to open, registers
 * the own account, then builds and presents the call screen. state_ keeps these steps in order.
 * Transport and channel callbacks are re-posted through later, so they run off the channel's stack
 * and only while the caller lives. end is the single exit: it stops the timer, closes the
 * transport, detaches from the channel, dismisses the screen and tells the delegate.
 */
#include "rtcsdk/RtcCaller.h"

#include "platform/Logger.h"
#include "rtcsdk/CallChannel.h"
#include "rtcsdk/RTCSdk.h"
#include "rtcsdk/SignallingMessages.h"
#include "rtcsdk/TransportChannel.h"

namespace rtcsdk {

RtcCaller::RtcCaller(RTCSdk& sdk, const std::string& url, const RtcParameter& param, CallPresenter* controller,
                     RtcCallerDelegate* delegate)
    : sdk_(sdk),
      network_(sdk.transport()),
      callChannel_(sdk.channel()),
      controller_(controller),
      delegate_(delegate),
      param_(param),
      limit_(sdk.loop()) {
  network_.initWithURL(url, &callChannel_);
  callChannel_.initWithTransport(&network_, this);
}

RtcCaller::~RtcCaller() {
  // Whatever the screen does as it goes can no longer end this call.
  state_ = State::Ended;
  // Detaching keeps the channel from calling into this caller or its screen once they are
  // destroyed.
  callChannel_.forget(this);
  if (call_) callChannel_.forget(call_.get());
  call_.reset();
}

// isCaller_ decides which field holds the own account: caller_ when placing and callee_ when
// joining. doCall registers that field. false is always returned.
bool RtcCaller::callFrom(const std::string& peer, const std::string& own) {
  isCaller_ = true;
  callee_ = peer;
  caller_ = own;
  recorded();
  return false;
}

bool RtcCaller::callBy(const std::string& own, const std::string& inviter) {
  isCaller_ = false;
  callee_ = own;
  caller_ = inviter;
  recorded();
  return false;
}

void RtcCaller::recorded() {
  // Only the first recording starts anything; a later callFrom or callBy changes the names only.
  if (state_ != State::Configured) return;
  accountsRecorded_ = true;
  // If the transport has already opened, registration starts now. Otherwise the kTimeLimit timer
  // ends the call with "channel closed" unless didOpenSuccessed comes first.
  if (connected_) {
    doCall();
    return;
  }
  state_ = State::WaitingForConnection;
  limit_.start(kTimeLimit, false, [this] {
    LOG_WARN("the call transport did not open in time");
    end(std::string(kReasonChannelClosed));
  });
}

void RtcCaller::doCall() {
  state_ = State::Registering;
  // The same timer restarts for registration and ends the call with "register failed." if no
  // result arrives in time.
  limit_.start(kTimeLimit, false, [this] {
    LOG_WARN("the registration was not answered in time");
    end(std::string(kReasonRegisterFailed));
  });
  callChannel_.registerAccount(isCaller_ ? caller_ : callee_);
}

void RtcCaller::later(std::function<void(RtcCaller&)> step) {
  // The weak reference lets the SDK release the caller before the step runs; the step is then
  // skipped.
  std::weak_ptr<RtcCaller> self = weak_from_this();
  sdk_.loop().post([self, step = std::move(step)] {
    if (auto caller = self.lock()) step(*caller);
  });
}

void RtcCaller::didOpenSuccessed() {
  later([](RtcCaller& c) {
    if (c.state_ == State::Ended) return;
    // connected_ is set even while still Configured, so a later recorded goes straight to doCall.
    c.connected_ = true;
    if (c.accountsRecorded_ && c.state_ == State::WaitingForConnection) c.doCall();
  });
}

void RtcCaller::registeredResult(const std::optional<std::string>& response, const std::optional<std::string>& message) {
  later([response, message](RtcCaller& c) {
    // Results that arrive outside Registering, whether late or repeated, are ignored. Any response
    // other than kAccepted, including none, ends the call with "register failed.".
    if (c.state_ != State::Registering) return;
    if (response == signalling::kAccepted) {
      c.present();
      return;
    }
    LOG_WARN("registerd falied for " << message.value_or("(no message)"));
    c.rejected(std::string(kReasonRegisterFailed));
  });
}

void RtcCaller::present() {
  limit_.stop();
  CallScreenSetup setup{sdk_, callChannel_, *this, "", "", "", "", param_};
  // When placing, the role is kRoleCallee and the peer fills both name and caller. When joining,
  // the role is kRoleCaller, the own account is the name and the inviter is the callee.
  if (isCaller_) {
    setup.role = kRoleCallee;
    setup.name = callee_;
    setup.caller = callee_;
  } else {
    setup.role = kRoleCaller;
    setup.name = callee_;
    setup.callee = caller_;
  }
  call_ = sdk_.makeCallScreen(setup);
  // Without a screen factory the call ends at once with "should close".
  if (!call_) {
    LOG_ERROR("no call screen could be made");
    end(std::string(kReasonShouldClose));
    return;
  }
  state_ = State::Presented;
  callChannel_.setRTCObserver(call_.get());
  // presented_ marks that a dismissCallScreen is owed. Without a presenter, the screen is made and
  // observed but never shown.
  if (controller_) {
    presented_ = true;
    controller_->presentCallScreen(*call_);
  }
}

void RtcCaller::rejected(const std::optional<std::string>& reason) {
  LOG_WARN("connection rejected for " << reason.value_or("(no id)"));
  end(reason);
}

void RtcCaller::didClosed() { end(std::string(kReasonChannelClosed)); }

void RtcCaller::shouldClose(CallViewController& screen) {
  // Only the current screen may end the call, and its endReason takes precedence over "should
  // close".
  if (&screen != call_.get()) return;
  end(screen.endReason().value_or(kReasonShouldClose));
}

void RtcCaller::end(const std::optional<std::string>& reason) {
  // state_ is set before any other step, so calls back into end from those steps return here.
  if (state_ == State::Ended) return;
  state_ = State::Ended;
  limit_.stop();
  network_.close();
  callChannel_.forget(this);
  if (call_) callChannel_.forget(call_.get());
  if (presented_ && controller_) controller_->dismissCallScreen();
  presented_ = false;
  // The delegate hears this last. The SDK buries this caller there, which keeps it alive until a
  // later turn.
  if (delegate_) delegate_->stoppedCall(reason);
}

void RtcCaller::stopCall() {
  // The screen is closed only once presented. end then does nothing if the close has already ended
  // the call.
  if (call_ && state_ == State::Presented) call_->close();
  end(std::string(kReasonShouldClose));
}

// Commands sent before the screen is presented, or after the end, do nothing.
void RtcCaller::remoteAccept() {
  if (call_ && state_ == State::Presented) call_->remoteAccept();
}
void RtcCaller::localAccept() {
  if (call_ && state_ == State::Presented) call_->localAccept();
}
void RtcCaller::switchToAudio() {
  if (call_ && state_ == State::Presented) call_->swithToAudio();
}
void RtcCaller::muteAudio(bool mute) {
  if (call_ && state_ == State::Presented) call_->muteAudio(mute);
}
void RtcCaller::loudSpeaker(bool on) {
  if (call_ && state_ == State::Presented) call_->loudSpeaker(on);
}
void RtcCaller::switchCamera() {
  if (call_ && state_ == State::Presented) call_->switchCamera();
}

void RtcCaller::forgetController(const CallPresenter* gone) {
  // Clearing presented_ stops end from dismissing through a presenter that is gone.
  if (controller_ == gone) {
    controller_ = nullptr;
    presented_ = false;
  }
}

// View requests go to the delegate, and none is returned when there is no delegate.
std::unique_ptr<RTCVideoView> RtcCaller::requestRTCVideoView() {
  return delegate_ ? delegate_->requestRTCVideoView() : nullptr;
}
std::unique_ptr<CallView> RtcCaller::requestRTCAudioView() {
  return delegate_ ? delegate_->requestRTCAudioView() : nullptr;
}
std::unique_ptr<CallView> RtcCaller::requestRTCCallingView(bool audioOnly) {
  return delegate_ ? delegate_->requestRTCCallingView(audioOnly) : nullptr;
}
std::unique_ptr<CallView> RtcCaller::requestRTCCalleeView(bool audioOnly) {
  return delegate_ ? delegate_->requestRTCCalleeView(audioOnly) : nullptr;
}

}  // namespace rtcsdk
