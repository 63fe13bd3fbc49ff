#pragma once
#include <string>

namespace data {

// The desktop's sound output as the media manager uses it.
class AlertSounds {
 public:
  virtual ~AlertSounds() = default;
  // Plays the application's sound resource `name` of type `type`, then
  // `numberOfLoops` more times; false when there is no such resource.
  virtual bool play(const std::string& name, const std::string& type, int numberOfLoops) = 0;
  // Stops the resource `name` if it plays.
  virtual void stop(const std::string& name) = 0;
  // The short alert that stands in for the phone's vibration.
  virtual void vibrate() = 0;
};

}  // namespace data
