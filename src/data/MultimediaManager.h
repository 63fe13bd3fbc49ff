#pragma once
#include <string>

namespace data {

class MyUserManager;

// The desktop's sound output as the media manager uses it.
class AlertSounds {
 public:
  virtual ~AlertSounds() = default;
  // Plays the application's sound resource `name` of type `type`, then
  // `numberOfLoops` more times; false when there is no such resource.
  virtual bool play(const std::string& name, const std::string& type, int numberOfLoops) = 0;
  // The short alert that stands in for the phone's vibration.
  virtual void vibrate() = 0;
};

// New-message sounds, vibration and the ring of an incoming call, by the
// signed-in user's settings (`UserConfig`).
class MultimediaManager {
 public:
  static constexpr const char* kNewMessageSound = "NewMsg";
  static constexpr const char* kCallingSound = "calling";
  static constexpr const char* kSoundType = "mp3";
  static constexpr int kCallingLoops = 5;

  MultimediaManager(MyUserManager& myUser, AlertSounds& sounds) : myUser_(myUser), sounds_(sounds) {}

  // "NewMsg" when `beepOnNewMsg` is on.
  void messageNotifyBySound();
  // A vibration when `vibrateOnNewMsg` is on.
  void messageNotifyByVibrate();
  // "calling" with five loops; nothing when the resource is missing.
  void videoCallingPlay();

 private:
  MyUserManager& myUser_;
  AlertSounds& sounds_;
};

}  // namespace data
