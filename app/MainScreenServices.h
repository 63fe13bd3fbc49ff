#pragma once
#include <functional>

#include "shell/MainTabViewController.h"

namespace shell {
class SlidingRootController;
}

namespace app {

class ClientRoot;

// A new main screen whose counts, tab roots and slide menu read the
// composition root's managers: the unread count from the account database,
// the conversation list from the conversation manager, the menu's avatar from
// the directory's avatar cache. `logout` runs the settings tab's logout.
shell::MainTabViewController* makeMainScreen(ClientRoot& root, shell::SlidingRootController& sliding,
                                             std::function<void()> logout);

}  // namespace app
