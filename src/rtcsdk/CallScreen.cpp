/*
 * Drives one call's screen. It picks the view for each phase, makes and ends the media session,
 * and turns signalling and session events into channel messages and delegate calls. kRoleCaller
 * starts media at load; kRoleCallee waits for callBy. Tracks stay disabled until acceptance, and
 * enableAccepted then turns them on with the stored mute. ended_ guards every way out (refusal,
 * lost connection, server stop, local close), so each runs at most once.
 */
#include "rtcsdk/CallScreen.h"

#include <cstdio>

#include "core/CallTexts.h"
#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"
#include "rtcsdk/CallChannel.h"
#include "rtcsdk/RTCSdk.h"
#include "rtcsdk/SignallingMessages.h"

namespace rtcsdk {

CallScreen::CallScreen(const CallScreenSetup& setup)
    : sdk_(setup.sdk),
      channel_(setup.channel),
      delegate_(setup.delegate),
      role_(setup.role),
      name_(setup.name),
      caller_(setup.caller),
      callee_(setup.callee),
      param_(setup.param),
      transVideo_(!setup.param.audioOnly),
      disconnected_(setup.sdk.loop()) {
  // The audio route belongs to the sdk rather than the screen, so each new screen clears any mute
  // it still holds.
  sdk_.audioRoute().muted = false;
  // The inviting side's video call starts on the loudspeaker.
  if (role_ == kRoleCallee && transVideo_) sdk_.audioRoute().loudSpeak(true);
}

CallScreen::~CallScreen() { endSession(); }

CallScreenFactory CallScreen::factory() {
  return [](const CallScreenSetup& setup) -> std::unique_ptr<CallViewController> {
    return std::make_unique<CallScreen>(setup);
  };
}

std::string CallScreen::waitingText(const char* word, int seconds) {
  // The dots cycle from 0 to 3 with the seconds: 5 gives one dot, and the double modulo makes -1
  // give three dots rather than a negative count.
  return platform::localized(word) + std::string(static_cast<std::size_t>(((seconds % 4) + 4) % 4), '.');
}

std::string CallScreen::elapsedText(int seconds) {
  char text[16];
  // For example, 125 gives "02:05". At 100 minutes or more the minutes simply widen, which still
  // fits the buffer.
  std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
  return text;
}

void CallScreen::load() {
  if (role_ == kRoleCallee) setView(delegate_.requestRTCCallingView(!transVideo_), ViewKind::Calling);
  else setView(delegate_.requestRTCCalleeView(!transVideo_), ViewKind::Callee);
  preferAudioCall_ = false;
  // The invited side offers at once; the inviting side when the server calls.
  if (role_ == kRoleCaller) startMedia();
}

void CallScreen::startMedia() {
  // Calling this twice, or after the call has ended, makes no second session.
  if (session_ || ended_) return;
  session_ = sdk_.makeSession(*this, *this, SessionParameter{!transVideo_, param_.frameRate, param_.quality});
  if (!session_) {
    LOG_ERROR("no media session could be made");
    return;
  }
  // When the sdk has no ICE list, the session gets an empty one.
  session_->setICEServers(sdk_.getICEServers().value_or(std::vector<RTCICEServer>{}));
  // An acceptance that came before the media (the peer answered before the
  // server called this side) already shows the video view: it gets the pictures.
  if (kind_ == ViewKind::Video) showVideoIn(dynamic_cast<RTCVideoView*>(view_.get()));
  session_->present();
}

void CallScreen::sendOffer(const RTCSessionDescription& offer) {
  // The role decides whether the offer goes out as a call or as an accepting response.
  if (role_ == kRoleCaller) channel_.callFrom(name_, callee_, offer, param_.quality);
  else channel_.response(signalling::kAccept, caller_, offer);
}

void CallScreen::sendCandidate(const RTCICECandidate& candidate) { channel_.iceCandidate(candidate); }

void CallScreen::callBy(const std::optional<std::string>&, const std::optional<std::string>&) {
  if (role_ == kRoleCallee) startMedia();
}

void CallScreen::result(bool accepted, const std::optional<RTCSessionDescription>& answer) {
  // An acceptance that carries no answer is treated as a refusal.
  if (accepted && answer) {
    if (session_) session_->channelDidReceiveAnswer(*answer);
    return;
  }
  endRefused();
}

void CallScreen::callerResult(const std::optional<std::string>& response,
                              const std::optional<RTCSessionDescription>& answer, const std::optional<std::string>&) {
  result(response == signalling::kAccepted, answer);
}

void CallScreen::calleeResult(const std::string& response, const std::optional<RTCSessionDescription>& answer) {
  result(response == signalling::kAccepted, answer);
}

// Ends the call from this side and sends stop so the peer ends too. stopCommunacation sends none,
// because the server started that ending.
void CallScreen::endRefused() {
  if (ended_) return;
  ended_ = true;
  channel_.stop();
  delegate_.shouldClose(*this);
  endSession();
  delegate_.shouldClose(*this);
}

void CallScreen::iceCandidate(const RTCICECandidate& candidate) {
  if (session_) session_->channelDidReceiveCandidate(candidate);
}

void CallScreen::stopCommunacation() {
  if (ended_) return;
  ended_ = true;
  // No stop message is sent here, because the server has already ended the call.
  endReason_ = kReasonStopCommunication;
  endSession();
  delegate_.shouldClose(*this);
}

void CallScreen::connectionLost() {
  if (ended_) return;
  LOG_WARN("the call's connection is lost");
  // The reason is set first, and endRefused leaves it as it is.
  endReason_ = kReasonConnectionLost;
  endRefused();
}

void CallScreen::close() {
  if (ended_) return;
  ended_ = true;
  accepted_ = false;
  channel_.stop();
  delegate_.shouldClose(*this);
  endSession();
  // Only the waiting views are removed; a view shown during the call stays.
  if (kind_ == ViewKind::Calling || kind_ == ViewKind::Callee) setView(nullptr, ViewKind::None);
}

void CallScreen::endSession() {
  // The disconnect timer is stopped first, so it cannot fire connectionLost once the session is
  // gone.
  disconnected_.stop();
  localStream_.reset();
  remoteStream_.reset();
  if (!session_) return;
  session_->disconnect();
  session_.reset();
}

void CallScreen::holdTracks() {
  if (!session_) return;
  session_->setVideoEnabled(false);
  session_->setAudioEnabled(false);
}

void CallScreen::enableAccepted() {
  if (!session_) return;
  session_->setVideoEnabled(true);
  session_->setAudioEnabled(!sdk_.audioRoute().muted);
}

void CallScreen::rtcSessionDidAddLocalStream(RTCSession&, const RTCMediaStream& stream) {
  localStream_ = stream;
  // Every new stream starts with its tracks held, and they are turned on only after acceptance.
  holdTracks();
  if (accepted_) enableAccepted();
}

void CallScreen::rtcSessionDidAddRemoteStream(RTCSession&, const RTCMediaStream& stream) {
  remoteStream_ = stream;
  holdTracks();
  if (!accepted_) return;
  // The invited side shows the picture that arrived after acceptance; the
  // inviting side keeps its view and takes the tracks up again.
  if (role_ == kRoleCaller) switchView();
  else enableAccepted();
}

void CallScreen::showVideoIn(RTCVideoView* view) {
  if (!session_) return;
  if (!view) {
    // Empty renderers detach both videos, so no frame reaches a view that is about to be replaced.
    session_->setLocalVideoRenderer({});
    session_->setRemoteVideoRenderer({});
    return;
  }
  session_->setLocalVideoRenderer([view](const platform::VideoFrame& frame) { view->showLocalVideo(frame); });
  session_->setRemoteVideoRenderer([view](const platform::VideoFrame& frame) { view->showRemoteVideo(frame); });
}

void CallScreen::switchView() {
  if (!transVideo_ || preferAudioCall_) {
    showVideoIn(nullptr);
    setView(delegate_.requestRTCAudioView(), ViewKind::Audio);
  } else {
    showVideoIn(nullptr);
    std::unique_ptr<RTCVideoView> video = delegate_.requestRTCVideoView();
    // The new view gets its renderers before setView retires the old one.
    showVideoIn(video.get());
    setView(std::move(video), ViewKind::Video);
  }
  enableAccepted();
}

// The view it replaces may be running its own button's tap (the video
// button's switch to audio): it is kept until the next change.
void CallScreen::setView(std::unique_ptr<CallView> view, ViewKind kind) {
  retired_ = std::move(view_);
  if (retired_) retired_->retire();
  view_ = std::move(view);
  kind_ = kind;
  // A new view shows the device notice already standing, so a warning survives a change of view.
  if (view_ && !notice_.empty()) view_->showCallNotice(notice_);
  viewChanged();
}

void CallScreen::localAccept() {
  if (ended_) return;
  accepted_ = true;
  switchView();
  if (session_) session_->resetTime();
}

void CallScreen::remoteAccept() {
  if (ended_) return;
  accepted_ = true;
  if (session_) session_->resetTime();
  switchView();
}

void CallScreen::muteAudio(bool mute) {
  sdk_.audioRoute().muted = mute;
  // Before acceptance nothing is sent either way; the mute is kept for it.
  if (accepted_ && session_) session_->setAudioEnabled(!mute);
}

void CallScreen::loudSpeaker(bool on) { sdk_.audioRoute().loudSpeak(on); }

void CallScreen::switchCamera() {
  if (session_ && !preferAudioCall_ && transVideo_) session_->switchCamera();
}

void CallScreen::swithToAudio() {
  if (preferAudioCall_) return;
  preferAudioCall_ = true;
  if (kind_ != ViewKind::Video) return;  // the next switch shows the audio view
  showVideoIn(nullptr);
  setView(delegate_.requestRTCAudioView(), ViewKind::Audio);
  // The streams are dropped along with the video view.
  localStream_.reset();
  remoteStream_.reset();
  if (session_) session_->switchToAudio();
}

void CallScreen::rtcSessionDidChangeConnectionState(RTCSession&, IceConnectionState state) {
  LOG_INFO("session did change connection state : " << static_cast<int>(state));
  if (ended_) return;
  if (state == IceConnectionState::Failed) {
    connectionLost();
    return;
  }
  if (state == IceConnectionState::Disconnected) {
    // The timer starts only if none is running, so repeated Disconnected states keep the first
    // deadline. Any other state cancels it, and Failed ends the call at once.
    if (!disconnected_.isValid()) disconnected_.start(kDisconnectedLimit, false, [this] { connectionLost(); });
  } else {
    disconnected_.stop();
  }
  // A switch to audio asked for earlier is applied to the session once the connection completes.
  if (state == IceConnectionState::Completed && preferAudioCall_ && session_) {
    LOG_INFO("switch to audio call.");
    session_->switchToAudio();
  }
}

void CallScreen::rtcSessionDidUpdateTimer(RTCSession&, int seconds) {
  if (!view_) return;
  // The two waiting views show an animated prompt, and every other view shows the elapsed time.
  if (kind_ == ViewKind::Calling) view_->showCallStatus(waitingText(core::texts::kConnecting, seconds));
  else if (kind_ == ViewKind::Callee) view_->showCallStatus(waitingText(core::texts::kPleaseAnswer, seconds));
  else view_->showCallStatus(elapsedText(seconds));
}

void CallScreen::rtcSessionDidLoseMedia(RTCSession&) { connectionLost(); }

void CallScreen::rtcSessionDeviceUnavailable(RTCSession&, bool video, bool lost) {
  const char* text = video ? (lost ? core::texts::kCallCameraLost : core::texts::kCallNoCamera)
                           : (lost ? core::texts::kCallMicrophoneLost : core::texts::kCallNoMicrophone);
  (video ? cameraNotice_ : microphoneNotice_) = platform::localized(text);
  notice_ = cameraNotice_;
  if (!microphoneNotice_.empty()) notice_ += (notice_.empty() ? "" : "\n") + microphoneNotice_;
  if (view_) view_->showCallNotice(notice_);
}

void CallScreen::rtcSessionDidFail(RTCSession&, const std::string& what) {
  LOG_WARN("the call's media failed: " << what);
  endRefused();
}

}  // namespace rtcsdk
