#pragma once
#include <memory>
#include <string>

#include "data/MultimediaManager.h"

class QMediaPlayer;
class QAudioOutput;

namespace app {

// The media manager's sound output on the desktop: sound resources are
// files "sounds/<name>.<type>" beside the program, played by one kept
// player; the vibration is the desktop's alert beep.
class QtAlertSounds : public data::AlertSounds {
 public:
  QtAlertSounds();
  ~QtAlertSounds() override;

  bool play(const std::string& name, const std::string& type, int numberOfLoops) override;
  void vibrate() override;

 private:
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace app
