#pragma once
#include <functional>
#include <optional>

#include "data/ImageDecoder.h"
#include "data/QZDAO.h"
#include "data/RememberedPassword.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "screens/chat/ChatServices.h"
#include "shell/ScreenFactory.h"
#include "ui/Image.h"

namespace screens {

// What the tab roots are given: the composition root fills this from its
// managers (app/MainScreenServices.cpp), and the factory below hands each
// root what it needs through its constructor. A screen that needs another
// manager gets a field here, set there. Screens pushed later from a root are
// made by that root, with what it was given.
struct ScreenServices {
  platform::NotificationCenter& notifications;
  // The conversations the conversation manager holds, and the stored announcements.
  std::function<data::RecordList<data::Conversation>()> conversations;
  std::function<data::RecordList<data::Announcement>()> announcements;
  // The settings tab's logout.
  std::function<void()> logout;
  // The phone's preferences (the contacts tab reads "orgSetting" there).
  platform::Preferences* preferences = nullptr;
  // The screens' picture of an image the data layer hands out (avatars).
  std::function<ui::Image(const data::ImageRef&)> picture = {};
  // The keyring's remembered password (the settings tab's password change).
  data::RememberedPassword* rememberedPassword = nullptr;
  // What the chat screens opened from the tabs are given; none: no chat opens.
  std::optional<ChatServices> chat = std::nullopt;
};

// Makes the tab roots by class name.
shell::ScreenFactory makeScreenFactory(ScreenServices services);

}  // namespace screens
