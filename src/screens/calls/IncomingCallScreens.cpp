#include "screens/calls/IncomingCallScreens.h"

#include "platform/Logger.h"

namespace screens {

bool IncomingCallScreens::presentIncomingCall(const data::IncomingCall& call) {
  if (!IncomingCallModel::isInvitation(call)) {
    LOG_INFO("a call without an invitation shows nothing");
    return false;
  }
  QWidget* window = window_ ? window_() : nullptr;
  if (!window) return false;
  auto* screen = new RTCViewController(call, services_(), window);
  screen->setGeometry(window->rect());
  screen->show();
  screen->raise();
  current_ = screen;
  screen->beginAppearanceTransition(true, false);
  screen->endAppearanceTransition();
  return true;
}

}  // namespace screens
