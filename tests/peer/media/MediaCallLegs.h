#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "peer/FakeCallServer.h"
#include "platform/RunLoop.h"

namespace platform::gst {
class GstPipeline;
}

namespace peer {

// The test call server's media: one webrtcbin (Opus and VP8) answers each
// leg's offer, measures what the leg's client sends, and sends the leg
// either test media of its own or what the other leg's client sends
// (decoded and encoded again). It proves our webrtcbin against webrtcbin.
class MediaCallLegs : public CallLegMedia {
 public:
  enum class Mode { OwnTestMedia, Forward };

  // What one leg has received from its client so far.
  struct Received {
    long audioPackets = 0;
    long videoPackets = 0;
    long audioBuffers = 0;
    long loudAudioBuffers = 0;  // decoded sound above about -40 dBFS
    long videoFrames = 0;
    long nonBlackFrames = 0;  // decoded pictures with anything brighter than near black
    // The mean colour of the last picture, 0xRRGGBB (tells test patterns apart).
    unsigned lastMeanColour = 0;
  };

  MediaCallLegs(platform::RunLoop& loop, Mode mode);
  ~MediaCallLegs() override;

  void answer(const std::string& account, const std::string& peer, const std::string& offer, Answered answered,
              Candidate candidate) override;
  void addCandidate(const std::string& account, int sdpMLineIndex, const std::string& candidate) override;
  void endLeg(const std::string& account) override;

  Received received(const std::string& account) const;
  bool hasLeg(const std::string& account) const { return legs_.count(account) != 0; }

  struct Leg;

 private:
  platform::RunLoop& loop_;
  Mode mode_;
  std::string channelPrefix_;  // keeps two servers' forwarding channels apart
  std::map<std::string, std::shared_ptr<Leg>> legs_;
  // Candidates of a client whose leg is not answered yet.
  std::map<std::string, std::vector<std::pair<int, std::string>>> early_;
  std::map<std::string, Received> ended_;  // what ended legs received
};

}  // namespace peer
