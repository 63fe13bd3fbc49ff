/*
 * A call screen without widgets that performs a real one's signalling steps and writes each to a
 * shared log, which stays readable after the screen is destroyed. load() asks the delegate for the
 * first view; a media session starts at load for the caller role, or when an incoming call arrives
 * for the callee role. The screen is both the session's channel and its delegate: offers and
 * candidates go out through the CallChannel, and answers and candidates come back to the session.
 * Refusals, failures, stop messages and close() end by disconnecting the session and telling the
 * delegate to close.
 */
#include "TestCallScreen.h"

namespace rtcsdktest {

using namespace rtcsdk;

TestCallScreen::TestCallScreen(const CallScreenSetup& setup, Log log)
    : sdk_(setup.sdk),
      channel_(setup.channel),
      delegate_(setup.delegate),
      role_(setup.role),
      name_(setup.name),
      caller_(setup.caller),
      callee_(setup.callee),
      param_(setup.param),
      log_(std::move(log)) {
  note("made as " + role_);
}

TestCallScreen::~TestCallScreen() {
  // Disconnects a session still open when the screen is destroyed; endSession does nothing if the
  // session was already ended.
  endSession();
  note("gone");
}

CallScreenFactory TestCallScreen::factory(Log log, TestCallScreen** newest) {
  // log is copied into each screen, so all screens share one vector; newest is overwritten on each
  // call and ends up pointing at the latest screen.
  return [log, newest](const CallScreenSetup& setup) {
    auto screen = std::make_unique<TestCallScreen>(setup, log);
    if (newest) *newest = screen.get();
    return screen;
  };
}

void TestCallScreen::load() {
  const bool audioOnly = param_.audioOnly;
  // The callee role takes the calling view and every other role the callee view; a null view is
  // logged as "(none)" rather than failing.
  view_ = role_ == kRoleCallee ? delegate_.requestRTCCallingView(audioOnly) : delegate_.requestRTCCalleeView(audioOnly);
  note(std::string(role_ == kRoleCallee ? "calling view" : "callee view") + (view_ ? "" : " (none)"));
  if (role_ == kRoleCaller) startMedia();
}

void TestCallScreen::startMedia() {
  // The screen passes itself twice: as the channel that sends the session's offer and candidates,
  // and as the delegate that hears its events.
  session_ = sdk_.makeSession(*this, *this, SessionParameter{param_.audioOnly, param_.frameRate, param_.quality});
  if (!session_) {
    note("no session");
    return;
  }
  // Without ICE servers from the SDK, the session gets an empty list.
  session_->setICEServers(sdk_.getICEServers().value_or(std::vector<RTCICEServer>{}));
  session_->present();
}

void TestCallScreen::sendOffer(const RTCSessionDescription& offer) {
  note("offer sent");
  // The caller sends the offer with a call message to the callee; any other role sends it as an
  // accepting response to the caller.
  if (role_ == kRoleCaller) channel_.callFrom(name_, callee_, offer, param_.quality);
  else channel_.response(signalling::kAccept, caller_, offer);
}

void TestCallScreen::sendCandidate(const RTCICECandidate& candidate) {
  note("candidate sent " + candidate.sdp);
  channel_.iceCandidate(candidate);
}

void TestCallScreen::rtcSessionDidChangeConnectionState(RTCSession&, IceConnectionState state) {
  note("ice " + std::to_string(static_cast<int>(state)));
}

// A session that cannot offer or take the answer ends the call as a refusal does.
void TestCallScreen::rtcSessionDidFail(RTCSession&, const std::string& what) {
  note("session failed: " + what);
  // Passing neither a response nor an answer sends result() down its ending path.
  result(std::nullopt, std::nullopt);
}

void TestCallScreen::callBy(const std::optional<std::string>& from, const std::optional<std::string>&) {
  note("incoming call from " + from.value_or("?"));
  if (role_ == kRoleCallee) startMedia();
}

void TestCallScreen::result(const std::optional<std::string>& response,
                            const std::optional<RTCSessionDescription>& answer) {
  // Only an accepted response that carries an answer keeps the call going, and the answer goes to
  // the session if there is one. Any other combination ends the call, including an accepted
  // response without an answer: stop to the server, the delegate told to close, and the session
  // disconnected.
  if (response == signalling::kAccepted && answer) {
    if (session_) session_->channelDidReceiveAnswer(*answer);
    return;
  }
  channel_.stop();
  delegate_.shouldClose(*this);
  endSession();
  delegate_.shouldClose(*this);
}

void TestCallScreen::callerResult(const std::optional<std::string>& response,
                                  const std::optional<RTCSessionDescription>& answer,
                                  const std::optional<std::string>& message) {
  note("call result " + response.value_or("(none)") + " " + message.value_or("(no message)"));
  result(response, answer);
}

void TestCallScreen::calleeResult(const std::string& response, const std::optional<RTCSessionDescription>& answer) {
  note("start communication " + response);
  result(response, answer);
}

void TestCallScreen::iceCandidate(const RTCICECandidate& candidate) {
  note("candidate received " + candidate.sdp);
  if (session_) session_->channelDidReceiveCandidate(candidate);
}

void TestCallScreen::stopCommunacation() {
  note("stop communication");
  endSession();
  delegate_.shouldClose(*this);
}

void TestCallScreen::close() {
  note("close");
  // Clearing accepted_ keeps a later remote stream from re-enabling tracks.
  accepted_ = false;
  channel_.stop();
  delegate_.shouldClose(*this);
  endSession();
}

void TestCallScreen::endSession() {
  // This guard makes ending twice harmless; the second call logs nothing.
  if (!session_) return;
  session_->disconnect();
  session_.reset();
  note("session disconnected");
}

void TestCallScreen::switchView() {
  if (param_.audioOnly) view_ = delegate_.requestRTCAudioView();
  else view_ = delegate_.requestRTCVideoView();
  note(std::string(param_.audioOnly ? "audio view" : "video view") + (view_ ? "" : " (none)"));
  // Each view switch re-enables video and audio on the session, if there is one.
  enableTracks();
}

void TestCallScreen::enableTracks() {
  if (!session_) return;
  session_->setVideoEnabled(true);
  session_->setAudioEnabled(true);
}

// A far end that shows up after acceptance is heard and seen at once, as on
// the program's call screen.
void TestCallScreen::rtcSessionDidAddRemoteStream(rtcsdk::RTCSession&, const rtcsdk::RTCMediaStream&) {
  note(accepted_ ? "remote stream after acceptance" : "remote stream");
  if (accepted_) enableTracks();
}

void TestCallScreen::localAccept() {
  note("local accept");
  accepted_ = true;
  switchView();
  // localAccept switches the view before resetting the session's time; remoteAccept below does the
  // reverse.
  if (session_) session_->resetTime();
}

void TestCallScreen::remoteAccept() {
  note("remote accept");
  accepted_ = true;
  if (session_) session_->resetTime();
  switchView();
}

void TestCallScreen::muteAudio(bool mute) {
  note(mute ? "mute" : "unmute");
  if (session_) session_->setAudioEnabled(!mute);
}

// Only logged: the screen has no audio route to change.
void TestCallScreen::loudSpeaker(bool on) { note(on ? "speaker on" : "speaker off"); }

void TestCallScreen::switchCamera() {
  note("switch camera");
  if (session_) session_->switchCamera();
}

void TestCallScreen::swithToAudio() {
  note("switch to audio");
  if (session_) session_->switchToAudio();
}

}  // namespace rtcsdktest
