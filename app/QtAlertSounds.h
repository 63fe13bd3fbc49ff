#pragma once
#include <QString>
#include <memory>
#include <string>

#include "data/MultimediaManager.h"

class QMediaPlayer;
class QAudioOutput;

namespace app {

// The media manager's sound output on the desktop: sound resources are
// files "sounds/<name>.<type>" in the program's resource folder (the
// project's own, made by scripts/make_alert_sounds.py). The ring of an incoming call has a
// player of its own, so a new-message sound during a ring does not cut the
// ring off; each player is made on its first use. The vibration is the
// desktop's alert beep.
class QtAlertSounds : public data::AlertSounds {
 public:
  enum class Channel { Alert, Ring };

  // `folder` holds the sounds; by default the program's "sounds".
  explicit QtAlertSounds(QString folder = {});
  ~QtAlertSounds() override;

  // The player a sound goes to.
  static Channel channelFor(const std::string& name);
  // The file of a sound resource, or empty when there is none.
  QString resourcePath(const std::string& name, const std::string& type) const;

  bool play(const std::string& name, const std::string& type, int numberOfLoops) override;
  // Whether the sound is being played (it was the last given to its player,
  // which has neither stopped nor reached its end).
  bool isPlaying(const std::string& name) const;
  void stop(const std::string& name) override;
  void vibrate() override;

 private:
  struct Player;
  Player& player(Channel channel);

  QString folder_;
  std::unique_ptr<Player> alert_;
  std::unique_ptr<Player> ring_;
};

}  // namespace app
