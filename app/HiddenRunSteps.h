#pragma once
#include <QString>

namespace screens {
class ChatDetailViewController;
}
namespace ui {
class Button;
class NavigationController;
}

namespace app {

class DesktopWindow;

// What the hidden end-to-end modes of the program (a chat message sent, a
// call placed or answered) look for in the window and how they save it.

// A step of a hidden mode (a screen, a reply, a row the window must come to
// show) that has not come after this long has hung: the mode names the step
// and quits with status 1. The modes judge what the window shows, never how
// soon: this is at least 20 times the slowest step seen in the test build on
// a loaded machine (the program's start to its main screen), and below the
// checks' bound on a whole run, so that the mode's own line names the step.
inline constexpr int kStepHangMs = 300'000;
// The same for a step that waits through another program's whole run (the
// colleague's program that writes, makes a group, changes or dissolves it).
inline constexpr int kOtherRunHangMs = 600'000;

// The messages tab's stack; none before the main screen shows.
ui::NavigationController* messagesTab(DesktopWindow& window);
// The chat screen on top of the messages tab, if one is.
screens::ChatDetailViewController* shownChat(DesktopWindow& window);
// The settings tab, brought to the front, and its Log Out button; none
// before the main screen shows.
ui::Button* settingsLogOutButton(DesktopWindow& window);
// Presses the button as a person's click does.
void tap(ui::Button* button);
// The window saved as `name` in `folder` (made when missing), after the
// events waiting have run; true with no folder given.
bool saveWindow(DesktopWindow& window, const QString& folder, const QString& name);

}  // namespace app
