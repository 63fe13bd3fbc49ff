#pragma once
#include <QString>
#include <memory>
#include <string>

#include "data/MultimediaManager.h"
#include "platform/AudioPlayer.h"
#include "platform/MediaBackend.h"

namespace app {

// The media manager's sound output on the desktop: sound resources are
// files "sounds/<name>.<type>" in the program's resource folder (the
// project's own, made by scripts/make_alert_sounds.py), played through the
// platform's media players (the voice clips' speaker), so their streaming
// threads end with each sound. The ring of an incoming call has a player of
// its own, so a new-message sound during a ring does not cut the ring off.
// A sound plays 1 + `numberOfLoops` times, or until stopped when that is
// negative. The vibration is the desktop's alert beep.
class QtAlertSounds : public data::AlertSounds, private platform::AudioPlayerDelegate {
 public:
  enum class Channel { Alert, Ring };

  // `folder` holds the sounds; by default the program's "sounds".
  explicit QtAlertSounds(platform::MediaBackend& media, QString folder = {});
  ~QtAlertSounds() override;

  // The player a sound goes to.
  static Channel channelFor(const std::string& name);
  // The file of a sound resource, or empty when there is none.
  QString resourcePath(const std::string& name, const std::string& type) const;

  bool play(const std::string& name, const std::string& type, int numberOfLoops) override;
  // Whether the sound is being played (it was the last given to its player,
  // which has neither been stopped nor played its last round).
  bool isPlaying(const std::string& name) const;
  void stop(const std::string& name) override;
  void vibrate() override;

 private:
  struct Slot {
    std::unique_ptr<platform::AudioPlayer> player;
    std::string playing;  // the resource it was last given
    std::filesystem::path file;
    int roundsLeft = 0;  // after this one; negative: until stopped
  };
  Slot& slot(Channel channel) { return channel == Channel::Ring ? ring_ : alert_; }
  const Slot& slot(Channel channel) const { return channel == Channel::Ring ? ring_ : alert_; }
  bool startRound(Slot& slot);
  Slot* slotOf(const platform::AudioPlayer& player);
  void audioPlayerDidFinishPlaying(platform::AudioPlayer& player, bool successfully) override;
  void audioPlayerDecodeErrorDidOccur(platform::AudioPlayer& player, const platform::MediaError& error) override;

  platform::MediaBackend& media_;
  QString folder_;
  Slot alert_;
  Slot ring_;
};

}  // namespace app
