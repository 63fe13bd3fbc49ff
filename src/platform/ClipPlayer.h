#pragma once
#include <filesystem>
#include <optional>

#include "platform/AudioPlayer.h"
#include "platform/MediaError.h"

namespace platform {

// Where a clip that did not play stopped.
enum class ClipFailure {
  NotMade,              // no player for the file (gone, or no media)
  NotReadied,           // the player could not read up to its first sound
  ReadiedWithAnError,   // read, but with an error the player reported
  NotStarted,           // readied, but playing did not start
  BrokeOff,             // it played, then could not be decoded further
};

// Told on the caller's (main) thread of the clip it asked for last.
class ClipPlayerDelegate {
 public:
  virtual ~ClipPlayerDelegate() = default;
  virtual void clipDidStart() {}
  virtual void clipDidFinish() {}
  virtual void clipDidFail(ClipFailure /*failure*/, const MediaError& /*error*/) {}
};

// Plays voice clips one at a time for a caller whose thread never waits for
// the media: a clip is built, read up to its first sound and played
// elsewhere, and the delegate hears later whether it started and how it
// ended. Only the clip asked for last is told of; one asked for while
// another is still being readied replaces it. Made by the media
// (MediaBackend::makeClipPlayer), which outlive it. Main thread only.
class ClipPlayer {
 public:
  virtual ~ClipPlayer() = default;
  virtual void setDelegate(ClipPlayerDelegate* delegate) = 0;
  // Plays `file`, ending the clip asked for before without a word of it.
  virtual void play(const std::filesystem::path& file) = 0;
  // Ends the clip asked for last; nothing more is told of it.
  virtual void stop() = 0;
};

// Readies a player made for a clip and starts it: nothing when it plays,
// else where it stopped, with the player's error.
struct ClipStartFailure {
  ClipFailure failure;
  MediaError error;
};
std::optional<ClipStartFailure> startClip(AudioPlayer& player);

}  // namespace platform
