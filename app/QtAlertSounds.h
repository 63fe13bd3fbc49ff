#pragma once
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "data/MultimediaManager.h"
#include "platform/MediaBackend.h"
#include "platform/RunLoop.h"
#include "platform/Timer.h"
#include "platform/ThreadQueues.h"

namespace app {

// The media manager's sound output on the desktop: sound resources are
// files "sounds/<name>.<type>" in the program's resource folder (the
// project's own, made by scripts/make_alert_sounds.py), played through the
// platform's sound players on a thread of their own, so the main thread
// only hands them a request and never waits for the media. The new-message
// sound's player is built and readied there once, when the sounds are made,
// and a message while it plays does not start it again; a new-message
// sound not heard to end within its length and kStallMargin (an audio
// sink that stalls) is stopped, its player built again at the next
// message, so that message is heard. The ring of an
// incoming call has a player of its own, made for each call, so a
// new-message sound during a ring does not cut the ring off. A sound plays
// 1 + `numberOfLoops` times, or until stopped when that is negative. The
// vibration is the desktop's alert beep. Main thread only.
class QtAlertSounds : public data::AlertSounds {
 public:
  enum class Channel { Alert, Ring };
  // How long past its length a new-message sound may go before it counts
  // as stalled: past the wait for a player's first sound, with room for a
  // loaded machine.
  static constexpr platform::Duration kStallMargin{5000};
  // The length a sound counts as while its player has not told it.
  static constexpr platform::Duration kUnknownLength{10000};

  // `loop` is the main thread's; `folder` holds the sounds, by default the
  // program's "sounds".
  QtAlertSounds(platform::RunLoop& loop, platform::MediaBackend& media, QString folder = {});
  // Waits for the sounds' thread to stop its players and end.
  ~QtAlertSounds() override;
  QtAlertSounds(const QtAlertSounds&) = delete;
  QtAlertSounds& operator=(const QtAlertSounds&) = delete;

  // The player a sound goes to.
  static Channel channelFor(const std::string& name);
  // The file of a sound resource, or empty when there is none.
  QString resourcePath(const std::string& name, const std::string& type) const;

  bool play(const std::string& name, const std::string& type, int numberOfLoops) override;
  // Whether the sound is being played: it was the last given to its player,
  // neither stopped nor heard to have played its last round.
  bool isPlaying(const std::string& name) const;
  void stop(const std::string& name) override;
  void vibrate() override;

 private:
  class Players;
  // What the main thread knows of a channel.
  struct Sounding {
    std::string name;  // the resource it was last given
    bool playing = false;
    std::uint64_t round = 0;  // counts its starts and stops
  };
  Sounding& sounding(Channel channel) { return channel == Channel::Ring ? ring_ : alert_; }
  const Sounding& sounding(Channel channel) const { return channel == Channel::Ring ? ring_ : alert_; }
  // The sounds' thread heard the channel's sound of that round end.
  void ended(Channel channel, std::uint64_t round);
  // The new-message sound of that round did not end in time.
  void stalled(std::uint64_t round);

  QString folder_;
  Sounding alert_;
  Sounding ring_;
  // The sounds' lengths, by file, as their players told them.
  std::map<std::string, platform::Duration> lengths_;
  platform::Timer alertStall_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<Players> players_;
  // Every step of the players runs here.
  std::unique_ptr<platform::ThreadSerialQueue> queue_;
};

}  // namespace app
