#pragma once
#include <filesystem>
#include <optional>

#include "platform/MediaError.h"

namespace platform {

class AudioPlayer;

// Told on the main thread how a clip ended.
class AudioPlayerDelegate {
 public:
  virtual ~AudioPlayerDelegate() = default;
  virtual void audioPlayerDidFinishPlaying(AudioPlayer& /*player*/, bool /*successfully*/) {}
  // The clip could not be decoded part way; playing has stopped.
  virtual void audioPlayerDecodeErrorDidOccur(AudioPlayer& /*player*/, const MediaError& /*error*/) {}
};

// Plays one sound file once. Main thread only (a sound player: its queue
// only, see MediaBackend::makeSoundPlayer); stop() and destruction send no
// delegate call.
class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;

  virtual void setDelegate(AudioPlayerDelegate* delegate) = 0;
  // Reads far enough to play at once; false when the file cannot be played.
  virtual bool prepareToPlay() = 0;
  // An error the player met while being made or prepared, if any.
  virtual std::optional<MediaError> error() const = 0;
  // False when playing does not start.
  virtual bool play() = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
};

}  // namespace platform
