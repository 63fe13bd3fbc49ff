#pragma once

namespace app {

// Hands the call views the desktop's idle-inhibit service
// (org.freedesktop.ScreenSaver on the session bus) where one answers: while
// a video call shows, the screen saver and the idle lock stay away.
void useDesktopScreenSaverInhibition();

}  // namespace app
