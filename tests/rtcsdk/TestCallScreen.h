#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rtcsdk/CallChannel.h"
#include "rtcsdk/CallViewController.h"
#include "rtcsdk/RTCSdk.h"
#include "rtcsdk/RTCSession.h"
#include "rtcsdk/SignallingMessages.h"

namespace rtcsdktest {

// A call screen without widgets for the SDK's tests: the signalling steps a
// call screen takes (its first view, the media session and its offer sent
// as "call" or "incomingCallResponse", answers and candidates handed to the
// session, the end paths), written to a log that outlives the screen.
class TestCallScreen : public rtcsdk::CallViewController,
                       public rtcsdk::RTCSignallingChannel,
                       public rtcsdk::RTCSessionDelegate {
 public:
  using Log = std::shared_ptr<std::vector<std::string>>;

  TestCallScreen(const rtcsdk::CallScreenSetup& setup, Log log);
  ~TestCallScreen() override;

  // A factory whose screens all write to `log`; `made` (when given) holds the newest screen.
  static rtcsdk::CallScreenFactory factory(Log log, TestCallScreen** newest = nullptr);

  // What presenting does: the first view; on the invited side the media.
  void load() override;

  const std::string& role() const { return role_; }
  rtcsdk::RTCSession* session() const { return session_.get(); }
  const rtcsdk::CallView* view() const { return view_.get(); }

  // CallViewController
  void localAccept() override;
  void remoteAccept() override;
  void muteAudio(bool mute) override;
  void loudSpeaker(bool on) override;
  void switchCamera() override;
  void swithToAudio() override;
  void close() override;
  // CallChannelDelegate (the call's messages)
  void callBy(const std::optional<std::string>& from, const std::optional<std::string>& quality) override;
  void callerResult(const std::optional<std::string>& response, const std::optional<rtcsdk::RTCSessionDescription>& answer,
                    const std::optional<std::string>& message) override;
  void calleeResult(const std::string& response, const std::optional<rtcsdk::RTCSessionDescription>& answer) override;
  void iceCandidate(const rtcsdk::RTCICECandidate& candidate) override;
  void stopCommunacation() override;
  // RTCSignallingChannel
  void sendOffer(const rtcsdk::RTCSessionDescription& offer) override;
  void sendCandidate(const rtcsdk::RTCICECandidate& candidate) override;
  // RTCSessionDelegate
  void rtcSessionDidAddRemoteStream(rtcsdk::RTCSession& session, const rtcsdk::RTCMediaStream& stream) override;
  void rtcSessionDidChangeConnectionState(rtcsdk::RTCSession& session, rtcsdk::IceConnectionState state) override;
  void rtcSessionDidFail(rtcsdk::RTCSession& session, const std::string& what) override;

 private:
  void note(const std::string& line) { log_->push_back(line); }
  void startMedia();
  void result(const std::optional<std::string>& response, const std::optional<rtcsdk::RTCSessionDescription>& answer);
  void endSession();
  void switchView();
  void enableTracks();

  rtcsdk::RTCSdk& sdk_;
  rtcsdk::CallChannel& channel_;
  rtcsdk::CallViewControllerDelegate& delegate_;
  std::string role_, name_, caller_, callee_;
  rtcsdk::RtcParameter param_;
  bool accepted_ = false;
  std::unique_ptr<rtcsdk::RTCSession> session_;
  std::unique_ptr<rtcsdk::CallView> view_;
  Log log_;
};

}  // namespace rtcsdktest
