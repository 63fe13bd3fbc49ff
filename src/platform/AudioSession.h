#pragma once
#include <functional>

namespace platform {

// The phone's audio session and proximity sensor, kept on the desktop as
// state the media rules read and tests set: the category decides the route
// (play-and-record sends sound to the earpiece, playback to the speaker); the
// sensor is off on the desktop, reports "near" only when set, and tells its
// observer only while monitoring is on.
class AudioSession {
 public:
  enum class Category { Playback, PlayAndRecord };
  enum class Route { Speaker, Earpiece };

  Category category() const { return category_; }
  void setCategory(Category category) { category_ = category; }
  bool isActive() const { return active_; }
  void setActive(bool active) { active_ = active; }
  Route route() const { return category_ == Category::PlayAndRecord ? Route::Earpiece : Route::Speaker; }

  bool isProximityMonitoringEnabled() const { return monitoring_; }
  void setProximityMonitoringEnabled(bool enabled) { monitoring_ = enabled; }
  bool proximityState() const { return near_; }
  // The sensor's reading changes (a test, or a desktop setting standing in
  // for a face near the phone). The observer hears it while monitoring is on.
  void setProximityState(bool near);
  // One observer at a time; an empty function removes it.
  void setProximityObserver(std::function<void(bool near)> observer) { observer_ = std::move(observer); }
  bool hasProximityObserver() const { return static_cast<bool>(observer_); }

 private:
  Category category_ = Category::Playback;
  bool active_ = false;
  bool monitoring_ = false;
  bool near_ = false;
  std::function<void(bool)> observer_;
};

}  // namespace platform
