#pragma once
#include <functional>

#include "data/QZDAO.h"
#include "platform/NotificationCenter.h"
#include "shell/ScreenFactory.h"

namespace shell {
class SlidingRootController;
}

namespace screens {

// What the tab roots are given, and the factory that makes them by class name.
struct ScreenServices {
  platform::NotificationCenter& notifications;
  std::function<data::RecordList<data::Conversation>()> conversations;
  std::function<data::RecordList<data::Announcement>()> announcements;
  std::function<void()> logout;
  shell::SlidingRootController* sliding = nullptr;
};

shell::ScreenFactory makeScreenFactory(ScreenServices services);

}  // namespace screens
