#pragma once
#include <functional>

namespace screens {

// Keeps the desktop's screen saver and idle lock away while it lives (a
// video call is shown). The program hands in the desktop's idle-inhibit
// service; without one (tests, a desktop where none answers) it only counts.
class ScreenSaverInhibition {
 public:
  // Starts an inhibition and returns what ends it.
  using Service = std::function<std::function<void()>()>;
  static void setService(Service service);

  ScreenSaverInhibition();
  ~ScreenSaverInhibition();
  ScreenSaverInhibition(const ScreenSaverInhibition&) = delete;
  ScreenSaverInhibition& operator=(const ScreenSaverInhibition&) = delete;

  // How many inhibitions are alive.
  static int active();

 private:
  std::function<void()> release_;
};

}  // namespace screens
