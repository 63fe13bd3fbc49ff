#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/RunLoop.h"
#include "rtcsdk/RTCSession.h"

namespace rtcsdktest {

// A media session without media: `present` offers a fixed SDP naming its
// owner and then the scripted local candidates, each one post later as the
// real session's reports are; everything asked of it is written down.
class ScriptedSession : public rtcsdk::RTCSession {
 public:
  struct Script {
    std::string owner;  // named in the offer's SDP
    std::vector<rtcsdk::RTCICECandidate> candidates;
  };

  ScriptedSession(platform::RunLoop& loop, rtcsdk::RTCSignallingChannel& channel, rtcsdk::RTCSessionDelegate& delegate,
                  rtcsdk::SessionParameter parameter, Script script);
  ~ScriptedSession() override;

  static std::string offerFor(const std::string& owner);
  // A factory making scripted sessions; `made` (when given) collects them.
  static rtcsdk::SessionFactory factory(platform::RunLoop& loop, Script script,
                                        std::vector<ScriptedSession*>* made = nullptr);

  void setICEServers(const std::vector<rtcsdk::RTCICEServer>& servers) override;
  void present() override;
  void channelDidReceiveAnswer(const rtcsdk::RTCSessionDescription& answer) override;
  void channelDidReceiveCandidate(const rtcsdk::RTCICECandidate& candidate) override;
  void setAudioEnabled(bool enabled) override { calls.push_back(enabled ? "audio on" : "audio off"); }
  void setVideoEnabled(bool enabled) override { calls.push_back(enabled ? "video on" : "video off"); }
  void switchToAudio() override { calls.push_back("switch to audio"); }
  void switchCamera() override { calls.push_back("switch camera"); }
  void resetTime() override { calls.push_back("reset time"); }
  void disconnect() override { calls.push_back("disconnect"); }

  rtcsdk::SessionParameter parameter;
  std::vector<rtcsdk::RTCICEServer> iceServers;
  std::vector<rtcsdk::RTCSessionDescription> answers;
  std::vector<rtcsdk::RTCICECandidate> remoteCandidates;
  std::vector<std::string> calls;  // everything else asked, in order

 private:
  platform::RunLoop& loop_;
  rtcsdk::RTCSignallingChannel& channel_;
  Script script_;
  std::vector<ScriptedSession*>* made_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rtcsdktest
