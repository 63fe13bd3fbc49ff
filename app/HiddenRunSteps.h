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

// The messages tab's stack; none before the main screen shows.
ui::NavigationController* messagesTab(DesktopWindow& window);
// The chat screen on top of the messages tab, if one is.
screens::ChatDetailViewController* shownChat(DesktopWindow& window);
// Presses the button as a person's click does.
void tap(ui::Button* button);
// The window saved as `name` in `folder` (made when missing), after the
// events waiting have run; true with no folder given.
bool saveWindow(DesktopWindow& window, const QString& folder, const QString& name);

}  // namespace app
