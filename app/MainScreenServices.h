#pragma once
#include <functional>

#include "screens/calls/RTCViewController.h"
#include "screens/chat/ChatServices.h"
#include "shell/MainTabViewController.h"

namespace app {

class ClientRoot;

// A new main screen whose counts, tab roots and slide menu read the
// composition root's managers: the unread count from the account database,
// the conversation list from the conversation manager, the menu's avatar from
// the directory's avatar cache. `logout` runs the settings tab's logout.
// This is where a tab root gets the managers it needs (through
// screens::ScreenServices).
shell::MainTabViewController* makeMainScreen(ClientRoot& root, std::function<void()> logout);

// What the chat screens of the program are given: the platform's loop,
// notifications and pool, the multimedia manager, the desktop, avatars, and
// the holder of the sends being prepared (one for each call: the main
// screen's lives as long as it does).
screens::ChatServices makeChatServices(ClientRoot& root);

// What an incoming-call screen is given: the conversation manager, the ring,
// the call SDK, the own account and the call server address as they are now.
screens::RTCViewController::Services makeIncomingCallServices(ClientRoot& root);

}  // namespace app
