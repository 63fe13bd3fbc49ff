#pragma once
#include <gst/gst.h>

#include <optional>
#include <memory>
#include <string>

#include "platform/AudioPlayer.h"
#include "platform/RunLoop.h"

namespace platform::gst {

class GstPipeline;

// Plays one sound file once through decodebin into the speaker.
class GstAudioPlayer : public AudioPlayer {
 public:
  GstAudioPlayer(RunLoop& loop, std::filesystem::path file, std::string speaker);
  ~GstAudioPlayer() override;

  void setDelegate(AudioPlayerDelegate* delegate) override { delegate_ = delegate; }
  // Decodes up to the first sound (paused), so a file nobody can decode
  // fails here with its error.
  bool prepareToPlay() override;
  std::optional<MediaError> error() const override { return error_; }
  bool play() override;
  void stop() override;
  bool isPlaying() const override { return playing_; }

 private:
  void onMessage(GstMessage* message);

  RunLoop& loop_;
  std::filesystem::path file_;
  std::string speaker_;
  AudioPlayerDelegate* delegate_ = nullptr;
  std::unique_ptr<GstPipeline> pipeline_;
  std::optional<MediaError> error_;
  bool playing_ = false;
};

}  // namespace platform::gst
