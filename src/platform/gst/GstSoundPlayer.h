#pragma once
#include <gst/gst.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/AudioPlayer.h"
#include "platform/Queues.h"

namespace platform::gst {

class GstPipeline;

// Plays a sound file (an alert, a ring, a voice clip) through decodebin
// into the speaker, from one serial queue (its only thread, which also
// hears its bus messages and tells its delegate): the pipeline is built
// once, and after each round or stop it goes back to its beginning,
// decoded up to its first sound (paused), so the next round starts
// without a build.
class GstSoundPlayer : public AudioPlayer {
 public:
  // `abandoned`, when given, is asked while the player waits for its first
  // sound: once it says true the wait ends as a failure.
  GstSoundPlayer(SerialQueue& queue, std::filesystem::path file, std::string speaker,
                 std::function<bool()> abandoned = {});
  ~GstSoundPlayer() override;

  void setDelegate(AudioPlayerDelegate* delegate) override { delegate_ = delegate; }
  // Builds the pipeline and waits for its first sound (3 s at most); a
  // file nobody can decode fails here with its error.
  bool prepareToPlay() override;
  std::optional<MediaError> error() const override { return error_; }
  // From where it stands (its beginning, unless it plays already).
  bool play() override;
  // Stops and goes back to the beginning, without a delegate call.
  void stop() override;
  bool isPlaying() const override { return playing_; }

 private:
  void onMessage(GstMessage* message);
  // Back to the beginning, paused; messages of the rounds before are dropped.
  void rewind();
  // Waits for the pipeline to stand paused at its first sound.
  bool waitForPreroll();

  SerialQueue& queue_;
  std::filesystem::path file_;
  std::string speaker_;
  std::function<bool()> abandoned_;
  AudioPlayerDelegate* delegate_ = nullptr;
  std::unique_ptr<GstPipeline> pipeline_;
  std::optional<MediaError> error_;
  bool playing_ = false;
  // Counts the rewinds: a bus message is handed over only when none came
  // between its posting and its turn on the queue (an end of stream
  // posted just before a stop is no end of the round after it).
  std::shared_ptr<std::atomic<unsigned>> rewinds_ = std::make_shared<std::atomic<unsigned>>(0);
};

}  // namespace platform::gst
