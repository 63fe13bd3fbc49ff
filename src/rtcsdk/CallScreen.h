#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/Timer.h"
#include "rtcsdk/CallViewController.h"
#include "rtcsdk/RTCSession.h"

namespace rtcsdk {

class CallChannel;
class RTCSdk;

// The SDK's call screen for one call, without widgets: it shows the views
// the app hands it (waiting, then video or audio), runs the media session
// as its channel and delegate, and turns the session's offer and candidates
// into signalling. Every track stays disabled until the call is accepted;
// acceptance keeps a mute made before it. A refused result or a failed
// session ends the call with "stop"; so does a broken media path (ICE
// failed, ICE disconnected for `kDisconnectedLimit`, or the far end's media
// gone), with the reason "connection lost". Every end disconnects the
// session, and so does destroying the screen, whatever ended the call. A
// missing or lost device is told on every view shown from then on.
class CallScreen : public CallViewController, public RTCSignallingChannel, public RTCSessionDelegate {
 public:
  enum class ViewKind { None, Calling, Callee, Video, Audio };

  explicit CallScreen(const CallScreenSetup& setup);
  ~CallScreen() override;
  CallScreen(const CallScreen&) = delete;
  CallScreen& operator=(const CallScreen&) = delete;

  // Makes call screens for the SDK.
  static CallScreenFactory factory();

  // The status texts of a tick: the table's text of "连接中" or "请接听" with 0
  // to 3 dots, and "mm:ss".
  static std::string waitingText(const char* word, int seconds);
  static std::string elapsedText(int seconds);

  void load() override;
  // CallViewController
  void localAccept() override;
  void remoteAccept() override;
  void muteAudio(bool mute) override;
  void loudSpeaker(bool on) override;
  void switchCamera() override;
  void swithToAudio() override;
  void close() override;
  // CallChannelDelegate
  void callBy(const std::optional<std::string>& from, const std::optional<std::string>& quality) override;
  void callerResult(const std::optional<std::string>& response, const std::optional<RTCSessionDescription>& answer,
                    const std::optional<std::string>& message) override;
  void calleeResult(const std::string& response, const std::optional<RTCSessionDescription>& answer) override;
  void iceCandidate(const RTCICECandidate& candidate) override;
  void stopCommunacation() override;
  // RTCSignallingChannel
  void sendOffer(const RTCSessionDescription& offer) override;
  void sendCandidate(const RTCICECandidate& candidate) override;
  // RTCSessionDelegate
  void rtcSessionDidChangeConnectionState(RTCSession& session, IceConnectionState state) override;
  void rtcSessionDidAddLocalStream(RTCSession& session, const RTCMediaStream& stream) override;
  void rtcSessionDidAddRemoteStream(RTCSession& session, const RTCMediaStream& stream) override;
  void rtcSessionDidUpdateTimer(RTCSession& session, int seconds) override;
  void rtcSessionDidFail(RTCSession& session, const std::string& what) override;
  void rtcSessionDidLoseMedia(RTCSession& session) override;
  void rtcSessionDeviceUnavailable(RTCSession& session, bool video, bool lost) override;
  std::optional<std::string> endReason() const override { return endReason_; }

  // How long ICE may stay disconnected before the call ends.
  static constexpr platform::Duration kDisconnectedLimit = platform::Duration(10000);
  // The device notice shown, if any.
  const std::string& notice() const { return notice_; }

  const std::string& role() const { return role_; }
  ViewKind viewKind() const { return kind_; }
  CallView* view() const { return view_.get(); }
  // The view replaced last, until the next change.
  CallView* retiredView() const { return retired_.get(); }
  RTCSession* session() const { return session_.get(); }
  bool accepted() const { return accepted_; }
  bool prefersAudio() const { return preferAudioCall_; }

 protected:
  // The view shown changed (another one, or none): a screen with widgets
  // shows it.
  virtual void viewChanged() {}

 private:
  void setView(std::unique_ptr<CallView> view, ViewKind kind);
  void startMedia();
  void result(bool accepted, const std::optional<RTCSessionDescription>& answer);
  void endRefused();
  void endSession();
  void switchView();
  // The tracks as acceptance leaves them: all on, but a muted microphone stays muted.
  void enableAccepted();
  void holdTracks();
  void showVideoIn(RTCVideoView* view);
  // The media path broke: ends as a refused call does, "connection lost".
  void connectionLost();

  RTCSdk& sdk_;
  CallChannel& channel_;
  CallViewControllerDelegate& delegate_;
  std::string role_, name_, caller_, callee_;
  RtcParameter param_;
  bool transVideo_;
  bool preferAudioCall_ = false;
  bool accepted_ = false;
  bool ended_ = false;
  std::unique_ptr<RTCSession> session_;
  std::optional<RTCMediaStream> localStream_, remoteStream_;
  std::unique_ptr<CallView> view_;
  std::unique_ptr<CallView> retired_;
  ViewKind kind_ = ViewKind::None;
  std::optional<std::string> endReason_;
  platform::Timer disconnected_;
  std::string cameraNotice_, microphoneNotice_, notice_;
};

}  // namespace rtcsdk
